#pragma once
// An edit field's text as accessibility reads it.
#include <QAccessibleInterface>

class QPlainTextEdit;

namespace rb::detail {

// Qt's interface of an edit field's text widget (`qt`, which the result owns from then
// on), with the places of its characters mended: Qt's plain-text interface puts each
// paragraph where the first one is drawn, and takes the vertical scroll bar's line count
// for pixels.
QAccessibleInterface* AccessibleFieldText(QPlainTextEdit* edit, QAccessibleInterface* qt);

} // namespace rb::detail
