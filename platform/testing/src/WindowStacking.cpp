/*
 * Answers tests' questions about how a window is stacked and framed by reading its top-level
 * widget's Qt flags, type and platform window. Each query returns false when the window is closed
 * or its frame is not visible.
 */
#include "rbframework/WindowStacking.h"

#include <QWidget>
#include <QWindow>

#include "WindowImpl.h"

namespace rb {

namespace {

QWidget* ShownFrame(Window& window) {
    detail::WindowImpl& impl = detail::WindowAccess::Impl(window);
    QWidget* frame = impl.closed ? nullptr : impl.frame.data();
    return frame && frame->isVisible() ? frame : nullptr;
}

} // namespace

bool KeptAboveAllWindows(Window& window) {
    QWidget* frame = ShownFrame(window);
    return frame && frame->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

bool KeptAboveItsApplication(Window& window) {
    QWidget* frame = ShownFrame(window);
    return frame && frame->windowType() == Qt::Tool;
}

bool KeptAbove(Window& window, Window& below) {
    QWidget* frame = ShownFrame(window);
    QWidget* under = ShownFrame(below);
    // Counts only as above when the frame's platform window is transient for the other window's;
    // returns false without a platform window.
    return frame && under && frame->windowHandle() &&
           frame->windowHandle()->transientParent() == under->windowHandle();
}

bool DesktopMayResize(Window& window) {
    QWidget* frame = ShownFrame(window);
    // Equal minimum and maximum sizes mean a fixed size the desktop cannot change.
    return frame && frame->minimumSize() != frame->maximumSize();
}

bool OnScreen(Window& window) {
    QWidget* frame = ShownFrame(window);
    // True only while the windowing system is actually showing some part of the window.
    return frame && frame->windowHandle() && frame->windowHandle()->isExposed();
}

} // namespace rb
