#pragma once
// The framework's menu item: one node of a menu tree. The menu bar (MenuBar.h) is the
// root of the application's tree, its children are the menus, their children the
// items, and an item with children is a submenu. A pop-up menu is any item whose
// children are shown with PopUp.
//
// Items are made with rb::New and held by Ref; a parent owns its children. An item
// sits in at most one menu: appending or inserting an item that has a parent takes it
// out of that parent first.
//
// Identity: `Name` is how code and menu handlers find an item; names are compared
// without regard to case (rb::TextEquals). `Text` is what the user sees; the text
// "-" makes the item a separator.
//
// Keyboard shortcuts are written in the framework's notation: modifier words and the
// key joined by "+", e.g. "Cmd+S", "Cmd+Shift+S", "Cmd+,", "Control+Command+Z",
// "Option+Command+1". A key alone ("M") means Command and that key. On this platform
// Command is the Ctrl key, Option is Alt and Control is Meta (the Super key); Shift is
// Shift. An empty text means no shortcut.
//
// Enabling (MenuBar.h): before a menu of the menu bar opens and before a typed
// shortcut is matched, the framework sets every item of the bar to its AutoEnable
// value (an item with AutoEnable false is disabled), then lets the handlers enable
// items: each item's EnableMenu event, then the EnableMenuItems events of the focused
// control, its window and the application. Pop-up menus keep the enabled states code
// gave them; only their items' EnableMenu events run before they open.
//
// Choosing (MenuBar.h): a chosen item first gets its own Action event; when that
// answers false the menu handlers bound to its name run (focused control, window,
// application, while they answer false); when none answers true the framework's own
// command for the item runs (edit commands on a focused text field, Quit).
//
// All of this runs on the user-interface thread.
#include <memory>
#include <vector>

#include "rbframework/Types.h"
#include "rbframework/Variant.h"

namespace rb {

namespace detail {
struct MenuItemImpl;
struct MenuItemAccess;
} // namespace detail

class RB_EXPORT MenuItem : public std::enable_shared_from_this<MenuItem> {
public:
    // What the platform does with an item beyond the common behaviour.
    enum class Role { Plain, Quit, Application, Preferences };

    // A new item: no name, no text, no shortcut, enabled, unchecked, AutoEnable false
    // (an item made in code stays disabled in the menu bar unless a handler enables
    // it or AutoEnable is set).
    MenuItem();
    explicit MenuItem(const String& text, const Variant& tag = Variant());
    virtual ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    const String& Name() const;
    void SetName(const String& name);
    const String& Text() const;
    void SetText(const String& text);
    bool IsSeparator() const;
    const String& KeyboardShortcut() const;
    // A shortcut the notation does not describe is kept as text and never matches.
    void SetKeyboardShortcut(const String& shortcut);
    bool Checked() const;
    void SetChecked(bool checked);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    void Enable() { SetEnabled(true); }
    void Disable() { SetEnabled(false); }
    bool AutoEnable() const;
    void SetAutoEnable(bool autoEnable);
    const Variant& Tag() const;
    void SetTag(const Variant& tag);
    Role ItemRole() const;

    // --- Children, counted from 0 --------------------------------------------------------
    Int32 Count() const;
    // OutOfBoundsException outside 0 .. Count() - 1.
    Ref<MenuItem> Item(Int32 index) const;
    // nullptr raises NilObjectException; an item cannot be put into itself or into one
    // of its own children (RuntimeException).
    void Append(const Ref<MenuItem>& item);
    // index 0 .. Count(); OutOfBoundsException otherwise.
    void Insert(Int32 index, const Ref<MenuItem>& item);
    // OutOfBoundsException outside 0 .. Count() - 1.
    void Remove(Int32 index);
    // Removes `item` when it is a child of this item; nothing otherwise.
    void Remove(const Ref<MenuItem>& item);
    // The position of the very object among the children, or -1.
    Int32 IndexOf(const MenuItem* item) const;
    // The direct child with this name (without regard to case), or nullptr.
    Ref<MenuItem> Child(const String& name) const;
    // The first item with this name in this item's tree, searched depth first in menu
    // order (this item itself first), or nullptr.
    Ref<MenuItem> FindItem(const String& name) const;
    // The item this one was appended to, or nullptr.
    MenuItem* Parent() const;

    // --- Pop-up ------------------------------------------------------------------------
    // Shows the children as a pop-up menu with its top-left corner at (x, y) in global
    // screen coordinates (at the mouse pointer without arguments) and waits, with
    // RunLoop::RunUntil, until the user chose an entry or dismissed the menu. The
    // chosen entry's choice is dispatched (its Action event, then the handlers bound
    // to its name) before PopUp returns it; nullptr when the menu was dismissed, has
    // no children or cannot be shown (no windowed application).
    Ref<MenuItem> PopUp();
    Ref<MenuItem> PopUp(Int32 x, Int32 y);

protected:
    explicit MenuItem(Role role, const String& text = String());

    // The enabling pass reached this item: enable or disable it, change its text.
    virtual void Event_EnableMenu();
    // The user chose the item (or typed its shortcut). True: handled, the menu
    // handlers and the framework's own command are skipped.
    virtual bool Event_Action();

private:
    friend struct detail::MenuItemImpl;
    friend struct detail::MenuItemAccess;
    std::unique_ptr<detail::MenuItemImpl> impl_;
};

// The Quit item. Unless a handler answers true, choosing it asks the application to
// quit (Application::Quit). The enabling pass always enables it. On this platform it
// stays in the menu it was appended to (File, by convention, as its last item).
class RB_EXPORT QuitMenuItem : public MenuItem {
public:
    QuitMenuItem();
    explicit QuitMenuItem(const String& text);
};

// An item of the application menu (About, the maker's links, their separators). On
// this platform such items are shown at the end of the menu bar's last menu (Help, by
// convention), after a separator, in the order they were appended; they stay children
// of the menu they were appended to for every lookup and for Count/Item.
class RB_EXPORT AppleMenuItem : public MenuItem {
public:
    AppleMenuItem();
    explicit AppleMenuItem(const String& text);
};

// The application menu's Preferences item. On this platform it is shown at the end of
// the Edit menu (the menu that holds an item named "EditCut", "EditCopy" or
// "EditPaste"; without one, the menu that holds the Quit item), after a separator; it
// stays a child of the menu it was appended to.
class RB_EXPORT PrefsMenuItem : public MenuItem {
public:
    PrefsMenuItem();
    explicit PrefsMenuItem(const String& text);
};

} // namespace rb
