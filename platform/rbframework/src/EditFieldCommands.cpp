// The framework's edit commands on an EditField: paste as the field's own insertion,
// and the contextual menu, which offers the menu bar's commands and sends the chosen
// one the way the menu bar does: the handlers of the field and the controls holding
// it, its window's, the application's, then the framework's own command. It sends it
// to the field itself: the keyboard focus comes back to the field only some time
// after the menu is gone.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMimeData>

#include "ClipboardPrivate.h"
#include "EditFieldPrivate.h"
#include "QtConvert.h"
#include "rbframework/Application.h"
#include "rbframework/Locale.h"
#include "rbframework/MenuBar.h"
#include "rbframework/MenuItem.h"
#include "rbframework/Window.h"

namespace rb::detail {

namespace {

struct Command {
    const char* name; // nullptr: a separator
    const char* key;
    const char* english;
};

const Command kCommands[] = {
    {"EditUndo", "EditField.kUndo", "Undo"},
    {"EditRedo", "EditField.kRedo", "Redo"},
    {nullptr, nullptr, nullptr},
    {"EditCut", "EditField.kCut", "Cut"},
    {"EditCopy", "EditField.kCopy", "Copy"},
    {"EditPaste", "EditField.kPaste", "Paste"},
    {"EditClear", "EditField.kClear", "Delete"},
    {nullptr, nullptr, nullptr},
    {"EditSelectAll", "EditField.kSelectAll", "Select All"},
};

// Whether the framework's own command applies to the field (no menu bar to ask).
bool Applies(const EditField& field, std::string_view name) {
    const bool editable = !field.ReadOnly();
    const bool selection = field.SelLength() > 0;
    if (name == "EditCut" || name == "EditClear")
        return editable && selection;
    if (name == "EditCopy")
        return selection;
    if (name == "EditPaste")
        return editable && SystemClipboardHoldsText();
    if (name == "EditSelectAll")
        return !field.Text().empty();
    return false; // undo and redo belong to the holder
}

// The framework's own command on the field.
void PerformOwnCommand(EditField& field, std::string_view name) {
    const EditFieldState& s = EditFieldAccess::State(field);
    QClipboard* clipboard = QGuiApplication::clipboard();
    const bool editable = !field.ReadOnly();
    if ((name == "EditCut" || name == "EditCopy") && s.selLength > 0 && clipboard)
        clipboard->setText(ToQtLines(field.SelText()));
    if ((name == "EditCut" || name == "EditClear") && s.selLength > 0 && editable)
        EditFieldAccess::UserInsert(field, s.selStart, s.selLength, QString(), false,
                                    EditField::Change::Kind::Edit);
    if (name == "EditPaste" && editable && clipboard) {
        const QString text = clipboard->text();
        if (!text.isEmpty())
            EditFieldAccess::UserInsert(field, s.selStart, s.selLength, text, false,
                                        EditField::Change::Kind::Edit);
    }
    if (name == "EditSelectAll") {
        field.SetSelStart(0);
        field.SetSelLength(s.length);
    }
}

void SendCommand(EditField& field, const String& name) {
    for (RectControl* control = &field; control; control = control->Parent())
        if (control->MenuCommands().Invoke(name))
            return;
    if (Window* window = field.TrueWindow())
        if (window->MenuCommands().Invoke(name))
            return;
    if (Application* app = App())
        if (app->MenuCommands().Invoke(name))
            return;
    PerformOwnCommand(field, name);
}

// An entry of the contextual menu: its choice goes to the field.
class CommandItem : public MenuItem {
public:
    explicit CommandItem(const Ref<RectControl>& field) : field_(field) {}

protected:
    bool Event_Action() override {
        if (const Ref<RectControl> field = field_.lock())
            SendCommand(static_cast<EditField&>(*field), Name());
        return true;
    }

private:
    WeakRef<RectControl> field_;
};

} // namespace

void EditBridge::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    if (EditField* field = Field())
        Guarded("EditField.ContextMenu",
                [&] { EditFieldAccess::ShowContextMenu(*field, event->globalPos()); });
}

void EditBridge::insertFromMimeData(const QMimeData* source) {
    EditField* field = Field();
    if (!field || isReadOnly() || !source || !source->hasText())
        return;
    const EditFieldState& s = EditFieldAccess::State(*field);
    EditFieldAccess::UserInsert(*field, s.selStart, s.selLength, source->text(), false,
                                EditField::Change::Kind::Edit);
}

void EditFieldAccess::ShowContextMenu(EditField& field, QPoint global) {
    const Ref<RectControl> keep = field.weak_from_this().lock();
    // The menu bar's enabling pass for the field as it is now: its Undo and Redo texts,
    // and what the holder enables.
    EnableMenuItems();
    const Ref<MenuBar> bar = ApplicationMenuBar();
    const auto root = New<MenuItem>();
    for (const Command& command : kCommands) {
        const Ref<MenuItem> item = command.name ? New<CommandItem>(keep) : New<MenuItem>();
        if (!command.name) {
            item->SetText("-");
            root->Append(item);
            continue;
        }
        item->SetName(command.name);
        const Ref<MenuItem> shown = bar ? bar->FindItem(command.name) : nullptr;
        item->SetText(shown ? shown->Text() : LocalizedConstant(command.key, command.english));
        item->SetEnabled(shown ? shown->Enabled() : Applies(field, command.name));
        root->Append(item);
    }
    root->PopUp(global.x(), global.y());
}

} // namespace rb::detail
