/*
 * Keeps one window's Window menu entry current at each enabling pass, and shows the window when
 * the entry is chosen.
 */
#include "window_bases/WindowListMenuHandler.h"

#include "rbframework/Text.h"
#include "rbframework/Window.h"
#include "utilities/DBCModule.h"
#include "window_bases/MenuWindow.h"
#include "window_bases/NotifyingMenuItem.h"

WindowListMenuHandler::WindowListMenuHandler(const rb::Ref<rb::Window>& w) {
    try {
        DBCModule::Require(w != nullptr);
        window = w;
        DBCModule::Ensure(window != nullptr);
    } catch (rb::RuntimeException& e) {
        DBCModule::LogException(e, "WindowListMenuHandler.Constructor");
    }
}

WindowListMenuHandler::~WindowListMenuHandler() = default;

void WindowListMenuHandler::Event_EnableMenu(const rb::Ref<NotifyingMenuItem>& item) {
    try {
        // Set directly rather than after a test, so the entry is claimed in every pass.
        item->SetActiveHandler(shared_from_this());
        // Set again on each pass, so a changed title shows up.
        item->SetText(rb::Left(window->Title(), kEntryTextLength));
        const rb::Ref<MenuWindow> front = FrontmostWindow();
        // Compared by object; when there is no frontmost MenuWindow, the entry stays unchecked.
        item->SetChecked(front && front.get() == window.get());
        item->Enable();
    } catch (rb::RuntimeException& e) {
        DBCModule::LogException(e, "WindowListMenuHandler.EnableMenu");
    }
}

bool WindowListMenuHandler::Event_Action(const rb::Ref<NotifyingMenuItem>&) {
    try {
        window->Show();
        return true;
    } catch (rb::RuntimeException& e) {
        DBCModule::LogException(e, "WindowListMenuHandler.Action");
    }
}
