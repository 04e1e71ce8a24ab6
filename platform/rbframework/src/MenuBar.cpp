/*
 * Installs the application's single menu bar and decides which of its items are enabled and what
 * choosing one does. A pass resets every item, enables the built-in edit commands that fit the
 * focused Qt text widget, runs each item's own enable handler and then the menu targets' handlers,
 * so later steps can enable further items. Choosing an item first runs a pass. It then tries, in
 * order, the item's action, the targets' handlers by item name, the built-in edit commands and
 * finally the Quit role.
 */
#include "rbframework/MenuBar.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "ClipboardPrivate.h"
#include "MenuPrivate.h"
#include "rbframework/Application.h"
#include "rbframework/Text.h"

namespace rb {

using detail::MenuItemAccess;

MenuBar::MenuBar() = default;
MenuBar::~MenuBar() = default;

namespace {

// Never destroyed: the bar's Qt form must not be torn down after Qt's own statics.
Ref<MenuBar>& InstalledBar() {
    static auto* bar = new Ref<MenuBar>();
    return *bar;
}

MenuTargetProvider& Provider() {
    static MenuTargetProvider provider;
    return provider;
}

std::vector<MenuTarget> Targets() {
    const MenuTargetProvider provider = Provider(); // a copy: a target may install another
    // With no provider installed, the framework's own list of targets is used.
    return provider ? provider() : detail::FrameworkMenuTargets();
}

// --- The framework's own edit commands ---------------------------------------------------

enum class EditCommand { None, Cut, Copy, Paste, Clear, SelectAll, Undo, Redo };

// Does a linear scan of the fixed command names; any other name, empty included, yields None.
EditCommand EditCommandNamed(const String& name) {
    static const std::pair<const char*, EditCommand> names[] = {
        {"EditCut", EditCommand::Cut},
        {"EditCopy", EditCommand::Copy},
        {"EditPaste", EditCommand::Paste},
        {"EditClear", EditCommand::Clear},
        {"EditSelectAll", EditCommand::SelectAll},
        {"EditUndo", EditCommand::Undo},
        {"EditRedo", EditCommand::Redo},
    };
    for (const auto& [n, command] : names)
        if (TextEquals(name, n))
            return command;
    return EditCommand::None;
}

// What a focused text field offers, read through whichever Qt text widget it is.
struct TextTarget {
    QLineEdit* line = nullptr;
    QTextEdit* rich = nullptr;
    QPlainTextEdit* plain = nullptr;

    explicit operator bool() const { return line || rich || plain; }

    // Each accessor dereferences plain when neither line nor rich is set, so callers test operator
    // bool first.
    bool ReadOnly() const {
        return line ? line->isReadOnly() : rich ? rich->isReadOnly() : plain->isReadOnly();
    }
    bool HasSelection() const {
        return line   ? line->hasSelectedText()
               : rich ? rich->textCursor().hasSelection()
                      : plain->textCursor().hasSelection();
    }
    bool HasText() const {
        return line   ? !line->text().isEmpty()
               : rich ? !rich->document()->isEmpty()
                      : !plain->document()->isEmpty();
    }
    bool CanUndo() const {
        return line   ? line->isUndoAvailable()
               : rich ? rich->document()->isUndoAvailable()
                      : plain->document()->isUndoAvailable();
    }
    bool CanRedo() const {
        return line   ? line->isRedoAvailable()
               : rich ? rich->document()->isRedoAvailable()
                      : plain->document()->isRedoAvailable();
    }
    // A password field gives nothing to the clipboard.
    bool Secret() const { return line && line->echoMode() != QLineEdit::Normal; }
};

TextTarget FocusedText() {
    TextTarget t;
    // Without a QApplication there are no widgets, so the empty target turns off all edit-command
    // handling.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return t;
    QWidget* w = QApplication::focusWidget();
    // For a combo box, the text field is its line edit; a non-editable combo has none, so nothing
    // matches.
    if (auto* combo = qobject_cast<QComboBox*>(w))
        w = combo->lineEdit();
    // These three widget classes do not derive from one another, so at most one cast succeeds.
    t.line = qobject_cast<QLineEdit*>(w);
    t.rich = qobject_cast<QTextEdit*>(w);
    t.plain = qobject_cast<QPlainTextEdit*>(w);
    return t;
}

// Copy and Cut never act on password fields; every command that changes text also needs a writable
// field.
bool EditCommandApplies(EditCommand command, const TextTarget& t) {
    switch (command) {
    case EditCommand::Copy:
        return t.HasSelection() && !t.Secret();
    case EditCommand::Cut:
        return t.HasSelection() && !t.Secret() && !t.ReadOnly();
    case EditCommand::Clear:
        return t.HasSelection() && !t.ReadOnly();
    case EditCommand::Paste:
        return !t.ReadOnly() && detail::SystemClipboardHoldsText();
    case EditCommand::SelectAll:
        return t.HasText();
    case EditCommand::Undo:
        return !t.ReadOnly() && t.CanUndo();
    case EditCommand::Redo:
        return !t.ReadOnly() && t.CanRedo();
    case EditCommand::None:
        break;
    }
    return false;
}

bool PerformEditCommand(const String& name) {
    const EditCommand command = EditCommandNamed(name);
    if (command == EditCommand::None)
        return false;
    const TextTarget t = FocusedText();
    if (!t || !EditCommandApplies(command, t))
        return false;
    // This is a generic lambda, built once for each widget type, because the three classes share
    // these method names but no common base class.
    auto act = [&](auto* w) {
        switch (command) {
        case EditCommand::Cut:
            w->cut();
            break;
        case EditCommand::Copy:
            w->copy();
            break;
        case EditCommand::Paste:
            w->paste();
            break;
        case EditCommand::SelectAll:
            w->selectAll();
            break;
        case EditCommand::Undo:
            w->undo();
            break;
        case EditCommand::Redo:
            w->redo();
            break;
        case EditCommand::Clear:
        case EditCommand::None:
            break;
        }
    };
    // Clear has no common method: a line edit uses del(), and the other two remove the selection
    // through their text cursor.
    if (command == EditCommand::Clear) {
        if (t.line)
            t.line->del(); // with a selection: deletes the selection
        else if (t.rich)
            t.rich->textCursor().removeSelectedText();
        else
            t.plain->textCursor().removeSelectedText();
    } else if (t.line) {
        act(t.line);
    } else if (t.rich) {
        act(t.rich);
    } else {
        act(t.plain);
    }
    return true;
}

// Only enables items and never disables them; the pass has already reset every item before this
// runs.
void EnableEditCommands(MenuBar& bar) {
    const TextTarget t = FocusedText();
    if (!t)
        return;
    for (const auto& item : detail::Descendants(bar)) {
        const EditCommand command = EditCommandNamed(item->Name());
        if (command != EditCommand::None && EditCommandApplies(command, t))
            item->Enable();
    }
}

// Set while a pass runs, so a handler that triggers another pass returns at once instead of
// recursing.
bool g_passRunning = false;

} // namespace

void SetApplicationMenuBar(const Ref<MenuBar>& bar) {
    // Installing the same bar again does nothing, so the mirroring and the shortcut filter are not
    // redone.
    if (InstalledBar() == bar)
        return;
    InstalledBar() = bar;
    detail::MirrorMenuBarInstalled();
    detail::EnsureShortcutFilter();
}

Ref<MenuBar> ApplicationMenuBar() { return InstalledBar(); }

void EnableMenuItems() { detail::RunMenuBarPass(); }

bool ChooseMenuItem(const Ref<MenuItem>& item) {
    if (!item)
        return false;
    // Refreshes enabled states first, so the checks below see the current focus and handlers
    // rather than stale flags.
    detail::RunMenuBarPass();
    if (!item->Enabled() || !detail::EnabledInTree(*item))
        return false;
    return detail::DispatchChoice(*item);
}

MenuTargetProvider InstallMenuTargetProvider(MenuTargetProvider provider) {
    // The previous provider is handed back so the caller can reinstall it later.
    std::swap(Provider(), provider);
    return provider;
}

namespace detail {

void RunMenuBarPass() {
    const Ref<MenuBar> bar = InstalledBar();
    if (!bar || g_passRunning)
        return;
    g_passRunning = true;
    // The guard clears the flag on every exit, including an exception thrown by a handler.
    struct Done {
        ~Done() { g_passRunning = false; }
    } done;
    // Every item starts the pass disabled unless it enables itself automatically.
    const std::vector<Ref<MenuItem>> items = Descendants(*bar);
    // Quit stays enabled even without auto-enable, so the application can always be quit from the
    // menu.
    for (const auto& item : items)
        item->SetEnabled(item->AutoEnable() || item->ItemRole() == MenuItem::Role::Quit);
    EnableEditCommands(*bar);
    for (const auto& item : items)
        MenuItemAccess::EnableMenu(*item);
    // Targets run last and may enable items that earlier steps left disabled.
    for (const MenuTarget& target : Targets())
        if (target.enableMenuItems)
            target.enableMenuItems();
}

// A pop-up pass skips the reset and the edit commands; it runs only each item's own enable
// handler.
void RunPopUpPass(MenuItem& root) {
    for (const auto& item : Descendants(root))
        MenuItemAccess::EnableMenu(*item);
}

bool DispatchChoice(MenuItem& item) {
    // Holds a strong reference, when one exists, so the item stays alive while its action runs
    // even if that action drops every other reference.
    const Ref<MenuItem> keep = std::const_pointer_cast<MenuItem>(item.weak_from_this().lock());
    if (MenuItemAccess::Action(item))
        return true;
    const String name = item.Name();
    if (!name.empty()) {
        for (const MenuTarget& target : Targets())
            if (target.handle && target.handle(name))
                return true;
        if (PerformEditCommand(name))
            return true;
    }
    // Quit is only a fallback, used when nothing above handled the choice and an application
    // object exists.
    if (item.ItemRole() == MenuItem::Role::Quit) {
        if (Application* app = App()) {
            app->Quit();
            return true;
        }
    }
    return false;
}

} // namespace detail

} // namespace rb
