#pragma once
// Inside of the menus: the item's data, the enabling pass and dispatch, the shortcut
// notation, and the Qt form of a menu tree (a QMenu per item with children, a QAction
// per other item; created only when a tree is shown).
#include <QPointer>
#include <QtGlobal>

#include <vector>

#include "rbframework/MenuBar.h"
#include "rbframework/MenuItem.h"

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace rb {
class Application;
}

namespace rb::detail {

// A shortcut in Qt's terms: a Qt::Key and Qt::KeyboardModifiers as plain numbers;
// key 0 when the item has none or its text is not in the notation.
struct ParsedShortcut {
    int key = 0;
    int modifiers = 0;
    bool operator==(const ParsedShortcut&) const = default;
};
// `implicitCommand`: a key without any modifier means Command and that key (the menu
// notation); false takes the modifiers as written (typed keys in tests).
RB_EXPORT ParsedShortcut ParseShortcut(const String& text, bool implicitCommand = true);

struct MenuItemImpl {
    MenuItem* self = nullptr;
    MenuItem::Role role = MenuItem::Role::Plain;
    String name;
    String text;
    String shortcut;
    ParsedShortcut parsed;
    bool checked = false;
    bool enabled = true;
    bool autoEnable = false;
    Variant tag;
    MenuItem* parent = nullptr;
    std::vector<Ref<MenuItem>> children;

    // The Qt form, made on demand: `menu` for an item shown as a menu (one with
    // children, a menu of the bar, a pop-up root), else `action`. Deleted later, never
    // at once: the item may go while Qt is delivering one of their signals.
    QPointer<QAction> action;
    QPointer<QMenu> menu;
    // The separator put before items shown here that belong to another menu.
    QPointer<QAction> foreignSeparator;

    ~MenuItemImpl();
};

struct MenuItemAccess {
    static MenuItemImpl& Impl(MenuItem& item) { return *item.impl_; }
    static const MenuItemImpl& Impl(const MenuItem& item) { return *item.impl_; }
    static void EnableMenu(MenuItem& item) { item.Event_EnableMenu(); }
    static bool Action(MenuItem& item) { return item.Event_Action(); }
};

// The root of the item's tree (the item itself when it has no parent).
MenuItem& RootOf(MenuItem& item);
// Every item below `root`, depth first in menu order, `root` excluded.
std::vector<Ref<MenuItem>> Descendants(MenuItem& root);

// The enabling pass over the application's menu bar (MenuItem.h); nothing when no bar
// is installed or a pass is running already.
void RunMenuBarPass();
// The enabling of a pop-up menu: its items' EnableMenu events.
void RunPopUpPass(MenuItem& root);
// The dispatch of a choice (MenuBar.h); true when something handled it.
bool DispatchChoice(MenuItem& item);
// Whether the item and every menu above it (below the root) are enabled.
bool EnabledInTree(const MenuItem& item);

// --- The Qt form ------------------------------------------------------------------------
// Brings the Qt form up to date after a change of the item's children (also of a
// separator or name change, which can move items between menus), or of the item's
// own shown state.
void MirrorStructureChanged(MenuItem& item);
void MirrorItemChanged(MenuItem& item);
// The application's menu bar changed.
void MirrorMenuBarInstalled();
// Shows the pop-up and waits; the chosen entry or nullptr.
Ref<MenuItem> RunPopUp(MenuItem& root, int x, int y, bool atPointer);
// Starts matching typed keys against the menu bar's shortcuts (once a widget
// application exists).
RB_EXPORT void EnsureShortcutFilter();

// The item a menu action of the Qt form stands for (a QAction, or a QMenu's menu
// action); nullptr for others and for items that are gone.
RB_EXPORT MenuItem* ItemOfAction(const QAction* action);
// The shown form of an item: its QMenu, or its QAction (the menu's action for a menu).
RB_EXPORT QMenu* ShownMenu(MenuItem& item);
RB_EXPORT QAction* ShownAction(MenuItem& item);
// The menu bar widgets made by NewMenuBarView that exist now.
std::vector<QMenuBar*> MenuBarViews();

// Dialogs of the dialog service carry this property (true); menu shortcuts are not
// matched while one of them is the active modal window.
inline constexpr char kServiceDialogProperty[] = "rbServiceDialog";

// The framework's own targets (MenuBar.h), used while no provider is installed: the
// focused control of the window in front and the controls holding it, that window,
// the application.
std::vector<MenuTarget> FrameworkMenuTargets();
// The application's EnableMenuItems event is raised through this hook, which the
// application object's side sets (the event is protected).
using ApplicationMenuEnabler = void (*)(Application& app);
RB_EXPORT void SetApplicationMenuEnabler(ApplicationMenuEnabler enabler);
// A document window that is being shown gets its menu bar (NewMenuBarView), once an
// application menu bar is installed.
void AttachMenuBarOnShow(QWidget* widget);

// A menu bar widget that shows the application's menu bar and follows it (a new bar
// installed, menus added or removed); empty while no bar is installed. Owned by
// `parent`; for the window layer to put above a document window's content.
RB_EXPORT QMenuBar* NewMenuBarView(QWidget* parent);

} // namespace rb::detail
