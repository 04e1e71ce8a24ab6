/*
 * Builds the pane at its design size from the strip and the list, then forwards the list's focus,
 * selection and key events and the strip's sort click to the pane's handlers. Each handler is
 * optional. On opening, the strip becomes the splitter's one-pixel grip before the base class
 * opens. On each resize, the list is shown or hidden by comparing the pane's width with its
 * minimum, and the base class's resize handling runs after that.
 */
#include "main_window/ListContainer.h"

#include "controls/SplitHeader.h"
#include "main_window/myList.h"
#include "rbframework/Locale.h"

rb::String ListContainer::kListName() {
    return rb::LocalizedConstant("ListContainer.kListName", "Notes and folders");
}

ListContainer::ListContainer() : theHeader(rb::New<SplitHeader>()), theList(rb::New<myList>()) {
    SetBounds(0, 0, kDesignWidth, kDesignHeight);

    theHeader->SetName("theHeader");
    theHeader->SetUntitledName(kUntitledHeader);
    theHeader->SetCaption("Header");
    theHeader->SetTextFont("SmallSystem");
    theHeader->Skin = 0;
    theHeader->SetShowSortArrow(false);
    theHeader->DisableSort = true;
    // Both the strip and the list stop one pixel short of the pane, 300 of its 301 pixels.
    theHeader->SetBounds(0, 0, kDesignWidth - 1, kHeaderHeight);
    theHeader->SetLockLeft(true);
    theHeader->SetLockTop(false);
    theHeader->SetLockRight(true);
    AddControl(theHeader);

    theList->SetName("theList");
    // Named apart from the title above it, which labels it, and from the field in which
    // a row is renamed (myList::NameRenameField).
    theList->SetAccessibleName(kListName());
    theList->SetAccessibleLabel(theHeader.get());
    theList->SetColumnCount(1);
    theList->SetHasHeading(false);
    theList->SetScrollBarVertical(true);
    theList->SetScrollBarHorizontal(false);
    theList->SetHierarchical(true);
    theList->SetRequiresSelection(false);
    theList->SetSelection(rb::ListBox::SelectionType::Single);
    theList->SetTextFont("System");
    theList->SetTextSize(0);
    theList->Striped = false;
    theList->DisableHeader = false;
    theList->SetBounds(0, kHeaderHeight, kDesignWidth - 1, kDesignHeight - kHeaderHeight);
    theList->SetLockLeft(true);
    theList->SetLockTop(true);
    theList->SetLockRight(true);
    theList->SetLockBottom(true);
    AddControl(theList);

    // Each forwarder looks up its handler only when the event fires, so a handler set or cleared
    // after construction takes effect. An unset handler makes the event do nothing.
    theList->GotFocus = [this] {
        if (ListGotFocus)
            ListGotFocus();
    };
    theList->LostFocus = [this] {
        if (ListLostFocus)
            ListLostFocus();
    };
    theList->Change = [this] {
        if (ListChange)
            ListChange(*theList);
    };
    // The list's keys it leaves alone are the pane's.
    theList->KeyDown = [this](const rb::String& key) { return KeyDown ? KeyDown(key) : false; };
    theHeader->SortAction = [this] {
        if (HeaderAction)
            HeaderAction();
    };
}

ListContainer::~ListContainer() = default;

void ListContainer::SetFocus() { theList->SetFocus(); }

void ListContainer::WindowActivated(bool active) { theHeader->enable(active); }

void ListContainer::Event_SplitContainerOpen() {
    // The strip and the grip width are set before the base class's opening runs, so that opening
    // finds them already in place.
    SplitterWidth = 1;
    Splitter = theHeader;
    SplitContainer::Event_SplitContainerOpen();
}

void ListContainer::Event_myContainerResized() {
    // Only a minimum of 16 or less collapses the pane. With a minimum of 16, a width of 16 hides
    // the list and 17 shows it again. A minimum of 20 never hides it. The Visible checks keep a
    // repeated resize from setting the same state twice.
    if (MinWidth() <= kCollapsedWidth) {
        if (Width() == MinWidth() && theList->Visible())
            theList->SetVisible(false);
        else if (Width() > MinWidth() && !theList->Visible())
            theList->SetVisible(true);
    }
    SplitContainer::Event_myContainerResized();
}
