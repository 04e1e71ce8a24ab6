/*
 * Gives menu handlers a shared frame. The public entry points check the item, forward to the
 * virtual events and log any runtime exception, while Claim ties an item to this handler through
 * shared_from_this.
 */
#include "window_bases/AbstractMenuHandler.h"

#include "rbframework/RunLoop.h"
#include "rbframework/Window.h"
#include "utilities/DBCModule.h"
#include "window_bases/MenuWindow.h"
#include "window_bases/NotifyingMenuItem.h"

AbstractMenuHandler::AbstractMenuHandler() = default;
AbstractMenuHandler::~AbstractMenuHandler() = default;

bool AbstractMenuHandler::PerformAction(const rb::Ref<NotifyingMenuItem>& item) {
    try {
        DBCModule::Require(item != nullptr);
        return Event_Action(item);
    } catch (rb::RuntimeException& e) {
        DBCModule::LogException(e, "AbstractMenuHandler.PerformAction");
    }
}

void AbstractMenuHandler::MenuEnable(const rb::Ref<NotifyingMenuItem>& item) {
    try {
        DBCModule::Require(item != nullptr);
        Event_EnableMenu(item);
    } catch (rb::RuntimeException& e) {
        DBCModule::LogException(e, "AbstractMenuHandler.MenuEnable");
    }
}

// Walks the framework's windows front to back. It passes over hidden windows and windows that are
// not MenuWindows, and yields to the run loop after each one it passes over.
rb::Ref<MenuWindow> AbstractMenuHandler::FrontmostWindow() {
    const rb::Int32 count = rb::WindowCount();
    for (rb::Int32 i = 0; i < count; ++i) {
        const rb::Ref<rb::Window> window = rb::WindowAt(i);
        auto menuWindow = std::dynamic_pointer_cast<MenuWindow>(window);
        if (menuWindow && menuWindow->Visible())
            return menuWindow;
        rb::YieldToRunLoop();
    }
    return nullptr;
}

void AbstractMenuHandler::Claim(const rb::Ref<NotifyingMenuItem>& item) {
    // shared_from_this needs the handler to be owned by a Ref already; the handler is set before
    // Enable, so the item points at it once enabled.
    item->SetActiveHandler(shared_from_this());
    item->Enable();
}

void AbstractMenuHandler::Event_EnableMenu(const rb::Ref<NotifyingMenuItem>&) {}

bool AbstractMenuHandler::Event_Action(const rb::Ref<NotifyingMenuItem>&) { return false; }
