#include "rbframework/Separator.h"

#include <QAccessible>
#include <QFrame>

#include "ControlImpl.h"
#include "WindowPrivate.h"

namespace rb {

Separator::Separator() {
    detail::ControlImpl& impl = detail::ControlAccess::Impl(*this);
    auto* bridge = new detail::ControlBridge<QFrame>;
    // Qt calls a bare frame a Border, which screen readers take for a window. Set
    // before the widget is attached: Qt keeps the first interface it makes for it.
    bridge->accessibleRole = QAccessible::Separator;
    auto* line = impl.Attach(bridge);
    line->setFrameShadow(QFrame::Sunken);
    line->setFrameShape(QFrame::HLine);
    impl.onSizeChanged = [this](bool) {
        if (auto* frame = static_cast<QFrame*>(detail::ControlWidget(*this)))
            frame->setFrameShape(Width() > Height() ? QFrame::HLine : QFrame::VLine);
    };
}

Separator::~Separator() = default;

} // namespace rb
