// The System module's questions about the mouse and the desktop's click timing.
#include <QCursor>
#include <QGuiApplication>
#include <QStyleHints>

#include "rbframework/System.h"

namespace rb::System {

namespace {
bool GuiAvailable() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}
} // namespace

Int32 MouseX() { return GuiAvailable() ? QCursor::pos().x() : 0; }
Int32 MouseY() { return GuiAvailable() ? QCursor::pos().y() : 0; }
bool MouseDown() { return GuiAvailable() && QGuiApplication::mouseButtons() != Qt::NoButton; }

Int32 DoubleClickTime() {
    // Qt's default when there is no desktop to ask.
    const int milliseconds =
        GuiAvailable() ? QGuiApplication::styleHints()->mouseDoubleClickInterval() : 400;
    return static_cast<Int32>((milliseconds * 60 + 500) / 1000);
}

} // namespace rb::System
