#pragma once
// The left-hand pane of the main window: a title strip (theHeader) over the notes tree
// list (theList), resized by dragging the strip's right end or the pane's rightmost
// pixel column, with the attached panes following. Collapsed to its minimum width (16
// pixels or less) it hides the list and keeps only the strip's grip; any widening
// brings the list back.
//
// Events (each a handler of the pane; none answers): Resized after the pane's own
// resize rule; ListGotFocus and ListLostFocus when the list gains or loses the focus;
// Open at the end of the pane's opening; ListChange(list) when the list's selection
// changes (or it re-announces it); HeaderAction when the strip is clicked (never, as
// the strip does not sort). Keys the list does not take itself reach the pane's
// KeyDown handler.
//
// The pane is built at its design size, 301 x 322; its holder places and sizes it and
// the strip and the list follow by their edge locks.
#include <functional>

#include "controls/SplitContainer.h"

class SplitHeader;
class myList;

class ListContainer : public SplitContainer {
public:
    ListContainer();
    ~ListContainer() override;

    static constexpr rb::Int32 kDesignWidth = 301;
    static constexpr rb::Int32 kDesignHeight = 322;
    static constexpr rb::Int32 kHeaderHeight = 16;
    // A minimum width up to this hides the list when the pane is that narrow.
    static constexpr rb::Int32 kCollapsedWidth = 16;

    // What screen readers call the list, whose label is the strip above it; and the
    // strip while it shows no title (no source open), as the window's title is then.
    static rb::String kListName(); // "Notes and folders"
    static constexpr const char* kUntitledHeader = "Scriblet";

    const rb::Ref<SplitHeader> theHeader;
    const rb::Ref<myList> theList;

    // Gives the keyboard focus to the list.
    void SetFocus();
    // The window became active (true) or inactive: the strip draws itself enabled and
    // lends its grip only while its window is active.
    void WindowActivated(bool active);

    std::function<void()> ListGotFocus;
    std::function<void()> ListLostFocus;
    std::function<void(myList& list)> ListChange;
    std::function<void()> HeaderAction;

protected:
    void Event_SplitContainerOpen() override;
    void Event_myContainerResized() override;
};
