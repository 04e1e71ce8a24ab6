// The window services a drop target draws with: a ring around one control, and a
// Graphics for measuring outside Paint.
#include <algorithm>

#include <QPainter>
#include <QPointer>

#include "GraphicsPrivate.h"
#include "QtConvert.h"
#include "WindowImpl.h"
#include "rbframework/Graphics.h"
#include "rbframework/Window.h"

namespace rb {

namespace detail {

namespace {

const QString kRingName = QStringLiteral("rbControlRing");

// The control ring: a widget over the content's controls, transparent for the mouse,
// whose own rectangle is the ring's.
class ControlRing final : public QWidget {
public:
    explicit ControlRing(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setObjectName(kRingName);
    }
    int thickness = 2;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QColor color = ToQt(HighlightColor());
        const int t = std::min({thickness, width() / 2, height() / 2});
        if (t <= 0)
            return;
        painter.fillRect(0, 0, width(), t, color);
        painter.fillRect(0, height() - t, width(), t, color);
        painter.fillRect(0, t, t, height() - 2 * t, color);
        painter.fillRect(width() - t, t, t, height() - 2 * t, color);
    }
};

// Found by its name: the class has no meta-object of its own to be told apart by.
ControlRing* RingOf(const WindowImpl& impl) {
    return impl.content ? static_cast<ControlRing*>(impl.content->findChild<QWidget*>(
                              kRingName, Qt::FindDirectChildrenOnly))
                        : nullptr;
}

} // namespace

} // namespace detail

void Window::DrawControlRing(Int32 x, Int32 y, Int32 width, Int32 height, Int32 thickness) {
    detail::WindowImpl& impl = detail::WindowAccess::Impl(*this);
    if (!impl.content)
        return;
    detail::ControlRing* ring = detail::RingOf(impl);
    if (!ring)
        ring = new detail::ControlRing(impl.content);
    ring->thickness = std::max<Int32>(thickness, 1);
    ring->setGeometry(detail::ToQRect(x, y, width, height));
    ring->raise();
    ring->show();
    ring->update();
}

void Window::EraseControlRing() {
    if (detail::ControlRing* ring = detail::RingOf(detail::WindowAccess::Impl(*this)))
        ring->hide();
}

bool Window::ControlRingShown() const {
    const detail::ControlRing* ring = detail::RingOf(detail::WindowAccess::Impl(*this));
    return ring && !ring->isHidden();
}

Ref<Graphics> Window::MeasuringGraphics() const {
    return detail::MeasuringGraphics(Width(), Height());
}

} // namespace rb
