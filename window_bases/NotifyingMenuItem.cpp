/*
 * A menu item that hands both its enabling and its command to registered MenuHandlers. At each
 * enabling pass it forgets its active handler and asks every handler in turn; whichever claims
 * last becomes the active one, and only that handler gets the command. Handlers are held strongly
 * and kept once each, compared by identity.
 */
#include "window_bases/NotifyingMenuItem.h"

#include <algorithm>

#include "rbframework/RunLoop.h"
#include "utilities/DBCModule.h"
#include "window_bases/WindowMenuItem.h"

NotifyingMenuItem::NotifyingMenuItem() = default;

NotifyingMenuItem::NotifyingMenuItem(const rb::String& text) : rb::MenuItem(text) {}

NotifyingMenuItem::NotifyingMenuItem(const rb::Ref<WindowMenuItem>& parent) : ParentMenu(parent) {}

NotifyingMenuItem::~NotifyingMenuItem() = default;

rb::Ref<NotifyingMenuItem> NotifyingMenuItem::Self() {
    // The item must already be owned by a Ref; handlers receive this Ref so that they can claim
    // the item.
    return std::static_pointer_cast<NotifyingMenuItem>(shared_from_this());
}

rb::Ref<MenuHandler> NotifyingMenuItem::ActiveHandler() const {
    try {
        return pActiveHandler_;
    } catch (rb::RuntimeException& e) {
        DBCModule::LogException(e, "NotifyingMenuItem.GetActiveHandler");
    }
}

void NotifyingMenuItem::SetActiveHandler(const rb::Ref<MenuHandler>& handler) {
    try {
        pActiveHandler_ = handler;
        // Checks that the stored handler reads back as given; a failure is logged, not raised.
        DBCModule::Ensure(ActiveHandler() == handler);
    } catch (rb::RuntimeException& e) {
        DBCModule::LogException(e, "NotifyingMenuItem.SetActiveHandler");
    }
}

void NotifyingMenuItem::AddHandler(const rb::Ref<MenuHandler>& handler) {
    try {
        DBCModule::Require(handler != nullptr);
        // A duplicate add is ignored, so a handler is asked once per pass however often it was
        // added.
        if (IndexOf(handler.get()) < 0)
            handlers_.push_back(handler);
        DBCModule::Ensure(IndexOf(handler.get()) >= 0);
    } catch (rb::RuntimeException& e) {
        DBCModule::LogException(e, "NotifyingMenuItem.AddHandler");
    }
}

void NotifyingMenuItem::RemoveHandler(const rb::Ref<MenuHandler>& handler) {
    try {
        DBCModule::Require(handler != nullptr);
        const rb::Int32 index = IndexOf(handler.get());
        if (index >= 0)
            handlers_.erase(handlers_.begin() + index);
        // Removing a handler that is not registered changes nothing.
        DBCModule::Ensure(IndexOf(handler.get()) < 0);
    } catch (rb::RuntimeException& e) {
        DBCModule::LogException(e, "NotifyingMenuItem.RemoveHandler");
    }
}

rb::Int32 NotifyingMenuItem::IndexOf(const MenuHandler* handler) const {
    try {
        const auto it =
            std::find_if(handlers_.begin(), handlers_.end(),
                         [&](const rb::Ref<MenuHandler>& h) { return h.get() == handler; });
        // Answers the handler's position, for example 2 for the third handler, or -1 when it is
        // absent.
        return it == handlers_.end() ? -1 : static_cast<rb::Int32>(it - handlers_.begin());
    } catch (rb::RuntimeException& e) {
        DBCModule::LogException(e, "NotifyingMenuItem.IndexOf");
    }
}

void NotifyingMenuItem::Event_EnableMenu() {
    try {
        // The handler is cleared first, so when no handler claims, the command does nothing and
        // answers false.
        SetActiveHandler(nullptr);
        // A snapshot: the run loop's turn after each handler may add or remove handlers.
        const std::vector<rb::Ref<MenuHandler>> handlers = handlers_;
        const rb::Ref<NotifyingMenuItem> self = Self();
        for (const rb::Ref<MenuHandler>& handler : handlers) {
            // Each handler may claim through SetActiveHandler, and a later claim replaces an
            // earlier one.
            handler->MenuEnable(self);
            rb::YieldToRunLoop();
        }
    } catch (rb::RuntimeException& e) {
        DBCModule::LogException(e, "NotifyingMenuItem.EnableMenu");
    }
}

bool NotifyingMenuItem::Event_Action() {
    try {
        // The command goes only to the handler that claimed at the last enabling pass; when none
        // claimed, false lets the command travel on.
        if (const rb::Ref<MenuHandler> handler = ActiveHandler())
            return handler->PerformAction(Self());
        return false;
    } catch (rb::RuntimeException& e) {
        DBCModule::LogException(e, "NotifyingMenuItem.Action");
    }
}
