#pragma once
// What the framework's TabPanel and PagePanel share: a control of numbered pages, one
// of them shown. A control added into the panel (Window::AddControl(control, panel),
// or ContainerControl::AddControl) sits on the page its PanelIndex names (Control.h)
// and shows only while that page is the panel's Value; its own Visible keeps its value
// meanwhile. A control whose PanelIndex names no page is on every page. Controls keep
// window coordinates, as in any container, and follow the panel's size by their edge
// locks.
//
// Value is the page shown, from 0; -1 while the panel has no pages. Change comes
// whenever Value changes: the user's choice of a tab, and at once when code sets
// another page or when adding or removing pages moves it. A panel's first page is
// shown as soon as it exists.
//
// The keyboard: when the page shown changes while a control of another page has the
// focus (the page being hidden), the focus moves to the first control of the page
// shown in the window's Tab order, or nowhere when none of its controls takes it; no
// key reaches a control of a hidden page. A focus elsewhere (the tabs, a control on
// every page, outside the panel) stays where it is.
//
// Pages are counted from 0. Inserting a page moves the controls of that page and the
// later ones one page up; removing one takes the controls on it out of the panel
// (Window::RemoveControl when the panel is in a window) and moves the controls of the
// later pages one down.
#include <functional>
#include <vector>

#include "rbframework/Control.h"

namespace rb {

class RB_EXPORT PagingPanel : public RectControl {
public:
    ~PagingPanel() override;

    Int32 PanelCount() const;
    Int32 Value() const;
    // OutOfBoundsException outside 0 .. PanelCount() - 1.
    void SetValue(Int32 value);

    // Gives the keyboard to the first control of the page shown, in the window's Tab
    // order, that takes the focus; false (the focus unchanged) when there is none.
    bool FocusShownPage();

    std::function<void()> Change;

protected:
    // withTabs: the panel shows a tab per page above its pages (TabPanel); the user's
    // choice of a tab sets Value.
    explicit PagingPanel(bool withTabs);

    // Page changes for the subclasses' own API; `caption` is the tab's text.
    // OutOfBoundsException outside 0 .. PanelCount() (insert) or 0 .. PanelCount() - 1.
    void InsertPage(Int32 index, const String& caption);
    void RemovePage(Int32 index);
    // The tab's text of a page (TabPanel); OutOfBoundsException outside the pages.
    const String& PageCaption(Int32 index) const;
    void SetPageCaption(Int32 index, const String& caption);

    virtual void Event_Change();

private:
    friend struct detail::ControlAccess;
    // Shows page value_ and no other.
    void ShowCurrent();
    // Value moves to `value` (in range, or -1), with Change when it differs.
    void MoveValue(Int32 value);

    std::vector<String> captions_; // one per page
    Int32 value_ = -1;
};

} // namespace rb
