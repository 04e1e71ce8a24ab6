#pragma once
// Inside the framework only: the state behind a RectControl and the Qt widget that
// shows it.
//
// Our object is the source of truth: every property lives in ControlImpl and is
// pushed to the widget, so a control reads the same before it is added to a window
// and after its window is gone. Each control class makes one bridge widget,
// ControlBridge<QtClass>, which holds a pointer back to the ControlImpl and forwards
// Qt's mouse, key, focus and enter/leave events to the control's Event_ functions.
// The pointer is cleared when the control dies (Detach), and every forwarder checks
// it first, so a widget that outlives its control (deleteLater) forwards nothing.
#include <functional>
#include <type_traits>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include "rbframework/Control.h"
#include "rbframework/Window.h"

namespace rb {
class BevelButton;
class Canvas;
class CheckBox;
class ContainerControl;
class Graphics;
class PushButton;
class RadioButton;
} // namespace rb

namespace rb::detail {

class ControlImpl;

// Runs `body`, an event of user code called from Qt's event delivery, reporting an
// escaping exception as unhandled (Application.h): nothing may unwind through Qt.
void Guarded(const char* where, const std::function<void()>& body);

// The part of a bridge widget that does not depend on its Qt class.
class BridgeLink {
public:
    virtual ~BridgeLink() = default;
    ControlImpl* impl = nullptr;
    // The role a control that Qt does not know says it has to accessibility (a canvas,
    // a container, the framework's own drawings); NoRole: Qt's own for the widget.
    QAccessible::Role accessibleRole = QAccessible::NoRole;
    // An interface of the bridge's own where Qt's would not do (a label that says what
    // it labels); nullptr: Qt's, or the one of accessibleRole.
    virtual QAccessibleInterface* MakeAccessible() { return nullptr; }
    // An item view's interface (Qt's rows, with the controls shown over them) as the
    // bridge gives it: one of its own built on `view`, which it then owns, or `view`.
    virtual QAccessibleInterface* AccessibleView(QAccessibleInterface* view) { return view; }
    // The texts a control draws itself (Canvas::SetAccessibleTexts), read as texts of
    // their own below it; rectangles in the widget's coordinates.
    struct DrawnText {
        QString text;
        QRect rect;
    };
    std::vector<DrawnText> drawnTexts;
};

// The relations of the interface of `widget`, a control's widget, that `match` asks
// for: to its label (RectControl::SetAccessibleLabel; Qt's Label relation, AT-SPI's
// labelled-by) and, for a label, to the controls it labels (Labelled, label-for).
QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
LabelRelations(const QWidget* widget, QAccessible::Relation match);

// An interface without children, lying in a widget (a text a control draws, a menu
// item): Host() is that widget, its parent.
class AccessibleLeaf : public QAccessibleInterface {
public:
    QWindow* window() const override {
        QWidget* host = Host();
        return host ? host->window()->windowHandle() : nullptr;
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation) const override {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        QWidget* host = Host();
        return host ? QAccessible::queryAccessibleInterface(host) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    virtual QWidget* Host() const = 0;
};

// An interface that answers as `to` does, which it owns (through Qt's registry, which
// holds it, and which it tells to let go of `to` when it goes); subclasses change what
// they must (a list's with its editors, its rows' cells).
class ForwardingAccessible : public QAccessibleInterface {
public:
    explicit ForwardingAccessible(QAccessibleInterface* to)
        : to_(to), toId_(QAccessible::uniqueId(to)) {}
    ~ForwardingAccessible() override { QAccessible::deleteAccessibleInterface(toId_); }

    bool isValid() const override { return to_->isValid(); }
    QObject* object() const override { return to_->object(); }
    QWindow* window() const override { return to_->window(); }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        return to_->relations(match);
    }
    QAccessibleInterface* focusChild() const override { return to_->focusChild(); }
    QAccessibleInterface* childAt(int x, int y) const override { return to_->childAt(x, y); }
    QAccessibleInterface* parent() const override { return to_->parent(); }
    QAccessibleInterface* child(int index) const override { return to_->child(index); }
    int childCount() const override { return to_->childCount(); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return to_->indexOfChild(child);
    }
    QString text(QAccessible::Text t) const override { return to_->text(t); }
    void setText(QAccessible::Text t, const QString& text) override { to_->setText(t, text); }
    QRect rect() const override { return to_->rect(); }
    QAccessible::Role role() const override { return to_->role(); }
    QAccessible::State state() const override { return to_->state(); }
    QColor foregroundColor() const override { return to_->foregroundColor(); }
    QColor backgroundColor() const override { return to_->backgroundColor(); }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return to_->interface_cast(type);
    }

protected:
    QAccessibleInterface* const to_;

private:
    const QAccessible::Id toId_;
};

// Whether `object` is a control's widget that only decorates: a picture (a canvas of
// the Graphic role) with no name that takes no focus and holds no controls. Its
// container's interface leaves it out, so a screen reader never meets it; a named
// picture stays, and one that holds controls is read as a pane.
bool Decorative(const QObject* object);
bool HoldsControls(const QWidget* widget);

// Qt's interface of a widget `Base`, without the children that only decorate.
template <class Base> class WithoutDecorations : public Base {
public:
    using Base::Base;
    int childCount() const override { return static_cast<int>(Shown().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QAccessibleInterface*> shown = Shown();
        return index >= 0 && index < shown.size() ? shown[index] : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const QList<QAccessibleInterface*> shown = Shown();
        for (int i = 0; i < shown.size(); ++i)
            if (shown[i] == child)
                return i;
        return -1;
    }

private:
    QList<QAccessibleInterface*> Shown() const {
        QList<QAccessibleInterface*> shown;
        for (int i = 0, count = Base::childCount(); i < count; ++i) {
            QAccessibleInterface* face = Base::child(i);
            if (face && !Decorative(face->object()))
                shown << face;
        }
        return shown;
    }
};

// The one path from a Qt signal of a control's bridge to the control: `handler` runs
// (through Guarded, named `where`) only while the bridge is still linked to its
// control. The widget may outlive the control (it is deleted later), and once the
// control has let go of it, its signals reach no one. Every control connects its
// signals through here.
// A handler may take the signal's arguments or none. (A template of its own: written
// in the forwarder, the call without arguments would be checked, and refused, for a
// handler that takes them.)
template <class Handler, class... Args> void CallHandler(const Handler& handler, Args&&... args) {
    if constexpr (std::is_invocable_v<const Handler&, Args...>)
        handler(std::forward<Args>(args)...);
    else
        handler();
}

// The same for a signal of an object inside the bridge (its header, scroll bars or
// selection model), checked against the bridge's link all the same.
template <class Bridge, class Sender, class Signal, class Handler>
QMetaObject::Connection ConnectChecked(Bridge* bridge, Sender* sender, Signal signal,
                                       const char* where, Handler handler) {
    // The return type is written out: Qt tries the forwarder with fewer arguments than
    // the signal has, which must not instantiate its body.
    return QObject::connect(sender, signal, bridge,
                            [bridge, where, handler](auto&&... args) -> void {
                                if (!bridge->impl)
                                    return;
                                Guarded(where, [&] { CallHandler(handler, args...); });
                            });
}

template <class Bridge, class Signal, class Handler>
QMetaObject::Connection ConnectChecked(Bridge* bridge, Signal signal, const char* where,
                                       Handler handler) {
    return ConnectChecked(bridge, bridge, signal, where, std::move(handler));
}

struct ControlAccess {
    static ControlImpl& Impl(RectControl& control) { return *control.impl_; }
    static const ControlImpl& Impl(const RectControl& control) { return *control.impl_; }
    static void Open(RectControl& c) { c.Event_Open(); }
    static void Close(RectControl& c) { c.Event_Close(); }
    static void GotFocus(RectControl& c) { c.Event_GotFocus(); }
    static void LostFocus(RectControl& c) { c.Event_LostFocus(); }
    static bool KeyDown(RectControl& c, const String& key) { return c.Event_KeyDown(key); }
    static void EnableMenuItems(RectControl& c) { c.Event_EnableMenuItems(); }
    static bool MouseDown(RectControl& c, Int32 x, Int32 y) { return c.Event_MouseDown(x, y); }
    static void MouseDrag(RectControl& c, Int32 x, Int32 y) { c.Event_MouseDrag(x, y); }
    static void MouseUp(RectControl& c, Int32 x, Int32 y) { c.Event_MouseUp(x, y); }
    static void MouseMove(RectControl& c, Int32 x, Int32 y) { c.Event_MouseMove(x, y); }
    static void MouseEnter(RectControl& c) { c.Event_MouseEnter(); }
    static void MouseExit(RectControl& c) { c.Event_MouseExit(); }

    // The control classes' own events, defined with each class.
    static void Paint(Canvas& c, Graphics& g);
    static void DoubleClick(Canvas& c, Int32 x, Int32 y);
    static void Paint(ContainerControl& c, Graphics& g);
    static void Resizing(ContainerControl& c);
    static void Resized(ContainerControl& c);
    static void Moved(ContainerControl& c);
};

// The colour Graphics::ClearRect paints with on a control of `window`: the window's
// background (transparent in a translucent window).
QColor BackgroundOf(const Window* window, const QWidget* widget);

class ControlImpl {
public:
    explicit ControlImpl(RectControl& owner);
    ~ControlImpl();

    // Called once by each control's constructor with its bridge.
    template <class Bridge> Bridge* Attach(Bridge* bridge) {
        bridge->impl = this;
        widget = bridge;
        link = bridge;
        Init();
        return bridge;
    }

    RectControl& owner;
    QPointer<QWidget> widget;
    BridgeLink* link = nullptr; // valid while `widget` is

    Window* window = nullptr;
    RectControl* parent = nullptr;
    std::vector<RectControl*> children; // added into this control, in order

    String name;
    Int32 left = 0, top = 0, width = 0, height = 0; // window content coordinates
    bool lockLeft = true, lockTop = true, lockRight = false, lockBottom = false;
    bool enabled = true, visible = true;
    String helpTag;
    String drawnCaption;   // the caption a control draws itself (Canvas::SetAccessibleCaption)
    String accessibleName; // RectControl::SetAccessibleName: wins over the rest
    // RectControl::SetAccessibleLabel: the label's widget, and on a label the widgets
    // of the controls that named it (each still labelled by it while its own says so).
    QPointer<QWidget> accessibleLabel;
    std::vector<QPointer<QWidget>> labelledWidgets;
    Ref<MouseCursor> cursor;
    String font = "System";
    Int32 size = 0;
    bool bold = false, italic = false, underline = false;

    bool opened = false;
    // The press this control's MouseDown took: its drags and release come here.
    bool capturing = false;
    Qt::MouseButton captureButton = Qt::NoButton;
    // A control whose bridge is a native Qt control: a declined press gets the
    // widget's own handling instead of falling through.
    bool native = false;

    // The root of a tree of controls outside any window (built with
    // ContainerControl::AddControl, or taken out of its window) owns the rest of the
    // tree here, in the order the controls were added; a window takes them over when
    // the root is added to it.
    std::vector<Ref<RectControl>> adopted;
    // The page of the paging panel the control sits in (RectControl::PanelIndex).
    Int32 panelIndex = -1;
    // Set by a control that keeps its controls' widgets in widgets of its own (the
    // pages of a paging panel): the widget `child` lives in, nullptr for its own.
    std::function<QWidget*(const RectControl& child)> childHost;

    // Hooks of the control classes (set by their constructors).
    // live: the change comes from the control's edge locks, its container resizing.
    std::function<void(bool live)> onSizeChanged;
    std::function<void()> onMoved;

    void ApplyGeometry();
    // Shows the control's font in its widget; the widget inherits the desktop's font
    // for as long as that is the one the control asks for.
    void ApplyFont();
    // The widget's font changed (its container's did, or it moved into another).
    void FontChanged();
    // Screen readers and test drivers find a control by its role and name: the name is
    // the one set for it, else the caption the widget shows, else the help tag (which
    // is also its description).
    void ApplyAccessibleName();
    void ApplyCursor();
    // Puts the widget into the one of its container (ContainerWidget), where its
    // geometry, visibility and cursor are applied afresh.
    void Rehost();

    // Position and size changes with all their consequences: descendants move along,
    // children follow their edge locks, the container's size events.
    void MoveTo(Int32 newLeft, Int32 newTop);
    void Resize(Int32 newWidth, Int32 newHeight, bool live);
    // Shifts this control and its descendants' recorded window coordinates (their
    // container moved) and raises their Moved events.
    void Shift(Int32 dx, Int32 dy);

    // The origin of the control's container in window coordinates.
    QPoint ContainerOrigin() const;
    QWidget* ContainerWidget() const;

    // --- Events from the bridge (return whether the event was consumed) ------------
    bool Press(QMouseEvent* event);
    bool Move(QMouseEvent* event);
    bool Release(QMouseEvent* event);
    bool Key(QKeyEvent* event);
    void FocusIn();
    // `reason`: the platform's; a menu taking the keyboard for a while is no leaving.
    void FocusOut(Qt::FocusReason reason);
    void Enter();
    void Leave();

private:
    void Init();
};

// Edge locks: moves and sizes the controls of a container (the content area or a
// control) that went from oldSize to newSize.
void ApplyLocks(const std::vector<RectControl*>& children, QSize oldSize, QSize newSize);

// Raises a MouseDown through `raise` with the contextual-click state of `event` set
// for the time of the call (WindowPrivate.h CurrentPressIsContextual).
bool RaiseMouseDown(QMouseEvent* event, const std::function<bool()>& raise);

// The bridge widget of a control over Qt class `Base`.
template <class Base> class ControlBridge : public Base, public BridgeLink {
public:
    template <class... Args>
    explicit ControlBridge(Args&&... args) : Base(std::forward<Args>(args)...) {
        this->setMouseTracking(true);
    }

protected:
    bool event(QEvent* event) override {
        // A disabled control takes no presses: they reach what lies beneath, also
        // for Qt's buttons, which would swallow them.
        if (!this->isEnabled()) {
            switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
                event->ignore();
                return false;
            default:
                break;
            }
        }
        const bool handled = Base::event(event);
        if (event->type() == QEvent::FontChange && impl)
            impl->FontChanged();
        return handled;
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (!impl || !impl->Press(event))
            Base::mousePressEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        // The second press of a double click is a press like the first.
        if (!impl || !impl->Press(event))
            Base::mouseDoubleClickEvent(event);
        if (impl)
            DoubleClicked(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!impl || !impl->Move(event))
            Base::mouseMoveEvent(event);
        else if (event->buttons() == Qt::NoButton) {
            // Hover: let a native control track it too, without passing it on.
            Base::mouseMoveEvent(event);
            event->accept();
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (!impl || !impl->Release(event))
            Base::mouseReleaseEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (!impl || !impl->Key(event))
            Base::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override {
        Base::focusInEvent(event);
        if (impl)
            impl->FocusIn();
    }
    void focusOutEvent(QFocusEvent* event) override {
        Base::focusOutEvent(event);
        if (impl)
            impl->FocusOut(event->reason());
    }
    void enterEvent(QEnterEvent* event) override {
        Base::enterEvent(event);
        if (impl)
            impl->Enter();
    }
    void leaveEvent(QEvent* event) override {
        Base::leaveEvent(event);
        if (impl)
            impl->Leave();
    }

    // A double click reached the control (after the press it also is).
    virtual void DoubleClicked(QMouseEvent*) {}
};

// The window's default push button (shown; enabled or not), when it is another widget
// than `widget`; nullptr when none.
RB_EXPORT QWidget* OtherDefaultButton(const QWidget* widget);

// Whether a focus change with `reason` leaves the keyboard where it was within its
// window: the window itself was left or came back, or a menu held the keyboard a while.
inline bool KeyboardStaysInWindow(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
           reason == Qt::MenuBarFocusReason;
}

// The bridge of a push-like button (Qt class `Base`, a QAbstractButton). Return and
// Enter press it, after its own KeyDown declined them, when the user moved the keyboard
// to it by Tab, or when its window has no other default button: a button the keyboard
// merely started on (a window opening, a control disabled, code) leaves them to the
// window's default button (nothing, while that one is disabled). Space presses it
// through Qt's own handling; a button that toggles is left to it too.
template <class Base> class ButtonBridge : public ControlBridge<Base> {
public:
    using ControlBridge<Base>::ControlBridge;
    // The user moved the keyboard here by Tab (or Shift+Tab) and has not left the
    // window's controls since.
    bool MovedToByTab() const { return movedToByTab_; }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (this->impl && this->impl->Key(event))
            return;
        const bool confirm = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        const Qt::KeyboardModifiers chords =
            Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
        if (confirm && !(event->modifiers() & chords) && !this->isCheckable() &&
            this->isEnabled()) {
            if (!movedToByTab_ && OtherDefaultButton(this)) {
                event->ignore(); // on to the window, which presses its default button
                return;
            }
            event->accept();
            if (!event->isAutoRepeat())
                this->click();
            return;
        }
        Base::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override {
        const Qt::FocusReason reason = event->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            movedToByTab_ = true;
        else if (!KeyboardStaysInWindow(reason))
            movedToByTab_ = false;
        ControlBridge<Base>::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        if (!KeyboardStaysInWindow(event->reason()))
            movedToByTab_ = false;
        ControlBridge<Base>::focusOutEvent(event);
    }

private:
    bool movedToByTab_ = false;
};

} // namespace rb::detail
