#include "KeyboardFocus.h"

#include <QApplication>
#include <QTimer>
#include <QWindow>

#include "WindowImpl.h"
#include "WindowPrivate.h"

namespace rb::detail {

namespace {

// The window GiveKeyboardBack asked to be active, until the desktop says which window
// has the keyboard.
QPointer<QWidget> g_givenBackTo;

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

// Qt's widgets leave a window the desktop has just focused inactive when a pop-up was
// still open at that moment (a folder chooser's completion list, closed with the
// chooser): the platform's focus window is then ours, Qt's active window none, and keys
// reach no control. Once no pop-up is left the window is made active as Qt would have.
void ActivateFocusWindow(int triesLeft) {
    QWindow* focusWindow = QGuiApplication::focusWindow();
    if (!focusWindow || QApplication::activeWindow())
        return;
    if (QApplication::activePopupWidget()) {
        if (triesLeft > 0)
            QTimer::singleShot(20, qApp, [triesLeft] { ActivateFocusWindow(triesLeft - 1); });
        return;
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->windowHandle() == focusWindow && w->isVisible()) {
            QApplication::setActiveWindow(w);
            return;
        }
    }
}

} // namespace

void WatchDesktopActivation() {
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* window) {
        if (!window)
            return;
        g_givenBackTo = nullptr;
        QTimer::singleShot(0, qApp, [] { ActivateFocusWindow(50); });
    });
}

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
        // The control went meanwhile: the one that took over from it, else the next
        // after it, else the window's first.
        focus = window->focusWidget();
        if (!Usable(focus, window))
            focus = NextInTabOrder(
                holder.focus && holder.focus->window() == window ? holder.focus.data() : window);
    }
    if (focus && !focus->hasFocus())
        focus->setFocus(Qt::ActiveWindowFocusReason); // in an inactive window: its focus child
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible() && modal != window)
        return;
    if (!window->isActiveWindow()) {
        g_givenBackTo = window;
        window->activateWindow();
    }
}

bool KeyboardOnItsWayTo(const QWidget* window) { return window && g_givenBackTo == window; }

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
