#pragma once
// The base of every window the Window menu lists (WindowMenuItem.h): the window enters
// the menu when it opens and leaves it when it closes.
//
// Events: MenuWindow takes the framework window's Open and Close (they are final here)
// and raises its own, Event_MenuWindowOpen and Event_MenuWindowClose, to the subclass.
// The window is already listed when Event_MenuWindowOpen runs and no longer listed
// when Event_MenuWindowClose runs.
//
// The File menu's Close command: each concrete window binds it in its constructor,
//     MenuCommands().Add("MenuFileClose", [this] { return MenuFileClose_Action(); });
// (the item is named "MENUFileClose"; names match without regard to case).
//
// Windows are made with rb::New, as every framework window: the Window menu's
// handlers hold the window by a Ref while it is listed.
#include "rbframework/Window.h"

class WindowMenuItem;

class MenuWindow : public rb::Window {
public:
    MenuWindow();
    ~MenuWindow() override;

    // The File > Close handler: closes the window and answers false, so the command
    // travels on to the application's handlers.
    bool MenuFileClose_Action();

    // The application's Window menu: the child named "WindowMenu" of the application's
    // menu bar (rb::ApplicationMenuBar). nullptr when the bar has no such child or it is not a
    // WindowMenuItem.
    static rb::Ref<WindowMenuItem> WindowMenu();

protected:
    // Lists the window in the Window menu, then raises Event_MenuWindowOpen. An
    // exception from either goes through DBCModule::LogException ("MenuWindow.Open")
    // on to the framework's Open.
    void Event_Open() final;
    // Takes the window off the Window menu, then raises Event_MenuWindowClose.
    void Event_Close() final;

    virtual void Event_MenuWindowOpen();
    virtual void Event_MenuWindowClose();
};
