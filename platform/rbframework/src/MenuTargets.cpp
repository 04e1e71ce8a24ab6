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

bool Floats(const Window& window) {
    return window.FrameType() == Window::Frame::Floating ||
           window.FrameType() == Window::Frame::GlobalFloating;
}

// The active framework window: the one whose controls have the keyboard.
Window* ActiveWindow() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        app && QApplication::activeWindow())
        return WindowOfWidget(QApplication::activeWindow());
    return nullptr;
}

// The window menu commands go to: the active framework window, else the frontmost one
// shown. A floating window (a palette) is never that window while a window that does
// not float is shown: a palette takes the keyboard when it opens or is clicked, and the
// menus must still follow the window it serves.
Window* DocumentWindow(Window* active) {
    if (active && !Floats(*active))
        return active;
    Window* frontmost = nullptr;
    const Int32 count = WindowCount();
    for (Int32 i = 0; i < count; ++i) {
        if (Ref<Window> w = WindowAt(i); w && w->Visible()) {
            if (!Floats(*w))
                return w.get();
            if (!frontmost)
                frontmost = w.get();
        }
    }
    return active ? active : frontmost;
}

void AddWindowTargets(std::vector<MenuTarget>& targets, Window& window, bool withFocus) {
    // The targets hold their objects for as long as the dispatch runs.
    if (withFocus) {
        for (RectControl* c = window.Focus(); c; c = c->Parent()) {
            Ref<RectControl> control = c->weak_from_this().lock();
            if (!control)
                continue;
            targets.push_back(
                {[control] { ControlAccess::EnableMenuItems(*control); },
                 [control](const String& name) { return control->MenuCommands().Invoke(name); }});
        }
    }
    if (Ref<Window> w = window.weak_from_this().lock())
        targets.push_back({[w] { WindowAccess::EnableMenuItems(*w); },
                           [w](const String& name) { return w->MenuCommands().Invoke(name); }});
}

} // namespace

void SetApplicationMenuEnabler(ApplicationMenuEnabler enabler) { AppEnabler() = enabler; }

std::vector<MenuTarget> FrameworkMenuTargets() {
    std::vector<MenuTarget> targets;
    Window* active = ActiveWindow();
    Window* document = DocumentWindow(active);
    // An active palette comes first, with its focused control (as the window holding the
    // keyboard); the window it serves follows without its focused control, which does not
    // have the keyboard.
    if (active && active != document)
        AddWindowTargets(targets, *active, true);
    if (document)
        AddWindowTargets(targets, *document, document == active || !active);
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
    if (IsDocumentFrame(window->FrameType()))
        SetWindowMenuBar(*window, NewMenuBarView(nullptr));
}

} // namespace rb::detail
