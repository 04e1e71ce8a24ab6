#include "rbframework/WindowTitleBar.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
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
    return frame->geometry().top() - detail::DesktopFrameTop(*native);
}

// Records the framework's moves of the frame: those it makes while pushing its own
// geometry, not the ones the desktop reports.
struct LateFramingDesktop::State : QObject {
    Window& window;
    QPointer<QWidget> frame;
    std::vector<std::pair<Int32, Int32>> requests;

    explicit State(Window& w) : window(w), frame(Frame(w)) {
        if (frame)
            frame->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        const detail::WindowImpl& impl = detail::WindowAccess::Impl(window);
        if (event->type() == QEvent::Move && impl.pushing)
            requests.emplace_back(impl.left, impl.top);
        return false;
    }
};

LateFramingDesktop::LateFramingDesktop(Window& window) : state_(std::make_unique<State>(window)) {
    detail::SetDesktopFrameTopForTests(0);
}

LateFramingDesktop::~LateFramingDesktop() { detail::SetDesktopFrameTopForTests(std::nullopt); }

void LateFramingDesktop::TellFrameHeight(Int32 height) {
    detail::SetDesktopFrameTopForTests(height);
}

void LateFramingDesktop::Report(Int32 left, Int32 top) {
    if (!state_->frame)
        return;
    state_->frame->move(left, top);
    // Delivered as the platform tells it, before this returns.
    QCoreApplication::processEvents();
}

std::vector<std::pair<Int32, Int32>> LateFramingDesktop::Requests() const {
    return state_->requests;
}

} // namespace rb
