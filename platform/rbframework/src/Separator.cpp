#include "rbframework/Separator.h"

#include <QFrame>

#include "ControlImpl.h"
#include "WindowPrivate.h"

namespace rb {

Separator::Separator() {
    detail::ControlImpl& impl = detail::ControlAccess::Impl(*this);
    auto* line = impl.Attach(new detail::ControlBridge<QFrame>);
    line->setFrameShadow(QFrame::Sunken);
    line->setFrameShape(QFrame::HLine);
    impl.onSizeChanged = [this](bool) {
        if (auto* frame = static_cast<QFrame*>(detail::ControlWidget(*this)))
            frame->setFrameShape(Width() > Height() ? QFrame::HLine : QFrame::VLine);
    };
}

Separator::~Separator() = default;

} // namespace rb
