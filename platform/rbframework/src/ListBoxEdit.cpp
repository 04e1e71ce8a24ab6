// Inline editing of a ListBox cell: a one-line EditField laid over the cell, on the
// list's rows area, closed by Return, Enter, Tab, Escape or the focus leaving it.
#include <algorithm>

#include <QApplication>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QTextDocument>

#include "ListBoxPrivate.h"
#include "QtConvert.h"
#include "WindowPrivate.h"
#include "rbframework/EditField.h"
#include "rbframework/Text.h"

namespace rb {

namespace detail {

namespace {
// The keys EditorEvent acts on when the list's CellKeyDown declines a key: the first three close
// the editor keeping its text, Escape closes it without.
const String kReturn = "\r";
const String kEnter = "\x03";
const String kTab = "\t";
const String kEscape = "\x1b";
// The editor starts a little before the cell's text.
constexpr int kEditorLead = 2;
// Set as the editor document's margin in EditCell; PlaceEditor reads it back through
// documentMargin() when working out the line height the editor needs.
constexpr int kEditorMargin = 2;
} // namespace

// Does nothing when the edited cell is gone, for example after rows were removed. The cell
// rectangle is moved into viewport coordinates because the editor is a child of the viewport.
void ListState::PlaceEditor() {
    if (!editor || !view || editRow < 0 || editRow >= Count() || editColumn >= ColumnCount())
        return;
    QWidget* widget = ControlWidget(*editor);
    if (!widget)
        return;
    const QRect cell = CellRect(editRow, editColumn).translated(-view->ViewportOrigin());
    // In column 0 the editor skips the indent, triangle and picture. For example, TextLeft 40
    // gives lead 38, and the width shrinks by 38, never below 0.
    const int lead = editColumn == 0 ? std::max(0, TextLeft(editRow) - kEditorLead) : 0;
    // At least one line of text high, centred on the row.
    int needed = cell.height();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        needed = QFontMetrics(plain->font()).lineSpacing() +
                 static_cast<int>(2 * plain->document()->documentMargin()) +
                 2 * plain->frameWidth();
    // For example, a cell 18 high and an editor needing 24 gives height 24 and a top 3 above the
    // cell, so the editor is centred on the row.
    const int height = std::max(cell.height(), needed);
    widget->setGeometry(cell.left() + lead, cell.top() - (height - cell.height()) / 2,
                        std::max(0, cell.width() - lead), height);
}

// `ending` stops re-entry: hiding the widget or moving focus sends a FocusOut that reaches EndEdit
// again through EditorEvent. Done clears the flag on every exit, exceptions included.
void ListState::EndEdit(bool commit) {
    if (!editor || ending)
        return;
    ending = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{ending};
    const Int32 row = editRow;
    const Int32 column = editColumn;
    const String text = editor->Text();
    // The state is cleared before any event is raised, so the events see no open editor:
    // ActiveCell is nil and EditedRow is -1.
    const Ref<EditField> closing = std::move(editor);
    editor = nullptr;
    editRow = -1;
    editColumn = -1;
    if (QWidget* widget = ControlWidget(*closing)) {
        // The filter is removed first so that the focus change and the hide below no longer reach
        // EditorEvent.
        widget->removeEventFilter(view);
        // The editor's keyboard focus goes back to the list, not down the focus chain.
        if (widget->hasFocus() && view)
            view->setFocus(Qt::OtherFocusReason);
        widget->hide();
    }
    // The rows may have changed during the edit, so the text is stored only where the cell still
    // exists. CellLostFocus is raised either way.
    const bool stillThere = row >= 0 && row < Count() && column < ColumnCount();
    if (commit && stillThere) {
        owner.SetCell(row, column, text);
        ListAccess::CellAction(owner, row, column);
    }
    ListAccess::CellLostFocus(owner, row, column);
}

// One timer is made and then reused. Arming again replaces the pending cell and restarts the
// single-shot wait. When the timer fires, it opens the editor only if none is open and the row
// still exists and is still selected.
void ListState::ArmPendingEdit(Int32 row, Int32 column) {
    if (!editTimer) {
        editTimer = std::make_unique<Timer>();
        editTimer->Action = [this](Timer&) {
            const Int32 r = pendingEditRow;
            const Int32 c = pendingEditColumn;
            pendingEditRow = -1;
            if (!editor && r >= 0 && r < Count() && c < ColumnCount() &&
                rows[static_cast<std::size_t>(r)].selected)
                owner.EditCell(r, c);
        };
    }
    pendingEditRow = row;
    pendingEditColumn = column;
    editTimer->SetPeriod(QApplication::doubleClickInterval());
    editTimer->SetMode(Timer::ModeSingle);
}

void ListState::CancelPendingEdit() {
    pendingEditRow = -1;
    if (editTimer)
        editTimer->SetMode(Timer::ModeOff);
}

// True means the key is consumed and the editor never sees it. The list's CellKeyDown gets the
// first say on every key.
bool EditorEvent(ListState& s, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        const String key = KeyString(*static_cast<QKeyEvent*>(event));
        if (key.empty())
            return false;
        bool consumed = false;
        Guarded("ListBox.CellKeyDown", [&] {
            if (ListAccess::CellKeyDown(s.owner, s.editRow, s.editColumn, key)) {
                consumed = true;
            } else if (key == kReturn || key == kEnter || key == kTab) {
                s.EndEdit(true);
                consumed = true;
            } else if (key == kEscape) {
                s.EndEdit(false);
                consumed = true;
            }
        });
        return consumed;
    }
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A menu or another window taking the keyboard for a while ends nothing.
        if (s.ending || reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return false;
        Guarded("ListBox.CellAction", [&] { s.EndEdit(true); });
        // The editor still receives the focus loss.
        return false;
    }
    default:
        return false;
    }
}

} // namespace detail

// Any pending click-to-edit is cancelled so that its timer opens no second editor. An open editor
// is committed first.
void ListBox::EditCell(Int32 row, Int32 column) {
    detail::ListState& s = *state_;
    s.CheckRow(row);
    s.CheckColumn(column);
    s.CancelPendingEdit();
    if (s.editor)
        s.EndEdit(true);
    if (!s.view || !TrueWindow() || !s.view->isVisible() || row >= s.Count())
        return;
    // The cell into view.
    const Int32 visible = std::max<Int32>(s.VisibleRows(), 1);
    // For example, with 10 visible rows and scrollPosition 20, row 35 scrolls to 26 so that it is
    // the last visible row, and row 15 scrolls to 15.
    if (row < s.scrollPosition || row >= s.scrollPosition + visible)
        SetScrollPosition(row < s.scrollPosition ? row : row - visible + 1);
    const QRect cell = s.CellRect(row, column);
    // For example, with scrollPositionX 100 and cell.left -30, the new position is 69, which puts
    // the cell's left at 1.
    if (cell.left() < 1 || cell.right() > s.RowsWidth())
        SetScrollPositionX(s.scrollPositionX + cell.left() - 1);

    auto editor = New<EditField>();
    editor->SetTextFont(TextFont());
    editor->SetTextSize(TextSize());
    editor->SetBold(Bold());
    editor->SetItalic(Italic());
    editor->SetText(Cell(row, column));
    // Screen readers know the field by the list's name; its text is the value.
    editor->SetAccessibleName(AccessibleName().empty() ? HelpTag() : AccessibleName());
    QWidget* widget = detail::ControlWidget(*editor);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        plain->document()->setDocumentMargin(detail::kEditorMargin);
    // The editor is parented to the viewport to match PlaceEditor's coordinates. The edit state is
    // set before PlaceEditor, which reads it. The view's filter then routes keys and focus to
    // EditorEvent.
    widget->setParent(s.view->viewport());
    s.editor = editor;
    s.editRow = row;
    s.editColumn = column;
    s.PlaceEditor();
    widget->installEventFilter(s.view);
    widget->show();
    widget->setFocus(Qt::OtherFocusReason);
    detail::ListAccess::CellGotFocus(*this, row, column);
}

// Nil when no editor is open; EditedRow and EditedColumn are -1 then.
Ref<EditField> ListBox::ActiveCell() const { return state_->editor; }

Int32 ListBox::EditedRow() const { return state_->editRow; }

Int32 ListBox::EditedColumn() const { return state_->editColumn; }

void ListBox::SetFocus() {
    // Moving focus to the list commits an open edit first.
    if (state_->editor)
        state_->EndEdit(true);
    RectControl::SetFocus();
}

} // namespace rb
