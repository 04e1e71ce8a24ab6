// Skin templates and menu arrows (pixel units; see Artwork.h).
#include "artwork/Artwork.h"

namespace artwork {

namespace {

using rb::Color;

// A push-button skin filling the canvas: an outline, a two-colour body and a
// highlight line along the top.
void ButtonSkin(ArtCanvas& c, double radius, Color edge, Color top, Color bottom, Color highlight) {
    // Reads the canvas's pixel size, so the same routine fills both the 40 × 21 metal skins.
    const double w = c.Graphics().Width(), h = c.Graphics().Height();
    c.Paint(edge);
    c.RoundRect(0, 0, w, h, radius);
    // The inset of 1 with a radius of radius − 1 leaves a one-pixel outline whose corners follow
    // the outer curve.
    c.RoundGradient(1, 1, w - 2, h - 2, radius - 1, top, bottom);
    c.Paint(highlight);
    // The highlight runs along row 1 between the corners. For radius 4 and width 40 that is x 4 to
    // 36.
    c.Rect(radius, 1, w - 2 * radius, 1);
}

// Aqua-like glass: a lighter upper half over a saturated lower half.
void GlassSkin(ArtCanvas& c, Color edge, Color upperTop, Color upperBottom, Color lowerTop,
               Color lowerBottom) {
    const double w = c.Graphics().Width(), h = c.Graphics().Height();
    c.Paint(edge);
    // A radius of h/2 rounds the ends fully; for the 22-pixel glass skin that is 11.
    c.RoundRect(0, 0, w, h, h / 2);
    c.RoundGradient(1, 1, w - 2, h - 2, h / 2 - 1, lowerTop, lowerBottom);
    // The upper half is drawn over the lower gradient: for h 22 it starts at y 1.5, is 10 high, is
    // inset 2 at each side and has radius 5.5.
    c.RoundGradient(2, 1.5, w - 4, h / 2 - 1, h / 4, upperTop, upperBottom);
}

void Header(ArtCanvas& c, Color top, Color bottom) {
    const double w = c.Graphics().Width(), h = c.Graphics().Height();
    c.Paint(Color(250, 250, 250));
    c.Rect(0, 0, w, 1);
    // The gradient fills the rows between the white top row and the grey bottom row, which is 14
    // rows for h 16.
    c.VerticalGradient(0, 1, w, h - 2, top, bottom);
    c.Paint(Color(145, 145, 150));
    c.Rect(0, h - 1, w, 1);
    // The splitter grip in the rightmost 16 pixels: two engraved grooves.
    for (double x : {w - 11, w - 7}) {
        c.Paint(Color(150, 150, 156));
        // For a width of 40 the grooves are at x 29 and 33. Each is a dark column with a white
        // column to its right, running 8 pixels from y 4.
        c.Rect(x, 4, 1, h - 8);
        c.Paint(Color(252, 252, 252));
        c.Rect(x + 1, 4, 1, h - 8);
    }
}

void Arrow(ArtCanvas& c, Color ink) {
    c.Paint(ink);
    // The triangle fills the full 9 × 5 canvas and points down to (4.5, 5).
    c.Polygon({{0, 0}, {9, 0}, {4.5, 5}});
}

} // namespace

void HeaderSkin(ArtCanvas& c) { Header(c, Color(240, 240, 242), Color(206, 206, 210)); }
void HeaderSkinPressed(ArtCanvas& c) { Header(c, Color(200, 200, 205), Color(170, 170, 176)); }

void MetalButtonSkin(ArtCanvas& c) {
    // Only the metal skins set a white ground; the solid metal ones leave the canvas's ground
    // unchanged.
    c.SetGround(Color(255, 255, 255));
    ButtonSkin(c, 4, Color(120, 120, 126), Color(246, 246, 248), Color(198, 198, 204),
               Color(255, 255, 255));
}
void MetalButtonSkinPressed(ArtCanvas& c) {
    c.SetGround(Color(255, 255, 255));
    ButtonSkin(c, 4, Color(100, 100, 106), Color(180, 180, 186), Color(150, 150, 158),
               Color(196, 196, 202));
}

void SolidMetalButtonSkin(ArtCanvas& c) {
    ButtonSkin(c, 3.5, Color(96, 96, 102), Color(226, 226, 230), Color(176, 176, 184),
               Color(244, 244, 246));
}
void SolidMetalButtonSkinPressed(ArtCanvas& c) {
    ButtonSkin(c, 3.5, Color(80, 80, 86), Color(168, 168, 176), Color(130, 130, 140),
               Color(184, 184, 190));
}

void GlassButtonSkin(ArtCanvas& c) {
    GlassSkin(c, Color(92, 118, 160), Color(250, 252, 255), Color(222, 232, 246),
              Color(196, 214, 240), Color(236, 244, 255));
}
void GlassButtonSkinPressed(ArtCanvas& c) {
    GlassSkin(c, Color(40, 82, 150), Color(196, 224, 252), Color(120, 174, 238),
              Color(70, 140, 226), Color(150, 204, 252));
}
void GlassButtonSkinMenuPressed(ArtCanvas& c) {
    // Drawn first so the groove lies on top of the pressed skin.
    GlassButtonSkinPressed(c);
    // The menu part (the 16-pixel right cap) set off by a groove.
    const double w = c.Graphics().Width(), h = c.Graphics().Height();
    c.Paint(Color(40, 82, 150));
    // For width 40 the dark column is at x 23, just left of the cap, and the light column at x 24,
    // the cap's first pixel.
    c.Rect(w - 17, 3, 1, h - 6);
    c.Paint(Color(170, 210, 250));
    c.Rect(w - 16, 3, 1, h - 6);
}

void MetalMenuArrow(ArtCanvas& c) { Arrow(c, Color(50, 50, 56)); }
void GlassMenuArrow(ArtCanvas& c) { Arrow(c, Color(24, 48, 96)); }

} // namespace artwork
