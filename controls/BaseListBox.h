#pragma once
// The common list box of the program, on the gradient selection of FSGradientListbox:
//
// - type-ahead: text characters typed into the focused list gather in KeyTyped; once
//   a 500 ms period of its ListBoxTimer passes with no further character, the list
//   selects the first row whose text in the first visible column begins with them
//   (any case), failing that the first of the rows with the greatest beginning that
//   still sorts below them, failing that row 0. Backspace and Delete raise Delete; they
//   and every key that types no text (a modifier held, Return, Enter, Tab, Escape, the
//   arrows, Home, End, the page keys) stop a pending search but keep the characters
//   gathered so far. An empty list is never searched.
// - Backspace, the Delete key (forward delete, the key that deletes in a list on
//   Linux) and the Edit menu's Delete (EditClear) raise Delete; Edit > Copy
//   (EditCopy) raises Copy and, unless that answers true, copies the first-column
//   texts of the selected rows joined by carriage returns. Both commands are enabled
//   while a row is selected and report themselves handled.
// - Striped: unselected even rows get the stripe colour; DisableHeader: presses above
//   y = 17 are swallowed.
// - a filtered Change: only when the selected row or the number of selected rows
//   differs from what the last Change saw, never while Remove or DeleteAllRows run;
//   ForceChange raises one regardless.
//
// Events (each default calls the ListBox/RectControl handler of the same name, or the
// handler declared here): Event_BaseListBoxKeyDown after the list's own key handling;
// Event_BaseListBoxDoubleClick(modifiers): 2 with Option and Control held, 1 with
// Option alone, else 0; Event_BaseListBoxOpen and Close; Event_BaseListBoxEnableMenuItems;
// Event_BaseListBoxChange; Event_BaseListBoxGotFocus and LostFocus after HasFocus
// changed; Event_BaseListBoxMouseDown; Event_BaseListBoxCellBackgroundPaint for the
// unselected rows after the stripe; Event_BaseListBoxDelete; Event_BaseListBoxCopy;
// Event_BaseListBoxExpandRow, after which LastPosition takes the selected row.
#include <functional>
#include <memory>

#include "controls/FSGradientListbox.h"
#include "rbframework/Timer.h"

class BaseListBox;

// The type-ahead timer of a BaseListBox: fires every 500 ms while a search waits.
class ListBoxTimer : public rb::Timer {
public:
    ~ListBoxTimer() override;
    // The list it serves; nil by default, cleared when the timer goes.
    BaseListBox* TargetObject = nullptr;
    // A key arrived since the timer last fired: wait one more period.
    bool Flag = false;

protected:
    void Event_Action() override;
};

class BaseListBox : public FSGradientListbox {
public:
    BaseListBox();
    ~BaseListBox() override;

    static constexpr rb::Int32 kTypeAheadPeriod = 500; // ms
    static constexpr rb::Int32 kHeaderBand = 17;       // pixels swallowed by DisableHeader
    static constexpr rb::Color kStripe{236, 243, 254};

    // The type-ahead timer, from Open to Close.
    std::unique_ptr<ListBoxTimer> mTimer;
    rb::String KeyTyped;
    // ListIndex when Change last went through the filter; -1 for none.
    rb::Int32 LastPosition = -1;
    bool Removing = false;
    bool HasFocus = false;
    bool DisableHeader = false;
    bool Striped = false;
    rb::Int32 LastSelCount = 0;

    // Removes the row (collapsing an expanded folder first) without a Change, then
    // selects the row now at LastPosition (the last row when the list got shorter),
    // which raises Change once.
    void Remove(rb::Int32 row);
    void ForceChange();
    // Every row removed without a Change; LastPosition -1.
    void DeleteAllRows() override;
    // The first row whose cell in `column` equals `text` (ignoring case); -1 for none.
    rb::Int32 FindString(const rb::String& text, rb::Int32 column) const;
    // The type-ahead search (the timer calls it).
    void FindInitials();
    // Whether `key` is no text for the type-ahead.
    bool isaCommand(const rb::String& key) const;

    // Edit > Copy and Edit > Delete while the list has the focus (bound as "EditCopy"
    // and "EditClear"); both answer true.
    bool EditCopyAction();
    bool EditClearAction();

    // Handlers of the events the list adds.
    std::function<void(rb::Int32 modifiers)> DoubleClick;
    std::function<void()> Delete;
    std::function<bool()> Copy;

protected:
    bool Event_KeyDown(const rb::String& key) final;
    void Event_DoubleClick() final;
    void Event_Open() final;
    void Event_Close() final;
    void Event_EnableMenuItems() final;
    void Event_Change() final;
    void Event_FSGradientListboxGotFocus() final;
    void Event_FSGradientListboxLostFocus() final;
    bool Event_MouseDown(rb::Int32 x, rb::Int32 y) final;
    bool Event_FSGradientListboxCellBackgroundPaint(rb::Graphics& g, rb::Int32 row,
                                                    rb::Int32 column) final;
    void Event_ExpandRow(rb::Int32 row) final;

    virtual bool Event_BaseListBoxKeyDown(const rb::String& key);
    virtual void Event_BaseListBoxDoubleClick(rb::Int32 modifiers);
    virtual void Event_BaseListBoxOpen();
    virtual void Event_BaseListBoxClose();
    virtual void Event_BaseListBoxEnableMenuItems();
    virtual void Event_BaseListBoxChange();
    virtual void Event_BaseListBoxGotFocus();
    virtual void Event_BaseListBoxLostFocus();
    virtual bool Event_BaseListBoxMouseDown(rb::Int32 x, rb::Int32 y);
    virtual bool Event_BaseListBoxCellBackgroundPaint(rb::Graphics& g, rb::Int32 row,
                                                      rb::Int32 column);
    virtual void Event_BaseListBoxDelete();
    virtual bool Event_BaseListBoxCopy();
    virtual void Event_BaseListBoxExpandRow(rb::Int32 row);

private:
    void StopTimer();
};
