#pragma once
// The framework's Window. A program's window is a subclass made with rb::New that
// adds its controls in its constructor and handles the Event_ functions it needs:
//
//     class CreditsWindow : public rb::Window {
//     public:
//         CreditsWindow() {
//             SetFrame(Frame::MovableModal);
//             SetTitle("Credits");
//             okButton->SetBounds(188, 266, 90, 20);
//             AddControl(okButton);
//             okButton->Action = [this] { Close(); };
//         }
//     private:
//         rb::Ref<rb::PushButton> okButton = rb::New<rb::PushButton>();
//     };
//
// Life: a new window is hidden. It opens (its controls' Open events in the order they
// were added, then its own) at the first Show, Hide, ShowModal or ShowModalWithin,
// at an explicit Open(), or at the next run-loop pass after it was made, whichever
// comes first. From its opening until it closes the framework holds a reference to
// it, so a shown window needs no other owner (`rb::New<AboutBox>()->Show()`).
// Close (by code or the close box) asks CancelClose, then raises Close and its
// controls' Close events, hides the window and drops the framework's reference at
// the next run-loop pass; a closed window stays closed (Show does nothing). Closing a
// closed window does nothing.
//
// Geometry: Left, Top, Width and Height are the content area (without title bar,
// frame or menu bar) in global screen coordinates. Sizes are kept within the minimum
// and maximum sizes (default 64 × 64 and 32000 × 32000).
//
// Mouse: presses on the content area that no control takes (a control that declines
// its MouseDown, a disabled control, the background) reach the window's MouseDown in
// window coordinates; answering true captures the press (MouseDrag for each move,
// MouseUp at the release), false lets it go.
//
// Keys: a key the focused control does not handle reaches the window's KeyDown; when
// that answers false, Return and Enter press the default push button and Escape the
// cancel button (PushButton.h).
//
// The framework's open windows are listed front to back by WindowCount/WindowAt.
#include <memory>
#include <vector>

#include "rbframework/Color.h"
#include "rbframework/MenuHandlers.h"
#include "rbframework/Types.h"

namespace rb {

class Graphics;
class MouseCursor;
class RectControl;
namespace detail {
class WindowImpl;
struct WindowAccess;
} // namespace detail

class RB_EXPORT Window : public std::enable_shared_from_this<Window> {
public:
    // The framework's window frames, with its numbers.
    enum class Frame : Int32 {
        Document = 0,
        MovableModal = 1,   // a dialog; application-modal while shown
        ModalDialog = 2,    // likewise, without moving on this platform's terms
        Floating = 3,       // kept above the application's own windows
        PlainBox = 4,       // no frame
        ShadowedBox = 5,    // no frame
        Rounded = 6,        // a document window; with SetFrameless, no frame
        GlobalFloating = 7, // kept above all windows
        Sheet = 8,          // window-modal on its parent (ShowModalWithin)
        Metal = 9,          // a document window on this platform
        ModelessDialog = 11,
    };

    // Where the first Show puts the window: where its Left and Top say, centred over
    // the frontmost other window, centred on the main screen, or centred on the
    // screen of the frontmost other window.
    enum class Placement : Int32 {
        Default = 0,
        ParentWindow = 1,
        MainScreen = 2,
        ParentWindowScreen = 3
    };

    Window();
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // --- Kind (set before the window is first shown; a change later applies at the
    //     next Show) ----------------------------------------------------------------
    Frame FrameType() const;
    void SetFrame(Frame frame);
    // No title bar or frame (the framework's frameless window definition).
    bool Frameless() const;
    void SetFrameless(bool frameless);
    // The content is drawn over the desktop with its transparency: what Paint leaves
    // unpainted, or clears with Graphics::ClearRect, shows the desktop.
    bool Translucent() const;
    void SetTranslucent(bool translucent);
    bool Resizable() const;
    void SetResizable(bool resizable);
    Placement PlacementKind() const;
    void SetPlacement(Placement placement);
    // Recorded for the controls that ask how to request redraws; no effect on drawing.
    bool Composite() const;
    void SetComposite(bool composite);
    // The title bar's close, minimise and zoom (maximise) boxes; all shown by
    // default. A window without a minimise box cannot be collapsed
    // (carbon::IsWindowCollapsable).
    bool CloseBox() const;
    void SetCloseBox(bool shown);
    bool MinimizeBox() const;
    void SetMinimizeBox(bool shown);
    bool ZoomBox() const;
    void SetZoomBox(bool shown);

    // --- Geometry ------------------------------------------------------------------
    Int32 Left() const;
    Int32 Top() const;
    Int32 Width() const;
    Int32 Height() const;
    void SetLeft(Int32 left);
    void SetTop(Int32 top);
    void SetWidth(Int32 width);
    void SetHeight(Int32 height);
    void SetBounds(Int32 left, Int32 top, Int32 width, Int32 height);
    Int32 MinWidth() const;
    Int32 MinHeight() const;
    Int32 MaxWidth() const;
    Int32 MaxHeight() const;
    void SetMinWidth(Int32 width);
    void SetMinHeight(Int32 height);
    void SetMaxWidth(Int32 width);
    void SetMaxHeight(Int32 height);

    // --- Look -------------------------------------------------------------------------
    const String& Title() const;
    void SetTitle(const String& title);
    // The document the window shows has changes not yet written: the title bar shows
    // the desktop's modified mark (an asterisk after the title here). Title() is not
    // changed by it. False by default.
    bool ContentsChanged() const;
    void SetContentsChanged(bool changed);
    // The file or folder the window shows, as a native path, for the desktop (its
    // window file path; "" for none). The title stays the window's own.
    const String& FilePath() const;
    void SetFilePath(const String& path);
    // Without a background colour the window shows the desktop's window background.
    bool HasBackColor() const;
    void SetHasBackColor(bool has);
    Color BackColor() const;
    void SetBackColor(Color color);
    Ref<rb::MouseCursor> MouseCursor() const;
    void SetMouseCursor(Ref<rb::MouseCursor> cursor);

    // --- Showing --------------------------------------------------------------------
    bool Visible() const;
    void SetVisible(bool visible);
    // Shows the window and brings it to the front.
    void Show();
    // Shows the window in front but leaves the keyboard where it is (a palette with
    // nothing to act on): the window becomes active when the user turns to it. A
    // desktop that activates it on showing anyway hands the keyboard straight back. A
    // shown window is brought to the front, its activation unchanged.
    void ShowInactive();
    void Hide();
    void Close();
    // Shows the window application-modal and returns when it has been closed or
    // hidden. The wait is RunLoop::RunUntil's: inside a cooperative thread only that
    // thread waits.
    void ShowModal();
    // ShowModal for a window the program shows by itself, without a gesture of the user
    // (the result of a check the program started on a timer). While another of the
    // program's windows has the keyboard, it comes in front without taking it and without
    // blocking that window, so what the user types goes on where it went; the user gives
    // it the keyboard with a click or the desktop's window switch. Otherwise ShowModal.
    void ShowModalByItself();
    // Shows the window as a sheet on `parent` (window-modal: the parent takes no
    // input meanwhile) and returns when it has been closed or hidden. Without a parent
    // (nullptr, or a parent that is not shown) it is ShowModal.
    void ShowModalWithin(Window* parent);
    // Raises the Open events now if they have not been raised yet.
    void Open();
    bool IsOpen() const;
    bool Closed() const;
    // Whether this is the active window (the one taking the keyboard).
    bool IsActive() const;

    // --- Controls ----------------------------------------------------------------------
    // Adds `control` to the window, into `parent` when given (a control of this
    // window), else onto the content area, with the controls built into it outside a
    // window (ContainerControl::AddControl). A window that is open opens them at once
    // (their Open events in the order they were added). A control belongs to one
    // window at a time and sits in one container: a control of a window or of a
    // container already raises RuntimeException. nullptr raises NilObjectException.
    void AddControl(const Ref<RectControl>& control, RectControl* parent = nullptr);
    // Takes `control`, with the controls inside it, out of the window, also while the
    // window is shown: a focused one loses the focus, the opened ones get their Close
    // events (in the window's order), then none of them belongs to the window any
    // more (TrueWindow is nullptr, the window's list and content no longer hold
    // them). The control keeps the controls inside it and may be added again, to this
    // window or another. A control of another window (or none) raises
    // RuntimeException.
    void RemoveControl(RectControl& control);
    // All controls, also those inside containers, in the order they were added;
    // Control(i) is nullptr outside 0 .. ControlCount() - 1.
    Int32 ControlCount() const;
    Ref<RectControl> Control(Int32 index) const;
    // The control with the keyboard focus; nullptr when none has it.
    RectControl* Focus() const;
    // Tab visits `controls` in this order, each right after the one before it; the
    // other controls keep their places (by default Tab follows the order the controls
    // were added). Controls that take no focus are passed over. A control of another
    // window (or none) raises RuntimeException.
    void SetTabOrder(const std::vector<RectControl*>& controls);

    // --- Drawing ---------------------------------------------------------------------
    void Invalidate(bool eraseBackground = true);
    void Refresh(bool eraseBackground = true);
    void RefreshRect(Int32 x, Int32 y, Int32 width, Int32 height, bool eraseBackground = true);
    // A ring in the highlight colour drawn over the whole content, controls included:
    // a 3-pixel stroke inset 2 pixels from the edges. Shown until erased.
    void DrawFocusRing(bool on);
    bool FocusRingShown() const;
    // A ring in the highlight colour around one control, or a part of one: the stroke,
    // `thickness` pixels wide, lies inside the rectangle (x, y, width, height) in
    // content coordinates, drawn over the controls. One per window (drawing it again
    // moves it); shown until erased, independent of DrawFocusRing.
    void DrawControlRing(Int32 x, Int32 y, Int32 width, Int32 height, Int32 thickness = 2);
    void EraseControlRing();
    bool ControlRingShown() const;
    // A Graphics of the content area for use outside Paint: Width and Height are the
    // content's, it measures text as Paint's Graphics does, and it draws nothing.
    Ref<rb::Graphics> MeasuringGraphics() const;

    // --- Menus ---------------------------------------------------------------------------
    // Handlers of menu commands while this window is in front (MenuHandlers.h).
    MenuHandlers& MenuCommands() { return menuHandlers_; }
    const MenuHandlers& MenuCommands() const { return menuHandlers_; }

protected:
    virtual void Event_Open();
    virtual void Event_Close();
    // True cancels the close. appQuitting: the close is part of the application's quit.
    virtual bool Event_CancelClose(bool appQuitting);
    virtual void Event_Activate();
    virtual void Event_Deactivate();
    virtual void Event_Paint(Graphics& g);
    virtual bool Event_MouseDown(Int32 x, Int32 y);
    virtual void Event_MouseDrag(Int32 x, Int32 y);
    virtual void Event_MouseUp(Int32 x, Int32 y);
    virtual void Event_MouseMove(Int32 x, Int32 y);
    virtual bool Event_KeyDown(const String& key);
    // The size changed, by the user or by code, after the window opened.
    virtual void Event_Resized();
    // The position changed, by the user or by code, after the window opened.
    virtual void Event_Moved();
    // The enabling pass of the menus, while the window is in front.
    virtual void Event_EnableMenuItems();

private:
    friend class detail::WindowImpl;
    friend struct detail::WindowAccess;
    std::unique_ptr<detail::WindowImpl> impl_;
    MenuHandlers menuHandlers_;
};

// The open windows (made and not closed, shown or hidden), front to back: shown
// windows first, in their stacking order, then hidden ones, the most recently hidden
// first. WindowAt is the framework's Window(i) (the class holds that name); nullptr
// outside 0 .. WindowCount() - 1, or for a window not made with rb::New.
RB_EXPORT Int32 WindowCount();
RB_EXPORT Ref<Window> WindowAt(Int32 index);

// Whether a modal window is showing: a modal or sheet window of the framework's, a message
// box, a chooser or a print dialog, modal to the application or to one window.
RB_EXPORT bool ModalWindowShowing();

} // namespace rb
