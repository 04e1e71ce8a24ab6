#pragma once
// The framework's CheckBox. Action comes whenever the value changes: by the user's
// click, and at once when code sets a different value.
#include <functional>

#include "rbframework/Control.h"

namespace rb {

class RB_EXPORT CheckBox : public RectControl {
public:
    CheckBox();
    ~CheckBox() override;

    const String& Caption() const;
    void SetCaption(const String& caption);
    bool Value() const;
    void SetValue(bool checked);

    std::function<void()> Action;

protected:
    virtual void Event_Action();

private:
    friend struct detail::ControlAccess;
    String caption_;
    bool value_ = false;
};

} // namespace rb
