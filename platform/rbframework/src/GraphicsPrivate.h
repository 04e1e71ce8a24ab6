#pragma once
// Inside the platform layer only: the bridge between the framework's Graphics,
// Picture and Color and Qt's painter, image and colour.
//
// Windows and canvases paint through a PainterGraphics made over the QPainter of
// their paint event:
//
//     void CanvasBridge::paintEvent(QPaintEvent*) {
//         QPainter painter(this);
//         rb::detail::PainterGraphics g(painter, width(), height());
//         owner->RaisePaint(g.get());        // Event_Paint(Ref<Graphics>)
//     }                                      // g detaches before the painter ends
//
// The plug-in kit's stand-in (platform/mbs) uses these too; hence the exports.
#include <QColor>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>

#include <functional>
#include <memory>

#include "rbframework/Color.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"

namespace rb::detail {

RB_EXPORT QColor ToQColor(Color color);
// Alpha is dropped.
RB_EXPORT Color FromQColor(const QColor& color);

// A Graphics drawing through `painter`, for a surface of width × height pixels (the
// painter's device coordinates as set up by the caller: translate and clip it
// before, for a control inside a window). ClearRect fills with `background`,
// replacing what is there (the default: fully transparent, for translucent windows).
// The destructor detaches the Graphics: a copy of get() that user code kept draws
// nothing afterwards. The painter must outlive this object.
class RB_EXPORT PainterGraphics {
public:
    PainterGraphics(QPainter& painter, int width, int height, QColor background = Qt::transparent);
    ~PainterGraphics();
    PainterGraphics(const PainterGraphics&) = delete;
    PainterGraphics& operator=(const PainterGraphics&) = delete;

    const Ref<Graphics>& get() const { return graphics_; }

private:
    Ref<Graphics> graphics_;
};

// A Graphics with no surface: it measures text as a window's or canvas's painting
// Graphics does (same fonts, the given Width and Height) and draws nothing.
RB_EXPORT Ref<Graphics> MeasuringGraphics(int width, int height);

// A printer's Graphics over `pages` (a QPrinter or a PDF writer, its page layout and
// resolution set: 72 dpi for the framework's points). It owns the device and a
// painter begun on it: Width × Height are the device's printable area, NextPage is
// the device's newPage, and the document ends (the file written, the job handed to
// the printer) when the Graphics goes. nullptr when the painter cannot begin (a file
// that cannot be written, a printer that cannot be opened).
RB_EXPORT Ref<Graphics> PrinterGraphics(std::unique_ptr<QPagedPaintDevice> pages);

// For drawing the framework has no Graphics call for (laid-out text): runs `draw`
// with a painter on the surface of `g`, as its own calls do (a clean painter state,
// restored afterwards; nothing once the surface is gone).
RB_EXPORT void PaintOn(Graphics& g, const std::function<void(QPainter&)>& draw);
// The device `g` measures text against (its picture, its painter's device; nullptr
// for a measuring Graphics: the screen's fonts).
RB_EXPORT QPaintDevice* TextDevice(Graphics& g);

// The picture's pixels as they are, without the mask (Format_RGB32). Drawing into the
// returned image directly must be followed by TouchPicture.
RB_EXPORT QImage& PictureImage(Picture& picture);
// Records that PictureImage was changed directly (drops cached compositions).
RB_EXPORT void TouchPicture(Picture& picture);
// The picture as it is drawn: its mask turned into alpha
// (Format_ARGB32_Premultiplied); without a mask, fully opaque.
RB_EXPORT QImage ComposedImage(Picture& picture);
// A new mutable picture of depth 32 holding `image`; with `alphaToMask`, an image that
// has transparency gets a mask made from its alpha channel.
RB_EXPORT Ref<Picture> PictureFromImage(const QImage& image, bool alphaToMask = true);
// The framework's picture files make immutable pictures; the platform layer can too.
RB_EXPORT void SetPictureImmutable(Picture& picture);

// Whether text can be laid out: makes the framework's application object when there
// is none yet; false under a non-graphical one (Graphics.h, Text).
bool HaveFonts();

// The font a Graphics uses for its TextFont, TextSize, Bold, Italic and Underline.
RB_EXPORT QFont ResolveFont(std::string_view name, int points, bool bold, bool italic,
                            bool underline);

} // namespace rb::detail
