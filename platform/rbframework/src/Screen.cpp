/*
 * Lists the screens with the primary screen first and builds a Screen from one. When the process
 * has no GUI application or Qt reports no screens, the count is one and screen 0 is a fixed 1024
 * by 768 screen of depth 32.
 */
#include "rbframework/Screen.h"

#include <QGuiApplication>
#include <QScreen>

namespace rb {

namespace {
// Screen 0 is the primary screen; the others keep Qt's order.
QList<QScreen*> OrderedScreens() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {};
    QList<QScreen*> screens = QGuiApplication::screens();
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        // Removing before prepending keeps the primary screen from appearing twice.
        screens.removeAll(primary);
        screens.prepend(primary);
    }
    return screens;
}
} // namespace

Int32 ScreenCount() {
    const auto screens = OrderedScreens();
    // An empty list still counts as one screen, matching the fallback screen 0 of ScreenAt.
    return screens.isEmpty() ? 1 : static_cast<Int32>(screens.size());
}

Ref<Screen> ScreenAt(Int32 index) {
    const auto screens = OrderedScreens();
    if (screens.isEmpty())
        return index == 0 ? New<Screen>(0, 0, 1024, 768, 0, 0, 1024, 768, 32) : nullptr;
    // Any index outside the list, negative included, gives null.
    if (index < 0 || index >= screens.size())
        return nullptr;
    const QScreen* s = screens[index];
    const QRect all = s->geometry();
    const QRect available = s->availableGeometry();
    return New<Screen>(all.left(), all.top(), all.width(), all.height(), available.left(),
                       available.top(), available.width(), available.height(), s->depth());
}

} // namespace rb
