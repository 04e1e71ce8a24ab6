#pragma once
// The framework's Graphics: the drawing surface of a picture, or of a window or
// canvas while it paints.
//
// Coordinates are pixels from the top-left corner; y grows downwards. Shapes follow
// the framework's pen: DrawLine draws with a pen of PenWidth × PenHeight pixels that
// hangs to the right of and below the path; DrawRect frames the inside of its
// rectangle (the right and bottom edges at x + w − 1 and y + h − 1) with sides
// PenWidth wide and top and bottom PenHeight high; FillRect covers x .. x + w − 1 and
// y .. y + h − 1. Lines and rectangles are drawn without smoothing (pixel exact);
// ovals, round rectangles, polygons and text are smoothed.
//
// Text: sizes are in points (0: the system font's size); the font names "System" and
// "" stand for the user-interface font, "SmallSystem" for the same family two points
// smaller (at least 9); any other name not installed falls back to the system font.
// DrawString's y is the baseline of the first line. Text needs the graphical
// application object: drawing or measuring text before any application object exists
// makes the framework's (InitializeFramework); under a non-graphical one text
// measures 0 and draws nothing.
//
// A Graphics of a window or canvas lives only during the paint that gave it; kept
// beyond that, it draws nothing.
//
// A printer's Graphics (PrintDialog.h) draws on the page now printing: coordinates
// in points (1/72 inch) from the top-left corner of the page's printable area, which
// Width × Height cover; NextPage goes on to a fresh page.
#include <memory>
#include <vector>

#include "rbframework/Color.h"
#include "rbframework/Types.h"

namespace rb {

class Picture;
namespace detail {
struct GraphicsAccess;
}

class RB_EXPORT Graphics {
public:
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    Int32 Width() const;
    Int32 Height() const;

    // A printer's Graphics: ends the page and starts a blank one (pen, colour and
    // text settings stay). Any other Graphics: nothing.
    void NextPage();

    // --- Pen and colour (a fresh Graphics: black, 1 × 1) ---------------------------
    Color ForeColor() const;
    void SetForeColor(Color color);
    Int32 PenWidth() const;
    void SetPenWidth(Int32 width);
    Int32 PenHeight() const;
    void SetPenHeight(Int32 height);

    // --- Shapes ------------------------------------------------------------------------
    void DrawLine(Int32 x1, Int32 y1, Int32 x2, Int32 y2);
    void DrawRect(Int32 x, Int32 y, Int32 width, Int32 height);
    void FillRect(Int32 x, Int32 y, Int32 width, Int32 height);
    void DrawRoundRect(Int32 x, Int32 y, Int32 width, Int32 height, Int32 ovalWidth,
                       Int32 ovalHeight);
    void FillRoundRect(Int32 x, Int32 y, Int32 width, Int32 height, Int32 ovalWidth,
                       Int32 ovalHeight);
    void DrawOval(Int32 x, Int32 y, Int32 width, Int32 height);
    void FillOval(Int32 x, Int32 y, Int32 width, Int32 height);
    // The oval width × height with its top-left corner at each of `corners` (x0, y0,
    // x1, y1, ...; an odd last value is ignored), one after the other: the pixels of
    // FillOval at each corner in turn, at a fraction of the cost (a brush stroke of
    // hundreds of dots).
    void FillOvals(const std::vector<Int32>& corners, Int32 width, Int32 height);
    // Points as x0, y0, x1, y1, ...; the outline is closed.
    void DrawPolygon(const std::vector<Int32>& points);
    void FillPolygon(const std::vector<Int32>& points);
    // Erases to the background: white in a picture, the surface's background (fully
    // transparent in a translucent window) when painting a window.
    void ClearRect(Int32 x, Int32 y, Int32 width, Int32 height);

    // --- Pixels ------------------------------------------------------------------------
    // Outside the surface: Pixel gives black and SetPixel does nothing. A window's
    // surface cannot be read back: Pixel gives black there.
    Color Pixel(Int32 x, Int32 y) const;
    void SetPixel(Int32 x, Int32 y, Color color);

    // --- Pictures ------------------------------------------------------------------------
    // Draws `picture` through its mask with its top-left corner at (x, y) at its own
    // size. nullptr raises NilObjectException.
    void DrawPicture(const Ref<Picture>& picture, Int32 x, Int32 y);
    // Draws the source rectangle (srcX, srcY, srcWidth, srcHeight) of `picture`,
    // mask included, scaled into (x, y, destWidth, destHeight) without smoothing. A
    // negative srcWidth or srcHeight stands for the picture's width or height.
    void DrawPicture(const Ref<Picture>& picture, Int32 x, Int32 y, Int32 destWidth,
                     Int32 destHeight, Int32 srcX = 0, Int32 srcY = 0, Int32 srcWidth = -1,
                     Int32 srcHeight = -1);

    // --- Text ----------------------------------------------------------------------------
    String TextFont() const;
    void SetTextFont(std::string_view font);
    Int32 TextSize() const;
    void SetTextSize(Int32 points);
    bool Bold() const;
    void SetBold(bool bold);
    bool Italic() const;
    void SetItalic(bool italic);
    bool Underline() const;
    void SetUnderline(bool underline);

    // Draws `text` in the fore colour with the baseline of its first line at y. Line
    // ends ("\r", "\n", "\r\n") start new lines, TextHeight apart. wrapWidth > 0 wraps
    // the text at word boundaries (a word wider than the width is broken) within that
    // width; with `condense` the text stays on one line and, when wider than
    // wrapWidth, is cut with an ellipsis to fit.
    void DrawString(std::string_view text, double x, double y, double wrapWidth = 0,
                    bool condense = false);
    // The width in pixels of the widest line of `text` in the current font.
    double StringWidth(std::string_view text) const;
    // The height of `text` drawn by DrawString with that wrap width (0: no wrapping):
    // its number of lines times TextHeight.
    Int32 StringHeight(std::string_view text, double wrapWidth) const;
    // Ascent, and the distance from one baseline to the next, of the current font.
    Int32 TextAscent() const;
    Int32 TextHeight() const;

    // The platform's side, opaque here.
    struct Impl;
    friend class OnePainter;

private:
    friend struct detail::GraphicsAccess;
    explicit Graphics(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// A run of drawing calls on a picture's Graphics made through one painter: while it
// lives the calls share it, each drawing as it would alone; when it goes, the picture
// keeps its pixels and lets go of what drawing needed (a picture drawn once and kept,
// such as artwork, holds no painting machinery afterwards). On the Graphics of a
// window, a canvas or a printer, which paint through one painter already, it does
// nothing. The Graphics must outlive it.
class RB_EXPORT OnePainter {
public:
    explicit OnePainter(Graphics& g);
    ~OnePainter();
    OnePainter(const OnePainter&) = delete;
    OnePainter& operator=(const OnePainter&) = delete;

private:
    Graphics& g_;
    bool began_ = false;
};

// Test seams; the program never calls them.
namespace testhooks {
// Whether DrawString may draw a short line of plain text without measuring it (on
// unless a test turns it off), and how many texts it has drawn so.
RB_EXPORT void SetUnmeasuredStrings(bool allowed);
RB_EXPORT Int64 UnmeasuredStringsDrawn();
} // namespace testhooks

} // namespace rb
