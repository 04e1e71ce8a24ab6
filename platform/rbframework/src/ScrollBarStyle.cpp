// Qt's raster painting hands a fill of 96 lines or more (a vertical scroll bar's
// shaded groove, its slider, their edges) to its thread pool in pieces of 64 lines
// and waits for them: each piece is a hand-over to another thread and back, which
// costs more than the fill of a few hundred pixels it carries, and under load it
// delays the window. A tall scroll bar is therefore drawn in bands of fewer lines:
// each band is the whole bar drawn into a picture as tall as the band. Fusion's
// groove is an opaque fill of the whole bar, drawn first, so its picture is opaque;
// over another style the picture starts clear, and what the style leaves undrawn
// shows the window beneath as before. (Clipping each band instead does not do: the
// style replaces the clip to draw the groove's edge, which then comes once per band.)
//
// Most lines of a tall bar are alike: the Fusion style shades a vertical bar's groove
// and slider across its width only, so between the edges of its parts (arrows, slider,
// groove) a line repeats the one above. Those lines are copied instead of drawn, which
// leaves a few short bands per bar. Other styles get every line drawn.
#include "ScrollBarStyle.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <QEvent>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWidget>

namespace rb::detail {

namespace {

// Lines drawn around each edge of a part: an edge's line and the outline just inside
// or outside it, with room to spare.
constexpr int kEdgeLines = 3;
// Lines between two drawn bands that are drawn rather than copied: a band more costs
// more than drawing a few lines.
constexpr int kJoinedGap = 8;

struct Lines {
    int first, last; // from the bar's top, inclusive
};

// A part of the bar the option asks for, where the style puts it.
struct Part {
    QStyle::SubControl sub;
    QRect rect;
};

// Marks each window it watches as moved through by the keyboard as the window is shown.
class KeyboardMarker final : public QObject {
public:
    static KeyboardMarker* Instance() {
        static auto* marker = new KeyboardMarker();
        return marker;
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* window = qobject_cast<QWidget*>(watched); window && window->isWindow())
                window->setAttribute(Qt::WA_KeyboardFocusChange);
        return false;
    }
};

class BandedScrollBarStyle final : public QProxyStyle {
public:
    // The control that has the keyboard shows it in every window, from the moment it
    // gets it. Qt's styles (Fusion among them) draw a button's focus frame only in a
    // window marked as moved through by the keyboard, which Qt marks on a Tab and
    // unmarks each time it shows the window: a button given the keyboard as its window
    // opens, or as a sheet closes, showed nothing until the first Tab. Every window is
    // marked again as it is shown.
    void polish(QWidget* widget) override {
        QProxyStyle::polish(widget);
        if (widget->isWindow())
            widget->installEventFilter(KeyboardMarker::Instance());
    }
    void unpolish(QWidget* widget) override {
        widget->removeEventFilter(KeyboardMarker::Instance());
        QProxyStyle::unpolish(widget);
    }
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        if (!DrawsInBands(control, option, painter, widget)) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const QRect whole = option->rect;
        std::vector<Part> parts;
        for (const SubControl sub : {SC_ScrollBarSubLine, SC_ScrollBarAddLine, SC_ScrollBarSlider,
                                     SC_ScrollBarGroove, SC_ScrollBarFirst, SC_ScrollBarLast})
            if (option->subControls & sub)
                parts.push_back({sub, proxy()->subControlRect(control, option, sub, widget)});
        // Under Fusion alike lines are copied, and its groove fills the whole bar, which
        // is then opaque and copied to the window without blending; another style may
        // leave parts of it to show through.
        const bool opaque = BaseIsFusion();
        const std::vector<Lines> drawn = DrawnLines(parts, whole, opaque);
        const QTransform toDevice = painter->deviceTransform();
        const QRegion exposed =
            painter->paintEngine() ? painter->paintEngine()->systemClip() : QRegion();
        const auto shown = [&](const QRect& part) {
            return exposed.isEmpty() || exposed.intersects(toDevice.mapRect(part));
        };
        QImage bar(whole.size(),
                   opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
        bar.fill(opaque ? Qt::black : Qt::transparent);
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        const std::unique_ptr<QStyleOptionComplex> inBand(
            slider ? new QStyleOptionSlider(*slider) : new QStyleOptionComplex(*option));
        for (const Lines& lines : drawn) {
            const QRect part(whole.left(), whole.top() + lines.first, whole.width(),
                             lines.last - lines.first + 1);
            // Where no line is copied from the one above, a band out of sight is not drawn.
            if (!opaque && !shown(part))
                continue;
            // The groove in every band; the arrows and the slider in the bands they
            // reach (a part strays a pixel beyond its rectangle at most).
            inBand->subControls = option->subControls;
            for (const Part& p : parts)
                if (p.sub != SC_ScrollBarGroove && !p.rect.adjusted(-2, -2, 2, 2).intersects(part))
                    inBand->subControls &= ~p.sub;
            // The band's lines of the bar itself, as a picture of their own.
            QImage band(bar.bits() + lines.first * bar.bytesPerLine(), bar.width(), part.height(),
                        bar.bytesPerLine(), bar.format());
            QPainter bandPainter(&band);
            bandPainter.translate(-part.topLeft());
            QProxyStyle::drawComplexControl(control, inBand.get(), &bandPainter, widget);
        }
        // Each line left undrawn repeats the one above it.
        const qsizetype stride = bar.bytesPerLine();
        uchar* const bits = bar.bits();
        for (size_t i = 1; i < drawn.size(); ++i)
            for (int y = drawn[i - 1].last + 1; y < drawn[i].first; ++y)
                std::memcpy(bits + y * stride, bits + (y - 1) * stride,
                            static_cast<size_t>(stride));

        for (int top = 0; top < whole.height(); top += kUnsplitFillLines) {
            const QRect part(whole.left(), whole.top() + top, whole.width(),
                             std::min(kUnsplitFillLines, whole.height() - top));
            if (!shown(part))
                continue;
            painter->drawImage(part.topLeft(), bar, QRect(QPoint(0, top), part.size()));
        }
    }

private:
    bool BaseIsFusion() const {
        return baseStyle() && baseStyle()->name().compare(u"fusion", Qt::CaseInsensitive) == 0;
    }

    // A vertical bar taller than a band, with its opaque groove, drawn one device pixel
    // per pixel; anything else is drawn as the style draws it.
    bool DrawsInBands(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                      const QWidget* widget) const {
        if (control != CC_ScrollBar || !option || !painter || !painter->isActive() ||
            option->rect.height() <= kUnsplitFillLines ||
            !(option->subControls & SC_ScrollBarGroove) ||
            option->palette.color(QPalette::Button).alpha() != 255 ||
            proxy()->styleHint(SH_ScrollBar_Transient, option, widget))
            return false;
        const QTransform toDevice = painter->deviceTransform();
        return toDevice.type() <= QTransform::TxTranslate &&
               toDevice.dx() == std::round(toDevice.dx()) &&
               toDevice.dy() == std::round(toDevice.dy()) && painter->opacity() == 1 &&
               painter->compositionMode() == QPainter::CompositionMode_SourceOver;
    }

    // The bands to draw, from the bar's top, in order, none taller than a fill Qt keeps
    // on the painting thread; the lines between them repeat the line above. Without
    // `copied`, every line is drawn, in bands that start where those copied to the
    // window start.
    static std::vector<Lines> DrawnLines(const std::vector<Part>& parts, const QRect& whole,
                                         bool copied) {
        const int height = whole.height();
        std::vector<Lines> marked;
        const auto mark = [&](int first, int last) {
            first = std::max(first, 0);
            last = std::min(last, height - 1);
            if (first <= last)
                marked.push_back({first, last});
        };
        if (!copied) {
            mark(0, height - 1);
        } else {
            mark(0, kEdgeLines);
            mark(height - 1 - kEdgeLines, height - 1);
            for (const Part& p : parts) {
                const QRect rect = p.rect.translated(-whole.topLeft());
                if (rect.isEmpty())
                    continue;
                mark(rect.top() - kEdgeLines, rect.top() + kEdgeLines);
                mark(rect.bottom() - kEdgeLines, rect.bottom() + kEdgeLines);
                // An arrow button's lines all differ.
                if (p.sub != SC_ScrollBarSlider && p.sub != SC_ScrollBarGroove)
                    mark(rect.top(), rect.bottom());
            }
        }
        std::sort(marked.begin(), marked.end(),
                  [](const Lines& a, const Lines& b) { return a.first < b.first; });
        std::vector<Lines> bands;
        for (const Lines& lines : marked) {
            if (!bands.empty() && lines.first <= bands.back().last + 1 + kJoinedGap)
                bands.back().last = std::max(bands.back().last, lines.last);
            else
                bands.push_back(lines);
        }
        std::vector<Lines> split;
        for (const Lines& band : bands)
            for (int first = band.first; first <= band.last; first += kUnsplitFillLines)
                split.push_back({first, std::min(band.last, first + kUnsplitFillLines - 1)});
        return split;
    }
};

} // namespace

QStyle* NewApplicationStyle() { return new BandedScrollBarStyle; }

} // namespace rb::detail
