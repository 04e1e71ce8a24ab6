// Drag and drop of an EditField's text. A drag inside the field is the field's own
// (press, moves, release, with Qt's drop caret shown where the text would go): Qt's
// drag would run its own event loop and remove the moved text in a second edit, so Qt
// never starts one (EditBridge::mousePressEvent). Only a drag that leaves the field
// becomes a platform drag, offering a copy of the text.
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>

#include "EditFieldPrivate.h"
#include "QtConvert.h"
#include "RunLoopDepth.h"

namespace rb::detail {

bool EditBridge::StartsDrag(QMouseEvent* event) {
    EditField* field = Field();
    if (!field || event->button() != Qt::LeftButton || (event->modifiers() & Qt::ShiftModifier))
        return false;
    EditFieldState& s = EditFieldAccess::State(*field);
    if (s.selLength == 0)
        return false;
    const QPoint point = ViewportPoint(event->position());
    // On a selected character, its first one included (EditField::CharPosAtXY); a point
    // on no character is on none of them.
    const int position = CharacterAt(point);
    const Int32 at = position < 0 ? -1 : s.CharAt(position);
    if (at < s.selStart || at >= s.selStart + s.selLength)
        return false;
    dragPending_ = true;
    dragging_ = false;
    pressPoint_ = point;
    event->accept();
    return true;
}

void EditBridge::DragInside(QPoint viewportPoint) {
    if (!isReadOnly())
        ShowDropCaret(viewportPoint);
}

void EditBridge::EndDragInside(QMouseEvent* event) {
    const QPoint point = ViewportPoint(event->position());
    ShowDropCaret(QPoint(-1, -1));
    const bool wasDragging = dragging_;
    dragPending_ = false;
    dragging_ = false;
    EditField* field = Field();
    if (!field)
        return;
    if (!wasDragging) {
        // A click inside the selection: the insertion point goes there.
        setTextCursor(cursorForPosition(pressPoint_));
        return;
    }
    if (isReadOnly() || !viewport()->rect().contains(point))
        return;
    const Int32 to = EditFieldAccess::State(*field).CharAt(PositionAt(point));
    EditFieldAccess::MoveSelection(*field, to, event->modifiers() & Qt::ControlModifier);
}

void EditBridge::ShowDropCaret(QPoint viewportPoint) {
    const bool show = viewportPoint.x() >= 0 && viewportPoint.y() >= 0;
    QMimeData data;
    data.setText(QStringLiteral(" "));
    if (show) {
        if (!dropCaretShown_) {
            QDragEnterEvent enter(viewportPoint, Qt::CopyAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            QPlainTextEdit::dragEnterEvent(&enter);
        }
        QDragMoveEvent move(viewportPoint, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QPlainTextEdit::dragMoveEvent(&move);
        dropCaretShown_ = true;
    } else if (dropCaretShown_) {
        QDragLeaveEvent leave;
        QPlainTextEdit::dragLeaveEvent(&leave);
        dropCaretShown_ = false;
    }
}

void EditBridge::DragOut() {
    ShowDropCaret(QPoint(-1, -1));
    dragPending_ = false;
    dragging_ = false;
    EditField* field = Field();
    if (!field)
        return;
    auto* data = new QMimeData;
    data->setText(ToQtLines(field->SelText()));
    // Qt deletes the drag when it ends; its exec runs the platform's own loop. A copy
    // only: the field's text never changes behind its back when the drop lands
    // elsewhere. Landing back in the field, dropEvent moves it.
    const QPointer<EditBridge> self(this);
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    {
        const detail::NestedTurn turn; // a quit asked meanwhile waits for the drop
        drag->exec(Qt::CopyAction, Qt::CopyAction);
    }
    if (self)
        self->ShowDropCaret(QPoint(-1, -1));
}

bool EditBridge::canInsertFromMimeData(const QMimeData* source) const {
    return source && source->hasText();
}

void EditBridge::dragEnterEvent(QDragEnterEvent* event) {
    if (!impl || isReadOnly() || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    QPlainTextEdit::dragEnterEvent(event);
}

void EditBridge::dragMoveEvent(QDragMoveEvent* event) {
    if (!impl || isReadOnly() || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    QPlainTextEdit::dragMoveEvent(event);
}

void EditBridge::dragLeaveEvent(QDragLeaveEvent* event) { QPlainTextEdit::dragLeaveEvent(event); }

void EditBridge::dropEvent(QDropEvent* event) {
    EditField* field = Field();
    if (!field || isReadOnly() || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    QDragLeaveEvent leave; // hides Qt's drop caret
    QPlainTextEdit::dragLeaveEvent(&leave);
    const QPoint point = ViewportPoint(event->position());
    const Ref<RectControl> keep = field->weak_from_this().lock();
    const Int32 to = EditFieldAccess::State(*field).CharAt(PositionAt(point));
    if (event->source() == this) {
        // The field's own drag came back: a move, or a copy with Command held.
        event->setDropAction(Qt::CopyAction);
        event->accept();
        EditFieldAccess::MoveSelection(*field, to, event->modifiers() & Qt::ControlModifier);
        return;
    }
    event->acceptProposedAction();
    EditFieldAccess::UserInsert(*field, to, 0, event->mimeData()->text(), true,
                                EditField::Change::Kind::Drop);
}

} // namespace rb::detail
