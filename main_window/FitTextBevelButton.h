#pragma once
// A bevel button that fits its width to its caption, keeping its right edge where it
// stands: Width = the caption's width in the button's font + 20, the left edge moved
// by the difference. An empty caption leaves a button 20 pixels wide.
#include "rbframework/BevelButton.h"

class FitTextBevelButton : public rb::BevelButton {
public:
    // Room around the caption, both sides together.
    static constexpr rb::Int32 kPadding = 20;

    // Hides BevelButton::SetCaption: refits, then sets the caption.
    void SetCaption(const rb::String& caption);
};
