#pragma once
// A BaseListBox whose first column shows, on each row, a large icon at the left edge,
// centred vertically, with the row's text to its right: one block of text wrapped and
// centred vertically, or, when the text holds a line end, two lines (the second
// smaller and grey), each cut with three dots when it is too wide. The source chooser
// shows one (one row per candidate source, 32-pixel icons, rows 45 pixels high).
//
// The icons are kept beside the rows in BigIcon and BigIconMask, indexed by row (they
// may be shorter than the list, or hold nil: no icon). RemoveRow, DeleteAllRows and
// Sort move them along; rows added by the framework's own operations get none until
// SetBigIcon is called for them. A header press that the holder does not handle sorts
// through Sort, so the icons stay with their rows whatever the framework reorders.
//
// Events: Event_BigIconListCellTextPaint for every cell the list does not draw itself
// (other columns, rows without an icon); Event_BigIconListHeaderPressed (true: handled,
// the list does not sort). Their defaults call the ListBox handlers CellTextPaint and
// HeaderPressed.
#include <vector>

#include "controls/BaseListBox.h"
#include "rbframework/Picture.h"

class BigIconList : public BaseListBox {
public:
    std::vector<rb::Ref<rb::Picture>> BigIcon;
    std::vector<rb::Ref<rb::Picture>> BigIconMask;

    // The framework's `BigIcon(row) = icon`: a copy of the icon and its mask (nil for
    // none); the array grows to hold the row, with nil entries.
    void SetBigIcon(rb::Int32 row, const rb::Ref<rb::Picture>& icon);
    // A mask used for the row's icon in place of the icon's own.
    void SetBigIconMask(rb::Int32 row, const rb::Ref<rb::Picture>& mask);

    void DeleteAllRows() override;
    void RemoveRow(rb::Int32 row) override;
    // The framework's sort, each row taking its icon, mask and selection along.
    void Sort() override;

    // Draws `text` on one line, baseline y, from x and left of `right`: whole when it
    // fits, else as many characters as fit before three dots.
    static void DrawText(rb::Graphics& g, const rb::String& text, rb::Int32 x, rb::Int32 y,
                         rb::Int32 right);

    static constexpr rb::Int32 kTextGap = 6;         // between the icon and the text
    static constexpr rb::Int32 kSecondLineSize = 11; // points
    static constexpr rb::Color kSecondLineOnSelection{224, 224, 224};
    static constexpr rb::Color kSecondLine{117, 126, 114};

protected:
    bool Event_FSGradientListboxCellTextPaint(rb::Graphics& g, rb::Int32 row, rb::Int32 column,
                                              rb::Int32 x, rb::Int32 y) final;
    bool Event_HeaderPressed(rb::Int32 column) final;

    virtual bool Event_BigIconListCellTextPaint(rb::Graphics& g, rb::Int32 row, rb::Int32 column,
                                                rb::Int32 x, rb::Int32 y);
    virtual bool Event_BigIconListHeaderPressed(rb::Int32 column);
};
