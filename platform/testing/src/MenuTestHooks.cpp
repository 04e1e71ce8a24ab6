#include "rbframework/MenuTestHooks.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QVBoxLayout>

#include "MenuPrivate.h"
#include "WindowPrivate.h"
#include "rbframework/RunLoop.h"
#include "rbframework/Text.h"

namespace rb::MenuTest {

namespace {

struct Host {
    QPointer<QWidget> window;
    QPointer<QMenuBar> bar;
    QPointer<QLineEdit> field;
};
Host& TheHost() {
    static auto* host = new Host();
    return *host;
}

bool Widgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

QMenu* InnermostPopUp() {
    return Widgets() ? qobject_cast<QMenu*>(QApplication::activePopupWidget()) : nullptr;
}

String EntryName(QAction* action) {
    if (MenuItem* item = detail::ItemOfAction(action))
        return item->Name().empty() ? item->Text() : item->Name();
    return action->isSeparator() ? "-" : action->text().toStdString();
}

std::vector<String> Entries(const QMenu* menu) {
    std::vector<String> out;
    if (menu)
        for (QAction* action : menu->actions())
            out.push_back(EntryName(action));
    return out;
}

void SendKey(QObject* target, int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(target, &release);
}

// Delivers what the window system has announced and Qt has not handled yet: the
// offscreen platform hands Qt a window's activation (that of a pop-up menu too) only at
// the next pass of the run loop, and that pass might come from anywhere later (a wait,
// a yield that falls on a new tick), which would make what a menu shows depend on
// timing. Each hook settles these before it acts and once it is done.
void Settle() {
    if (!RunLoop::InCooperativeThread())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

Ref<MenuItem> BarItem(const String& name) {
    const Ref<MenuBar> bar = ApplicationMenuBar();
    return bar ? bar->FindItem(name) : nullptr;
}

} // namespace

bool ShowHostWindow() {
    if (!Widgets())
        return false;
    detail::EnsureShortcutFilter();
    Host& host = TheHost();
    if (!host.window) {
        host.window = new QWidget();
        host.window->setWindowTitle(QStringLiteral("Menu test"));
        auto* layout = new QVBoxLayout(host.window);
        host.bar = detail::NewMenuBarView(host.window);
        layout->setMenuBar(host.bar);
        host.field = new QLineEdit(host.window);
        layout->addWidget(host.field);
        host.window->resize(400, 200);
    }
    host.window->show();
    host.window->raise();
    host.window->activateWindow();
    host.field->setFocus();
    RunLoop::RunUntil([&host] { return host.window->isActiveWindow(); }, 2000);
    host.field->setFocus();
    return host.window->isActiveWindow();
}

void CloseHostWindow() {
    Host& host = TheHost();
    if (host.window)
        delete host.window.data();
}

String FieldText() {
    Host& host = TheHost();
    return host.field ? host.field->text().toStdString() : String();
}

void SetFieldText(const String& text) {
    if (Host& host = TheHost(); host.field)
        host.field->setText(QString::fromStdString(text));
}

void SelectInField(Int32 start, Int32 length) {
    if (Host& host = TheHost(); host.field) {
        // Characters are code points here; Qt counts UTF-16 units.
        const QString text = host.field->text();
        const auto units = [&text](Int32 chars) {
            int i = 0;
            for (Int32 c = 0; c < chars && i < text.size(); ++c)
                i += (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
            return i;
        };
        const int from = units(start);
        host.field->setSelection(from, units(start + length) - from);
    }
}

String FieldSelectedText() {
    Host& host = TheHost();
    return host.field ? host.field->selectedText().toStdString() : String();
}

bool WindowHasMenuBar(Window& window) {
    auto* view = qobject_cast<QMenuBar*>(detail::WindowMenuBar(window));
    return view && view->isVisible() && !view->actions().isEmpty();
}

namespace {
// Opens the application bar's menu `menuName` as shown on `shown`, as a click on its
// title does.
bool OpenMenuOn(QMenuBar* shown, const String& menuName) {
    const Ref<MenuBar> bar = ApplicationMenuBar();
    if (!bar || !shown)
        return false;
    const Ref<MenuItem> menu = bar->Child(menuName);
    QAction* title = menu ? detail::ShownAction(*menu) : nullptr;
    if (!title || !shown->actions().contains(title))
        return false;
    // A click on a menu title activates the window first (a palette may have the
    // keyboard), unless a modal window holds it: the enabling pass then sees the window
    // whose menu opens, as on a desktop.
    Settle();
    QWidget* window = shown->window();
    QWidget* modal = QApplication::activeModalWidget();
    if (!window->isActiveWindow() && (!modal || modal == window)) {
        window->activateWindow();
        RunLoop::RunUntil([window] { return window->isActiveWindow(); }, 2000);
    }
    shown->setActiveAction(title);
    RunLoop::RunUntil(
        [menu] { return detail::ShownMenu(*menu) && detail::ShownMenu(*menu)->isVisible(); }, 2000);
    // The offscreen platform activates the pop-up as it shows; delivered while the menu is
    // open, Qt passes over it, and the window keeps the activation as a desktop's does.
    Settle();
    return detail::ShownMenu(*menu)->isVisible();
}
} // namespace

bool OpenMenu(const String& menuName) { return OpenMenuOn(TheHost().bar, menuName); }

bool OpenWindowMenu(Window& window, const String& menuName) {
    return OpenMenuOn(qobject_cast<QMenuBar*>(detail::WindowMenuBar(window)), menuName);
}

bool MenuOpen() { return InnermostPopUp() != nullptr; }

std::vector<String> OpenMenuEntries() { return Entries(InnermostPopUp()); }

bool ChooseInOpenMenu(const String& entry) {
    QMenu* menu = InnermostPopUp();
    if (!menu)
        return false;
    QAction* found = nullptr;
    for (QAction* action : menu->actions()) {
        MenuItem* item = detail::ItemOfAction(action);
        if (item &&
            (TextEquals(item->Name(), entry) || (item->Name().empty() && item->Text() == entry))) {
            found = action;
            break;
        }
    }
    if (!found)
        return false;
    menu->setActiveAction(found);
    SendKey(menu, Qt::Key_Return, Qt::NoModifier);
    Settle();
    return true;
}

bool DismissOpenMenu() {
    bool any = false;
    for (int i = 0; i < 8; ++i) {
        QMenu* menu = InnermostPopUp();
        if (!menu)
            break;
        any = true;
        SendKey(menu, Qt::Key_Escape, Qt::NoModifier);
        RunLoop::RunUntil([menu] { return !menu->isVisible(); }, 1000);
    }
    Settle();
    return any;
}

std::vector<String> ShownEntries(const String& menuName) {
    const Ref<MenuBar> bar = ApplicationMenuBar();
    const Ref<MenuItem> menu = bar ? bar->Child(menuName) : nullptr;
    return menu ? Entries(detail::ShownMenu(*menu)) : std::vector<String>{};
}

bool ShownEnabled(const String& itemName) {
    const Ref<MenuItem> item = BarItem(itemName);
    QAction* action = item ? detail::ShownAction(*item) : nullptr;
    return action && action->isEnabled();
}

String ShownText(const String& itemName) {
    const Ref<MenuItem> item = BarItem(itemName);
    QAction* action = item ? detail::ShownAction(*item) : nullptr;
    return action ? action->text().toStdString() : String();
}

String ShownShortcut(const String& itemName) {
    const Ref<MenuItem> item = BarItem(itemName);
    QAction* action = item ? detail::ShownAction(*item) : nullptr;
    if (!action)
        return {};
    const QString text = action->text();
    const auto tab = text.indexOf(QLatin1Char('\t'));
    return tab < 0 ? String() : text.mid(tab + 1).toStdString();
}

bool TypeKeys(const String& keys) {
    if (!Widgets())
        return false;
    detail::EnsureShortcutFilter();
    const detail::ParsedShortcut parsed = detail::ParseShortcut(keys, false);
    if (!parsed.key)
        return false;
    Settle(); // the keys go where the keyboard is once the window system has said so
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (!target)
        return false;
    const auto modifiers = Qt::KeyboardModifiers(parsed.modifiers);
    QString text;
    // What the key types when no command modifier is held.
    if (!(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
        parsed.key >= 0x20 && parsed.key < 0x7F) {
        text = QChar(parsed.key);
        if (!(modifiers & Qt::ShiftModifier))
            text = text.toLower();
    }
    SendKey(target, parsed.key, modifiers, text);
    return true;
}

} // namespace rb::MenuTest
