#pragma once
// Where the keyboard goes when what holds it goes away: a modal window or dialog that
// closes gives it back to the window beneath, and a control hidden or disabled while it
// has it hands it on in Tab order, so keys never go nowhere.
#include <functional>

#include <QPointer>
#include <QWidget>

namespace rb::detail {

// Made once with the application: a window the desktop focuses is made Qt's active
// window once no pop-up is left (Qt leaves it inactive when a pop-up was open then).
void WatchDesktopActivation();

// A window hidden and shown again at once (a change of modality) while it was the
// platform's focus window: a platform that tells no focus change for it (the offscreen
// one) leaves Qt's active window none. It is made active at the next pass, as Qt
// would have, unless a window is active by then.
void ActivateFocusWindowSoon();

// The active window and its focused widget, taken before a modal window or dialog shows.
struct KeyboardHolder {
    QPointer<QWidget> window;
    QPointer<QWidget> focus;
};
KeyboardHolder CurrentKeyboardHolder();

// After a modal window or dialog closed: the holder's window, when still shown, becomes
// active with the keyboard on its control that had it, or on its first control in Tab
// order when that one can no longer take it; with the holder's window gone, the front
// shown window of the program does. A modal window shown meanwhile keeps the keyboard.
void GiveKeyboardBack(const KeyboardHolder& holder);

// Activates `window` at the next pass, unless the program has asked for another window to
// be activated by then (a sheet shown over it, the palette shown again after its sheet):
// a window passed through on the way is never activated, so neither it nor its focused
// control is told to screen readers. The keyboard may already be placed in it meanwhile.
void ActivateUnlessAnotherIs(QWidget& window);
// Tells that the program asks for a window to be activated now.
void ActivationAsked();
// `window` was just asked to be activated: when one of its floating windows has the
// desktop's focus, it is asked again a moment later, unless it is active by then or
// another window was asked for meanwhile.
void AskAgainIfIgnored(QWidget& window);

// Runs `body` with the focus events it raises kept from screen readers (other events go
// on): for a change that moves no keyboard, which Qt tells as if it did.
void WithFocusUntold(const std::function<void()>& body);

// The first widget after `from` in its window's Tab order that takes the keyboard by
// Tab (enabled, shown, in that window); nullptr when there is none.
QWidget* NextInTabOrder(QWidget* from);

// Whether GiveKeyboardBack asked `window` to be active and the desktop has not yet
// said which window has the keyboard.
bool KeyboardOnItsWayTo(const QWidget* window);

// The widget with its window's keyboard when it is `widget` (a control's) or a widget in
// it; nullptr otherwise.
QWidget* KeyboardIn(const QWidget* widget);

// `widget` holds its window's keyboard (in `holder`, itself or a widget inside it) and
// `takeAway` hides or disables it: the keyboard is taken off it first, and at the next
// pass, unless a control that can take keys has it by then, the first control after
// `widget` in Tab order that can take it does. (Qt would hand it on at once, only in
// the active window, to a control the same event may take away next, each move raising
// focus events.) When none can, the widget that had the keyboard before the framework
// first handed it on waits for it (every control of the window disabled for a while).
// No control is told to screen readers on the way: the one that gets the keyboard is.
void PassKeyboardOn(QWidget* widget, QWidget* holder, const std::function<void()>& takeAway);

// A control of `widget`'s window was enabled, disabled, shown or hidden: a floating
// window (the link palette) with no control that can take the keyboard tells the desktop
// it takes none, so the desktop does not give it the keyboard (Alt+Tab, a click) only for
// the window to hand it on and a screen reader to name it for nothing; with one, it
// takes the keyboard again. Looked at in the next pass, once the change is complete.
void FollowKeyboardTakers(QWidget* widget);

// `widget` has been shown or enabled: a control waiting in its window for the keyboard
// takes it back as soon as it can, unless another has taken it meanwhile.
void KeyboardMayComeBack(QWidget* widget);
// A push button just enabled: when it is its window's default button and the window
// started on its cancel button because the default was disabled then, the keyboard goes
// to the default button, unless the user moved it meanwhile (Window.cpp).
void DefaultButtonMayTakeOver(QWidget* widget);

// Shows the top-level `window` without asking the desktop to activate it. A desktop that
// activates it on showing anyway (Qt's offscreen platform does) hands the keyboard back
// to `holder` (taken before the showing).
void ShowWithoutActivating(QWidget& window, const KeyboardHolder& holder);

} // namespace rb::detail
