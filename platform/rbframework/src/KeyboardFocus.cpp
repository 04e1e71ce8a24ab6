#include "KeyboardFocus.h"

#include <QApplication>
#include <QTimer>

#include "WindowImpl.h"
#include "WindowPrivate.h"

namespace rb::detail {

namespace {

bool Usable(const QWidget* widget, const QWidget* window) {
    return widget && widget != window && widget->window() == window &&
           widget->focusPolicy() != Qt::NoFocus && widget->isEnabled() &&
           widget->isVisibleTo(window);
}

// The first widget after `from` in its window's Tab order that takes the keyboard by Tab.
QWidget* NextInTabOrder(QWidget* from) {
    QWidget* window = from->window();
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        if (Usable(w, window) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            return w;
    }
    return nullptr;
}

QWidget* FrontShownWindow() {
    for (Window* w : OpenWindowList()) {
        QWidget* frame = WindowWidget(*w);
        if (frame && frame->isVisible() && !frame->isMinimized())
            return frame;
    }
    return nullptr;
}

} // namespace

KeyboardHolder CurrentKeyboardHolder() {
    QWidget* window = QApplication::activeWindow();
    return {window, window ? window->focusWidget() : nullptr};
}

void GiveKeyboardBack(const KeyboardHolder& holder) {
    QWidget* window = holder.window;
    if (!window || !window->isVisible() || window->isMinimized())
        window = FrontShownWindow();
    if (!window)
        return;
    QWidget* focus = holder.focus;
    if (!Usable(focus, window)) {
        focus = window->focusWidget();
        if (!Usable(focus, window))
            focus = NextInTabOrder(window);
    }
    if (focus && !focus->hasFocus())
        focus->setFocus(Qt::ActiveWindowFocusReason); // in an inactive window: its focus child
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible() && modal != window)
        return;
    if (!window->isActiveWindow())
        window->activateWindow();
}

bool HoldsKeyboard(const QWidget* widget) {
    if (!widget || widget->isWindow())
        return false;
    const QWidget* focus = widget->window()->focusWidget();
    return focus && (focus == widget || widget->isAncestorOf(focus));
}

void PassKeyboardOn(QWidget* widget) {
    const QPointer<QWidget> from(widget);
    const QPointer<QWidget> window(widget->window());
    QTimer::singleShot(0, window.data(), [from, window] {
        if (!from || !window || from->window() != window)
            return;
        if (Usable(window->focusWidget(), window))
            return; // Qt handed it on, or a control took it since
        if (QWidget* next = NextInTabOrder(from))
            next->setFocus(Qt::TabFocusReason);
    });
}

} // namespace rb::detail
