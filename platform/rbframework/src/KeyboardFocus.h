#pragma once
// Where the keyboard goes when what holds it goes away: a modal window or dialog that
// closes gives it back to the window beneath, and a control hidden or disabled while it
// has it hands it on in Tab order, so keys never go nowhere.
#include <QPointer>
#include <QWidget>

namespace rb::detail {

// Made once with the application: a window the desktop focuses is made Qt's active
// window once no pop-up is left (Qt leaves it inactive when a pop-up was open then).
void WatchDesktopActivation();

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

// Whether GiveKeyboardBack asked `window` to be active and the desktop has not yet
// said which window has the keyboard.
bool KeyboardOnItsWayTo(const QWidget* window);

// Whether `widget` (a control's) holds its window's keyboard, itself or a widget in it.
bool HoldsKeyboard(const QWidget* widget);

// `widget` held its window's keyboard and has been hidden or disabled: at the next pass,
// unless a control that can take keys has it by then, the first control after `widget`
// in Tab order that can take it does. (Qt moves the focus on at once only in the active
// window, and a control disabled just after it took the focus on leaves it nowhere.)
void PassKeyboardOn(QWidget* widget);

} // namespace rb::detail
