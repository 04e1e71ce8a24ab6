#pragma once
// The framework's PopupMenu: a button that shows a menu of rows and the chosen one.
//
// ListIndex is the chosen row, -1 for none (a new pop-up menu, or after the chosen
// row was removed); Text is its text ("" for none). Change comes whenever the chosen
// row changes: by the user's choice, and at once when code sets ListIndex to another
// row or removes the chosen one. Rows moving (inserted or removed above the chosen
// one) are no change. A row outside 0 .. ListCount - 1 raises OutOfBoundsException.
#include <functional>
#include <vector>

#include "rbframework/Control.h"
#include "rbframework/Variant.h"

namespace rb {

class RB_EXPORT PopupMenu : public RectControl {
public:
    PopupMenu();
    ~PopupMenu() override;

    void AddRow(const String& text);
    // At `row` (0 .. ListCount; beyond is taken as the end).
    void InsertRow(Int32 row, const String& text);
    void RemoveRow(Int32 row);
    void DeleteAllRows();
    Int32 ListCount() const;
    // The framework's List(row): the row's text.
    const String& List(Int32 row) const;
    const Variant& RowTag(Int32 row) const;
    void SetRowTag(Int32 row, const Variant& tag);

    Int32 ListIndex() const;
    // Any negative value chooses none.
    void SetListIndex(Int32 row);
    const String& Text() const;

    std::function<void()> Change;

protected:
    // ComboBox: the same rows under an editable text.
    explicit PopupMenu(bool editable);
    virtual void Event_Change();

    // The text shown: the chosen row's, or (ComboBox) what was typed or set. Change
    // comes when it or the chosen row changed.
    void SetShownText(const String& text, Int32 chosen);

private:
    struct Row {
        String text;
        Variant tag;
    };
    void CheckRow(Int32 row) const;
    // Puts the chosen row and the shown text back on the widget after a change of rows.
    void PushChoice();

    const bool editable_;
    std::vector<Row> rows_;
    Int32 listIndex_ = -1;
    String text_;
};

} // namespace rb
