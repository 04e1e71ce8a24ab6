#include "rbframework/WindowShape.h"

#include <QBitmap>
#include <QImage>
#include <QRegion>

#include "GraphicsPrivate.h"
#include "WindowImpl.h"
#include "rbframework/Picture.h"

namespace rb {

void SetWindowShape(Window& window, const Ref<Picture>& mask) {
    detail::WindowImpl& impl = detail::WindowAccess::Impl(window);
    if (impl.closed || !impl.frame || !impl.content)
        return;
    if (!mask) {
        impl.frame->clearMask();
        return;
    }
    const QImage pixels = detail::PictureImage(*mask).convertToFormat(QImage::Format_RGB32);
    // Bit 1 (Qt's color1) is inside: the pixels of the mask at least half opaque. X11's
    // shape is one bit a pixel, so the mask's smoothed edge is cut at its middle.
    QImage bits(pixels.size(), QImage::Format_MonoLSB);
    bits.setColor(0, QColor(Qt::white).rgb());
    bits.setColor(1, QColor(Qt::black).rgb());
    bits.fill(0);
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            if (qGray(row[x]) < 128)
                bits.setPixel(x, y, 1);
    }
    QRegion shape(QBitmap::fromImage(bits));
    // The content area's place in the frame (below a menu bar, when there is one).
    shape.translate(impl.content->geometry().topLeft());
    impl.frame->setMask(shape);
}

} // namespace rb
