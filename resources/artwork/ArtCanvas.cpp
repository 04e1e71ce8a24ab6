/*
 * Implements the canvas that artwork routines draw on, together with the colour helpers Channel
 * and Mix. Coordinates in design units become pixels through Px, and shapes take whatever fore
 * colour the last Paint set: on a mask canvas a grey for opacity, on an image canvas the colour
 * itself, or the colour blended over a ground set by SetGround. Stroke and Arc build chains of
 * dots, while the gradients fill each pixel row through RowFiller, which merges runs of identical
 * rows. Render creates a 32-bit picture and runs one drawing routine on it as an image or as a
 * mask.
 */
#include "artwork/ArtCanvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace artwork {

namespace {
// Rounds to the nearest integer and clamps to 0..255, so 255.6 becomes 255 and -0.4 becomes 0.
rb::UInt8 Channel(double v) { return static_cast<rb::UInt8>(std::clamp(std::lround(v), 0L, 255L)); }
} // namespace

// The blend is linear per channel and t is not clamped, so t outside 0..1 extrapolates and Channel
// clips the result. For example, Mix(black, white, 0.45) gives 114.75 per channel, which rounds to
// 115.
rb::Color Mix(rb::Color a, rb::Color b, double t) {
    return rb::Color(Channel(a.Red + (b.Red - a.Red) * t),
                     Channel(a.Green + (b.Green - a.Green) * t),
                     Channel(a.Blue + (b.Blue - a.Blue) * t));
}

ArtCanvas::ArtCanvas(rb::Graphics& g, bool mask, double scale)
    : g_(g), mask_(mask), scale_(scale) {}

// Halves round away from zero: at scale 1, 2.5 becomes 3.
int ArtCanvas::Px(double v) const { return static_cast<int>(std::lround(v * scale_)); }

// On a mask canvas the ground is only recorded, and the mask branch of Paint never reads it. On an
// image canvas the whole graphics area is filled in pixel units, covering anything drawn before.
void ArtCanvas::SetGround(rb::Color ground) {
    hasGround_ = true;
    ground_ = ground;
    if (!mask_) {
        g_.SetForeColor(ground);
        g_.FillRect(0, 0, g_.Width(), g_.Height());
    }
}

// On a mask, opacity 1 gives level 0 (black) and opacity 0.25 gives 191.25, which rounds to 191.
// Without a ground, an image canvas ignores opacity and uses the full colour.
void ArtCanvas::Paint(rb::Color color, double opacity) {
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (mask_) {
        const rb::UInt8 level = Channel(255.0 * (1.0 - opacity));
        g_.SetForeColor(rb::Color(level, level, level));
    } else {
        g_.SetForeColor(hasGround_ && opacity < 1.0 ? Mix(ground_, color, opacity) : color);
    }
}

void ArtCanvas::Rect(double x, double y, double w, double h) {
    // Both edges are rounded and then subtracted, so shapes that touch in design units also touch
    // in pixels. For example, x 0.25 and w 0.5 at scale 1 give Px(0.75)=1 minus Px(0.25)=0, a
    // width of 1.
    g_.FillRect(Px(x), Px(y), Px(x + w) - Px(x), Px(y + h) - Px(y));
}

void ArtCanvas::RoundRect(double x, double y, double w, double h, double radius) {
    // The corner size is passed as twice the radius in pixels, the same value for both axes.
    g_.FillRoundRect(Px(x), Px(y), Px(x + w) - Px(x), Px(y + h) - Px(y), Px(2 * radius),
                     Px(2 * radius));
}

void ArtCanvas::Oval(double x, double y, double w, double h) {
    g_.FillOval(Px(x), Px(y), Px(x + w) - Px(x), Px(y + h) - Px(y));
}

void ArtCanvas::Polygon(const std::vector<Point>& points) {
    std::vector<rb::Int32> xy;
    for (const auto& [x, y] : points) {
        xy.push_back(Px(x));
        xy.push_back(Px(y));
    }
    g_.FillPolygon(xy);
}

// The step between dot centres is a third of the radius but never less than a quarter pixel. For
// example, width 3 at scale 1 gives r 1.5 and step 0.5, so a segment 10 long gets n 20, which is
// 21 dots. The last point pairs with itself, giving length 0 and two dots on the end point, and
// then the loop stops. A single point gives a round dot, and an empty list fills nothing.
void ArtCanvas::Stroke(const std::vector<Point>& points, double width) {
    // Round dots close enough together to merge into a smooth band.
    const double r = width / 2.0;
    const double step = std::max(0.25 / scale_, r / 3.0);
    const int size = std::max(1, static_cast<int>(std::lround(width * scale_)));
    std::vector<rb::Int32> corners;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto [x0, y0] = points[i];
        const auto [x1, y1] = i + 1 < points.size() ? points[i + 1] : points[i];
        const double length = std::hypot(x1 - x0, y1 - y0);
        const int n = std::max(1, static_cast<int>(std::ceil(length / step)));
        for (int k = 0; k <= n; ++k) {
            const double t = static_cast<double>(k) / n;
            const double cx = x0 + (x1 - x0) * t, cy = y0 + (y1 - y0) * t;
            // Each entry is the top-left corner of the dot's box: its centre minus r, scaled and
            // rounded.
            corners.push_back(static_cast<rb::Int32>(std::lround((cx - r) * scale_)));
            corners.push_back(static_cast<rb::Int32>(std::lround((cy - r) * scale_)));
        }
        if (i + 1 >= points.size())
            break;
    }
    g_.FillOvals(corners, size, size);
}

// The points come about 6 degrees apart, with at least 8 segments: a 90-degree arc gives 15
// segments and 16 points. With screen y growing downward, increasing angles run clockwise.
void ArtCanvas::Arc(double cx, double cy, double r, double a0, double a1, double width) {
    std::vector<Point> points;
    const int n = std::max(8, static_cast<int>(std::abs(a1 - a0) / 6.0));
    for (int k = 0; k <= n; ++k) {
        const double a = (a0 + (a1 - a0) * k / n) * std::numbers::pi / 180.0;
        points.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    Stroke(points, width);
}

namespace {

// Fills rows one colour and span at a time: a run of rows alike (a mask's, or a
// gradient's whose colour rounds the same) is filled as one rectangle, which sets the
// same pixels.
class RowFiller {
public:
    explicit RowFiller(rb::Graphics& g) : g_(g) {}
    ~RowFiller() { Flush(); }
    // A row only extends the current run when it directly follows it and has the same span and
    // colour, so rows must arrive in ascending order to merge.
    void Row(int row, int left, int right, rb::Color colour) {
        if (rows_ > 0 && row == top_ + rows_ && left == left_ && right == right_ &&
            colour == colour_) {
            ++rows_;
            return;
        }
        Flush();
        top_ = row;
        rows_ = 1;
        left_ = left;
        right_ = right;
        colour_ = colour;
    }

private:
    // The fill sets the fore colour, so after a gradient the colour set by Paint is gone and the
    // caller has to Paint again before drawing more shapes.
    void Flush() {
        if (rows_ == 0)
            return;
        g_.SetForeColor(colour_);
        g_.FillRect(left_, top_, right_ - left_, rows_);
        rows_ = 0;
    }

    rb::Graphics& g_;
    int top_ = 0, rows_ = 0, left_ = 0, right_ = 0;
    rb::Color colour_;
};

} // namespace

// t runs from 0 at the first row to 1 at the last, so 4 rows get 0, 1/3, 2/3 and 1, and a single
// row gets 0. A mask gives every row black, so each gradient becomes one rectangle. A height of
// zero pixels fills nothing.
void ArtCanvas::VerticalGradient(double x, double y, double w, double h, rb::Color top,
                                 rb::Color bottom) {
    const int y0 = Px(y), y1 = Px(y + h), x0 = Px(x), x1 = Px(x + w);
    if (mask_)
        g_.SetForeColor(rb::Color(0, 0, 0));
    RowFiller rows(g_);
    for (int row = y0; row < y1; ++row) {
        const double t = y1 - y0 > 1 ? static_cast<double>(row - y0) / (y1 - y0 - 1) : 0.0;
        rows.Row(row, x0, x1, mask_ ? rb::Color(0, 0, 0) : Mix(top, bottom, t));
    }
}

// Each row is inset by the circle's depth at that row's centre. For example, r 4 on the top row
// gives d 0.5, and 4 − √(16 − 3.5²) ≈ 2.06, which rounds to 2 pixels off each side. Rows at least
// r from both edges are not inset.
void ArtCanvas::RoundGradient(double x, double y, double w, double h, double radius, rb::Color top,
                              rb::Color bottom) {
    const int y0 = Px(y), y1 = Px(y + h), x0 = Px(x), x1 = Px(x + w);
    const double r = radius * scale_;
    if (mask_)
        g_.SetForeColor(rb::Color(0, 0, 0));
    RowFiller rows(g_);
    for (int row = y0; row < y1; ++row) {
        const double t = y1 - y0 > 1 ? static_cast<double>(row - y0) / (y1 - y0 - 1) : 0.0;
        // Inset of the rounded corners on this row.
        double inset = 0;
        const double fromTop = row + 0.5 - y0, fromBottom = y1 - (row + 0.5);
        const double d = std::min(fromTop, fromBottom);
        if (d < r)
            inset = r - std::sqrt(std::max(0.0, r * r - (r - d) * (r - d)));
        const int left = x0 + static_cast<int>(std::lround(inset));
        const int right = x1 - static_cast<int>(std::lround(inset));
        rows.Row(row, left, right, mask_ ? rb::Color(0, 0, 0) : Mix(top, bottom, t));
    }
}

// The painter and the canvas, which holds a reference to g, live only inside the block, so both
// are gone before the picture is returned. Each call makes a new picture.
rb::Ref<rb::Picture> Render(int width, int height, double scale, Drawing draw, bool mask) {
    auto picture = rb::New<rb::Picture>(width, height, 32);
    const rb::Ref<rb::Graphics> g = picture->Graphics();
    {
        rb::OnePainter painter(*g);
        ArtCanvas canvas(*g, mask, scale);
        draw(canvas);
    }
    return picture;
}

} // namespace artwork
