/*
 * Provides a drawable control over a plain Qt widget. Painting draws the backdrop picture first
 * and then raises the Paint event with a Graphics over the widget's painter. Double-clicks are
 * passed on as DoubleClick events in widget coordinates. The remaining setters shape focus, Tab
 * handling and what assistive tools announce: a role, a caption, and the drawn text areas stored
 * on the bridge link.
 */
#include "rbframework/Canvas.h"

#include <QPainter>

#include "ControlImpl.h"
#include "GraphicsPrivate.h"
#include "QtConvert.h"
#include "WindowPrivate.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"

namespace rb {

namespace detail {

namespace {

class CanvasBridge final : public ControlBridge<QWidget> {
public:
    CanvasBridge() { accessibleRole = QAccessible::Graphic; }

protected:
    void paintEvent(QPaintEvent*) override {
        // A widget whose control is gone paints nothing.
        if (!impl)
            return;
        auto& canvas = static_cast<Canvas&>(impl->owner);
        QPainter painter(this);
        // The backdrop is drawn at the top-left at full size before Paint, so the handler draws
        // over it.
        if (const Ref<Picture> backdrop = canvas.Backdrop())
            painter.drawImage(0, 0, ComposedImage(*backdrop));
        PainterGraphics g(painter, width(), height(), BackgroundOf(impl->window, this));
        // Guarded runs the handler under a label, so the handler's own failure is reported under
        // "Canvas.Paint".
        Guarded("Canvas.Paint", [&] { ControlAccess::Paint(canvas, *g.get()); });
    }

    // With AcceptTabs, Tab is a key for the canvas, not a move of the focus.
    bool focusNextPrevChild(bool next) override {
        // Returning false leaves the focus where it is. This only happens while the canvas has
        // focus and AcceptTabs is true.
        if (impl && static_cast<Canvas&>(impl->owner).AcceptTabs() && hasFocus())
            return false;
        return QWidget::focusNextPrevChild(next);
    }

    void DoubleClicked(QMouseEvent* event) override {
        // The point is relative to the widget, not the window.
        const QPoint p = event->position().toPoint();
        auto& canvas = static_cast<Canvas&>(impl->owner);
        Guarded("Canvas.DoubleClick", [&] { ControlAccess::DoubleClick(canvas, p.x(), p.y()); });
    }
};

} // namespace

void ControlAccess::Paint(Canvas& c, Graphics& g) { c.Event_Paint(g); }
void ControlAccess::DoubleClick(Canvas& c, Int32 x, Int32 y) { c.Event_DoubleClick(x, y); }

} // namespace detail

Canvas::Canvas() {
    auto* bridge = detail::ControlAccess::Impl(*this).Attach(new detail::CanvasBridge);
    // A new canvas takes no focus until SetAcceptFocus(true) switches it to StrongFocus.
    bridge->setFocusPolicy(Qt::NoFocus);
}

Canvas::~Canvas() = default;

void Canvas::SetAccessibleRole(AccessibleRole role) {
    // Any role not listed leaves Graphic.
    QAccessible::Role qtRole = QAccessible::Graphic;
    switch (role) {
    case AccessibleRole::Graphic:
        qtRole = QAccessible::Graphic;
        break;
    case AccessibleRole::Button:
        qtRole = QAccessible::Button;
        break;
    case AccessibleRole::MenuButton:
        qtRole = QAccessible::ButtonMenu;
        break;
    case AccessibleRole::Pane:
        qtRole = QAccessible::Pane;
        break;
    }
    // Without a link the role is not stored anywhere, so it is lost.
    if (detail::BridgeLink* link = detail::ControlAccess::Impl(*this).link)
        link->accessibleRole = qtRole;
}

void Canvas::SetAccessibleCaption(const String& caption) {
    detail::ControlImpl& impl = detail::ControlAccess::Impl(*this);
    impl.drawnCaption = caption;
    impl.ApplyAccessibleName();
}

void Canvas::SetAccessibleTexts(const std::vector<DrawnText>& texts) {
    detail::BridgeLink* link = detail::ControlAccess::Impl(*this).link;
    if (!link)
        return;
    // The new list replaces the old one. An empty vector clears every drawn text.
    link->drawnTexts.clear();
    for (const DrawnText& t : texts)
        link->drawnTexts.push_back(
            {detail::ToQtLines(t.text), QRect(t.left, t.top, t.width, t.height)});
}

Ref<Picture> Canvas::Backdrop() const { return backdrop_; }
void Canvas::SetBackdrop(Ref<Picture> picture) {
    backdrop_ = std::move(picture);
    // Invalidate is needed because the backdrop is drawn only in paintEvent.
    Invalidate();
}

bool Canvas::AcceptFocus() const { return acceptFocus_; }
void Canvas::SetAcceptFocus(bool accept) {
    acceptFocus_ = accept;
    if (QWidget* w = detail::ControlWidget(*this))
        w->setFocusPolicy(accept ? Qt::StrongFocus : Qt::NoFocus);
}

bool Canvas::AcceptTabs() const { return acceptTabs_; }
void Canvas::SetAcceptTabs(bool accept) { acceptTabs_ = accept; }

bool Canvas::EraseBackground() const { return eraseBackground_; }
void Canvas::SetEraseBackground(bool erase) { eraseBackground_ = erase; }

void Canvas::Event_Paint(Graphics& g) {
    if (Paint)
        Paint(g);
}

void Canvas::Event_DoubleClick(Int32 x, Int32 y) {
    if (DoubleClick)
        DoubleClick(x, y);
}

} // namespace rb
