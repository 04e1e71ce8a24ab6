/*
 * Ties each window's place in the Window menu to its Open and Close events. The window enters the
 * menu before the subclass's open event and leaves it before the subclass's close event.
 */
#include "window_bases/MenuWindow.h"

#include "rbframework/Exceptions.h"
#include "rbframework/MenuBar.h"
#include "utilities/DBCModule.h"
#include "window_bases/WindowMenuItem.h"

MenuWindow::MenuWindow() = default;
MenuWindow::~MenuWindow() = default;

rb::Ref<WindowMenuItem> MenuWindow::WindowMenu() {
    const rb::Ref<rb::MenuBar> bar = rb::ApplicationMenuBar();
    return bar ? std::dynamic_pointer_cast<WindowMenuItem>(bar->Child("WindowMenu")) : nullptr;
}

namespace {
rb::Ref<WindowMenuItem> RequiredWindowMenu() {
    rb::Ref<WindowMenuItem> menu = MenuWindow::WindowMenu();
    if (!menu)
        throw rb::NilObjectException("The menu bar has no Window menu.");
    return menu;
}
} // namespace

void MenuWindow::Event_Open() {
    try {
        // weak_from_this().lock() hands the menu a Ref to this window; it is empty when the window
        // is not owned by a Ref.
        RequiredWindowMenu()->AddWindowToMenu(weak_from_this().lock());
        Event_MenuWindowOpen();
    } catch (rb::RuntimeException& e) {
        DBCModule::LogException(e, "MenuWindow.Open");
    }
}

void MenuWindow::Event_Close() {
    // Unlike Open, a missing Window menu is not caught here: the exception leaves Event_Close, and
    // Event_MenuWindowClose is not raised.
    RequiredWindowMenu()->RemoveWindowFromMenu(weak_from_this().lock());
    Event_MenuWindowClose();
}

bool MenuWindow::MenuFileClose_Action() {
    Close();
    return false;
}

void MenuWindow::Event_MenuWindowOpen() {}
void MenuWindow::Event_MenuWindowClose() {}
