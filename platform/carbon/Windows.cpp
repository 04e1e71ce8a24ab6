/*
 * Carries out the window calls on the framework window's native widget. Frame gives that widget
 * only for a live, unclosed window, and each call checks it first. Collapsing is the widget's
 * minimised state.
 */
#include "carbon/Windows.h"

#include <QWidget>

#include "rbframework/Window.h"
#include "rbframework/src/WindowPrivate.h"

namespace carbon {

namespace {

QWidget* Frame(WindowPtr window) {
    return window && !window->Closed() ? rb::detail::WindowWidget(*window) : nullptr;
}

} // namespace

bool IsWindowCollapsable(WindowPtr window) {
    if (!Frame(window) || window->Frameless() || !window->MinimizeBox())
        return false;
    using Kind = rb::Window::Frame;
    switch (window->FrameType()) {
    case Kind::Document:
    case Kind::Rounded:
    case Kind::Metal:
    case Kind::ModelessDialog:
        return true;
    default:
        return false;
    }
}

OSStatus CollapseWindow(WindowPtr window, bool collapse) {
    QWidget* frame = Frame(window);
    if (!frame)
        return kErrInvalidWindowPtr;
    if (!IsWindowCollapsable(window))
        return kErrWindowCannotCollapse;
    const Qt::WindowStates state = frame->windowState();
    // Collapsing an already minimised window, for example, leaves the state as it is and returns
    // kNoErr.
    if (collapse == state.testFlag(Qt::WindowMinimized))
        return kNoErr;
    // Only the minimised flag changes, so a maximised or full-screen flag is kept through a
    // collapse and expand.
    frame->setWindowState(collapse ? state | Qt::WindowMinimized : state & ~Qt::WindowMinimized);
    if (!collapse && frame->isVisible())
        window->Show(); // back in front, with the keyboard
    return kNoErr;
}

bool IsWindowCollapsed(WindowPtr window) {
    QWidget* frame = Frame(window);
    return frame && frame->windowState().testFlag(Qt::WindowMinimized);
}

OSStatus SetWindowModified(WindowPtr window, bool modified) {
    if (!Frame(window))
        return kErrInvalidWindowPtr;
    // The mark is the window's own contents-changed flag, so IsWindowModified reads back the value
    // set here.
    window->SetContentsChanged(modified);
    return kNoErr;
}

bool IsWindowModified(WindowPtr window) { return Frame(window) && window->ContentsChanged(); }

} // namespace carbon
