#pragma once
// Inside the framework only: the state behind a Window and its Qt widgets.
//
// A window is two widgets: the top-level FrameWidget (what the desktop sees: title,
// modality, activation, the close box; it may carry a menu bar at its top) and the
// ContentWidget inside it, the content area that holds the controls, paints the
// window's background and takes the presses no control takes. Left, Top, Width and
// Height are the content area's, kept in WindowImpl and pushed to the frame; moves and
// resizes by the user are read back.
#include <optional>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "KeyboardFocus.h"
#include "rbframework/Control.h"
#include "rbframework/Window.h"

namespace rb {
class PushButton;
}

namespace rb::detail {

class WindowImpl;

// Whether a box of the dialog service (a message, a question, the folder chooser) shows.
bool ServiceBoxShowing();

class FrameWidget : public QWidget {
public:
    WindowImpl* impl = nullptr;
    // Gives up the platform window, and with it the frame's place among the desktop's
    // windows and on the accessibility bus; the widgets stay.
    void ReleasePlatformWindow() { destroy(); }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

class ContentWidget : public QWidget {
public:
    explicit ContentWidget(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }
    WindowImpl* impl = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The focus ring, drawn above the controls; transparent for the mouse.
class RingOverlay : public QWidget {
public:
    explicit RingOverlay(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

struct WindowAccess {
    static WindowImpl& Impl(Window& window) { return *window.impl_; }
    static const WindowImpl& Impl(const Window& window) { return *window.impl_; }
    static void Open(Window& w) { w.Event_Open(); }
    static void Close(Window& w) { w.Event_Close(); }
    static bool CancelClose(Window& w, bool quitting) { return w.Event_CancelClose(quitting); }
    static void Activate(Window& w) { w.Event_Activate(); }
    static void Deactivate(Window& w) { w.Event_Deactivate(); }
    static void Paint(Window& w, Graphics& g) { w.Event_Paint(g); }
    static bool MouseDown(Window& w, Int32 x, Int32 y) { return w.Event_MouseDown(x, y); }
    static void MouseDrag(Window& w, Int32 x, Int32 y) { w.Event_MouseDrag(x, y); }
    static void MouseUp(Window& w, Int32 x, Int32 y) { w.Event_MouseUp(x, y); }
    static void MouseMove(Window& w, Int32 x, Int32 y) { w.Event_MouseMove(x, y); }
    static bool KeyDown(Window& w, const String& key) { return w.Event_KeyDown(key); }
    static void Resized(Window& w) { w.Event_Resized(); }
    static void Moved(Window& w) { w.Event_Moved(); }
    static void EnableMenuItems(Window& w) { w.Event_EnableMenuItems(); }
};

class WindowImpl {
public:
    explicit WindowImpl(Window& owner);
    ~WindowImpl();

    Window& owner;
    QPointer<FrameWidget> frame;
    QPointer<ContentWidget> content;
    QPointer<QWidget> menuBar;
    QPointer<RingOverlay> ring;

    Window::Frame frameType = Window::Frame::Document;
    bool frameless = false;
    bool translucent = false;
    bool resizable = true;
    Window::Placement placement = Window::Placement::Default;
    bool composite = false;
    bool closeBox = true, minimizeBox = true, zoomBox = true;

    Int32 left = 100, top = 100, width = 300, height = 300;
    Int32 minWidth = 64, minHeight = 64, maxWidth = 32000, maxHeight = 32000;
    QSize laidOut{300, 300}; // the content size the controls' edge locks were applied for

    String title;
    bool contentsChanged = false; // the title's modified mark
    String filePath;
    bool hasBackColor = false;
    Color backColor{255, 255, 255};
    Ref<MouseCursor> cursor;

    bool opened = false;
    bool closed = false;
    bool closing = false;
    bool placed = false;
    bool pushing = false;  // geometry is being pushed to Qt: its echo is not the user's
    Ref<Window> keepAlive; // from Open to Close
    Window* sheetParent = nullptr;

    std::vector<Ref<RectControl>> controls;
    std::vector<RectControl*> children; // added directly onto the content area

    bool capturing = false;
    Qt::MouseButton captureButton = Qt::NoButton;

    // A resizable window without a zoom box is of one size to the desktop, which would
    // otherwise offer to maximise it (openbox heeds no other hint), and is resized by its
    // own edges (WindowEdges.cpp).
    bool OwnEdges() const;
    // The press, drag, hover and release of the content area on those edges; false when
    // the point is on none and no edge drag runs.
    bool EdgePress(const QMouseEvent& event);
    bool EdgeMove(const QMouseEvent& event);
    bool EdgeRelease(const QMouseEvent& event);
    // A maximised state the desktop gave a window without a zoom box anyway is undone.
    void RefuseMaximized();
    enum Edge : int { kNoEdge = 0, kLeftEdge = 1, kRightEdge = 2, kBottomEdge = 4 };
    int edgeDragged = kNoEdge;
    QPoint edgeDragFrom; // global
    QRect edgeDragStart; // the content's bounds at the press
    bool edgeCursorShown = false;

    int MenuBarHeight() const;
    Qt::WindowFlags Flags() const;
    // Pushes the geometry and size limits to the frame (not read back as the user's).
    void Push();
    // Sets the kind, modality and parent (a sheet's) of the frame; hides it when one
    // of them changes.
    void ApplyKind(Qt::WindowModality modality, QWidget* parent);
    std::optional<Qt::WindowFlags> appliedFlags;
    // Reads the frame's geometry back after a change by the user or the desktop.
    void PullGeometry();
    // Applies edge locks and raises Resized after the content size changed.
    void ContentResized(bool fromPlatform);
    void SetBounds(Int32 newLeft, Int32 newTop, Int32 newWidth, Int32 newHeight);
    void Place();
    void LayOutFrame();
    // `activate` false: shown without taking the keyboard (Window::ShowInactive).
    void ShowNow(Qt::WindowModality modality, QWidget* parent, bool activate = true);
    // Window::Show (`activate`) and Window::ShowInactive: opens and shows the window,
    // modally for the modal kinds, or brings a shown one to the front.
    void ShowInFront(bool activate);
    // A floating window is made transient for the application's front document
    // window, which the desktop then keeps it above.
    void FloatAboveFrontWindow();
    // A framed window placed by code (shown, or moved while shown) keeps its title bar
    // below the top of its screen's available area: the desktop's frame lies above the
    // content and its menu bar. Checked again whenever the frame may be known better,
    // until the desktop has told its size.
    void KeepTitleBarOnScreen();
    bool titleBarPending = false;
    // The window was placed by code where it is now: the title bar check goes by this
    // place until the desktop has told its frame.
    void PlacedByCode();
    Int32 placedLeft = 0, placedTop = 0;
    // Hides the frame; when it was the active window, the window now in front takes
    // over, so the keyboard goes on working without a click.
    void HideFrame();
    void ToFront(bool activate = true);
    // `byItself`: Window::ShowModalByItself.
    void ShowModalIn(Window* parent, bool byItself = false);
    // Whether the window had the keyboard, or had it on its way, when it last hid.
    bool activeAsItHid = false;
    // While this window is a sheet: the window (other than the sheet's parent) that had
    // the keyboard before it showed, and whether the sheet handed it back as it went.
    KeyboardHolder keyboardBefore;
    bool keyboardHandedBack = false;
    // A sheet going while it has the keyboard hands it back first (see HideFrame).
    void HandKeyboardBackBeforeGoing();
    void ReleaseSheets();

    // Closes the window; false when CancelClose refused.
    bool Close(bool ask, bool appQuitting);
    // Drops the framework's reference at the next pass.
    void ReleaseLater();
    // A closed window leaves the desktop and the accessibility bus at the next pass,
    // however long its object lives on.
    void LeaveDesktopLater();
    // A key no control handled: the window's KeyDown, then the default and cancel
    // buttons.
    bool KeyReachedWindow(const String& key);
    // The default (Return's) and cancel (Escape's) push buttons, enabled and shown;
    // nullptr when none.
    Ref<PushButton> DefaultButton() const;
    Ref<PushButton> CancelButton() const;
    // The first shown default (or cancel) push button, enabled ones only when asked.
    Ref<PushButton> ButtonFor(bool isDefault, bool enabled) const;
    // A window whose keyboard would start on a button starts on its default button.
    void StartOnDefaultButton();
    // The cancel button the window started on because its default button was disabled
    // then; nullptr once the keyboard has gone to the default button.
    QPointer<QWidget> startedInsteadOfDefault;

    int modalDepth = 0;
};

// A document window's frame: it carries the application's menu bar, and floating
// windows stay above the front one.
inline bool IsDocumentFrame(Window::Frame frame) {
    return frame == Window::Frame::Document || frame == Window::Frame::Rounded ||
           frame == Window::Frame::Metal;
}

// The height of the desktop's frame above a shown window's client area; 0 until the
// desktop has framed it. Tests stand in for a desktop that frames windows late
// (rbframework/WindowTitleBar.h): while a height is set, it is the one told for every
// window.
RB_EXPORT int DesktopFrameTop(const QWindow& window);
RB_EXPORT void SetDesktopFrameTopForTests(std::optional<int> height);

// The framework's list of open windows, front to back.
void RaiseInList(Window* window);
void LowerInList(Window* window);
std::vector<Window*> OpenWindowList();

} // namespace rb::detail
