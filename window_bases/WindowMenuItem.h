#pragma once
// The Window menu. Five fixed items (Minimize, Zoom, a separator, Bring All To Front, a
// separator), then whatever the menu bar appends, then one entry for each open window
// that registered (MenuWindow does at its Open and leaves at its Close), in the order
// of registration. All of the menu's own items are NotifyingMenuItems: for each
// registered window the Minimize and Zoom items get a handler bound to it, which claims
// its item only while that window is the frontmost visible MenuWindow, and the window's
// entry gets a handler that shows the window.
//
// An entry is named "Window" followed by the window's handle in decimal
// (NativeHandle: a 32-bit number unique among the open windows). Its shortcut is
// Option+Command+n, where n is the number of entries in the menu just before it was
// added, plus 1; n never changes afterwards, and closing a window renumbers nothing.
// Only the digits 1 to 9 are keys: an entry whose n is 10 or more has no shortcut.
//
// The menu bar makes the menu once, names it "WindowMenu", turns AutoEnable on and
// appends it (MainMenu). Operations pass the exceptions they catch through
// DBCModule::LogException, which raises them again unchanged.
#include <utility>
#include <vector>

#include "rbframework/MenuItem.h"

namespace rb {
class Window;
}
class MenuHandler;
class NotifyingMenuItem;

class WindowMenuItem : public rb::MenuItem {
public:
    // Appends the five fixed items and Bring All To Front's handler.
    WindowMenuItem();
    ~WindowMenuItem() override;

    // Localisable texts ("WindowMenuItem.<name>"), English in the comment.
    static rb::String kMinimizeWindow();  // "Minimize"
    static rb::String kZoomWindow();      // "Zoom"
    static rb::String kBringAllToFront(); // "Bring All To Front"

    // The fixed items, by name; EnsureException when missing or of another class.
    rb::Ref<NotifyingMenuItem> WindowZoomWindow() const;
    rb::Ref<NotifyingMenuItem> WindowMinimizeWindow() const;
    rb::Ref<NotifyingMenuItem> WindowBringAllToFront() const;

    // Registers `window`: Minimize and Zoom handlers and an entry at the end. A window
    // that is registered already adds nothing. nullptr raises RequireException.
    void AddWindowToMenu(const rb::Ref<rb::Window>& window);
    // Takes the window's entry and handlers off the menu; nothing for a window that is
    // not registered. nullptr raises RequireException.
    void RemoveWindowFromMenu(const rb::Ref<rb::Window>& window);
    bool IsRegistered(const rb::Window& window) const;

    // The position, from 0, of `item` among the menu's children (-1 when it is not
    // one); with nullptr, the position of this menu among the menu bar's menus (-1 when
    // it is not in the application's menu bar).
    rb::Int32 MenuIndex(const rb::Ref<NotifyingMenuItem>& item) const;
    // The number of window entries: the NotifyingMenuItem children less the fixed ones.
    rb::Int32 WindowsCount() const;
    // The number of fixed items the constructor appended (5).
    rb::Int32 WindowActions() const { return windowActions_; }

    // The window's handle while it is open: a number that no other open window has,
    // the same on every call for that window.
    static rb::Int32 NativeHandle(const rb::Window& window);
    // "Window" + NativeHandle in decimal.
    static rb::String EntryName(const rb::Window& window);
    // "Option+Command1" .. "Option+Command9"; "" from 10 on.
    static rb::String EntryShortcut(rb::Int32 number);

private:
    using HandlerTable = std::vector<std::pair<rb::Ref<NotifyingMenuItem>, rb::Ref<MenuHandler>>>;
    struct Registration {
        rb::Ref<rb::Window> window;
        HandlerTable handlers;
    };
    Registration* Find(const rb::Window& window);

    std::vector<Registration> windowHandlerMap_;
    rb::Int32 windowActions_ = 0;
};
