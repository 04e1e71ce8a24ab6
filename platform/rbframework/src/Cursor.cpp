#include "rbframework/Cursor.h"

#include <QApplication>

#include "CursorQt.h"

namespace rb {

namespace Cursors {

namespace {
Ref<MouseCursor> Standard(MouseCursor::Shape shape) {
    // One object per shape for the life of the program (never destroyed, so a cursor
    // held by a window outlives no static).
    static auto* cursors = new Ref<MouseCursor>[7];
    Ref<MouseCursor>& slot = cursors[static_cast<int>(shape)];
    if (!slot)
        slot = New<MouseCursor>(shape);
    return slot;
}
} // namespace

Ref<MouseCursor> StandardPointer() { return Standard(MouseCursor::Shape::Arrow); }
Ref<MouseCursor> FingerPointer() { return Standard(MouseCursor::Shape::PointingHand); }
Ref<MouseCursor> IBeam() { return Standard(MouseCursor::Shape::IBeam); }
Ref<MouseCursor> Wait() { return Standard(MouseCursor::Shape::Wait); }
Ref<MouseCursor> SplitterNorthSouth() { return Standard(MouseCursor::Shape::SplitterNorthSouth); }
Ref<MouseCursor> SplitterEastWest() { return Standard(MouseCursor::Shape::SplitterEastWest); }
Ref<MouseCursor> Cross() { return Standard(MouseCursor::Shape::Cross); }

} // namespace Cursors

namespace {
Ref<MouseCursor>& AppCursor() {
    static auto* cursor = new Ref<MouseCursor>();
    return *cursor;
}
} // namespace

void SetAppMouseCursor(const Ref<MouseCursor>& cursor) {
    Ref<MouseCursor>& current = AppCursor();
    const bool widgets = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    // Qt keeps a stack of override cursors; the application's cursor is at most one
    // entry of it, replaced in place.
    if (widgets) {
        if (current && cursor)
            QApplication::changeOverrideCursor(detail::ToQCursor(cursor.get()));
        else if (cursor)
            QApplication::setOverrideCursor(detail::ToQCursor(cursor.get()));
        else if (current)
            QApplication::restoreOverrideCursor();
    }
    current = cursor;
}

Ref<MouseCursor> AppMouseCursor() { return AppCursor(); }

namespace detail {

Qt::CursorShape ToQtCursorShape(MouseCursor::Shape shape) {
    switch (shape) {
    case MouseCursor::Shape::Arrow:
        return Qt::ArrowCursor;
    case MouseCursor::Shape::PointingHand:
        return Qt::PointingHandCursor;
    case MouseCursor::Shape::IBeam:
        return Qt::IBeamCursor;
    case MouseCursor::Shape::Wait:
        return Qt::WaitCursor;
    case MouseCursor::Shape::SplitterNorthSouth:
        return Qt::SplitVCursor;
    case MouseCursor::Shape::SplitterEastWest:
        return Qt::SplitHCursor;
    case MouseCursor::Shape::Cross:
        return Qt::CrossCursor;
    }
    return Qt::ArrowCursor;
}

QCursor ToQCursor(const MouseCursor* cursor) {
    return QCursor(cursor ? ToQtCursorShape(cursor->CursorShape()) : Qt::ArrowCursor);
}

} // namespace detail

} // namespace rb
