// The framework's own menu targets: the focused control and the controls holding it,
// the window in front, the application; and the menu bar put on document windows.
#include <QApplication>
#include <QMenuBar>

#include "ControlImpl.h"
#include "MenuPrivate.h"
#include "WindowImpl.h"
#include "WindowPrivate.h"
#include "rbframework/Application.h"

namespace rb::detail {

namespace {

ApplicationMenuEnabler& AppEnabler() {
    static ApplicationMenuEnabler enabler = nullptr;
    return enabler;
}

// The window menu commands go to: the active framework window, else the frontmost
// one shown.
Window* FrontWindow() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        app && QApplication::activeWindow())
        if (Window* w = WindowOfWidget(QApplication::activeWindow()))
            return w;
    const Int32 count = WindowCount();
    for (Int32 i = 0; i < count; ++i)
        if (Ref<Window> w = WindowAt(i); w && w->Visible())
            return w.get();
    return nullptr;
}

} // namespace

void SetApplicationMenuEnabler(ApplicationMenuEnabler enabler) { AppEnabler() = enabler; }

std::vector<MenuTarget> FrameworkMenuTargets() {
    std::vector<MenuTarget> targets;
    if (Window* window = FrontWindow()) {
        // The targets hold their objects for as long as the dispatch runs.
        for (RectControl* c = window->Focus(); c; c = c->Parent()) {
            Ref<RectControl> control = c->weak_from_this().lock();
            if (!control)
                continue;
            targets.push_back(
                {[control] { ControlAccess::EnableMenuItems(*control); },
                 [control](const String& name) { return control->MenuCommands().Invoke(name); }});
        }
        if (Ref<Window> w = window->weak_from_this().lock())
            targets.push_back({[w] { WindowAccess::EnableMenuItems(*w); },
                               [w](const String& name) { return w->MenuCommands().Invoke(name); }});
    }
    if (Application* app = App()) {
        // The application object outlives every dispatch.
        targets.push_back({[app] {
                               if (ApplicationMenuEnabler enable = AppEnabler())
                                   enable(*app);
                           },
                           [app](const String& name) { return app->MenuCommands().Invoke(name); }});
    }
    return targets;
}

void AttachMenuBarOnShow(QWidget* widget) {
    if (!widget->isWindow())
        return;
    Window* window = WindowOfWidget(widget);
    if (!ApplicationMenuBar() || !window || WindowMenuBar(*window) || window->Frameless())
        return;
    switch (window->FrameType()) {
    case Window::Frame::Document:
    case Window::Frame::Rounded:
    case Window::Frame::Metal:
        SetWindowMenuBar(*window, NewMenuBarView(nullptr));
        break;
    default:
        break;
    }
}

} // namespace rb::detail
