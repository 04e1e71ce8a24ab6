#include "mbs/WindowsMBS.h"

#include <algorithm>

#include <QApplication>
#include <QStyle>
#include <QWindow>

#include "rbframework/FolderItem.h"
#include "rbframework/Screen.h"
#include "rbframework/Window.h"
#include "rbframework/src/WindowPrivate.h"

namespace mbs {

namespace {

bool HasTitleBar(const rb::Window& window) {
    using Frame = rb::Window::Frame;
    const Frame frame = window.FrameType();
    return !window.Frameless() && frame != Frame::PlainBox && frame != Frame::ShadowedBox;
}

// The desktop's decoration around the window; the style's title bar (and no sides)
// while the desktop has not told it.
QMargins Decoration(QWidget& frame) {
    QWindow* native = frame.windowHandle();
    if (native && native->handle() && frame.isVisible())
        return native->frameMargins();
    const QStyle* style = QApplication::style();
    return QMargins(0, style ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 0, 0, 0);
}

} // namespace

rb::Ref<WindowRectMBS> WindowTitleBarRectMBS(rb::Window& window) {
    if (window.Closed() || !HasTitleBar(window))
        return nullptr;
    QWidget* frame = rb::detail::WindowWidget(window);
    QWidget* content = rb::detail::WindowContentWidget(window);
    if (!frame || !content)
        return nullptr;
    const QMargins decoration = Decoration(*frame);
    // The window's own menu bar, when it has one, lies between the decoration and the
    // content area.
    const int menuBar = content->mapTo(frame, QPoint(0, 0)).y();
    auto rect = rb::New<WindowRectMBS>();
    rect->Height = decoration.top() + menuBar;
    rect->Top = window.Top() - rect->Height;
    rect->Left = window.Left() - decoration.left();
    rect->Width = frame->width() + decoration.left() + decoration.right();
    return rect;
}

rb::Int32 MenuBarHeightMBS() {
    const rb::Ref<rb::Screen> main = rb::ScreenAt(0);
    return main ? std::max<rb::Int32>(main->AvailableTop() - main->Top(), 0) : 0;
}

bool MakeTransparentMBS(rb::Window& window) {
    if (window.Closed())
        return false;
    const bool already = window.Translucent();
    window.SetTranslucent(true);
    QWidget* frame = rb::detail::WindowWidget(window);
    if (!frame)
        return false;
    frame->setAttribute(Qt::WA_TranslucentBackground, true);
    // A window made already keeps the surface it was made with.
    const QWindow* native = frame->windowHandle();
    return already || !native || !native->handle();
}

bool WindowProxyIconFileMBS(rb::Window& window, const rb::Ref<rb::FolderItem>& item) {
    if (window.Closed())
        return false;
    window.SetFilePath(item ? item->NativePath() : rb::String());
    return true;
}

bool FrontmostMBS() {
    for (rb::Int32 i = 0; i < rb::WindowCount(); ++i) {
        const rb::Ref<rb::Window> w = rb::WindowAt(i);
        if (w && w->IsActive())
            return true;
    }
    return false;
}

void SetFrontmostMBS(bool front) {
    if (!front)
        return;
    // The framework lists shown windows first, front to back.
    for (rb::Int32 i = 0; i < rb::WindowCount(); ++i) {
        const rb::Ref<rb::Window> w = rb::WindowAt(i);
        if (w && w->Visible()) {
            w->Show();
            return;
        }
    }
}

} // namespace mbs
