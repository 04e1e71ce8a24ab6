#pragma once
// The framework's PushButton. Action comes when the user clicks the button (pressed
// and released inside), presses it with the keyboard, or code calls Push.
//
// Default and cancel buttons: when a key reaches the window unhandled (Window.h),
// Return or Enter push the window's default button and Escape its cancel button, if
// that button is visible and enabled. A window has at most one of each: making a
// button the default (cancel) one takes the role from the window's other buttons.
#include <functional>

#include "rbframework/Control.h"

namespace rb {

class RB_EXPORT PushButton : public RectControl {
public:
    PushButton();
    ~PushButton() override;

    const String& Caption() const;
    void SetCaption(const String& caption);
    bool Default() const;
    void SetDefault(bool isDefault);
    bool Cancel() const;
    void SetCancel(bool isCancel);

    // Raises Action (the framework's Push), also for a disabled button.
    void Push();

    // Called by the default Event_Action, when set.
    std::function<void()> Action;

protected:
    virtual void Event_Action();

private:
    friend struct detail::ControlAccess;
    String caption_;
    bool default_ = false;
    bool cancel_ = false;
};

} // namespace rb
