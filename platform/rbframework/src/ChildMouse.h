#pragma once
// Inside the framework only: presses on a widget inside a control's bridge (a list's
// heading, a combo box's text field) reach the control's MouseDown first, in the
// control's coordinates, as presses on the bridge itself do (Control.h).
#include <memory>

#include <QMouseEvent>
#include <QWidget>

namespace rb::detail {

class ControlImpl;

// A copy of `event`, which `from` received, at the same point in `to`'s coordinates.
std::unique_ptr<QMouseEvent> MouseEventIn(const QMouseEvent& event, const QWidget* from,
                                          const QWidget* to);

// For an event filter on `child`, a widget inside `bridge`: offers a mouse event to the
// control first; true when the control took it (the child must not see it). `captured`
// is the filter's own: whether the control holds the press that began on the child.
bool RouteChildMouse(ControlImpl& impl, QWidget* bridge, QWidget* child, QEvent* event,
                     bool& captured);

} // namespace rb::detail
