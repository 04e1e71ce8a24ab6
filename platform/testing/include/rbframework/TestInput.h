#pragma once
// A seam for tests: user input posted through the platform's own event delivery, as
// if the user clicked or typed. Each call delivers its events before it returns; what
// they cause runs in the framework's event handlers as for real input. Points are in
// the window's content coordinates. The window must be shown.
#include "rbframework/Types.h"

namespace rb {

class Window;

namespace testinput {

enum Modifier : UInt32 { None = 0, Shift = 1, Control = 2, Option = 4, Command = 8 };

RB_EXPORT void MouseDown(Window& window, Int32 x, Int32 y, UInt32 modifiers = None);
// Moves the pointer with the button held (after MouseDown) or not.
RB_EXPORT void MouseMove(Window& window, Int32 x, Int32 y, UInt32 modifiers = None);
RB_EXPORT void MouseUp(Window& window, Int32 x, Int32 y, UInt32 modifiers = None);
// A press and release at one point.
RB_EXPORT void Click(Window& window, Int32 x, Int32 y, UInt32 modifiers = None);
// Two clicks at one point, the second delivered as the platform's double click.
RB_EXPORT void DoubleClick(Window& window, Int32 x, Int32 y, UInt32 modifiers = None);
// A press with the secondary button (a contextual click).
RB_EXPORT void RightClick(Window& window, Int32 x, Int32 y);
// Types `key` (a character, or one of the framework's key codes, Control.h) into the
// window's focused control, or the window when none has the focus.
RB_EXPORT void KeyPress(Window& window, const String& key, UInt32 modifiers = None);
// The open modal box of the dialog service (a message, a question): the caption of its
// button with the keyboard ("" when none), and a key typed into it as the user does
// (false when no box is open).
RB_EXPORT String ModalBoxFocusedButton();
RB_EXPORT bool KeyPressInModalBox(const String& key, UInt32 modifiers = None);
// Whether the open modal box has the keyboard: the desktop has made it the active window.
RB_EXPORT bool ModalBoxHasTheKeyboard();
// Clicks the window's close box.
RB_EXPORT void ClickCloseBox(Window& window);
// The desktop maximises the window (its maximise box, a double click on the title bar),
// as one that heeds none of the window's hints would.
RB_EXPORT void DesktopMaximizes(Window& window);
// The user turns to another program: none of the program's windows stays active.
RB_EXPORT void TurnToAnotherProgram();
// The user gives `window` the keyboard through the desktop (Alt+Tab, a click on its title
// bar): the desktop is asked to make it active, as a task switcher asks.
RB_EXPORT void TurnToWindow(Window& window);
// Types `key` where the user's typing goes: into the window the desktop has given the
// keyboard (the platform's focus window), whichever of the program's windows that is.
// False when none of them has it: the key would reach another program, or nothing.
RB_EXPORT bool KeyPressWhereTheKeyboardIs(const String& key, UInt32 modifiers = None);

} // namespace testinput
} // namespace rb
