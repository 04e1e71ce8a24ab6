/*
 * Mouse events that reach a widget inside a control's bridge are offered to the control first.
 * Each event is copied into the bridge's coordinates and handed to the control's Press, Move or
 * Release. After a press or release, the caller's `captured` flag is set from the control's
 * `capturing` state. While it is set, drags and the release go to the control alone; hover moves
 * reach both the control and the child.
 */
#include "ChildMouse.h"

#include "ControlImpl.h"

namespace rb::detail {

std::unique_ptr<QMouseEvent> MouseEventIn(const QMouseEvent& event, const QWidget* from,
                                          const QWidget* to) {
    // Between two different widgets, mapTo works in whole pixels, so the fraction is dropped: a
    // child at (10, 20) in the bridge turns (3.5, 4) into (13, 24).
    const QPointF at =
        from == to ? event.position() : QPointF(from->mapTo(to, event.position().toPoint()));
    auto moved = std::make_unique<QMouseEvent>(
        event.type(), at, event.scenePosition(), event.globalPosition(), event.button(),
        event.buttons(), event.modifiers(), event.pointingDevice());
    // The copy keeps the accepted state the child's event already had, so Press and Release start
    // from the same state.
    moved->setAccepted(event.isAccepted());
    return moved;
}

bool RouteChildMouse(ControlImpl& impl, QWidget* bridge, QWidget* child, QEvent* event,
                     bool& captured) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto mouse = MouseEventIn(*static_cast<QMouseEvent*>(event), child, bridge);
        // When Press reports false, the original event is left untouched and goes on to the child.
        if (!impl.Press(mouse.get()))
            return false; // declined: the child's own handling
        // Set from the control's capturing state, so `captured` is true only when MouseDown took
        // the press.
        captured = impl.capturing;
        return true;
    }
    case QEvent::MouseMove: {
        auto* original = static_cast<QMouseEvent*>(event);
        const auto mouse = MouseEventIn(*original, child, bridge);
        if (captured) {
            impl.Move(mouse.get());
            return true;
        }
        // A move with no button held is hover. A drag nobody captured belongs to the child alone.
        if (original->buttons() == Qt::NoButton)
            impl.Move(mouse.get()); // hover: the control's MouseMove, the child's too
        return false;
    }
    case QEvent::MouseButtonRelease: {
        if (!captured)
            return false;
        const auto mouse = MouseEventIn(*static_cast<QMouseEvent*>(event), child, bridge);
        impl.Release(mouse.get());
        // Release clears capturing only for the captured button, so another button's release
        // leaves `captured` set.
        captured = impl.capturing;
        return true;
    }
    default:
        return false;
    }
}

} // namespace rb::detail
