/*
 * Offers Minimize for a single window. The item is claimed only while that window is the frontmost
 * visible MenuWindow, and the action collapses the window through the Carbon window calls.
 */
#include "window_bases/MinimizeWindowMenuHandler.h"

#include "carbon/Windows.h"
#include "rbframework/Window.h"
#include "utilities/DBCModule.h"
#include "window_bases/MenuWindow.h"
#include "window_bases/NotifyingMenuItem.h"

MinimizeWindowMenuHandler::MinimizeWindowMenuHandler(const rb::Ref<rb::Window>& w) {
    try {
        // Require fails on a nil window; the exception is logged here, and construction completes
        // with window still nil.
        DBCModule::Require(w != nullptr);
        window = w;
        DBCModule::Ensure(window != nullptr);
    } catch (rb::RuntimeException& e) {
        DBCModule::LogException(e, "MinimizeWindowMenuHandler.Constructor");
    }
}

MinimizeWindowMenuHandler::~MinimizeWindowMenuHandler() = default;

void MinimizeWindowMenuHandler::Event_EnableMenu(const rb::Ref<NotifyingMenuItem>& item) {
    try {
        const rb::Ref<MenuWindow> front = FrontmostWindow();
        // The windows are compared by object identity, so any Ref to the same window matches.
        if (front && front.get() == window.get())
            Claim(item);
    } catch (rb::RuntimeException& e) {
        DBCModule::LogException(e, "MinimizeWindowMenuHandler.EnableMenu");
    }
}

bool MinimizeWindowMenuHandler::Event_Action(const rb::Ref<NotifyingMenuItem>&) {
    try {
        const carbon::WindowPtr ptr = window.get();
        // A window that cannot be collapsed answers false, so the command counts as not handled.
        if (!carbon::IsWindowCollapsable(ptr))
            return false;
        return carbon::CollapseWindow(ptr, true) == carbon::kNoErr;
    } catch (rb::RuntimeException& e) {
        DBCModule::LogException(e, "MinimizeWindowMenuHandler.Action");
    }
}
