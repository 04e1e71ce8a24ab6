// The Qt form of the menus: QMenus and QActions that mirror the item trees, the menu
// bar widgets of the windows, pop-up menus, and the matching of typed shortcuts.
//
// Shortcuts are matched by the framework, not by Qt's shortcut map: the enabling pass
// has to run before an item's state is known, and a menu command must win over the
// focused text field's own handling of the same keys (Ctrl+C, Ctrl+Z ...), so that
// the program's handlers (an undo-aware field's among them) see every edit command.
// An application-wide event filter takes the key press before any widget does. The
// actions show their shortcuts as text after a tab, which QMenu draws in the
// shortcut column; no QAction carries a QKeySequence. Screen readers read an item by
// its text, with the shortcut as its key binding (AccessibleMenuItem).
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <map>

#include "ControlImpl.h"
#include "MenuPrivate.h"
#include "rbframework/Application.h"
#include "rbframework/RunLoop.h"
#include "rbframework/Text.h"

namespace rb::detail {

namespace {

// The Qt objects of an item point back at its data until the item goes.
class ItemAction final : public QAction {
public:
    explicit ItemAction(MenuItemImpl* d) : item(d) {}
    MenuItemImpl* item;
};

class ItemMenu final : public QMenu {
public:
    explicit ItemMenu(MenuItemImpl* d) : item(d) {}
    MenuItemImpl* item;
};

std::vector<QPointer<QMenuBar>>& Views() {
    static auto* views = new std::vector<QPointer<QMenuBar>>();
    return *views;
}

bool WidgetsAvailable() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

QString Escaped(const String& text) {
    return QString::fromStdString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString ShortcutText(const ParsedShortcut& s) {
    if (!s.key)
        return {};
    return QKeySequence(QKeyCombination(Qt::KeyboardModifiers(s.modifiers), Qt::Key(s.key)))
        .toString(QKeySequence::NativeText);
}

void UpdateShown(MenuItemImpl& d) {
    if (d.menu) {
        d.menu->setTitle(Escaped(d.text));
        d.menu->menuAction()->setEnabled(d.enabled);
    }
    if (d.action) {
        QAction* a = d.action;
        a->setSeparator(d.text == "-");
        // A separator shows no text: some styles draw a separator's text as a heading.
        QString shown = d.text == "-" ? QString() : Escaped(d.text);
        if (d.parsed.key)
            shown += QLatin1Char('\t') + ShortcutText(d.parsed);
        a->setText(shown);
        a->setEnabled(d.enabled);
        // Only a checked item shows the check column's mark; Qt toggles a checkable
        // action when it is triggered, so the state is put back after each choice.
        a->setCheckable(d.checked);
        a->setChecked(d.checked);
    }
}

// --- Accessibility ------------------------------------------------------------------------

// A menu item as screen readers read it: named by its text alone, its shortcut given as
// its key binding (the action's, AT-SPI's) and accelerator, not as the text after a tab
// that QMenu draws in its shortcut column. Qt's own item would read that tab and
// shortcut as part of the name.
class AccessibleMenuItem final : public AccessibleLeaf, public QAccessibleActionInterface {
public:
    explicit AccessibleMenuItem(ItemAction* action) : action_(action) {}

    bool isValid() const override { return action_ && action_->item; }
    QObject* object() const override { return action_; }
    QString text(QAccessible::Text t) const override {
        if (!isValid() || action_->isSeparator())
            return {};
        if (t == QAccessible::Name)
            return QString::fromStdString(action_->item->text);
        if (t == QAccessible::Accelerator)
            return ShortcutText(action_->item->parsed);
        return {};
    }
    QRect rect() const override {
        QMenu* menu = Owner();
        if (!menu || !action_)
            return {};
        const QRect r = menu->actionGeometry(action_);
        return QRect(menu->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override {
        return action_ && action_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        QMenu* menu = Owner();
        state.invisible = !menu || !menu->isVisible();
        if (!action_)
            return state;
        state.disabled = !action_->isEnabled();
        state.focusable = !action_->isSeparator();
        state.checkable = action_->isCheckable();
        state.checked = action_->isChecked();
        state.focused = state.hotTracked = menu && menu->activeAction() == action_;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    // Listed also while disabled, as Qt's own item does, so that its key binding is
    // read; pressed only while enabled.
    QStringList actionNames() const override {
        return action_ && !action_->isSeparator() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& name) override {
        if (name != pressAction() || !actionNames().contains(name) || !action_->isEnabled())
            return;
        // Chosen in an open menu as by the Return key, which closes the menu.
        QMenu* menu = Owner();
        if (menu && menu->isVisible()) {
            menu->setActiveAction(action_);
            QCoreApplication::postEvent(
                menu, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        } else {
            action_->trigger();
        }
    }
    QStringList keyBindingsForAction(const QString& name) const override {
        if (name != pressAction() || !isValid() || !action_->item->parsed.key)
            return {};
        return {ShortcutText(action_->item->parsed)};
    }

private:
    QWidget* Host() const override { return Owner(); }
    QMenu* Owner() const {
        if (action_)
            for (QObject* o : action_->associatedObjects())
                if (auto* menu = qobject_cast<QMenu*>(o))
                    return menu;
        return nullptr;
    }
    QPointer<ItemAction> action_;
};

QAccessibleInterface* AccessibleMenuAction(const QString&, QObject* object) {
    auto* action = dynamic_cast<ItemAction*>(object);
    return action ? new AccessibleMenuItem(action) : nullptr;
}

// --- Pop-up sessions --------------------------------------------------------------------

struct PopUpSession {
    MenuItem* root = nullptr;
    Ref<MenuItem> chosen;
};
PopUpSession* g_popUp = nullptr;

bool IsWithin(const MenuItem& item, const MenuItem* root) {
    for (const MenuItem* p = &item; p; p = MenuItemAccess::Impl(*p).parent)
        if (p == root)
            return true;
    return false;
}

void OnTriggered(const WeakRef<MenuItem>& weak) {
    const Ref<MenuItem> item = weak.lock();
    if (!item)
        return;
    UpdateShown(MenuItemAccess::Impl(*item));
    if (g_popUp && IsWithin(*item, g_popUp->root)) {
        g_popUp->chosen = item;
        return;
    }
    try {
        DispatchChoice(*item);
    } catch (...) {
        ReportUnhandledException(std::current_exception(), "MenuItem.Action");
    }
}

void OnAboutToShow(const WeakRef<MenuItem>& weak) {
    const Ref<MenuItem> item = weak.lock();
    const Ref<MenuBar> bar = ApplicationMenuBar();
    if (!item || !bar || item->Parent() != bar.get())
        return;
    try {
        RunMenuBarPass();
    } catch (...) {
        ReportUnhandledException(std::current_exception(), "EnableMenuItems");
    }
}

// --- Building the Qt form ---------------------------------------------------------------

// Where the menu bar shows the application-menu items (MenuItem.h).
struct Relocation {
    std::vector<const MenuItem*> moved;
    std::map<const MenuItem*, std::vector<MenuItem*>> extras; // menu -> items shown at its end
    bool Moved(const MenuItem* item) const {
        return std::find(moved.begin(), moved.end(), item) != moved.end();
    }
};

Relocation ComputeRelocation(MenuBar& bar) {
    Relocation r;
    const auto& menus = MenuItemAccess::Impl(bar).children;
    if (menus.empty())
        return r;
    const MenuItem* help = menus.back().get();
    const MenuItem* edit = nullptr;
    for (const auto& menu : menus)
        for (const char* name : {"EditCut", "EditCopy", "EditPaste"})
            if (!edit && menu->Child(name))
                edit = menu.get();
    for (const auto& menu : menus)
        for (const auto& child : MenuItemAccess::Impl(*menu).children)
            if (!edit && child->ItemRole() == MenuItem::Role::Quit)
                edit = menu.get();
    for (const auto& menu : menus) {
        for (const auto& child : MenuItemAccess::Impl(*menu).children) {
            const MenuItem::Role role = child->ItemRole();
            const MenuItem* target = role == MenuItem::Role::Application   ? help
                                     : role == MenuItem::Role::Preferences ? edit
                                                                           : nullptr;
            if (target && target != menu.get()) {
                r.moved.push_back(child.get());
                r.extras[target].push_back(child.get());
            }
        }
    }
    return r;
}

QAction* ActionFor(MenuItem& item, bool asMenu, const Relocation* relocation);

void FillMenu(MenuItem& item, const Relocation* relocation) {
    MenuItemImpl& d = MenuItemAccess::Impl(item);
    QList<QAction*> wanted;
    for (const auto& child : d.children)
        if (!relocation || !relocation->Moved(child.get()))
            wanted.push_back(ActionFor(*child, false, nullptr));
    if (relocation) {
        const auto it = relocation->extras.find(&item);
        if (it != relocation->extras.end() && !it->second.empty()) {
            if (!d.foreignSeparator) {
                d.foreignSeparator = new QAction();
                d.foreignSeparator->setSeparator(true);
            }
            wanted.push_back(d.foreignSeparator);
            for (MenuItem* extra : it->second)
                wanted.push_back(ActionFor(*extra, false, nullptr));
        }
    }
    if (d.menu->actions() == wanted)
        return;
    for (QAction* a : d.menu->actions())
        d.menu->removeAction(a);
    d.menu->addActions(wanted);
}

QAction* ActionFor(MenuItem& item, bool asMenu, const Relocation* relocation) {
    MenuItemImpl& d = MenuItemAccess::Impl(item);
    const WeakRef<MenuItem> weak = item.weak_from_this();
    if (asMenu || !d.children.empty()) {
        if (d.action) {
            d.action->deleteLater();
            d.action = nullptr;
        }
        if (!d.menu) {
            auto* menu = new ItemMenu(&d);
            QObject::connect(menu, &QMenu::aboutToShow, menu, [weak] { OnAboutToShow(weak); });
            d.menu = menu;
        }
        UpdateShown(d);
        FillMenu(item, relocation);
        return d.menu->menuAction();
    }
    if (d.menu) {
        d.menu->deleteLater();
        d.menu = nullptr;
    }
    if (!d.action) {
        static const bool factoryInstalled = [] {
            QAccessible::installFactory(AccessibleMenuAction);
            return true;
        }();
        (void)factoryInstalled;
        auto* action = new ItemAction(&d);
        QObject::connect(action, &QAction::triggered, action, [weak] { OnTriggered(weak); });
        d.action = action;
    }
    UpdateShown(d);
    return d.action;
}

void SyncBar() {
    auto& views = Views();
    views.erase(std::remove_if(views.begin(), views.end(),
                               [](const QPointer<QMenuBar>& v) { return v.isNull(); }),
                views.end());
    if (views.empty())
        return;
    const Ref<MenuBar> bar = ApplicationMenuBar();
    QList<QAction*> titles;
    if (bar) {
        const Relocation relocation = ComputeRelocation(*bar);
        for (const auto& menu : MenuItemAccess::Impl(*bar).children)
            titles.push_back(ActionFor(*menu, true, &relocation));
    }
    for (const auto& view : views) {
        if (view->actions() != titles) {
            for (QAction* a : view->actions())
                view->removeAction(a);
            view->addActions(titles);
        }
    }
}

bool IsModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case 0:
    case Qt::Key_unknown:
        return true;
    default:
        return false;
    }
}

constexpr int kModifierMask =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

std::vector<Ref<MenuItem>> ItemsForKeys(MenuBar& bar, const ParsedShortcut& typed) {
    std::vector<Ref<MenuItem>> found;
    // Shift is part of the character for symbols ("?" is Shift+/ on many layouts), so
    // a symbol's shortcut also matches with Shift held; a letter's does not.
    const bool symbol = !(typed.key >= Qt::Key_A && typed.key <= Qt::Key_Z);
    ParsedShortcut unshifted = typed;
    unshifted.modifiers &= ~int(Qt::ShiftModifier);
    for (const auto& item : Descendants(bar)) {
        const ParsedShortcut& s = MenuItemAccess::Impl(*item).parsed;
        if (s.key && (s == typed || (symbol && s == unshifted)))
            found.push_back(item);
    }
    return found;
}

// True when the key press belongs to a menu shortcut (handled or not).
bool HandleShortcut(const QKeyEvent& event) {
    const Ref<MenuBar> bar = ApplicationMenuBar();
    if (!bar || IsModifierKey(event.key()))
        return false;
    const ParsedShortcut typed{event.key(), int(event.modifiers()) & kModifierMask};
    if (ItemsForKeys(*bar, typed).empty())
        return false;
    try {
        RunMenuBarPass();
        for (const auto& item : ItemsForKeys(*bar, typed)) {
            if (item->Enabled() && EnabledInTree(*item) && !item->IsSeparator()) {
                DispatchChoice(*item);
                break;
            }
        }
    } catch (...) {
        ReportUnhandledException(std::current_exception(), "MenuItem.Action");
    }
    // A shortcut whose command is disabled does nothing: it does not fall through to
    // the focused widget, which would otherwise act on the keys behind the program's
    // back (a text field's own undo, for one).
    return true;
}

class ShortcutFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() == QEvent::Show && receiver->isWidgetType()) {
            AttachMenuBarOnShow(static_cast<QWidget*>(receiver));
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        if (!receiver->isWidgetType() && !receiver->isWindowType())
            return false;
        // An open menu takes its own keys; the service's dialogs keep theirs.
        if (QApplication::activePopupWidget())
            return false;
        if (QWidget* modal = QApplication::activeModalWidget();
            modal && modal->property(kServiceDialogProperty).toBool())
            return false;
        return HandleShortcut(*static_cast<QKeyEvent*>(event));
    }
};

} // namespace

MenuItemImpl::~MenuItemImpl() {
    if (auto* a = dynamic_cast<ItemAction*>(action.data())) {
        a->item = nullptr;
        a->deleteLater();
    }
    if (auto* m = dynamic_cast<ItemMenu*>(menu.data())) {
        m->item = nullptr;
        m->deleteLater();
    }
    if (foreignSeparator)
        foreignSeparator->deleteLater();
}

ParsedShortcut ParseShortcut(const String& text, bool implicitCommand) {
    QString s = QString::fromStdString(text).trimmed();
    if (s.isEmpty())
        return {};
    QString keyPart;
    QStringList words;
    if (s == QLatin1String("+")) {
        keyPart = s;
    } else if (s.endsWith(QLatin1String("++"))) {
        keyPart = QStringLiteral("+");
        s.chop(2);
        words = s.split(QLatin1Char('+'));
    } else {
        words = s.split(QLatin1Char('+'));
        keyPart = words.takeLast().trimmed();
    }
    static const std::pair<const char*, int> modifierWords[] = {
        {"command", Qt::ControlModifier}, {"cmd", Qt::ControlModifier},
        {"option", Qt::AltModifier},      {"opt", Qt::AltModifier},
        {"alt", Qt::AltModifier},         {"control", Qt::MetaModifier},
        {"ctrl", Qt::MetaModifier},       {"shift", Qt::ShiftModifier},
    };
    auto modifierOf = [](const QString& word) {
        for (const auto& [w, m] : modifierWords)
            if (word.compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
                return m;
        return 0;
    };
    int modifiers = 0;
    for (const QString& word : words) {
        const int m = modifierOf(word.trimmed());
        if (!m)
            return {};
        modifiers |= m;
    }
    // "Option+Command1": the last modifier word run together with the key.
    if (keyPart.size() > 1) {
        for (const auto& [w, m] : modifierWords) {
            const QLatin1String word(w);
            if (keyPart.size() == word.size() + 1 &&
                keyPart.startsWith(word, Qt::CaseInsensitive)) {
                modifiers |= m;
                keyPart = keyPart.right(1);
                break;
            }
        }
    }
    int key = 0;
    if (keyPart == QLatin1String("+")) {
        key = Qt::Key_Plus;
    } else if (!keyPart.isEmpty()) {
        const QKeySequence seq = QKeySequence::fromString(
            keyPart.size() == 1 ? keyPart.toUpper() : keyPart, QKeySequence::PortableText);
        if (seq.count() == 1 && seq[0].keyboardModifiers() == Qt::NoModifier)
            key = seq[0].key();
    }
    if (!key || key == Qt::Key_unknown)
        return {};
    if (!modifiers && implicitCommand)
        modifiers = Qt::ControlModifier;
    return {key, modifiers};
}

MenuItem* ItemOfAction(const QAction* action) {
    if (auto* a = dynamic_cast<const ItemAction*>(action))
        return a->item ? a->item->self : nullptr;
    if (action)
        if (auto* m = dynamic_cast<ItemMenu*>(action->menu<QMenu*>()))
            return m->item ? m->item->self : nullptr;
    return nullptr;
}

QMenu* ShownMenu(MenuItem& item) { return MenuItemAccess::Impl(item).menu; }

QAction* ShownAction(MenuItem& item) {
    MenuItemImpl& d = MenuItemAccess::Impl(item);
    return d.menu ? d.menu->menuAction() : d.action.data();
}

std::vector<QMenuBar*> MenuBarViews() {
    std::vector<QMenuBar*> out;
    for (const auto& view : Views())
        if (view)
            out.push_back(view);
    return out;
}

void MirrorStructureChanged(MenuItem& item) {
    MenuItem& root = RootOf(item);
    if (&root == ApplicationMenuBar().get()) {
        SyncBar();
        return;
    }
    if (MenuItemAccess::Impl(root).menu)
        ActionFor(root, true, nullptr);
}

void MirrorItemChanged(MenuItem& item) {
    MenuItemImpl& d = MenuItemAccess::Impl(item);
    if (d.menu || d.action)
        UpdateShown(d);
}

void MirrorMenuBarInstalled() { SyncBar(); }

Ref<MenuItem> RunPopUp(MenuItem& root, int x, int y, bool atPointer) {
    if (!WidgetsAvailable())
        return nullptr;
    const Ref<MenuItem> keep = root.weak_from_this().lock();
    RunPopUpPass(root);
    if (root.Count() == 0)
        return nullptr;
    ActionFor(root, true, nullptr);
    const QPointer<QMenu> menu = MenuItemAccess::Impl(root).menu;
    PopUpSession session{&root, nullptr};
    PopUpSession* outer = g_popUp;
    g_popUp = &session;
    // Also when a cooperative thread waiting here is killed: its menu goes with it.
    struct Restore {
        PopUpSession* outer;
        QPointer<QMenu> menu;
        ~Restore() {
            g_popUp = outer;
            if (menu && menu->isVisible())
                menu->hide();
        }
    } restore{outer, menu};
    menu->popup(atPointer ? QCursor::pos() : QPoint(x, y));
    RunLoop::RunUntil([&menu] { return menu.isNull() || !menu->isVisible(); });
    g_popUp = outer;
    if (!session.chosen)
        return nullptr;
    DispatchChoice(*session.chosen);
    return session.chosen;
}

void EnsureShortcutFilter() {
    static QPointer<ShortcutFilter> filter;
    if (filter || !WidgetsAvailable())
        return;
    filter = new ShortcutFilter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

QMenuBar* NewMenuBarView(QWidget* parent) {
    EnsureShortcutFilter();
    auto* view = new QMenuBar(parent);
    // A menu bar of its own on each window, also where the desktop offers a global one.
    view->setNativeMenuBar(false);
    Views().push_back(view);
    SyncBar();
    return view;
}

} // namespace rb::detail
