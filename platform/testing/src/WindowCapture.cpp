/*
 * Renders a window for tests into pictures: its content area as drawn, or its frame's shape mask
 * as black on white. Both return null once the window is closed or lacks its frame or content
 * widget.
 */
#include "rbframework/WindowCapture.h"

#include <QImage>
#include <QPainter>

#include "GraphicsPrivate.h"
#include "WindowImpl.h"
#include "rbframework/Picture.h"

namespace rb {

Ref<Picture> CaptureWindowContent(Window& window) {
    detail::WindowImpl& impl = detail::WindowAccess::Impl(window);
    if (impl.closed || !impl.frame || !impl.content)
        return nullptr;
    QWidget* frame = impl.frame;
    // The content's geometry is in frame coordinates, so rendering this region draws just the
    // content's rectangle at the image's origin.
    const QRect area = impl.content->geometry();
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Drawn from the top-level widget so the window's own background comes first, as
    // on screen: the palette's, or nothing in a translucent window.
    frame->render(&image, QPoint(), QRegion(area),
                  QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return detail::PictureFromImage(image, true);
}

Ref<Picture> CaptureWindowShape(Window& window) {
    detail::WindowImpl& impl = detail::WindowAccess::Impl(window);
    // A frame without a mask has no shape to capture.
    if (impl.closed || !impl.frame || !impl.content || impl.frame->mask().isEmpty())
        return nullptr;
    const QRect area = impl.content->geometry();
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Shifts the mask into image coordinates: a mask point at (30, 40) with content at (0, 20)
    // lands at (30, 20). Black marks the shape and white lies outside it.
    painter.setClipRegion(impl.frame->mask().translated(-area.topLeft()));
    painter.fillRect(image.rect(), Qt::black);
    painter.end();
    return detail::PictureFromImage(image, false);
}

} // namespace rb
