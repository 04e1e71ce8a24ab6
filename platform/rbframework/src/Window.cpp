#include "rbframework/Window.h"

#include <algorithm>
#include <utility>

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "ControlImpl.h"
#include "GraphicsPrivate.h"
#include "KeyboardFocus.h"
#include "MenuPrivate.h"
#include "QtConvert.h"
#include "WindowImpl.h"
#include "WindowPrivate.h"
#include "rbframework/Application.h"
#include "rbframework/Exceptions.h"
#include "rbframework/Graphics.h"
#include "rbframework/PushButton.h"
#include "rbframework/RunLoop.h"

namespace rb {

namespace detail {

namespace {

std::vector<Window*>& OpenWindows() {
    static std::vector<Window*> list;
    return list;
}

// The title as Qt takes it: Qt shows the modified mark where a title holds "[*]", so a
// "[*]" of the title itself is written "[*][*]", and the placeholder goes at the end
// while the contents are changed.
QString QtTitle(const String& title, bool changed) {
    QString text = ToQt(title).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    if (changed)
        text += QStringLiteral("[*]");
    return text;
}

// Gives the frame its title. A window without one is shown by the desktop with the
// application's name, and screen readers name it so too (Qt would name it nothing).
void ApplyTitle(QWidget& frame, const String& title, bool changed) {
    frame.setWindowTitle(QtTitle(title, changed));
    frame.setAccessibleName(title.empty() ? QGuiApplication::applicationDisplayName() : QString());
}

void RemoveFromList(Window* window) {
    auto& list = OpenWindows();
    list.erase(std::remove(list.begin(), list.end(), window), list.end());
}

bool Shown(const Window* window) {
    const WindowImpl& impl = WindowAccess::Impl(*window);
    return impl.frame && impl.frame->isVisible();
}

// Runs an event raised for a change made by code (exceptions go to that code) or by
// the platform (reported as unhandled: they must not unwind through Qt).
void Raise(bool fromPlatform, const char* where, const std::function<void()>& body) {
    if (fromPlatform)
        Guarded(where, body);
    else
        body();
}

// A window says to screen readers what it is (a dialog for the modal kinds and for a
// window shown modally, else a frame) and is named by its title.
class AccessibleFrame final : public WithoutDecorations<QAccessibleWidget> {
public:
    explicit AccessibleFrame(FrameWidget* frame) : WithoutDecorations(frame) {}
    QAccessible::Role role() const override {
        const WindowImpl* impl = static_cast<FrameWidget*>(widget())->impl;
        if (!impl)
            return QAccessible::Window;
        switch (impl->frameType) {
        case Window::Frame::MovableModal:
        case Window::Frame::ModalDialog:
        case Window::Frame::Sheet:
            return QAccessible::Dialog;
        default:
            return impl->modalDepth > 0 ? QAccessible::Dialog : QAccessible::Window;
        }
    }
};

QAccessibleInterface* AccessibleWindow(const QString&, QObject* object) {
    if (auto* content = dynamic_cast<ContentWidget*>(object))
        return new WithoutDecorations<QAccessibleWidget>(content);
    auto* frame = dynamic_cast<FrameWidget*>(object);
    return frame ? new AccessibleFrame(frame) : nullptr;
}

} // namespace

std::vector<Window*> OpenWindowList() { return OpenWindows(); }

void RaiseInList(Window* window) {
    auto& list = OpenWindows();
    auto it = std::find(list.begin(), list.end(), window);
    if (it == list.end())
        return;
    list.erase(it);
    list.insert(list.begin(), window);
}

void LowerInList(Window* window) {
    auto& list = OpenWindows();
    auto it = std::find(list.begin(), list.end(), window);
    if (it == list.end())
        return;
    list.erase(it);
    // Behind every shown window, in front of the hidden ones.
    auto firstHidden = std::find_if(list.begin(), list.end(), [](Window* w) { return !Shown(w); });
    list.insert(firstHidden, window);
}

// --- Widgets -----------------------------------------------------------------------------

bool FrameWidget::event(QEvent* event) {
    const QEvent::Type type = event->type();
    if (impl && type == QEvent::WindowDeactivate)
        Guarded("Window.Deactivate", [&] { WindowAccess::Deactivate(impl->owner); });
    if (impl && type == QEvent::WindowStateChange)
        impl->RefuseMaximized();
    if (!impl || (type != QEvent::WindowActivate && type != QEvent::Show && type != QEvent::Move))
        return QWidget::event(event);
    if (type == QEvent::WindowActivate) {
        RaiseInList(&impl->owner);
        Guarded("Window.Activate", [&] { WindowAccess::Activate(impl->owner); });
    }
    const bool handled = QWidget::event(event);
    // The desktop may have framed the window by now.
    if (impl)
        impl->KeepTitleBarOnScreen();
    return handled;
}

void FrameWidget::closeEvent(QCloseEvent* event) {
    if (!impl || impl->closed) {
        event->accept();
        return;
    }
    bool closed = false;
    Guarded("Window.Close", [&] { closed = impl->Close(true, false); });
    if (closed)
        event->accept();
    else
        event->ignore();
}

void FrameWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!impl)
        return;
    impl->LayOutFrame();
    if (!impl->pushing)
        impl->PullGeometry();
}

void FrameWidget::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (impl && !impl->pushing)
        impl->PullGeometry();
}

void FrameWidget::keyPressEvent(QKeyEvent* event) {
    const String key = KeyString(*event);
    if (impl && !key.empty() && impl->KeyReachedWindow(key))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void ContentWidget::paintEvent(QPaintEvent*) {
    if (!impl)
        return;
    QPainter painter(this);
    QColor background = palette().color(QPalette::Window);
    if (impl->translucent)
        background = Qt::transparent;
    if (impl->hasBackColor) {
        background = ToQt(impl->backColor);
        painter.fillRect(rect(), background);
    }
    PainterGraphics g(painter, width(), height(), background);
    Guarded("Window.Paint", [&] { WindowAccess::Paint(impl->owner, *g.get()); });
}

void ContentWidget::mousePressEvent(QMouseEvent* event) {
    if (!impl) {
        event->ignore();
        return;
    }
    if (impl->capturing) {
        event->accept();
        return;
    }
    if (impl->EdgePress(*event)) {
        event->accept();
        return;
    }
    const QPoint p = event->position().toPoint();
    bool took = false;
    Guarded("Window.MouseDown", [&] {
        took = RaiseMouseDown(event,
                              [&] { return WindowAccess::MouseDown(impl->owner, p.x(), p.y()); });
    });
    if (took) {
        impl->capturing = true;
        impl->captureButton = event->button();
        event->accept();
    } else {
        event->ignore();
    }
}

void ContentWidget::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void ContentWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!impl) {
        event->ignore();
        return;
    }
    if (impl->EdgeMove(*event)) {
        event->accept();
        return;
    }
    const QPoint p = event->position().toPoint();
    if (event->buttons() != Qt::NoButton) {
        if (!impl->capturing) {
            event->ignore();
            return;
        }
        Guarded("Window.MouseDrag", [&] { WindowAccess::MouseDrag(impl->owner, p.x(), p.y()); });
    } else {
        Guarded("Window.MouseMove", [&] { WindowAccess::MouseMove(impl->owner, p.x(), p.y()); });
    }
    event->accept();
}

void ContentWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (impl && impl->EdgeRelease(*event)) {
        event->accept();
        return;
    }
    if (!impl || !impl->capturing) {
        event->ignore();
        return;
    }
    event->accept();
    if (event->button() != impl->captureButton)
        return;
    impl->capturing = false;
    const QPoint p = event->position().toPoint();
    Guarded("Window.MouseUp", [&] { WindowAccess::MouseUp(impl->owner, p.x(), p.y()); });
}

RingOverlay::RingOverlay(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void RingOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(ToQt(HighlightColor()), 3));
    painter.setBrush(Qt::NoBrush);
    // The ring's rectangle is inset 2 pixels from the left and bottom edges and is 3
    // pixels narrower and lower than the content; the 3-pixel pen is centred on it.
    painter.drawRect(QRectF(2, 1, width() - 3, height() - 3));
}

// --- WindowImpl -------------------------------------------------------------------------

WindowImpl::WindowImpl(Window& owner) : owner(owner) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(AccessibleWindow);
        return true;
    }();
    (void)factoryInstalled;
    frame = new FrameWidget;
    frame->impl = this;
    content = new ContentWidget(frame);
    content->impl = this;
    ApplyKind(Qt::NonModal, nullptr);
    Push();
}

WindowImpl::~WindowImpl() {
    RemoveFromList(&owner);
    ReleaseSheets();
    for (auto& control : controls)
        ControlAccess::Impl(*control).window = nullptr;
    controls.clear();
    children.clear();
    if (frame) {
        frame->impl = nullptr;
        if (content)
            content->impl = nullptr;
        frame->hide();
        frame->deleteLater(); // the window may die inside one of its widgets' events
    }
}

int WindowImpl::MenuBarHeight() const {
    return menuBar && !menuBar->isHidden() ? menuBar->sizeHint().height() : 0;
}

Qt::WindowFlags WindowImpl::Flags() const {
    Qt::WindowFlags flags;
    switch (frameType) {
    case Window::Frame::MovableModal:
    case Window::Frame::ModalDialog:
    case Window::Frame::Sheet:
        flags = Qt::Dialog;
        break;
    case Window::Frame::Floating:
        // A tool window: the desktop keeps it above its application's windows only
        // (transient for the application's group), not above other applications'.
        flags = Qt::Tool;
        break;
    case Window::Frame::GlobalFloating:
        flags = Qt::Tool | Qt::WindowStaysOnTopHint;
        break;
    case Window::Frame::PlainBox:
    case Window::Frame::ShadowedBox:
        flags = Qt::Window | Qt::FramelessWindowHint;
        break;
    default:
        flags = Qt::Window;
        break;
    }
    if (frameless)
        flags |= Qt::FramelessWindowHint;
    // A title bar without some of its boxes: the window system then shows only the
    // boxes hinted.
    if (!(flags & Qt::FramelessWindowHint) && (!closeBox || !minimizeBox || !zoomBox)) {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
        if (closeBox)
            flags |= Qt::WindowCloseButtonHint;
        if (minimizeBox)
            flags |= Qt::WindowMinimizeButtonHint;
        if (zoomBox)
            flags |= Qt::WindowMaximizeButtonHint;
    }
    return flags;
}

void WindowImpl::ApplyKind(Qt::WindowModality modality, QWidget* parent) {
    if (!frame)
        return;
    const Qt::WindowFlags flags = Flags();
    // Compared with the flags given last, not with the frame's: Qt adds hints of its own,
    // and setting the flags again hides the window and makes its platform window anew
    // (a shown window, shown again, lost the keyboard).
    if (appliedFlags != flags || frame->parentWidget() != parent) {
        frame->setParent(parent, flags); // hides the window
        appliedFlags = flags;
    }
    if (frame->windowModality() != modality) {
        if (frame->isVisible())
            frame->hide(); // modality applies at the next show
        frame->setWindowModality(modality);
    }
    frame->setAttribute(Qt::WA_TranslucentBackground, translucent);
    ApplyTitle(*frame, title, contentsChanged);
    frame->setWindowModified(contentsChanged);
    frame->setWindowFilePath(ToQt(filePath));
}

void WindowImpl::LayOutFrame() {
    if (!frame || !content)
        return;
    const int bar = MenuBarHeight();
    if (menuBar)
        menuBar->setGeometry(0, 0, frame->width(), bar);
    content->setGeometry(0, bar, frame->width(), std::max(frame->height() - bar, 0));
    if (ring)
        ring->setGeometry(content->rect());
}

void WindowImpl::Push() {
    if (!frame)
        return;
    const bool saved = pushing;
    pushing = true;
    const int bar = MenuBarHeight();
    if (resizable && !OwnEdges()) {
        frame->setMinimumSize(minWidth, minHeight + bar);
        frame->setMaximumSize(maxWidth, maxHeight + bar);
    } else {
        frame->setMinimumSize(width, height + bar);
        frame->setMaximumSize(width, height + bar);
    }
    frame->setGeometry(left, top - bar, width, height + bar);
    LayOutFrame();
    pushing = saved;
}

void WindowImpl::PullGeometry() {
    if (!frame || !frame->isVisible())
        return;
    const QRect g = frame->geometry();
    const int bar = MenuBarHeight();
    const Int32 newLeft = g.x(), newTop = g.y() + bar, newWidth = g.width(),
                newHeight = g.height() - bar;
    const bool resized = newWidth != width || newHeight != height;
    if (resized && OwnEdges()) {
        // Of one size to the desktop: another size it gives anyway (a maximise, which
        // moves the window too) is not the user's.
        QTimer::singleShot(0, frame.data(), [f = frame] {
            if (f && f->impl)
                f->impl->Push();
        });
        return;
    }
    const bool moved = newLeft != left || newTop != top;
    left = newLeft;
    top = newTop;
    width = newWidth;
    height = newHeight;
    if (resized)
        ContentResized(true);
    if (moved && opened)
        Guarded("Window.Moved", [&] { WindowAccess::Moved(owner); });
}

void WindowImpl::ContentResized(bool fromPlatform) {
    const QSize now(width, height);
    if (now == laidOut)
        return;
    const QSize before = laidOut;
    laidOut = now;
    Raise(fromPlatform, "Window.Resized", [&] {
        ApplyLocks(children, before, now);
        if (opened)
            WindowAccess::Resized(owner);
    });
}

void WindowImpl::SetBounds(Int32 newLeft, Int32 newTop, Int32 newWidth, Int32 newHeight) {
    newWidth = std::clamp(newWidth, minWidth, std::max(minWidth, maxWidth));
    newHeight = std::clamp(newHeight, minHeight, std::max(minHeight, maxHeight));
    const bool moved = newLeft != left || newTop != top;
    left = newLeft;
    top = newTop;
    width = newWidth;
    height = newHeight;
    Push();
    ContentResized(false);
    if (moved && opened)
        WindowAccess::Moved(owner);
    if (moved && frame && frame->isVisible()) {
        PlacedByCode();
        KeepTitleBarOnScreen();
    }
}

void WindowImpl::Place() {
    placed = true;
    if (placement == Window::Placement::Default)
        return;
    Window* front = nullptr;
    for (Window* w : OpenWindows()) {
        if (w != &owner && Shown(w)) {
            front = w;
            break;
        }
    }
    QRect area;
    if (placement == Window::Placement::ParentWindow && front) {
        const WindowImpl& f = WindowAccess::Impl(*front);
        area = QRect(f.left, f.top, f.width, f.height);
    } else {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (placement == Window::Placement::ParentWindowScreen && front)
            screen = WindowAccess::Impl(*front).frame->screen();
        if (!screen)
            return;
        area = screen->availableGeometry();
    }
    left = area.x() + (area.width() - width) / 2;
    top = area.y() + (area.height() - height) / 2;
}

void WindowImpl::ShowNow(Qt::WindowModality modality, QWidget* parent, bool activate) {
    ApplyKind(modality, parent);
    if (frameType == Window::Frame::Floating)
        FloatAboveFrontWindow();
    if (!placed)
        Place();
    Push();
    PlacedByCode();
    StartOnDefaultButton();
    if (activate) {
        frame->show();
    } else {
        ShowWithoutActivating(*frame, CurrentKeyboardHolder());
    }
    KeepTitleBarOnScreen();
    ToFront(activate);
}

void WindowImpl::ShowInFront(bool activate) {
    if (closed)
        return;
    owner.Open();
    if (closed || !frame)
        return;
    // Shown already: to the front, and active when asked (a window shown modally stays
    // as it was shown).
    if (frame->isVisible() && (!activate || modalDepth > 0)) {
        ToFront(activate);
        return;
    }
    const bool modal =
        frameType == Window::Frame::MovableModal || frameType == Window::Frame::ModalDialog;
    ShowNow(modal ? Qt::ApplicationModal : Qt::NonModal, nullptr, activate);
}

void WindowImpl::FloatAboveFrontWindow() {
    // Left without a transient parent, Qt makes a tool window transient for the
    // application's hidden group leader, which some desktops (openbox) do not take for
    // the group: the window would then go behind the window the user clicks.
    frame->winId(); // the platform window, to be given its parent before it is shown
    QWindow* handle = frame->windowHandle();
    if (!handle)
        return;
    for (Window* w : OpenWindows()) {
        const WindowImpl& other = WindowAccess::Impl(*w);
        if (w != &owner && IsDocumentFrame(other.frameType) && Shown(w) &&
            other.frame->windowHandle()) {
            handle->setTransientParent(other.frame->windowHandle());
            return;
        }
    }
}

namespace {
// The height of the desktop's frame above a window's client area, as last told for a
// shown window: a window shown before the desktop has framed it goes by it.
int g_knownFrameTop = 0;
std::optional<int> g_testFrameTop;
} // namespace

int DesktopFrameTop(const QWindow& window) {
    return g_testFrameTop ? *g_testFrameTop : window.frameMargins().top();
}

void SetDesktopFrameTopForTests(std::optional<int> height) { g_testFrameTop = height; }

void WindowImpl::PlacedByCode() {
    titleBarPending = true;
    placedLeft = left;
    placedTop = top;
}

void WindowImpl::KeepTitleBarOnScreen() {
    if (!titleBarPending || !frame || !frame->isVisible())
        return;
    if ((frame->windowFlags() & Qt::FramelessWindowHint) || frame->parentWidget() ||
        frame->isMinimized() || frame->isMaximized() || frame->isFullScreen()) {
        titleBarPending = false;
        return;
    }
    QWindow* handle = frame->windowHandle();
    if (!handle)
        return;
    int above = DesktopFrameTop(*handle);
    const bool told = above > 0;
    if (told)
        g_knownFrameTop = above;
    else
        above = g_knownFrameTop;
    // The place the code gave, not the one the platform reports: while the desktop
    // frames a window it may report it for a moment where it does not stay (openbox:
    // the screen's corner), and a correction worked out from that passing place would
    // be the desktop's next request, which takes the window there for good.
    const int bar = MenuBarHeight();
    const QRect client(placedLeft, placedTop - bar, width, height + bar);
    QScreen* screen = QGuiApplication::screenAt(client.center());
    if (!screen)
        screen = frame->screen();
    if (!screen)
        return;
    const int lowest = screen->availableGeometry().top();
    if (told)
        titleBarPending = false;
    if (client.top() - above >= lowest)
        return;
    left = placedLeft;
    top = placedTop + lowest - (client.top() - above);
    placedTop = top;
    Push();
    if (opened)
        Guarded("Window.Moved", [&] { WindowAccess::Moved(owner); });
}

void WindowImpl::HideFrame() {
    if (!frame)
        return;
    // Also when the keyboard is on its way here: a dialog over this window that just
    // closed gave it back to this one, and the desktop has not told us yet. A window
    // hidden while the user is in another program activates none of ours.
    const bool wasActive = frame->isActiveWindow() || KeyboardOnItsWayTo(frame);
    activeAsItHid = wasActive;
    if (wasActive && sheetParent)
        HandKeyboardBackBeforeGoing();
    frame->hide();
    if (!wasActive)
        return;
    for (Window* w : OpenWindows()) {
        const WindowImpl& other = WindowAccess::Impl(*w);
        if (w != &owner && Shown(w) && !other.frame->isMinimized()) {
            ActivateUnlessAnotherIs(*other.frame);
            return;
        }
    }
}

void WindowImpl::HandKeyboardBackBeforeGoing() {
    // A desktop gives the keyboard of a window that goes to a window of its own choice
    // (openbox: the sheet's parent, never a floating window), which a screen reader hears
    // before the window the keyboard goes back to. So that window, when shown, takes it
    // while the sheet is still up, with the control it has the keyboard on now. The
    // sheet's parent is the desktop's own choice.
    QWidget* back = keyboardBefore.window;
    const WindowImpl& parent = WindowAccess::Impl(*sheetParent);
    if (!back || back == parent.frame || !back->isVisible() || back->isMinimized())
        return;
    keyboardHandedBack = true;
    // The sheet, going, blocks nothing more: a window transient for its parent (a
    // floating one) would otherwise be blocked, and Qt hands the keyboard a blocked
    // window gets to the sheet's parent (see ShowModalIn).
    if (QWindow* handle = frame->windowHandle())
        handle->setTransientParent(nullptr);
    if (!back->isActiveWindow()) {
        ActivationAsked();
        back->activateWindow();
    }
    constexpr Int32 kHandOver = 300; // milliseconds; a desktop that refuses is not waited for
    const QPointer<QWidget> waitFor(back);
    RunLoop::RunUntil([&] { return !waitFor || waitFor->isActiveWindow(); }, kHandOver, false);
}

void WindowImpl::ToFront(bool activate) {
    // The offscreen platform has no stacking and says so on every raise.
    static const bool stacks = QGuiApplication::platformName() != QLatin1String("offscreen");
    if (stacks)
        frame->raise();
    // A floating window with no control that can take the keyboard now (a palette whose
    // buttons are all off) comes forward without it: active, it would take keys for
    // nothing, and a screen reader would name a window the user cannot act in.
    if (activate && frameType == Window::Frame::Floating && !NextInTabOrder(frame))
        activate = false;
    if (activate) {
        ActivationAsked();
        frame->activateWindow();
        AskAgainIfIgnored(*frame);
    }
    RaiseInList(&owner);
}

void WindowImpl::ShowModalIn(Window* parent, bool byItself) {
    if (closed)
        return;
    owner.Open();
    if (closed || !frame)
        return;
    const Ref<Window> keep = owner.weak_from_this().lock(); // alive through the wait
    if (!(parent && parent != &owner && Shown(parent))) {
        // A box up (a question, a message) is answered first: a modal window coming in
        // front over it, active, would take the Return meant for the box.
        RunLoop::RunUntil([] { return !ServiceBoxShowing(); });
        if (closed || !frame)
            return;
    }
    const bool asSheet = parent && parent != &owner && Shown(parent);
    QWidget* parentFrame = asSheet ? WindowAccess::Impl(*parent).frame.data() : nullptr;
    const bool showAgain = frame->isVisible();
    if (showAgain) {
        // Modality changes need a fresh show. A window manager asked to map a window that
        // is hidden again before it is on screen may leave the window unmapped for good
        // when it is shown once more (openbox gives up managing a window whose unmap it
        // still has to read), so such a window is shown again as a new platform window.
        // No waiting: the run loop does not turn between the two shows.
        const bool onScreen = frame->windowHandle() && frame->windowHandle()->isExposed();
        frame->hide();
        if (!onScreen)
            frame->ReleasePlatformWindow();
    }
    sheetParent = asSheet ? parent : nullptr;
    ++modalDepth;
    if (asSheet) {
        // Hangs from the top of its parent's content, centred across it, and kept on
        // the parent's screen: a sheet wider than a parent near a screen edge would
        // otherwise hang off it, out of reach.
        const WindowImpl& p = WindowAccess::Impl(*parent);
        left = p.left + (p.width - width) / 2;
        if (const QScreen* screen = p.frame->screen()) {
            const QRect area = screen->availableGeometry();
            left = std::max(std::min(left, area.x() + area.width() - width), area.x());
        }
        top = p.top;
        placed = true;
    }
    KeyboardHolder beneath = CurrentKeyboardHolder();
    if (beneath.window == frame)
        beneath = {};
    // A window that comes by itself while the user works in another of ours stays out of
    // the way: shown without the keyboard, and modal for nothing, since a window blocked
    // by it would drop what the user goes on typing there. Its wait is the same.
    const bool outOfTheWay = byItself && !asSheet && beneath.window;
    keyboardBefore = beneath; // EndWait gives it back, unless HideFrame has
    keyboardHandedBack = false;
    // Qt counts a window transient for the sheet's parent (a floating window) as blocked
    // by the sheet, and when such a window loses the keyboard to the sheet it hands it
    // to the parent, never to the sheet: a screen reader hears the parent and its
    // control, and the desktop may leave the keyboard there. The floating window that
    // has the keyboard is cut loose from the parent for Qt until the sheet has gone (the
    // desktop, told before it was shown, still keeps it above the parent).
    QPointer<QWindow> cutLoose;
    QPointer<QWindow> parentHandle = parentFrame ? parentFrame->windowHandle() : nullptr;
    if (asSheet && parentHandle && beneath.window && beneath.window->windowHandle() &&
        beneath.window->windowHandle()->transientParent() == parentHandle) {
        cutLoose = beneath.window->windowHandle();
        cutLoose->setTransientParent(nullptr);
    }
    const Qt::WindowModality modality = asSheet       ? Qt::WindowModal
                                        : outOfTheWay ? Qt::NonModal
                                                      : Qt::ApplicationModal;
    ShowNow(modality, parentFrame, !outOfTheWay);
    if (showAgain && !outOfTheWay && QGuiApplication::focusWindow() == frame->windowHandle())
        ActivateFocusWindowSoon();
    struct EndWait {
        WindowImpl* impl;
        QPointer<QWindow> cutLoose, parentHandle;
        bool outOfTheWay;
        ~EndWait() {
            --impl->modalDepth;
            impl->sheetParent = nullptr;
            const KeyboardHolder beneath = std::exchange(impl->keyboardBefore, {});
            // Both back on the parent for Qt: the window cut loose, and the sheet, which
            // blocked nothing more while it handed the keyboard back.
            QWindow* sheet = impl->frame ? impl->frame->windowHandle() : nullptr;
            for (QWindow* loose : {cutLoose.data(), sheet})
                if (loose && parentHandle && !loose->transientParent())
                    loose->setTransientParent(parentHandle);
            if (impl->frame && impl->frame->isVisible())
                return;
            if (impl->frame)
                impl->ApplyKind(Qt::NonModal, nullptr);
            // One that stayed out of the way and never got the keyboard leaves it where
            // the user has put it since.
            if (!impl->keyboardHandedBack && (!outOfTheWay || impl->activeAsItHid))
                GiveKeyboardBack(beneath);
        }
    } endWait{this, cutLoose, parentHandle, outOfTheWay};
    RunLoop::RunUntil([this] { return closed || !frame || !frame->isVisible(); });
}

void WindowImpl::ReleaseSheets() {
    // A sheet's widget is a child of its parent's: give it back its own before the
    // parent's goes, which also ends the sheet's modal wait (it is hidden).
    for (Window* w : OpenWindows()) {
        WindowImpl& other = WindowAccess::Impl(*w);
        if (other.sheetParent == &owner && other.frame) {
            other.frame->setParent(nullptr, other.Flags());
            other.sheetParent = nullptr;
        }
    }
}

bool WindowImpl::Close(bool ask, bool appQuitting) {
    if (closed)
        return true;
    if (closing)
        return false;
    const Ref<Window> keep = owner.weak_from_this().lock();
    closing = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{closing};
    if (ask && opened && WindowAccess::CancelClose(owner, appQuitting))
        return false;
    closed = true;
    // The window goes whatever its Close handlers raise.
    struct Finish {
        WindowImpl* impl;
        ~Finish() {
            impl->ReleaseSheets();
            RemoveFromList(&impl->owner);
            impl->HideFrame();
            impl->LeaveDesktopLater();
            impl->ReleaseLater();
        }
    } finish{this};
    if (opened) {
        WindowAccess::Close(owner);
        for (const Ref<RectControl>& control : std::vector<Ref<RectControl>>(controls))
            if (ControlAccess::Impl(*control).opened)
                ControlAccess::Close(*control);
    }
    return true;
}

void WindowImpl::LeaveDesktopLater() {
    // At the next pass: the platform window may be delivering the close (its close box).
    // Qt lists every platform window, hidden ones too, as the application's children to
    // screen readers.
    QPointer<FrameWidget> closedFrame = frame.data();
    QTimer::singleShot(0, qApp, [closedFrame] {
        if (closedFrame && !closedFrame->isVisible() &&
            (!closedFrame->impl || closedFrame->impl->closed))
            closedFrame->ReleasePlatformWindow();
    });
}

void WindowImpl::ReleaseLater() {
    if (!keepAlive)
        return;
    // At the next pass: the window may be closing from inside one of its own events.
    QTimer::singleShot(0, qApp, [ref = std::move(keepAlive)]() mutable { ref.reset(); });
    keepAlive.reset();
}

bool WindowImpl::KeyReachedWindow(const String& key) {
    bool took = false;
    Guarded("Window.KeyDown", [&] { took = WindowAccess::KeyDown(owner, key); });
    if (took)
        return true;
    const bool confirm = key == "\r" || key == "\x03";
    const bool cancel = key == "\x1b";
    if (!confirm && !cancel)
        return false;
    const Ref<PushButton> button = confirm ? DefaultButton() : CancelButton();
    if (!button)
        return false;
    Guarded("PushButton.Action", [&] { button->Push(); });
    return true;
}

Ref<PushButton> WindowImpl::ButtonFor(bool isDefault, bool enabled) const {
    for (const Ref<RectControl>& control : controls) {
        auto button = std::dynamic_pointer_cast<PushButton>(control);
        if (!button || !(isDefault ? button->Default() : button->Cancel()))
            continue;
        QWidget* widget = ControlAccess::Impl(*button).widget;
        if (widget && (widget->isEnabled() || !enabled) && widget->isVisibleTo(frame))
            return button;
    }
    return nullptr;
}

Ref<PushButton> WindowImpl::DefaultButton() const { return ButtonFor(true, true); }
Ref<PushButton> WindowImpl::CancelButton() const { return ButtonFor(false, true); }

void WindowImpl::StartOnDefaultButton() {
    if (!frame || frame->focusWidget())
        return;
    // The first control in Tab order, where Qt would put the keyboard as the window
    // becomes active; placed here, so that it is not taken for one the user moved to by
    // Tab (Qt's own placing says so).
    QWidget* first = NextInTabOrder(frame);
    if (!first)
        return;
    // A window that would start on a button starts on its default one; one that starts
    // in a field or a list keeps it there, and Return from it reaches the default button.
    Ref<PushButton> button = DefaultButton();
    const bool insteadOfDefault = !button;
    if (insteadOfDefault) // the default disabled for now: the button that gives nothing up
        button = CancelButton();
    QWidget* widget = button ? ControlAccess::Impl(*button).widget.data() : nullptr;
    if (widget && qobject_cast<QAbstractButton*>(first)) {
        first = widget;
        if (insteadOfDefault)
            startedInsteadOfDefault = widget;
    }
    first->setFocus(Qt::OtherFocusReason);
}

void DefaultButtonMayTakeOver(QWidget* widget) {
    // Called for every control enabled: the cheap checks first.
    Window* window = qobject_cast<QPushButton*>(widget) ? WindowOfWidget(widget) : nullptr;
    if (!window)
        return;
    WindowImpl& impl = WindowAccess::Impl(*window);
    QWidget* cancel = impl.startedInsteadOfDefault;
    if (!cancel)
        return;
    const Ref<PushButton> button = impl.DefaultButton();
    if (!button || ControlAccess::Impl(*button).widget != widget)
        return;
    impl.startedInsteadOfDefault = nullptr;
    // Still where the window started, and not come back to by Tab: the keyboard goes to
    // the default button now on, which Return presses and a screen reader then names.
    const auto* bridge = dynamic_cast<const ButtonBridge<QPushButton>*>(cancel);
    if (impl.frame && impl.frame->focusWidget() == cancel && !(bridge && bridge->MovedToByTab()))
        widget->setFocus(Qt::OtherFocusReason);
}

// --- Private access ------------------------------------------------------------------------

bool ServiceBoxShowing() {
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->property(kServiceDialogProperty).toBool())
            return true;
    return false;
}

QWidget* OtherDefaultButton(const QWidget* widget) {
    Window* window = WindowOfWidget(widget);
    // A default button disabled for now still has Return: it does nothing meanwhile.
    const Ref<PushButton> button =
        window ? WindowAccess::Impl(*window).ButtonFor(true, false) : nullptr;
    QWidget* found = button ? ControlAccess::Impl(*button).widget.data() : nullptr;
    return found != widget ? found : nullptr;
}

QWidget* WindowWidget(Window& window) { return WindowAccess::Impl(window).frame; }
QWidget* WindowContentWidget(Window& window) { return WindowAccess::Impl(window).content; }
QWidget* WindowMenuBar(Window& window) { return WindowAccess::Impl(window).menuBar; }

void SetWindowMenuBar(Window& window, QWidget* menuBar) {
    WindowImpl& impl = WindowAccess::Impl(window);
    if (impl.menuBar == menuBar)
        return;
    delete impl.menuBar.data();
    impl.menuBar = menuBar;
    if (menuBar && impl.frame) {
        menuBar->setParent(impl.frame);
        menuBar->show();
    }
    impl.Push();
}

Window* WindowOfWidget(const QWidget* widget) {
    if (!widget)
        return nullptr;
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* frame = dynamic_cast<const FrameWidget*>(w))
            return frame->impl ? &frame->impl->owner : nullptr;
    }
    return nullptr;
}

} // namespace detail

using detail::ControlAccess;
using detail::WindowAccess;

// --- Window ---------------------------------------------------------------------------------

Window::Window() {
    InitializeFramework();
    impl_ = std::make_unique<detail::WindowImpl>(*this);
    detail::OpenWindows().push_back(this); // hidden: at the back
    // Opens at the next pass unless something opens it first.
    QPointer<detail::FrameWidget> frame = impl_->frame;
    QTimer::singleShot(0, frame.data(), [frame] {
        if (frame && frame->impl)
            detail::Guarded("Window.Open", [&] { frame->impl->owner.Open(); });
    });
}

Window::~Window() = default;

Window::Frame Window::FrameType() const { return impl_->frameType; }
void Window::SetFrame(Frame frame) { impl_->frameType = frame; }
bool Window::Frameless() const { return impl_->frameless; }
void Window::SetFrameless(bool frameless) { impl_->frameless = frameless; }
bool Window::Translucent() const { return impl_->translucent; }
void Window::SetTranslucent(bool translucent) { impl_->translucent = translucent; }
bool Window::Resizable() const { return impl_->resizable; }
void Window::SetResizable(bool resizable) {
    impl_->resizable = resizable;
    impl_->Push();
}
Window::Placement Window::PlacementKind() const { return impl_->placement; }
void Window::SetPlacement(Placement placement) { impl_->placement = placement; }
bool Window::Composite() const { return impl_->composite; }
void Window::SetComposite(bool composite) { impl_->composite = composite; }
bool Window::CloseBox() const { return impl_->closeBox; }
void Window::SetCloseBox(bool shown) { impl_->closeBox = shown; }
bool Window::MinimizeBox() const { return impl_->minimizeBox; }
void Window::SetMinimizeBox(bool shown) { impl_->minimizeBox = shown; }
bool Window::ZoomBox() const { return impl_->zoomBox; }
void Window::SetZoomBox(bool shown) { impl_->zoomBox = shown; }

Int32 Window::Left() const { return impl_->left; }
Int32 Window::Top() const { return impl_->top; }
Int32 Window::Width() const { return impl_->width; }
Int32 Window::Height() const { return impl_->height; }
void Window::SetLeft(Int32 left) {
    impl_->SetBounds(left, impl_->top, impl_->width, impl_->height);
}
void Window::SetTop(Int32 top) { impl_->SetBounds(impl_->left, top, impl_->width, impl_->height); }
void Window::SetWidth(Int32 width) {
    impl_->SetBounds(impl_->left, impl_->top, width, impl_->height);
}
void Window::SetHeight(Int32 height) {
    impl_->SetBounds(impl_->left, impl_->top, impl_->width, height);
}
void Window::SetBounds(Int32 left, Int32 top, Int32 width, Int32 height) {
    impl_->SetBounds(left, top, width, height);
}

Int32 Window::MinWidth() const { return impl_->minWidth; }
Int32 Window::MinHeight() const { return impl_->minHeight; }
Int32 Window::MaxWidth() const { return impl_->maxWidth; }
Int32 Window::MaxHeight() const { return impl_->maxHeight; }
void Window::SetMinWidth(Int32 width) {
    impl_->minWidth = std::max<Int32>(width, 0);
    impl_->SetBounds(impl_->left, impl_->top, impl_->width, impl_->height);
}
void Window::SetMinHeight(Int32 height) {
    impl_->minHeight = std::max<Int32>(height, 0);
    impl_->SetBounds(impl_->left, impl_->top, impl_->width, impl_->height);
}
void Window::SetMaxWidth(Int32 width) {
    impl_->maxWidth = std::clamp<Int32>(width, 0, 32000);
    impl_->SetBounds(impl_->left, impl_->top, impl_->width, impl_->height);
}
void Window::SetMaxHeight(Int32 height) {
    impl_->maxHeight = std::clamp<Int32>(height, 0, 32000);
    impl_->SetBounds(impl_->left, impl_->top, impl_->width, impl_->height);
}

const String& Window::Title() const { return impl_->title; }
void Window::SetTitle(const String& title) {
    impl_->title = title;
    if (impl_->frame)
        detail::ApplyTitle(*impl_->frame, title, impl_->contentsChanged);
}

bool Window::ContentsChanged() const { return impl_->contentsChanged; }
void Window::SetContentsChanged(bool changed) {
    impl_->contentsChanged = changed;
    if (impl_->frame) {
        detail::ApplyTitle(*impl_->frame, impl_->title, changed);
        impl_->frame->setWindowModified(changed);
    }
}

const String& Window::FilePath() const { return impl_->filePath; }
void Window::SetFilePath(const String& path) {
    impl_->filePath = path;
    if (impl_->frame)
        impl_->frame->setWindowFilePath(detail::ToQt(path));
}

bool Window::HasBackColor() const { return impl_->hasBackColor; }
void Window::SetHasBackColor(bool has) {
    impl_->hasBackColor = has;
    Invalidate();
}
Color Window::BackColor() const { return impl_->backColor; }
void Window::SetBackColor(Color color) {
    impl_->backColor = color;
    Invalidate();
}

Ref<MouseCursor> Window::MouseCursor() const { return impl_->cursor; }
void Window::SetMouseCursor(Ref<rb::MouseCursor> cursor) {
    impl_->cursor = std::move(cursor);
    detail::ApplyCursorTo(impl_->content, impl_->cursor);
}

bool Window::Visible() const { return detail::Shown(this); }
void Window::SetVisible(bool visible) {
    if (visible)
        Show();
    else
        Hide();
}

void Window::Show() { impl_->ShowInFront(true); }

void Window::ShowInactive() { impl_->ShowInFront(false); }

void Window::Hide() {
    if (impl_->closed)
        return;
    Open();
    if (impl_->closed || !impl_->frame)
        return;
    detail::LowerInList(this);
    impl_->HideFrame();
}

void Window::Close() { impl_->Close(true, false); }

void Window::ShowModal() { impl_->ShowModalIn(nullptr); }
void Window::ShowModalByItself() { impl_->ShowModalIn(nullptr, true); }
void Window::ShowModalWithin(Window* parent) { impl_->ShowModalIn(parent); }

void Window::Open() {
    if (impl_->opened || impl_->closed)
        return;
    impl_->opened = true;
    if (!impl_->keepAlive)
        impl_->keepAlive = weak_from_this().lock();
    for (const Ref<RectControl>& control : std::vector<Ref<RectControl>>(impl_->controls)) {
        detail::ControlImpl& c = ControlAccess::Impl(*control);
        if (!c.opened) {
            c.opened = true;
            ControlAccess::Open(*control);
        }
    }
    Event_Open();
}

bool Window::IsOpen() const { return impl_->opened && !impl_->closed; }
bool Window::Closed() const { return impl_->closed; }
bool Window::IsActive() const { return impl_->frame && impl_->frame->isActiveWindow(); }

// AddControl and RemoveControl: WindowControls.cpp.

Int32 Window::ControlCount() const { return static_cast<Int32>(impl_->controls.size()); }

Ref<RectControl> Window::Control(Int32 index) const {
    if (index < 0 || index >= ControlCount())
        return nullptr;
    return impl_->controls[static_cast<std::size_t>(index)];
}

RectControl* Window::Focus() const {
    if (!impl_->frame)
        return nullptr;
    RectControl* control = detail::ControlOfWidget(impl_->frame->focusWidget());
    return control && control->TrueWindow() == this ? control : nullptr;
}

void Window::SetTabOrder(const std::vector<RectControl*>& controls) {
    QWidget* previous = nullptr;
    for (RectControl* control : controls) {
        if (!control || control->TrueWindow() != this)
            throw RuntimeException("The control is not in this window.");
        QWidget* widget = detail::ControlWidget(*control);
        if (!widget || widget->focusPolicy() == Qt::NoFocus)
            continue; // Qt would not link it, and the chain would break there
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

void Window::Invalidate(bool) {
    if (impl_->content)
        impl_->content->update();
}

void Window::Refresh(bool) {
    if (impl_->content)
        impl_->content->repaint();
}

void Window::RefreshRect(Int32 x, Int32 y, Int32 width, Int32 height, bool) {
    if (impl_->content)
        impl_->content->repaint(detail::ToQRect(x, y, width, height));
}

void Window::DrawFocusRing(bool on) {
    if (!impl_->content)
        return;
    if (!on) {
        if (impl_->ring)
            impl_->ring->hide();
        return;
    }
    if (!impl_->ring)
        impl_->ring = new detail::RingOverlay(impl_->content);
    impl_->ring->setGeometry(impl_->content->rect());
    impl_->ring->raise();
    impl_->ring->show();
    impl_->ring->update();
}

bool Window::FocusRingShown() const { return impl_->ring && !impl_->ring->isHidden(); }

void Window::Event_Open() {}
void Window::Event_Close() {}
bool Window::Event_CancelClose(bool) { return false; }
void Window::Event_Activate() {}
void Window::Event_Deactivate() {}
void Window::Event_Paint(Graphics&) {}
bool Window::Event_MouseDown(Int32, Int32) { return false; }
void Window::Event_MouseDrag(Int32, Int32) {}
void Window::Event_MouseUp(Int32, Int32) {}
void Window::Event_MouseMove(Int32, Int32) {}
bool Window::Event_KeyDown(const String&) { return false; }
void Window::Event_Resized() {}
void Window::Event_Moved() {}
void Window::Event_EnableMenuItems() {}

Int32 WindowCount() { return static_cast<Int32>(detail::OpenWindows().size()); }

bool ModalWindowShowing() { return QGuiApplication::modalWindow() != nullptr; }

Ref<Window> WindowAt(Int32 index) {
    const auto& list = detail::OpenWindows();
    if (index < 0 || index >= static_cast<Int32>(list.size()))
        return nullptr;
    return list[static_cast<std::size_t>(index)]->weak_from_this().lock();
}

} // namespace rb

namespace rb::detail {

QColor BackgroundOf(const Window* window, const QWidget* widget) {
    if (window) {
        const WindowImpl& impl = WindowAccess::Impl(*window);
        if (impl.translucent)
            return Qt::transparent;
        if (impl.hasBackColor)
            return ToQt(impl.backColor);
    }
    return widget ? widget->palette().color(QPalette::Window) : QColor(Qt::white);
}

} // namespace rb::detail
