#pragma once
// The framework's ComboBox: an editable text with a menu of rows to choose it from.
//
// Text is what the field shows: typed by the user, set by code, or the text of the row
// chosen from the menu. ListIndex is the row chosen (by the user or by code), -1 once
// the text is typed or set to anything else. Change comes whenever the text or the
// chosen row changes: at each keystroke that changes the text, when a row is chosen,
// and at once when code changes either. Typing never completes from the rows.
#include "rbframework/PopupMenu.h"

namespace rb {

class RB_EXPORT ComboBox : public PopupMenu {
public:
    ComboBox();
    ~ComboBox() override;

    // Keeps the chosen row when `text` is that row's text.
    void SetText(const String& text);
};

} // namespace rb
