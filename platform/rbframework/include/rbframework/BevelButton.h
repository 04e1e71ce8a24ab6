#pragma once
// The framework's BevelButton: a square button with a caption and an optional icon
// that can push, toggle or stick down. Action comes for every click, and when code
// changes the Value of a toggle or sticky button.
#include <functional>

#include "rbframework/Control.h"

namespace rb {

class Picture;

class RB_EXPORT BevelButton : public RectControl {
public:
    // The framework's button types: a push button, a button that toggles between up
    // and down at each click, and one that stays down once clicked (until code sets
    // Value false).
    enum class Behavior : Int32 { Button = 0, Toggles = 1, Sticky = 2 };
    enum class CaptionAlignment : Int32 { Flush = 0, Left = 1, Right = 2, Center = 3 };

    BevelButton();
    ~BevelButton() override;

    const String& Caption() const;
    void SetCaption(const String& caption);
    Ref<Picture> Icon() const;
    void SetIcon(Ref<Picture> icon);
    CaptionAlignment CaptionAlign() const;
    void SetCaptionAlign(CaptionAlignment align);
    Behavior ButtonType() const;
    void SetButtonType(Behavior type);
    // Down (true) or up; always false for a push button. Setting it raises Action
    // when the value changes.
    bool Value() const;
    void SetValue(bool down);

    std::function<void()> Action;

protected:
    virtual void Event_Action();

private:
    friend struct detail::ControlAccess;
    String caption_;
    Ref<Picture> icon_;
    CaptionAlignment align_ = CaptionAlignment::Center;
    Behavior type_ = Behavior::Button;
    bool value_ = false;
};

} // namespace rb
