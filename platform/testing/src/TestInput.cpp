/*
 * Simulates mouse, keyboard and desktop input for tests by sending Qt events straight to a shown
 * window's platform window, and answers questions about modal dialogs. Mouse positions are given
 * in the content area's coordinates and mapped to the top-level frame, then to the screen. A
 * file-level button set records which buttons are down between a press and its release, so every
 * mouse event reports the buttons held. Key presses all go through one helper that sends a press
 * and then a release, skipping the release when the press has destroyed the target.
 */
#include "rbframework/TestInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QWindow>

#include "QtConvert.h"
#include "WindowPrivate.h"
#include "rbframework/Exceptions.h"
#include "rbframework/Window.h"

namespace rb::testinput {

namespace {

// The buttons held between a MouseDown and its MouseUp.
Qt::MouseButtons g_held = Qt::NoButton;

// Throws rather than returning null, so every caller can rely on a live platform window: a hidden
// or never-shown frame has none to receive events.
QWindow* Handle(Window& window) {
    QWidget* frame = detail::WindowWidget(window);
    if (!frame || !frame->isVisible() || !frame->windowHandle())
        throw RuntimeException("Test input needs a shown window.");
    return frame->windowHandle();
}

// Converts content coordinates to frame coordinates: with the content 22 pixels below the frame's
// top, (10, 5) becomes (10, 27).
QPointF InWindow(Window& window, Int32 x, Int32 y) {
    QWidget* frame = detail::WindowWidget(window);
    return detail::WindowContentWidget(window)->mapTo(frame, QPoint(x, y));
}

// Command maps to Qt's Control modifier and Control maps to Meta; unset bits add nothing, so 0
// gives no modifiers.
Qt::KeyboardModifiers ToQt(UInt32 modifiers) {
    Qt::KeyboardModifiers out;
    if (modifiers & Shift)
        out |= Qt::ShiftModifier;
    if (modifiers & Command)
        out |= Qt::ControlModifier;
    if (modifiers & Option)
        out |= Qt::AltModifier;
    if (modifiers & Control)
        out |= Qt::MetaModifier;
    return out;
}

void SendMouse(Window& window, QEvent::Type type, Int32 x, Int32 y, Qt::MouseButton button,
               UInt32 modifiers) {
    QWindow* handle = Handle(window);
    const QPointF local = InWindow(window, x, y);
    const QPointF global = handle->mapToGlobal(local.toPoint());
    // The held set is updated before the event is built, so a press reports its own button as held
    // and a release reports it as up. For example, pressing Left then Right reports Left|Right,
    // and releasing Right then leaves Left.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
        g_held |= button;
    else if (type == QEvent::MouseButtonRelease)
        g_held &= ~button;
    QMouseEvent event(type, local, local, global, button, g_held, ToQt(modifiers),
                      QPointingDevice::primaryPointingDevice());
    // sendEvent delivers synchronously, so the window has handled the event before this returns.
    QCoreApplication::sendEvent(handle, &event);
}

} // namespace

void MouseDown(Window& window, Int32 x, Int32 y, UInt32 modifiers) {
    SendMouse(window, QEvent::MouseButtonPress, x, y, Qt::LeftButton, modifiers);
}

void MouseMove(Window& window, Int32 x, Int32 y, UInt32 modifiers) {
    SendMouse(window, QEvent::MouseMove, x, y, Qt::NoButton, modifiers);
}

void MouseUp(Window& window, Int32 x, Int32 y, UInt32 modifiers) {
    SendMouse(window, QEvent::MouseButtonRelease, x, y, Qt::LeftButton, modifiers);
}

void Click(Window& window, Int32 x, Int32 y, UInt32 modifiers) {
    MouseDown(window, x, y, modifiers);
    MouseUp(window, x, y, modifiers);
}

// Sends press, release, double-click and release, the order in which Qt reports a real double
// click.
void DoubleClick(Window& window, Int32 x, Int32 y, UInt32 modifiers) {
    Click(window, x, y, modifiers);
    SendMouse(window, QEvent::MouseButtonDblClick, x, y, Qt::LeftButton, modifiers);
    MouseUp(window, x, y, modifiers);
}

// Modifiers are ignored here; the right button joins the held set only between the two events.
void RightClick(Window& window, Int32 x, Int32 y) {
    SendMouse(window, QEvent::MouseButtonPress, x, y, Qt::RightButton, None);
    SendMouse(window, QEvent::MouseButtonRelease, x, y, Qt::RightButton, None);
}

namespace {
// A key's press and release. The press may close the window and its platform window go
// (Return on a default button, Escape on a sheet): the release then goes nowhere, as
// the window system's would.
void PressAndRelease(QWindow* handle, const String& key, UInt32 modifiers) {
    QString text;
    const int qtKey = detail::QtKeyFor(key, &text);
    // The guarded pointer becomes null if the press destroys the window, and that is how the
    // release is skipped.
    const QPointer<QWindow> target(handle);
    QKeyEvent press(QEvent::KeyPress, qtKey, ToQt(modifiers), text);
    QCoreApplication::sendEvent(handle, &press);
    if (!target)
        return;
    QKeyEvent release(QEvent::KeyRelease, qtKey, ToQt(modifiers), text);
    QCoreApplication::sendEvent(target, &release);
}
} // namespace

void KeyPress(Window& window, const String& key, UInt32 modifiers) {
    PressAndRelease(Handle(window), key, modifiers);
}

// Sends the same close event a title-bar close box would send; the window's handler may accept it
// or ignore it.
void ClickCloseBox(Window& window) {
    QCloseEvent event;
    QCoreApplication::sendEvent(Handle(window), &event);
}

void DesktopMaximizes(Window& window) {
    Handle(window)->setWindowStates(Qt::WindowMaximized);
    QCoreApplication::processEvents(); // the platform's answer
}

// With no active window, every window of the application becomes inactive, as when another program
// takes the focus.
void TurnToAnotherProgram() { QApplication::setActiveWindow(nullptr); }

void TurnToWindow(Window& window) { Handle(window)->requestActivate(); }

// Returns false without sending anything when no window has the keyboard or that window is hidden.
bool KeyPressWhereTheKeyboardIs(const String& key, UInt32 modifiers) {
    QWindow* focus = QGuiApplication::focusWindow();
    if (!focus || !focus->isVisible())
        return false;
    PressAndRelease(focus, key, modifiers);
    return true;
}

namespace {
// Only a visible QDialog counts. Any other modal widget gives null, so each query below then
// reports false or empty.
QWidget* ModalBox() {
    QWidget* box = QApplication::activeModalWidget();
    return box && box->isVisible() && qobject_cast<QDialog*>(box) ? box : nullptr;
}
} // namespace

bool ModalBoxHasTheKeyboard() {
    QWidget* box = ModalBox();
    return box && box->isActiveWindow();
}

String ModalBoxFocusedButton() {
    QWidget* box = ModalBox();
    // Returns empty text when there is no dialog, no focused widget, or the focused widget is not
    // a button.
    auto* button = box ? qobject_cast<QAbstractButton*>(box->focusWidget()) : nullptr;
    return button ? button->text().toStdString() : String();
}

bool KeyPressInModalBox(const String& key, UInt32 modifiers) {
    QWidget* box = ModalBox();
    // A dialog without a platform window cannot take key events, so the call reports false.
    if (!box || !box->windowHandle())
        return false;
    PressAndRelease(box->windowHandle(), key, modifiers);
    return true;
}

} // namespace rb::testinput
