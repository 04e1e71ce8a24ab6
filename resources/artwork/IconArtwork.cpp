// The application's icons (see Artwork.h for their design units).
#include <cmath>
#include <numbers>

#include "artwork/Artwork.h"

namespace artwork {

namespace {

using rb::Color;

// Colours shared between routines. kInk is used for the note and the plus signs, the paper colours
// by Page, kRule for ruled lines, and kWindowGround by the update frames.
const Color kInk(45, 45, 55);
const Color kPaper(255, 251, 230);
const Color kPaperEdge(165, 150, 115);
const Color kFold(228, 216, 175);
const Color kRule(165, 182, 212);
const Color kWindowGround(239, 239, 239);

// A page with a folded top-right corner in the box (x, y, w, h); `fold` is the size of
// the corner and `edge` the width of the outline.
void Page(ArtCanvas& c, double x, double y, double w, double h, double fold, double edge) {
    // Layers three shapes. First the whole outline in the edge colour, then the paper inset by
    // `edge` on top so a border shows, then the fold triangle last. In AppIcon,
    // Page(32,22,64,86,16,2.5) cuts the corner from (80,22) to (96,38); the paper runs from 34.5
    // to 93.5 across, and the fold fills (80,22),(80,38),(96,38).
    c.Paint(kPaperEdge);
    c.Polygon({{x, y}, {x + w - fold, y}, {x + w, y + fold}, {x + w, y + h}, {x, y + h}});
    c.Paint(kPaper);
    c.Polygon({{x + edge, y + edge},
               {x + w - fold - edge * 0.4, y + edge},
               {x + w - edge, y + fold + edge * 0.4},
               {x + w - edge, y + h - edge},
               {x + edge, y + h - edge}});
    c.Paint(kFold);
    c.Polygon({{x + w - fold, y}, {x + w - fold, y + fold}, {x + w, y + fold}});
}

// An eighth note whose head's box starts at (x, y), head w × h, stem `stem` long.
void EighthNote(ArtCanvas& c, Color ink, double x, double y, double w, double h, double stem) {
    c.Paint(ink);
    c.Oval(x, y, w, h);
    // The stem starts at 0.84 w and is 0.18 w wide, so it overlaps the head's right edge. In
    // AppIcon (x 60, w 22) that gives sx 78.48 and sw 3.96, with the stem running up from y 88 to
    // 50.
    const double sx = x + w - w * 0.16;
    const double sw = w * 0.18;
    c.Rect(sx, y + h / 2 - stem, sw, stem);
    // The flag curves out from the stem's top at the same width as the stem.
    c.Stroke({{sx + sw / 2, y + h / 2 - stem + sw / 2},
              {sx + w * 0.55, y + h / 2 - stem + w * 0.45},
              {sx + w * 0.6, y + h / 2 - stem + w * 0.85},
              {sx + w * 0.4, y + h / 2 - stem + w * 1.2}},
             sw);
}

void Folder(ArtCanvas& c, double x, double y, double w, double h) {
    // The unit is w/26 and sets every inset and corner radius. The dark tab and body are drawn
    // first, then lighter copies inset by one unit, so the dark colour is left as an outline.
    const double unit = w / 26.0;
    c.Paint(Color(60, 105, 170));
    c.RoundRect(x, y, w * 0.42, h * 0.3, unit * 2);
    c.RoundRect(x, y + h * 0.14, w, h * 0.86, unit * 2);
    c.Paint(Color(110, 160, 220));
    c.RoundRect(x + unit, y + unit, w * 0.42 - 2 * unit, h * 0.3 - unit, unit * 1.5);
    c.RoundGradient(x + unit, y + h * 0.14 + unit, w - 2 * unit, h * 0.86 - 2 * unit, unit * 1.5,
                    Color(150, 196, 244), Color(88, 142, 214));
}

// Uses fixed 128-unit coordinates, which place it in the lower-right corner of the AppIcon design.
// It draws a white 52-unit disc, then a coloured disc inset by 5, then a white down arrow whose
// tip is at (100,115).
void Badge(ArtCanvas& c, Color fill) {
    c.Paint(Color(255, 255, 255));
    c.Oval(74, 74, 52, 52);
    c.Paint(fill);
    c.Oval(79, 79, 42, 42);
    c.Paint(Color(255, 255, 255));
    c.Polygon({{93, 86}, {107, 86}, {107, 99}, {115, 99}, {100, 115}, {85, 99}, {93, 99}});
}

} // namespace

void AppIcon(ArtCanvas& c) {
    // The shadow is drawn first: a translucent copy shifted 3 right and 7 down, which the rim and
    // face then mostly cover.
    c.Paint(Color(0, 0, 0), 0.22);
    c.RoundRect(10, 14, 110, 110, 26);
    c.Paint(Color(25, 65, 140));
    c.RoundRect(7, 7, 114, 114, 25);
    c.RoundGradient(9, 9, 110, 110, 23, Color(96, 170, 236), Color(34, 86, 176));
    c.RoundGradient(13, 12, 102, 48, 20, Color(150, 205, 246), Color(98, 170, 235));
    Page(c, 32, 22, 64, 86, 16, 2.5);
    c.Paint(kRule);
    // Five rules at y 50, 60, 70, 80 and 90, inside the paper's inset edges (34.5 to 93.5).
    for (int i = 0; i < 5; ++i)
        c.Rect(42, 50 + 10 * i, 42, 2.2);
    EighthNote(c, kInk, 60, 80, 22, 16, 38);
}

// The two frames differ only in the badge colour. The ground is set before any drawing.
void UpdateIconFrame1(ArtCanvas& c) {
    c.SetGround(kWindowGround);
    AppIcon(c);
    Badge(c, Color(225, 120, 20));
}

void UpdateIconFrame2(ArtCanvas& c) {
    c.SetGround(kWindowGround);
    AppIcon(c);
    Badge(c, Color(255, 185, 60));
}

void NoteIcon(ArtCanvas& c) {
    // Designed at 32 units; the table draws it at scale 0.5 for the 16-pixel pictures.
    Page(c, 5, 1, 22, 30, 7, 1.2);
    c.Paint(kRule);
    for (int i = 0; i < 5; ++i)
        c.Rect(8.5, 11 + 4 * i, 15, 1.4);
}

void FolderIcon(ArtCanvas& c) { Folder(c, 2, 5, 28, 23); }

void MusicIcon(ArtCanvas& c) {
    const Color ink(88, 46, 150);
    c.Paint(ink);
    c.Oval(3, 22, 10, 7.5);
    c.Oval(17, 19, 10, 7.5);
    c.Rect(10.6, 6, 2.4, 20);
    c.Rect(24.6, 3, 2.4, 20);
    // The beam joins the left stem's top (10.6, 6) to the right stem's outer edge (x 27, y 3) and
    // is 5 units deep.
    c.Polygon({{10.6, 6}, {27, 3}, {27, 8}, {10.6, 11}});
}

void PlaylistIcon(ArtCanvas& c) {
    c.Paint(Color(80, 100, 140));
    c.RoundRect(2, 5, 19, 3.5, 1.2);
    c.RoundRect(2, 12, 19, 3.5, 1.2);
    c.RoundRect(2, 19, 13, 3.5, 1.2);
    c.RoundRect(2, 26, 11, 3.5, 1.2);
    // The bottom two bars are shortened so the note, whose head spans x 16 to 26, fits beside
    // them.
    EighthNote(c, Color(196, 52, 104), 16, 22, 10, 8, 16);
}

void GeneralPreferencesIcon(ArtCanvas& c) {
    c.Paint(Color(110, 110, 118));
    c.RoundRect(2, 3, 28, 26, 5);
    c.RoundGradient(3, 4, 26, 24, 4, Color(242, 242, 245), Color(200, 200, 208));
    for (int i = 0; i < 3; ++i) {
        const double y = 9 + 7 * i;
        c.Paint(Color(120, 120, 128));
        c.RoundRect(7, y, 18, 2.2, 1);
        const double knob = i == 0 ? 18 : i == 1 ? 10 : 15;
        c.Paint(Color(60, 60, 68));
        // The outer and inner knob ovals and the track are all centred at (knob + 0.5, y + 1.1).
        // For the first slider the centre is (18.5, 10.1).
        c.Oval(knob - 3, y - 2.4, 7, 7);
        c.Paint(i == 1 ? Color(70, 140, 225) : Color(250, 250, 250));
        c.Oval(knob - 1.8, y - 1.2, 4.6, 4.6);
    }
}

void PlayerPreferencesIcon(ArtCanvas& c) {
    c.Paint(Color(140, 140, 150));
    c.RoundRect(7, 1, 18, 30, 4);
    c.RoundGradient(8, 2, 16, 28, 3.4, Color(252, 252, 252), Color(212, 212, 218));
    c.Paint(Color(60, 80, 110));
    c.Rect(10, 4, 12, 10);
    // The screen's gradient is inset 0.8 so the darker fill shows as a frame.
    c.VerticalGradient(10.8, 4.8, 10.4, 8.4, Color(160, 200, 238), Color(90, 130, 192));
    c.Paint(Color(196, 196, 202));
    // Both wheel ovals are centred at (16, 22).
    c.Oval(10, 16, 12, 12);
    c.Paint(Color(240, 240, 243));
    c.Oval(13.5, 19.5, 5, 5);
}

void UpdatesPreferencesIcon(ArtCanvas& c) {
    const Color green(40, 150, 70);
    c.Paint(green);
    // The two arcs and the two triangles are point-symmetric about (16, 16): the angles differ by
    // 180, and each triangle vertex maps to 32 minus the other's coordinates.
    c.Arc(16, 16, 10, 200, 330, 3.6);
    c.Polygon({{22.5, 4.5}, {29.5, 10}, {21, 13.5}});
    c.Arc(16, 16, 10, 20, 150, 3.6);
    c.Polygon({{9.5, 27.5}, {2.5, 22}, {11, 18.5}});
    c.Paint(Color(30, 110, 200));
    c.Oval(12, 12, 8, 8);
}

void AddNoteIcon(ArtCanvas& c) {
    Page(c, 2, 1, 10, 13, 3.5, 1);
    c.Paint(kInk);
    // Both bars are centred at (12, 11.6), over the page's lower-right corner. AddFolderIcon draws
    // the same plus sign.
    c.Rect(8.5, 10.5, 7, 2.2);
    c.Rect(10.9, 8.1, 2.2, 7);
}

void AddFolderIcon(ArtCanvas& c) {
    Folder(c, 1, 2, 12, 10);
    c.Paint(kInk);
    c.Rect(8.5, 10.5, 7, 2.2);
    c.Rect(10.9, 8.1, 2.2, 7);
}

void GearIcon(ArtCanvas& c) {
    const Color ink(58, 58, 64);
    c.Paint(ink);
    for (int i = 0; i < 8; ++i) {
        const double a = i * std::numbers::pi / 4;
        const double ca = std::cos(a), sa = std::sin(a);
        auto at = [&](double along, double across) {
            // The lambda maps along/across coordinates into the tooth's rotated frame around (8,
            // 8).
            return Point{8 + along * ca - across * sa, 8 + along * sa + across * ca};
        };
        // Each tooth is a trapezoid, 3 wide at radius 4 narrowing to 2.2 at radius 7.2. The disc
        // drawn next covers its inner end.
        c.Polygon({at(4, -1.5), at(7.2, -1.1), at(7.2, 1.1), at(4, 1.5)});
    }
    c.Oval(2.5, 2.5, 11, 11);
    // The hub is a hole: transparent in the mask.
    c.Paint(Color(255, 255, 255), 0.0);
    c.Oval(5.8, 5.8, 4.4, 4.4);
}

void LinkNoteIcon(ArtCanvas& c) {
    const Color ink(48, 48, 56);
    c.Paint(ink);
    // Two interlocking rounded links, drawn as rings at 45 degrees.
    auto link = [&](double cx, double cy) {
        std::vector<Point> ring;
        // There are 37 samples because k = 0 and k = 36 give the same point, which closes the
        // stroke.
        for (int k = 0; k <= 36; ++k) {
            const double t = k * 2 * std::numbers::pi / 36;
            const double u = 3.6 * std::cos(t), v = 2.0 * std::sin(t);
            // Rotates the 3.6 by 2.0 ellipse by 45 degrees: 0.7071 is cos 45, which equals sin 45.
            ring.emplace_back(cx + (u - v) * 0.7071, cy + (u + v) * 0.7071);
        }
        c.Stroke(ring, 1.7);
    };
    link(5.6, 10.4);
    link(10.4, 5.6);
}

void PlayerDisk(ArtCanvas& c) {
    c.SetGround(Color(255, 255, 255));
    c.Paint(Color(0, 0, 0), 0.15);
    // A translucent shadow shifted by (2, 2) is drawn before the body.
    c.RoundRect(15, 3, 38, 61, 9);
    c.Paint(Color(150, 150, 160));
    c.RoundRect(13, 1, 38, 62, 9);
    c.RoundGradient(14, 2, 36, 60, 8, Color(253, 253, 253), Color(214, 214, 220));
    c.Paint(Color(55, 72, 100));
    c.RoundRect(18, 7, 28, 21, 2);
    c.VerticalGradient(19, 8, 26, 19, Color(160, 200, 238), Color(88, 130, 192));
    c.Paint(Color(190, 190, 196));
    // The four wheel ovals are concentric about (32, 45).
    c.Oval(19, 32, 26, 26);
    c.Paint(Color(236, 236, 239));
    c.Oval(20.5, 33.5, 23, 23);
    c.Paint(Color(200, 200, 206));
    c.Oval(27, 40, 10, 10);
    c.Paint(Color(250, 250, 250));
    c.Oval(28, 41, 8, 8);
}

void AquaArrow(ArtCanvas& c) {
    const std::vector<Point> outline = {{4, 23},  {34, 23}, {34, 9}, {60, 32},
                                        {34, 55}, {34, 41}, {4, 41}};
    c.Paint(Color(0, 0, 0), 0.18);
    std::vector<Point> shadow;
    for (const auto& [x, y] : outline)
        shadow.emplace_back(x + 1.5, y + 2);
    c.Polygon(shadow);
    c.Paint(Color(22, 80, 170));
    c.Polygon(outline);
    c.Paint(Color(60, 140, 230));
    c.Polygon({{5.5, 24.5},
               {35.5, 24.5},
               {35.5, 12.4},
               {58, 32},
               {35.5, 51.6},
               {35.5, 39.5},
               {5.5, 39.5}});
    c.Paint(Color(150, 205, 250));
    // The highlight covers only the shaft's upper half, from y 26 to 31 against a shaft centre of
    // 32, and the upper slope of the head.
    c.Polygon({{7, 26}, {37, 26}, {37, 15.6}, {51.8, 28.6}, {37, 31}, {7, 31}});
}

void QuestionMark(ArtCanvas& c) {
    c.Paint(Color(0, 0, 0), 0.15);
    c.Oval(5, 6, 56, 56);
    c.Paint(Color(150, 150, 162));
    c.Oval(4, 4, 56, 56);
    c.Paint(Color(238, 238, 243));
    c.Oval(6, 6, 52, 52);
    c.Paint(Color(92, 92, 108));
    // The arc is centred at (32, 24) with radius 9 and ends at 400 degrees, which is 40 degrees
    // plus one turn.
    c.Arc(32, 24, 9, 180, 400, 6);
    // The stroke starts at the point 40 degrees around that same circle, so the hook carries on
    // into the stem at (32, 35) to (32, 39).
    c.Stroke({{32 + 9 * std::cos(40 * std::numbers::pi / 180),
               24 + 9 * std::sin(40 * std::numbers::pi / 180)},
              {32, 35},
              {32, 39}},
             6);
    // The dot is centred at (32, 47.5), below the stem's end at y 39.
    c.Oval(28.5, 44, 7, 7);
}

} // namespace artwork
