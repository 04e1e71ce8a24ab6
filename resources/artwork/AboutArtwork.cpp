// The about box's panel (pixel units; see Artwork.h).
#include "artwork/Artwork.h"

namespace artwork {

namespace {
using rb::Color;

const Color kBodyTop(252, 252, 253);
const Color kBodyBottom(220, 225, 233);
constexpr double kW = 398, kH = 300, kRadius = 22, kBanner = 88;

Color BodyAt(double y) { return Mix(kBodyTop, kBodyBottom, (y - 1) / (kH - 3)); }

void Staff(ArtCanvas& c, Color line, Color ink) {
    c.Paint(line);
    for (int i = 0; i < 5; ++i)
        c.Rect(20, 24 + 9 * i, kW - 40, 1);
    // A few notes across the staff.
    const double notes[][2] = {{60, 52},  {96, 43},  {132, 56}, {168, 38},
                               {246, 47}, {282, 34}, {318, 52}};
    c.Paint(ink);
    for (const auto& n : notes) {
        c.Oval(n[0], n[1], 10, 7.5);
        c.Rect(n[0] + 8.2, n[1] - 22, 1.8, 25.5);
    }
}

} // namespace

void AboutBox(ArtCanvas& c) {
    c.Paint(Color(130, 140, 158));
    c.RoundRect(0, 0, kW, kH, kRadius);
    c.RoundGradient(1, 1, kW - 2, kH - 2, kRadius - 1, kBodyTop, kBodyBottom);
    // Banner: rounded with the panel at the top, square where it meets the body.
    const Color bannerTop(78, 140, 216), bannerBottom(36, 86, 168);
    c.RoundGradient(1, 1, kW - 2, kBanner + kRadius, kRadius - 1, bannerTop, bannerBottom);
    c.VerticalGradient(1, kBanner, kW - 2, kRadius + 2, BodyAt(kBanner),
                       BodyAt(kBanner + kRadius + 2));
    c.Paint(Mix(bannerBottom, Color(0, 0, 0), 0.2));
    c.Rect(1, kBanner - 1, kW - 2, 1);
    Staff(c, Mix(bannerBottom, Color(255, 255, 255), 0.45),
          Mix(bannerTop, Color(255, 255, 255), 0.8));
    // A soft well under the application icon (left 28, top 105, 128 square).
    c.Paint(Mix(BodyAt(170), Color(0, 0, 0), 0.05));
    c.RoundRect(22, 99, 140, 140, 18);
    c.Paint(BodyAt(170));
    c.RoundRect(24, 101, 136, 136, 16);
}

} // namespace artwork
