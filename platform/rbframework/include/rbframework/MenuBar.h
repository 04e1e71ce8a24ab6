#pragma once
// The application's menu bar and the framework's menu enabling and dispatch.
//
// The installed menu bar is shown on the document windows (a bar above the content
// area) and is asked for the shortcuts typed in any window of the application. Its
// menus are its children (MenuItem.h).
//
// Menu commands go, while each answers false, to: the chosen item's own Action event;
// the handlers bound to the item's name on the focused control, on the controls that
// hold it, on the window in front and on the application (MenuHandlers.h, names
// matched without regard to case); then the framework's own command for the item:
//   - "EditCut", "EditCopy", "EditPaste", "EditClear" (delete the selection),
//     "EditSelectAll", "EditUndo", "EditRedo" act on the focused text field;
//   - a QuitMenuItem asks the application to quit.
// The framework's edit commands are also enabled by the framework while a text field
// has the focus and the command applies (a selection to copy, text to paste ...),
// before the handlers' enabling runs.
//
// An exception that escapes a menu event or handler reached from the user interface
// is reported as unhandled (Application.h).
#include <functional>
#include <vector>

#include "rbframework/MenuItem.h"

namespace rb {

class RB_EXPORT MenuBar : public MenuItem {
public:
    MenuBar();
    ~MenuBar() override;
};

// The framework's MenuBar property of the application: the bar the windows show and
// shortcuts are matched against. nullptr removes it.
RB_EXPORT void SetApplicationMenuBar(const Ref<MenuBar>& bar);
RB_EXPORT Ref<MenuBar> ApplicationMenuBar();

// The framework's EnableMenuItems: runs the enabling pass over the application's menu
// bar now, so enabled states and texts follow the program's state.
RB_EXPORT void EnableMenuItems();

// Chooses `item` of the application's menu bar as the user does: an enabling pass,
// then, when the item is enabled, the dispatch above. Returns whether something
// handled the command (false also for a disabled item). Exceptions pass to the caller.
RB_EXPORT bool ChooseMenuItem(const Ref<MenuItem>& item);

// --- The window layer's part ---------------------------------------------------------
// One object that takes part in menu enabling and dispatch: a control, a window or the
// application.
struct MenuTarget {
    // Raises the object's EnableMenuItems event; may be empty.
    std::function<void()> enableMenuItems;
    // Runs the handler bound to the item name and returns its answer (false when none
    // is bound); may be empty.
    std::function<bool(const String& itemName)> handle;
};
// The objects asked, in order. Without an installed provider the framework asks the
// focused control of the window in front (the active window, else the frontmost one
// shown), the controls that hold it (innermost first), that window and the
// application. Tests may install a provider of their own; an empty function puts the
// framework's back. Returns the provider it replaces.
using MenuTargetProvider = std::function<std::vector<MenuTarget>()>;
RB_EXPORT MenuTargetProvider InstallMenuTargetProvider(MenuTargetProvider provider);

} // namespace rb
