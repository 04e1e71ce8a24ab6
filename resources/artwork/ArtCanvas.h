#pragma once
// The drawing kit of the application's artwork. One drawing routine makes both a
// picture and its mask: on an image canvas shapes take their colours; on a mask canvas
// every shape is black (opaque) or, where the artwork asks for partial opacity, the
// matching grey, over a white (transparent) ground.
//
// Routines draw in design units; `scale` maps them to pixels, so one routine serves an
// icon at several sizes. Coordinates and sizes are real numbers, rounded to pixels.
#include <utility>
#include <vector>

#include "rbframework/Color.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"

namespace artwork {

using Point = std::pair<double, double>;

class ArtCanvas {
public:
    ArtCanvas(rb::Graphics& g, bool mask, double scale);

    bool IsMask() const { return mask_; }
    rb::Graphics& Graphics() { return g_; }
    double Scale() const { return scale_; }

    // The colour of the next shapes, at `opacity` (0..1). A picture without a mask
    // (`SetGround`) shows partial opacity as the colour blended over its ground.
    void Paint(rb::Color color, double opacity = 1.0);
    // Pictures without a mask: the colour that lies under everything.
    void SetGround(rb::Color ground);

    void Rect(double x, double y, double w, double h);
    void RoundRect(double x, double y, double w, double h, double radius);
    void Oval(double x, double y, double w, double h);
    void Polygon(const std::vector<Point>& points);
    // A line `width` units thick with round ends along the points.
    void Stroke(const std::vector<Point>& points, double width);
    // A circular arc of radius r around (cx, cy) from angle a0 to a1 (degrees,
    // clockwise from three o'clock on screen), `width` thick.
    void Arc(double cx, double cy, double r, double a0, double a1, double width);
    // Top-to-bottom blend from `top` to `bottom`, line by line.
    void VerticalGradient(double x, double y, double w, double h, rb::Color top, rb::Color bottom);
    // The same gradient clipped to a rounded rectangle (drawn as rounded bands).
    void RoundGradient(double x, double y, double w, double h, double radius, rb::Color top,
                       rb::Color bottom);

private:
    int Px(double v) const;

    rb::Graphics& g_;
    bool mask_;
    double scale_;
    bool hasGround_ = false;
    rb::Color ground_;
};

// The colour between a and b at t (0..1).
rb::Color Mix(rb::Color a, rb::Color b, double t);

// A routine that draws one piece of artwork on a canvas.
using Drawing = void (*)(ArtCanvas& canvas);

// A new picture of width × height pixels, drawn by `draw` at `scale` as an image or as
// a mask.
rb::Ref<rb::Picture> Render(int width, int height, double scale, Drawing draw, bool mask);

} // namespace artwork
