#pragma once
// The Qt shape of a framework cursor, for the window layer (Window and control cursors).
#include <QCursor>

#include "rbframework/Cursor.h"

namespace rb::detail {

Qt::CursorShape ToQtCursorShape(MouseCursor::Shape shape);
// The arrow for nullptr.
QCursor ToQCursor(const MouseCursor* cursor);

} // namespace rb::detail
