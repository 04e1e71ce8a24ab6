/*
 * Wraps a QPushButton for the framework's push button. The constructor attaches the bridge and
 * routes clicked to the Action event. The caption and the default and cancel flags live in the
 * object and are pushed to the Qt button when one exists. Setting default or cancel to true on a
 * button in a window clears that flag on the window's other push buttons first.
 */
#include "rbframework/PushButton.h"

#include <QPushButton>

#include "ControlImpl.h"
#include "QtConvert.h"
#include "WindowPrivate.h"

namespace rb {

namespace {
QPushButton* Button(PushButton& button) {
    return static_cast<QPushButton*>(detail::ControlWidget(button));
}
} // namespace

PushButton::PushButton() {
    detail::ControlImpl& impl = detail::ControlAccess::Impl(*this);
    auto* button = impl.Attach(new detail::ButtonBridge<QPushButton>);
    impl.native = true;
    // Without this, Qt would make a focused button act as default for Enter.
    button->setAutoDefault(false);
    // As on the framework's original desktop, a click does not take the focus.
    button->setFocusPolicy(Qt::TabFocus);
    detail::ConnectChecked(button, &QPushButton::clicked, "PushButton.Action",
                           [this] { Event_Action(); });
}

PushButton::~PushButton() = default;

const String& PushButton::Caption() const { return caption_; }
void PushButton::SetCaption(const String& caption) {
    caption_ = caption;
    if (QPushButton* button = Button(*this))
        button->setText(detail::ToQtLines(caption));
    detail::ControlAccess::Impl(*this).ApplyAccessibleName();
}

bool PushButton::Default() const { return default_; }
void PushButton::SetDefault(bool isDefault) {
    if (isDefault && TrueWindow()) {
        for (Int32 i = 0; i < TrueWindow()->ControlCount(); ++i) {
            auto other = std::dynamic_pointer_cast<PushButton>(TrueWindow()->Control(i));
            // Cleared through SetDefault, so the other button's QPushButton drops its default look
            // too.
            if (other && other.get() != this && other->default_)
                other->SetDefault(false);
        }
    }
    default_ = isDefault;
    if (QPushButton* button = Button(*this))
        button->setDefault(isDefault);
}

bool PushButton::Cancel() const { return cancel_; }
void PushButton::SetCancel(bool isCancel) {
    if (isCancel && TrueWindow()) {
        for (Int32 i = 0; i < TrueWindow()->ControlCount(); ++i) {
            auto other = std::dynamic_pointer_cast<PushButton>(TrueWindow()->Control(i));
            // Only the flag is cleared: the cancel role is never handed to the Qt button here, and
            // every other button's flag is reset, set or not.
            if (other && other.get() != this)
                other->cancel_ = false;
        }
    }
    cancel_ = isCancel;
}

// Raises Action exactly as a click does, without touching the button.
void PushButton::Push() { Event_Action(); }

void PushButton::Event_Action() {
    if (Action)
        Action();
}

} // namespace rb
