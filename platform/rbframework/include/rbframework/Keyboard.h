#pragma once
// The framework's Keyboard module: the modifier keys held. On this platform the
// framework's Command key is Ctrl, Option is Alt and Control is Meta (the Super key).
//
// The Async forms ask the window system at the moment of the call; the plain forms
// give the state that came with the user's latest input event (what was held when the
// event being handled happened). Without a windowed application every answer is false.
#include "rbframework/Types.h"

namespace rb::Keyboard {

RB_EXPORT bool AsyncShiftKey();
RB_EXPORT bool AsyncOptionKey();
RB_EXPORT bool AsyncCommandKey();
RB_EXPORT bool AsyncControlKey();

RB_EXPORT bool ShiftKey();
RB_EXPORT bool OptionKey();
RB_EXPORT bool CommandKey();
RB_EXPORT bool ControlKey();

// The Option key of a click and of Tab. Window managers take Alt+click (to move a
// window) and Alt+Tab (to switch windows) for themselves, so on this platform these
// gestures also answer to Ctrl, as Linux editors follow a link with Ctrl+click: true
// while Alt or Ctrl is held. Ctrl is the Command key as well; where a gesture gives
// Command a meaning of its own (a copy-drag), the caller tells the two apart.
RB_EXPORT bool AsyncOptionGestureKey();
RB_EXPORT bool OptionGestureKey();

// Test seam: the keys both forms answer as held, a sum of testinput::Modifier values
// (Shift 1, Control 2, Option 4, Command 8), in place of the window system's state;
// a negative value puts the window system's state back.
RB_EXPORT void SimulateHeldModifiers(Int32 modifiers);

} // namespace rb::Keyboard
