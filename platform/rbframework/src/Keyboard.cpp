/*
 * Answers whether Shift, Option, Command and Control are held by reading Qt's modifiers. The Async
 * functions ask the platform at the moment of the call, and the others use the state of the last
 * input event processed. A mask set by SimulateHeldModifiers replaces both, and without a
 * graphical application every key reads as not held.
 */
#include "rbframework/Keyboard.h"

#include <QGuiApplication>

namespace rb::Keyboard {

namespace {
// -1 means no simulation. Otherwise the bits are 1 for Shift, 2 for Control (Meta), 4 for Option
// (Alt) and 8 for Command (Ctrl), so 5 means Shift and Option.
Int32 g_simulated = -1;

bool GuiAvailable() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// The framework's modifiers on this platform: Command is Ctrl, Option Alt, Control Meta.
bool Held(Qt::KeyboardModifier modifier, bool now) {
    if (g_simulated >= 0) {
        const Int32 bit = modifier == Qt::ShiftModifier  ? 1
                          : modifier == Qt::MetaModifier ? 2
                          : modifier == Qt::AltModifier  ? 4
                                                         : 8;
        return (g_simulated & bit) != 0;
    }
    // Under a plain QCoreApplication the cast is null, so nothing is held.
    if (!GuiAvailable())
        return false;
    const Qt::KeyboardModifiers held =
        now ? QGuiApplication::queryKeyboardModifiers() : QGuiApplication::keyboardModifiers();
    return held.testFlag(modifier);
}
} // namespace

bool AsyncShiftKey() { return Held(Qt::ShiftModifier, true); }
bool AsyncOptionKey() { return Held(Qt::AltModifier, true); }
bool AsyncCommandKey() { return Held(Qt::ControlModifier, true); }
bool AsyncControlKey() { return Held(Qt::MetaModifier, true); }

bool ShiftKey() { return Held(Qt::ShiftModifier, false); }
bool OptionKey() { return Held(Qt::AltModifier, false); }
bool CommandKey() { return Held(Qt::ControlModifier, false); }
bool ControlKey() { return Held(Qt::MetaModifier, false); }

// The option gesture also accepts Command.
bool AsyncOptionGestureKey() { return AsyncOptionKey() || AsyncCommandKey(); }
bool OptionGestureKey() { return OptionKey() || CommandKey(); }

// Any negative value ends the simulation.
void SimulateHeldModifiers(Int32 modifiers) { g_simulated = modifiers < 0 ? -1 : modifiers; }

} // namespace rb::Keyboard
