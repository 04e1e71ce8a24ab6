#pragma once
// The framework's RadioButton. Radio buttons with the same container (the same
// parent control, or the window's content area) form a group: at most one is on.
// Turning one on, by a click or by code, turns the others of its group off and raises
// Action on the one turned on (not on those turned off). Setting Value to the value
// it has raises nothing; code may turn the one that is on off, leaving none on.
#include <functional>

#include "rbframework/Control.h"

namespace rb {

class RB_EXPORT RadioButton : public RectControl {
public:
    RadioButton();
    ~RadioButton() override;

    const String& Caption() const;
    void SetCaption(const String& caption);
    bool Value() const;
    void SetValue(bool on);

    std::function<void()> Action;

protected:
    virtual void Event_Action();

private:
    friend struct detail::ControlAccess;
    String caption_;
    bool value_ = false;
};

} // namespace rb
