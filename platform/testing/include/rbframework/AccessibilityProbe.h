#pragma once
// What screen readers and test drivers learn of a control or a window: the role, name,
// states and actions that Qt's accessibility gives its widgets, and the tree of them a
// screen reader walks from a window.
#include <memory>
#include <vector>

#include "rbframework/Control.h"
#include "rbframework/Types.h"
#include "rbframework/Window.h"

namespace rb::testhooks {

// Qt's name of the role ("Button", "Graphic", …); "" when the control has no widget.
RB_EXPORT String AccessibleRole(RectControl& control);
RB_EXPORT String AccessibleName(RectControl& control);
// The value it reports (a pop-up menu's chosen row, a field's text); "" for none.
RB_EXPORT String AccessibleValue(RectControl& control);

struct AccessibleNode {
    String role; // as AccessibleRole
    String name;
    std::vector<String> actions; // Qt's action names: "Press", "Toggle", "SetFocus", …
    bool enabled = true;
    bool visible = true; // not hidden (a control on a page not shown is hidden)
    bool checked = false;
    Int32 depth = 0; // in the tree: 0 for the window
    // A framework control's widget; false for Qt's own parts (scroll bars, cells, …).
    bool control = false;
    bool HasAction(const String& action) const;
};

// --- What a screen reader reads of a node: its value, its label, the texts drawn ---
// One node of the tree as AccessibleTree walks it, with what a reader says besides
// its role and name.
struct ReadNode : AccessibleNode {
    String value;
    // The names of the nodes Qt relates to this one: its labels (AT-SPI's labelled-by)
    // and, for a label, what it labels (label-for).
    std::vector<String> labelledBy;
    std::vector<String> labelFor;
    // A menu item's shortcut as a reader announces it (the action's key bindings).
    std::vector<String> keyBindings;
};
RB_EXPORT ReadNode Read(RectControl& control);
// The window's tree as AccessibleTree walks it, with the menus of its menu bar.
RB_EXPORT std::vector<ReadNode> ReadTree(Window& window);

RB_EXPORT AccessibleNode Describe(RectControl& control);

// Records what screen readers are told of the keyboard, from its making to its end:
// "focus: <name>" for a control told to have gained the focus, and "active: <name>" for
// a window told to have become active (AT-SPI's window:activate). A nameless one is
// told by its role.
class RB_EXPORT FocusEvents {
public:
    FocusEvents();
    ~FocusEvents();
    FocusEvents(const FocusEvents&) = delete;
    FocusEvents& operator=(const FocusEvents&) = delete;
    const std::vector<String>& Told() const { return told_; }
    void Clear() { told_.clear(); }

private:
    class Filter;
    std::vector<String> told_;
    std::unique_ptr<Filter> filter_;
};

// Everything of the application's shown windows that tells screen readers it has the
// keyboard now (its focused state), as a reader walking them finds it: by name, or by
// role when nameless. One control at most when the program tells the truth.
RB_EXPORT std::vector<String> NodesToldFocused();

// Where a text control's accessible text says the character at `offset` is (a
// magnifier's or screen reader's place for it), in the control's coordinates; all 0 when
// it tells none.
struct TextBox {
    Int32 left = 0, top = 0, width = 0, height = 0;
};
RB_EXPORT TextBox AccessibleCharacterBox(RectControl& control, Int32 offset);
// The character its accessible text finds at a point of the control; -1 for none.
RB_EXPORT Int32 AccessibleOffsetAt(RectControl& control, Int32 x, Int32 y);
RB_EXPORT AccessibleNode Describe(Window& window);
// The window and everything a screen reader reaches from it, depth first.
RB_EXPORT std::vector<AccessibleNode> AccessibleTree(Window& window);
// The application's windows as a screen reader finds them, the application's children
// (hidden windows too), each as Describe gives it.
RB_EXPORT std::vector<AccessibleNode> ApplicationWindows();
// The id under which Qt's accessibility knows the modal window shown now (a box); 0 for
// none. AccessibleIdHeld tells whether it still knows one under `id`: a window's entry
// must go with the window, or a later one made at its address is taken for it.
RB_EXPORT UInt64 ModalWindowAccessibleId();
RB_EXPORT bool AccessibleIdHeld(UInt64 id);
// Asks for the control's action as a screen reader does; false when it offers none of
// that name. What the action does may follow at the next run-loop pass.
RB_EXPORT bool DoAccessibleAction(RectControl& control, const String& action);

} // namespace rb::testhooks

// --- The rows of a list, and the changes of their expanded state ------------------------------
namespace rb::testhooks {

// A row as a screen reader finds it in a list: its first cell.
struct AccessibleRow {
    String name;
    bool expandable = false;
    bool expanded = false;
    bool collapsed = false;
};

// The rows of `list`, top to bottom, as its accessible children give them.
RB_EXPORT std::vector<AccessibleRow> AccessibleRows(RectControl& list);

// Records the events that tell screen readers a row was expanded or collapsed, from its
// making to its end (one at a time), with the row's name and whether it is expanded.
class RB_EXPORT ExpansionEvents {
public:
    struct Event {
        String row;
        bool expanded = false;
        bool operator==(const Event&) const = default;
    };
    ExpansionEvents();
    ~ExpansionEvents();
    ExpansionEvents(const ExpansionEvents&) = delete;
    ExpansionEvents& operator=(const ExpansionEvents&) = delete;
    const std::vector<Event>& Events() const { return events_; }

private:
    std::vector<Event> events_;
};

} // namespace rb::testhooks
