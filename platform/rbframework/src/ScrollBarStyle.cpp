// Qt's raster painting hands a fill of 96 lines or more (a vertical scroll bar's
// shaded groove, its slider, their edges) to its thread pool in pieces of 64 lines
// and waits for them: each piece is a hand-over to another thread and back, which
// costs more than the fill of a few hundred pixels it carries, and under load it
// delays the window. A tall scroll bar is therefore drawn in bands of fewer lines:
// each band is the whole bar drawn into a picture as tall as the band, then copied.
// The bar's groove is an opaque fill of its whole rectangle, drawn first, so what
// lay beneath never shows and each band holds exactly the pixels the bar drawn at
// once leaves there. (Clipping each band instead does not do: the style replaces
// the clip to draw the groove's edge, which then comes once per band.)
#include "ScrollBarStyle.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>

namespace rb::detail {

namespace {

class BandedScrollBarStyle final : public QProxyStyle {
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        if (!DrawsInBands(control, option, painter, widget)) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const QRect whole = option->rect;
        const QTransform toDevice = painter->deviceTransform();
        const QRegion exposed =
            painter->paintEngine() ? painter->paintEngine()->systemClip() : QRegion();
        // The groove in every band; the arrows and the slider in the bands they reach
        // (a part strays a pixel beyond its rectangle at most).
        struct Reach {
            SubControl sub;
            QRect rect;
        };
        std::vector<Reach> parts;
        for (const SubControl sub : {SC_ScrollBarSubLine, SC_ScrollBarAddLine, SC_ScrollBarSlider,
                                     SC_ScrollBarFirst, SC_ScrollBarLast})
            if (option->subControls & sub)
                parts.push_back(
                    {sub,
                     proxy()->subControlRect(control, option, sub, widget).adjusted(-2, -2, 2, 2)});
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        const std::unique_ptr<QStyleOptionComplex> inBand(
            slider ? new QStyleOptionSlider(*slider) : new QStyleOptionComplex(*option));
        QImage band(whole.width(), kUnsplitFillLines, QImage::Format_ARGB32_Premultiplied);
        for (int top = whole.top(); top <= whole.bottom(); top += kUnsplitFillLines) {
            const QRect part(whole.left(), top, whole.width(),
                             std::min(kUnsplitFillLines, whole.bottom() + 1 - top));
            if (!exposed.isEmpty() && !exposed.intersects(toDevice.mapRect(part)))
                continue;
            inBand->subControls = option->subControls;
            for (const Reach& reach : parts)
                if (!reach.rect.intersects(part))
                    inBand->subControls &= ~reach.sub;
            band.fill(Qt::transparent);
            {
                QPainter bandPainter(&band);
                bandPainter.translate(-whole.left(), -top);
                QProxyStyle::drawComplexControl(control, inBand.get(), &bandPainter, widget);
            }
            painter->drawImage(part.topLeft(), band, QRect(QPoint(0, 0), part.size()));
        }
    }

private:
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
};

} // namespace

QStyle* NewApplicationStyle() { return new BandedScrollBarStyle; }

} // namespace rb::detail
