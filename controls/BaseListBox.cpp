/*
 * Extends FSGradientListbox with type-ahead search, delete-key and Copy/Clear menu handling,
 * filtered change reports, guarded row removal, striped rows and a header band that ignores
 * clicks. Each Event_ handler does its own step and then calls an Event_BaseListBox hook; by
 * default that hook forwards to the base list box or to the holder's DoubleClick, Delete or Copy
 * callback. Event_Open must run before typing, because the type-ahead timer only exists from then
 * until Event_Close releases it. LastPosition and LastSelCount keep the last reported selection,
 * and Removing silences change reports while rows go away.
 */
#include "controls/BaseListBox.h"

#include "rbframework/Clipboard.h"
#include "rbframework/Graphics.h"
#include "rbframework/Keyboard.h"
#include "rbframework/MenuBar.h"
#include "rbframework/Text.h"
#include "utilities/myEditFieldModule.h"

namespace {

const rb::String kBackspace = "\x08";
// The forward Delete key: the key that deletes in a list on this platform.
const rb::String kForwardDelete = "\x7f";
// These names are used both to register the commands and to enable their menu items, so the two
// always refer to the same items.
const rb::String kCopyItem = "EditCopy";
const rb::String kClearItem = "EditClear";

// Sets `flag` for the life of the object, even when an exception leaves the scope.
class Raised {
public:
    explicit Raised(bool& flag) : flag_(flag) { flag_ = true; }
    ~Raised() { flag_ = false; }
    Raised(const Raised&) = delete;
    Raised& operator=(const Raised&) = delete;

private:
    bool& flag_;
};

// Reduces a comparison result to -1, 0 or 1, so FindInitials can add two results and test the sum
// for zero.
int Sign(int value) { return (value > 0) - (value < 0); }

} // namespace

// --- ListBoxTimer ------------------------------------------------------------------------

ListBoxTimer::~ListBoxTimer() { TargetObject = nullptr; }

void ListBoxTimer::Event_Action() {
    // A key typed while the timer runs sets Flag, so this tick is skipped. The search therefore
    // runs only after a whole period passes with no key typed.
    if (Flag) {
        Flag = false;
        return;
    }
    if (TargetObject)
        TargetObject->FindInitials();
}

// --- BaseListBox -------------------------------------------------------------------------

BaseListBox::BaseListBox() {
    // The lambdas capture this, so the commands act on this list.
    MenuCommands().Add(kCopyItem, [this] { return EditCopyAction(); });
    MenuCommands().Add(kClearItem, [this] { return EditClearAction(); });
}

BaseListBox::~BaseListBox() = default;

void BaseListBox::StopTimer() {
    if (mTimer)
        mTimer->SetMode(rb::Timer::ModeOff);
}

bool BaseListBox::isaCommand(const rb::String& key) const {
    return myEditFieldModule::ModifierPressed() || myEditFieldModule::isaCommand(key) ||
           myEditFieldModule::isaConfirm(key);
}

bool BaseListBox::Event_KeyDown(const rb::String& key) {
    // Delete keys and command keys stop a pending search and are not added to KeyTyped. Either
    // way, every key still reaches the holder's KeyDown hook at the end.
    if (key == kBackspace || key == kForwardDelete) {
        Event_BaseListBoxDelete();
        StopTimer();
    } else if (isaCommand(key)) {
        StopTimer();
    } else {
        if (mTimer) {
            if (mTimer->Mode() != rb::Timer::ModeOff) {
                mTimer->Flag = true;
            } else {
                mTimer->SetPeriod(kTypeAheadPeriod);
                mTimer->SetMode(rb::Timer::ModeMultiple);
            }
        }
        KeyTyped += key;
    }
    return Event_BaseListBoxKeyDown(key);
}

void BaseListBox::FindInitials() {
    StopTimer();
    if (ListCount() == 0) {
        // Nothing to search: a row 0 to select does not exist.
        KeyTyped.clear();
        return;
    }
    const rb::Int32 n = rb::Len(KeyTyped);
    const rb::String prefix = rb::Uppercase(KeyTyped);
    rb::Int32 column = 0;
    // Searches the first column whose width is above zero, or column 0 if none is.
    for (rb::Int32 c = 0; c < ColumnCount(); ++c) {
        if (WidthActual(c) > 0) {
            column = c;
            break;
        }
    }
    rb::String best;
    rb::Int32 found = 0;
    // Example: typing "m" over Apple, Kiwi, Pear. "A" is below "M" and above the empty best, so it
    // is taken. "K" is below "M" and above "A", so it is taken. "P" is above both, so it is not.
    // Row 1 is selected. A row with an exact prefix match ends the search at once. If nothing
    // qualifies, row 0 is selected.
    for (rb::Int32 row = 0; row < ListCount(); ++row) {
        const rb::String s = rb::Uppercase(rb::Left(Cell(row, column), n));
        const int toPrefix = Sign(rb::TextCompare(s, prefix));
        if (toPrefix == 0) {
            found = row;
            break;
        }
        // Strictly between the best so far and the typed text.
        if (toPrefix + Sign(rb::TextCompare(s, best)) == 0) {
            best = s;
            found = row;
        }
    }
    SetListIndex(found);
    KeyTyped.clear();
}

void BaseListBox::Remove(rb::Int32 row) {
    // LastPosition is set to -1 so that the Event_Change below always differs from it and is
    // reported.
    rb::Int32 keep = LastPosition;
    LastPosition = -1;
    {
        // While this is in scope, any Change events from collapsing or removing the row are
        // dropped.
        const Raised removing(Removing);
        if (Expanded(row))
            SetExpanded(row, false);
        RemoveRow(row);
        // Example: five rows with row 4 selected. After removing row 4 the list has four rows, so
        // keep becomes 3. If the list is now empty, keep becomes -1.
        if (keep > ListCount() - 1)
            keep = ListCount() - 1;
    }
    SetListIndex(keep);
    // The row now at that place is reported even when the selection stayed on it; after
    // a Change from SetListIndex the filter lets nothing more through.
    Event_Change();
}

void BaseListBox::DeleteAllRows() {
    // Clearing the list fires no change reports, and resetting LastPosition makes the next
    // selection count as new.
    const Raised removing(Removing);
    LastPosition = -1;
    FSGradientListbox::DeleteAllRows();
}

void BaseListBox::ForceChange() { Event_BaseListBoxChange(); }

rb::Int32 BaseListBox::FindString(const rb::String& text, rb::Int32 column) const {
    for (rb::Int32 row = 0; row < ListCount(); ++row)
        if (rb::TextEquals(Cell(row, column), text))
            return row;
    return -1;
}

void BaseListBox::Event_Change() {
    if (Removing)
        return;
    // Reports only when the selected index or the number of selected rows differs from the last
    // report.
    if (LastPosition != ListIndex() || LastSelCount != SelCount()) {
        Event_BaseListBoxChange();
        // Read after the holder's handler, which may have changed the selection.
        LastSelCount = SelCount();
        LastPosition = ListIndex();
    }
}

void BaseListBox::Event_ExpandRow(rb::Int32 row) {
    Event_BaseListBoxExpandRow(row);
    // Only the index is recorded, so a Change that follows an expand at the same index and count
    // is not reported again.
    LastPosition = ListIndex();
}

void BaseListBox::Event_FSGradientListboxGotFocus() {
    HasFocus = true;
    Event_BaseListBoxGotFocus();
}

void BaseListBox::Event_FSGradientListboxLostFocus() {
    HasFocus = false;
    Event_BaseListBoxLostFocus();
}

bool BaseListBox::Event_MouseDown(rb::Int32 x, rb::Int32 y) {
    if (DisableHeader && y < kHeaderBand)
        return true; // swallowed: no selection, no heading pressed
    return Event_BaseListBoxMouseDown(x, y);
}

void BaseListBox::Event_DoubleClick() {
    const bool option = rb::Keyboard::OptionKey();
    const bool control = rb::Keyboard::ControlKey();
    // Option with Control gives 2, Option alone gives 1, and anything else gives 0, including
    // Control alone.
    Event_BaseListBoxDoubleClick(option && control ? 2 : option ? 1 : 0);
}

void BaseListBox::Event_EnableMenuItems() {
    // Copy and Clear are enabled only when a row is selected. A menu bar without one of these
    // items is simply skipped.
    if (ListIndex() >= 0) {
        if (const rb::Ref<rb::MenuBar> bar = rb::ApplicationMenuBar()) {
            for (const rb::String& name : {kCopyItem, kClearItem})
                if (const rb::Ref<rb::MenuItem> item = bar->FindItem(name))
                    item->Enable();
        }
    }
    Event_BaseListBoxEnableMenuItems();
}

bool BaseListBox::EditCopyAction() {
    // The holder's Copy handler takes over when it returns true.
    if (Event_BaseListBoxCopy())
        return true;
    rb::String text;
    // A single selection copies column 0 of ListIndex. Otherwise column 0 of each selected row is
    // copied, joined by '\r'. With no rows selected, an empty text is put on the clipboard.
    if (SelCount() == 1) {
        text = Cell(ListIndex(), 0);
    } else {
        for (rb::Int32 row = 0; row < ListCount(); ++row) {
            if (!Selected(row))
                continue;
            if (!text.empty())
                text += '\r';
            text += Cell(row, 0);
        }
    }
    rb::Clipboard clipboard;
    clipboard.SetText(text);
    clipboard.Close();
    return true;
}

bool BaseListBox::EditClearAction() {
    Event_BaseListBoxDelete();
    return true;
}

bool BaseListBox::Event_FSGradientListboxCellBackgroundPaint(rb::Graphics& g, rb::Int32 row,
                                                             rb::Int32 column) {
    // Even rows (0, 2, 4 and so on) are filled with kStripe before the holder's paint hook draws
    // on top.
    if (Striped && row % 2 == 0) {
        g.SetForeColor(kStripe);
        g.FillRect(0, 0, g.Width(), g.Height());
    }
    return Event_BaseListBoxCellBackgroundPaint(g, row, column);
}

void BaseListBox::Event_Open() {
    LastPosition = -1;
    // The timer points back at this list. Event_Close and the timer's destructor drop that link.
    mTimer = std::make_unique<ListBoxTimer>();
    mTimer->TargetObject = this;
    Event_BaseListBoxOpen();
}

void BaseListBox::Event_Close() {
    // Released before anything else: a search still pending never runs on a closed list.
    mTimer.reset();
    Event_BaseListBoxClose();
}

// --- The events' defaults: the holder's handlers -------------------------------------------

bool BaseListBox::Event_BaseListBoxKeyDown(const rb::String& key) {
    return FSGradientListbox::Event_KeyDown(key);
}
void BaseListBox::Event_BaseListBoxDoubleClick(rb::Int32 modifiers) {
    if (DoubleClick)
        DoubleClick(modifiers);
}
void BaseListBox::Event_BaseListBoxOpen() { FSGradientListbox::Event_Open(); }
void BaseListBox::Event_BaseListBoxClose() { FSGradientListbox::Event_Close(); }
void BaseListBox::Event_BaseListBoxEnableMenuItems() { FSGradientListbox::Event_EnableMenuItems(); }
void BaseListBox::Event_BaseListBoxChange() { FSGradientListbox::Event_Change(); }
void BaseListBox::Event_BaseListBoxGotFocus() {
    FSGradientListbox::Event_FSGradientListboxGotFocus();
}
void BaseListBox::Event_BaseListBoxLostFocus() {
    FSGradientListbox::Event_FSGradientListboxLostFocus();
}
bool BaseListBox::Event_BaseListBoxMouseDown(rb::Int32 x, rb::Int32 y) {
    return FSGradientListbox::Event_MouseDown(x, y);
}
bool BaseListBox::Event_BaseListBoxCellBackgroundPaint(rb::Graphics& g, rb::Int32 row,
                                                       rb::Int32 column) {
    return FSGradientListbox::Event_FSGradientListboxCellBackgroundPaint(g, row, column);
}
void BaseListBox::Event_BaseListBoxDelete() {
    if (Delete)
        Delete();
}
// With no Copy callback the hook returns false, so EditCopyAction builds the text itself.
bool BaseListBox::Event_BaseListBoxCopy() { return Copy ? Copy() : false; }
void BaseListBox::Event_BaseListBoxExpandRow(rb::Int32 row) {
    FSGradientListbox::Event_ExpandRow(row);
}
