#include "KeyboardFocus.h"

#include <utility>

#include <QAccessible>
#include <QApplication>
#include <QTimer>
#include <QWindow>

#include "RunLoopDepth.h"
#include "WindowImpl.h"
#include "WindowPrivate.h"

namespace rb::detail {

namespace {

// The window GiveKeyboardBack asked to be active, until the desktop says which window
// has the keyboard.
QPointer<QWidget> g_givenBackTo;

// How many times the program asked for a window to be activated.
unsigned g_activationsAsked = 0;

bool Usable(const QWidget* widget, const QWidget* window) {
    return widget && widget != window && widget->window() == window &&
           widget->focusPolicy() != Qt::NoFocus && widget->isEnabled() &&
           widget->isVisibleTo(window);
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

// The keyboard's way through one window while the framework hands it on from controls
// hidden or disabled: the control that had it before the first hand-over, the one it was
// handed to last, and whether the first waits for it (no control could take it).
class KeyboardTrail final : public QObject {
public:
    static inline const QString kName = QStringLiteral("rb-keyboard-trail");
    explicit KeyboardTrail(QWidget* window) : QObject(window) { setObjectName(kName); }
    QPointer<QWidget> origin;
    QPointer<QWidget> passedTo;
    bool waiting = false;
};

KeyboardTrail* TrailOf(QWidget* window, bool make) {
    // Found by name: without moc, findChild's cast takes any child for one.
    auto* trail = dynamic_cast<KeyboardTrail*>(
        window->findChild<QObject*>(KeyboardTrail::kName, Qt::FindDirectChildrenOnly));
    if (!trail && make)
        trail = new KeyboardTrail(window);
    return trail;
}

// Refuses the activation a desktop gives a window shown without activating, for a short
// while after the showing: the keyboard goes back to the holder from before.
class ActivationRefusal final : public QObject {
public:
    ActivationRefusal(QWidget& window, const KeyboardHolder& holder)
        : QObject(&window), holder(holder) {
        window.installEventFilter(this);
        QTimer::singleShot(kWhile, this, [this] { deleteLater(); });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate && !handed) {
            handed = true;
            QTimer::singleShot(0, qApp, [holder = holder] {
                if (holder.window && holder.window->isVisible())
                    GiveKeyboardBack(holder);
            });
            deleteLater();
        }
        return false;
    }

private:
    static constexpr int kWhile = 300; // milliseconds
    KeyboardHolder holder;
    bool handed = false;
};

// --- Taking the keyboard off a control ---
// Qt hands the keyboard on at once when a control holding it is disabled or hidden: to
// the next control, which the same event may disable next (a palette turning its buttons
// off), each move with its focus events and a screen reader told each time. So the
// keyboard is taken off the control first; Qt's clearFocus tells screen readers of the
// control going as if it took the keyboard, so that event is held back. The control
// that gets the keyboard next (from code in the same event, or at the next pass) is
// told as usual, once.

int g_quietDepth = 0;
QAccessible::UpdateHandler g_outerHandler = nullptr;

void DropFocusEvents(QAccessibleEvent* event) {
    if (event->type() == QAccessible::Focus)
        return;
    // Anything else goes where it would have gone.
    const QAccessible::UpdateHandler self = QAccessible::installUpdateHandler(g_outerHandler);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(self);
}

} // namespace

void WithFocusUntold(const std::function<void()>& body) {
    if (g_quietDepth++ == 0)
        g_outerHandler = QAccessible::installUpdateHandler(DropFocusEvents);
    struct Restore {
        ~Restore() {
            if (--g_quietDepth == 0)
                QAccessible::installUpdateHandler(std::exchange(g_outerHandler, nullptr));
        }
    } restore;
    body();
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

namespace {

void TellWhetherItTakesTheKeyboard(QWidget* window);

// A floating window tells it as it is shown, before the desktop may offer it the keyboard.
class FloatingWindowShown final : public QObject {
protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show && object->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(object);
            if (widget->isWindow())
                TellWhetherItTakesTheKeyboard(widget);
        }
        return false;
    }
};

} // namespace

void WatchDesktopActivation() {
    qApp->installEventFilter(new FloatingWindowShown());
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* window) {
        if (!window)
            return;
        g_givenBackTo = nullptr;
        ActivateFocusWindowSoon();
    });
}

void ActivateFocusWindowSoon() {
    QTimer::singleShot(0, qApp, [] { ActivateFocusWindow(50); });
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
        ActivateUnlessAnotherIs(*window);
    }
}

void ActivationAsked() { ++g_activationsAsked; }

namespace {

// How long a keyboard hand-over asked during a piece of work waits before it looks again
// whether the work is done.
constexpr int kWorkPoll = 10; // milliseconds

bool Floating(const QWidget* window) { return window->windowType() == Qt::Tool; }

bool TakesTheKeyboard(QWidget* window) {
    return Usable(window->focusWidget(), window) || NextInTabOrder(window);
}

// The window that takes the keyboard meant for `window`: `window` itself, unless it
// floats with no control that could take it now (the link palette with its buttons
// off), which would only hand it on: then the front shown window that is not floating.
QWidget* KeyboardTargetFor(QWidget* window) {
    if (!Floating(window) || TakesTheKeyboard(window))
        return window;
    for (Window* w : OpenWindowList()) {
        QWidget* frame = WindowWidget(*w);
        if (frame && frame != window && frame->isVisible() && !frame->isMinimized() &&
            !Floating(frame))
            return frame;
    }
    return window;
}

// Activates `target` at the next pass that is not inside a piece of work (see
// ActivateLater), unless by then it is gone, hidden or already active, the program asked
// for a window meanwhile, or a modal window of its own is up.
void ActivateWhenIdle(QPointer<QWidget> target, unsigned asked, int milliseconds) {
    QObject* context = target.data();
    if (!context)
        return;
    QTimer::singleShot(milliseconds, context, [target, asked] {
        if (!target || asked != g_activationsAsked)
            return;
        if (InYieldTurn()) {
            ActivateWhenIdle(target, asked, kWorkPoll);
            return;
        }
        QWidget* window = KeyboardTargetFor(target);
        if (!window->isVisible() || window->isMinimized() || window->isActiveWindow())
            return;
        const QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && modal != window)
            return;
        window->activateWindow();
    });
}

} // namespace

namespace {

void TellWhetherItTakesTheKeyboard(QWidget* window) {
    QWindow* handle = window->windowHandle();
    if (!handle || !Floating(window))
        return;
    const bool refuses = !TakesTheKeyboard(window);
    if (handle->flags().testFlag(Qt::WindowDoesNotAcceptFocus) != refuses)
        handle->setFlag(Qt::WindowDoesNotAcceptFocus, refuses);
}

} // namespace

void FollowKeyboardTakers(QWidget* widget) {
    // A window not shown yet tells it as it is shown.
    QWidget* window = widget ? widget->window() : nullptr;
    if (!window || !window->isVisible() || !Floating(window))
        return;
    // Taking it again at once: the program may activate the window in the same event.
    if (QWindow* handle = window->windowHandle();
        handle && handle->flags().testFlag(Qt::WindowDoesNotAcceptFocus) &&
        TakesTheKeyboard(window))
        handle->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    const QPointer<QWidget> target(window);
    QTimer::singleShot(0, window, [target] {
        if (target)
            TellWhetherItTakesTheKeyboard(target);
    });
}

// Activates `window` after `milliseconds`. Not in the middle of a piece of work that
// turns the run loop (a loss recovered, rows removed, a note written): what the work
// changes decides where the keyboard goes (the palette whose note went has nothing left
// to press), and a window activated on the way would be told to screen readers for
// nothing. Where the keyboard goes is decided when the activation happens.
static void ActivateLater(QWidget& window, int milliseconds) {
    ActivateWhenIdle(&window, g_activationsAsked, milliseconds);
}

void AskAgainIfIgnored(QWidget& window) {
    // Qt on X11 activates a window whose floating window (its transient: the link
    // palette) has the desktop's focus by setting the input focus itself, stamped with
    // the last time Qt saw. The X server ignores it when the window manager focused the
    // floating window later (Alt+Tab, its own activation of a window brought forward),
    // and the floating window stays active. Qt reads a fresh time from the answer to that
    // very request (it sets the window's user time), so the same request made again a
    // moment later is stamped late enough.
    QWindow* handle = window.windowHandle();
    QWindow* focus = QGuiApplication::focusWindow();
    if (!handle || !focus || focus == handle || !handle->isAncestorOf(focus))
        return;
    for (const int after : {50, 150, 400})
        ActivateLater(window, after);
}

void ActivateUnlessAnotherIs(QWidget& window) { ActivateLater(window, 0); }

bool KeyboardOnItsWayTo(const QWidget* window) { return window && g_givenBackTo == window; }

QWidget* KeyboardIn(const QWidget* widget) {
    if (!widget || widget->isWindow())
        return nullptr;
    QWidget* focus = widget->window()->focusWidget();
    return focus && (focus == widget || widget->isAncestorOf(focus)) ? focus : nullptr;
}

void PassKeyboardOn(QWidget* widget, QWidget* holder, const std::function<void()>& takeAway) {
    const QPointer<QWidget> from(widget);
    const QPointer<QWidget> window(widget->window());
    WithFocusUntold([&] { holder->clearFocus(); });
    takeAway();
    if (!from || !window)
        return;
    KeyboardTrail& trail = *TrailOf(window, true);
    if (trail.passedTo != holder)
        trail.origin = holder; // a new way starts here
    trail.waiting = false;
    // A handler of the focus loss may have given it to another control already.
    QWidget* now = window->focusWidget();
    trail.passedTo = Usable(now, window) ? now : nullptr;
    QTimer::singleShot(0, window.data(), [from, window] {
        if (!from || !window || from->window() != window)
            return;
        KeyboardTrail& trail = *TrailOf(window, true);
        QWidget* focus = window->focusWidget();
        if (Usable(focus, window)) {
            trail.passedTo = focus; // Qt handed it on, or a control took it since
        } else if (QWidget* next = NextInTabOrder(from)) {
            trail.passedTo = next;
            next->setFocus(Qt::OtherFocusReason); // not the user's Tab: Return stays the default's
        } else {
            trail.waiting = true;
        }
    });
}

void KeyboardMayComeBack(QWidget* widget) {
    QWidget* window = widget->window();
    KeyboardTrail* trail = window ? TrailOf(window, false) : nullptr;
    if (!trail || !trail->waiting)
        return;
    if (Usable(window->focusWidget(), window)) {
        trail->waiting = false; // taken meanwhile
        return;
    }
    // The control that had it, or, when it went for good, the window's first.
    QWidget* back = trail->origin ? trail->origin.data() : NextInTabOrder(window);
    if (!Usable(back, window))
        return;
    trail->waiting = false;
    trail->origin = nullptr;
    trail->passedTo = nullptr;
    back->setFocus(Qt::OtherFocusReason);
}

void ShowWithoutActivating(QWidget& window, const KeyboardHolder& holder) {
    // Qt's xcb platform shows such a window with a user time of 0, which desktops take
    // for "do not focus"; the attribute reaches it only through the window's property
    // once the platform window exists.
    const auto setShowWithoutActivating = [&](bool on) {
        window.setAttribute(Qt::WA_ShowWithoutActivating, on);
        if (QWindow* handle = window.windowHandle())
            handle->setProperty("_q_showWithoutActivating", on);
    };
    setShowWithoutActivating(true);
    window.show();
    setShowWithoutActivating(false);
    if (holder.window && holder.window != &window)
        new ActivationRefusal(window, holder);
}

} // namespace rb::detail
