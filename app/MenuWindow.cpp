/*
 * A window base that lists itself in the menu bar's Window menu while open. Open adds the window
 * and then calls Event_MenuWindowOpen; Close removes it and then calls Event_MenuWindowClose. Both
 * hooks are empty here for subclasses.
 */
#include "app/MenuWindow.h"

#include "app/MainMenu.h"
#include "app/WindowMenuItem.h"
#include "notes_store/DBCModule.h"
#include "rbframework/Exceptions.h"

MenuWindow::MenuWindow() = default;
MenuWindow::~MenuWindow() = default;

rb::Ref<WindowMenuItem> MenuWindow::WindowMenu() {
    const rb::Ref<class MainMenu> bar = MainMenu();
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
    // Runtime exceptions from the menu or the hook are logged, not raised, so the window still
    // opens.
    try {
        RequiredWindowMenu()->AddWindowToMenu(weak_from_this().lock());
        Event_MenuWindowOpen();
    } catch (rb::RuntimeException& e) {
        DBCModule::LogException(e, "MenuWindow.Open");
    }
}

void MenuWindow::Event_Close() {
    // Unlike Open, nothing is caught here: a missing Window menu raises NilObjectException out of
    // the close.
    RequiredWindowMenu()->RemoveWindowFromMenu(weak_from_this().lock());
    Event_MenuWindowClose();
}

bool MenuWindow::MenuFileClose_Action() {
    Close();
    return false;
}

void MenuWindow::Event_MenuWindowOpen() {}
void MenuWindow::Event_MenuWindowClose() {}
