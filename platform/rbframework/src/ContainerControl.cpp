/*
 * A control that holds other controls and draws only what its Paint handler draws. Its bridge
 * widget paints by wrapping a QPainter in a Graphics with the window's background, then raising
 * Paint. ControlImpl's size and move callbacks are routed to Resizing, Resized and Moved. The
 * minimum and maximum sizes are stored and returned here, and nothing in this file applies them.
 */
#include "rbframework/ContainerControl.h"

#include <QPainter>

#include "ControlImpl.h"
#include "GraphicsPrivate.h"
#include "rbframework/Graphics.h"

namespace rb {

namespace detail {

namespace {

class ContainerBridge final : public ControlBridge<QWidget> {
public:
    ContainerBridge() { accessibleRole = QAccessible::Pane; }

protected:
    void paintEvent(QPaintEvent*) override {
        // The control's destruction clears impl while the widget still awaits deleteLater, so a
        // late paint draws nothing.
        if (!impl)
            return;
        QPainter painter(this);
        PainterGraphics g(painter, width(), height(), BackgroundOf(impl->window, this));
        auto& container = static_cast<ContainerControl&>(impl->owner);
        // Guarded reports any exception from the handler under this name, so it does not cross
        // Qt's event delivery.
        Guarded("ContainerControl.Paint", [&] { ControlAccess::Paint(container, *g.get()); });
    }
};

} // namespace

void ControlAccess::Paint(ContainerControl& c, Graphics& g) { c.Event_Paint(g); }
void ControlAccess::Resizing(ContainerControl& c) { c.Event_Resizing(); }
void ControlAccess::Resized(ContainerControl& c) { c.Event_Resized(); }
void ControlAccess::Moved(ContainerControl& c) { c.Event_Moved(); }

} // namespace detail

ContainerControl::ContainerControl() {
    detail::ControlImpl& impl = detail::ControlAccess::Impl(*this);
    impl.Attach(new detail::ContainerBridge);
    // live is true when ApplyLocks resizes the control as its container changes and false when a
    // size setter is used. Resizing runs only in the live case; Resized runs on every change.
    impl.onSizeChanged = [this](bool live) {
        if (live)
            Event_Resizing();
        Event_Resized();
    };
    impl.onMoved = [this] { Event_Moved(); };
}

ContainerControl::~ContainerControl() = default;

Int32 ContainerControl::MinWidth() const { return minWidth_; }
Int32 ContainerControl::MinHeight() const { return minHeight_; }
Int32 ContainerControl::MaxWidth() const { return maxWidth_; }
Int32 ContainerControl::MaxHeight() const { return maxHeight_; }
void ContainerControl::SetMinWidth(Int32 width) { minWidth_ = width; }
void ContainerControl::SetMinHeight(Int32 height) { minHeight_ = height; }
void ContainerControl::SetMaxWidth(Int32 width) { maxWidth_ = width; }
void ContainerControl::SetMaxHeight(Int32 height) { maxHeight_ = height; }

// Each Event_ method raises its handler only when one is set, so an unset handler is a no-op.
void ContainerControl::Event_Paint(Graphics& g) {
    if (Paint)
        Paint(g);
}
void ContainerControl::Event_Resizing() {
    if (Resizing)
        Resizing();
}
void ContainerControl::Event_Resized() {
    if (Resized)
        Resized();
}
void ContainerControl::Event_Moved() {
    if (Moved)
        Moved();
}

} // namespace rb
