#include "rbframework/WindowTitleBar.h"

#include <QWidget>
#include <QWindow>

#include "WindowImpl.h"

namespace rb {

namespace {

QWidget* Frame(Window& window) {
    detail::WindowImpl& impl = detail::WindowAccess::Impl(window);
    return impl.closed ? nullptr : impl.frame.data();
}

} // namespace

String ShownWindowTitle(Window& window) {
    QWidget* frame = Frame(window);
    // The native window carries the title with Qt's placeholder resolved; it exists
    // once the window has been shown.
    QWindow* native = frame ? frame->windowHandle() : nullptr;
    return native ? native->title().toStdString() : String();
}

String ShownWindowFilePath(Window& window) {
    QWidget* frame = Frame(window);
    return frame ? frame->windowFilePath().toStdString() : String();
}

Int32 ShownFrameTop(Window& window) {
    QWidget* frame = Frame(window);
    QWindow* native = frame ? frame->windowHandle() : nullptr;
    if (!native)
        return window.Top();
    return frame->geometry().top() - native->frameMargins().top();
}

} // namespace rb
