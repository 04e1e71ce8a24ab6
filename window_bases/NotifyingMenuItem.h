#pragma once
// A menu item that does not act by itself: at each enabling pass it asks its handlers
// (MenuHandler), in the order they were added, to claim it; the last handler that
// claims it in a pass is its active handler until the next pass, and the choice of the
// item goes to that handler. The item is enabled only by a claim: it starts each pass
// as the framework sets it (disabled, unless AutoEnable is on).
//
// Items are made with rb::New. Every operation passes the exceptions it catches
// through DBCModule::LogException ("NotifyingMenuItem.<operation>"), which raises them
// again unchanged.
#include <vector>

#include "rbframework/MenuItem.h"
#include "window_bases/MenuHandler.h"

class WindowMenuItem;

class NotifyingMenuItem : public rb::MenuItem {
public:
    // The framework's plain item: no parent menu.
    NotifyingMenuItem();
    explicit NotifyingMenuItem(const rb::String& text);
    // An item of the Window menu `parent` (kept weakly in ParentMenu; nothing reads it).
    explicit NotifyingMenuItem(const rb::Ref<WindowMenuItem>& parent);
    ~NotifyingMenuItem() override;

    rb::WeakRef<WindowMenuItem> ParentMenu;

    // The handler that claimed the item in the latest pass; nullptr when none did.
    rb::Ref<MenuHandler> ActiveHandler() const;
    // nullptr is allowed.
    void SetActiveHandler(const rb::Ref<MenuHandler>& handler);

    // Appends `handler` unless that very object is listed already. nullptr raises
    // RequireException.
    void AddHandler(const rb::Ref<MenuHandler>& handler);
    // Takes `handler` off the list when it is listed (the active handler stays as it
    // is). nullptr raises RequireException.
    void RemoveHandler(const rb::Ref<MenuHandler>& handler);
    // The position, from 0, of that very object among the handlers, or -1.
    rb::Int32 IndexOf(const MenuHandler* handler) const;
    const std::vector<rb::Ref<MenuHandler>>& Handlers() const { return handlers_; }

protected:
    // Clears the active handler, then lets each handler claim the item.
    void Event_EnableMenu() override;
    // The active handler's PerformAction; false when there is none.
    bool Event_Action() override;

private:
    rb::Ref<NotifyingMenuItem> Self();

    rb::Ref<MenuHandler> pActiveHandler_;
    std::vector<rb::Ref<MenuHandler>> handlers_;
};
