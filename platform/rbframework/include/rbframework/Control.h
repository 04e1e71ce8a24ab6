#pragma once
// The framework's RectControl: the base of every control that takes a rectangle of a
// window. Controls are made with rb::New and added to a window (Window::AddControl),
// which owns them; the window's controls are listed in the order they were added.
//
// Position: Left and Top are in the coordinates of the window's content area, also
// for a control inside a container (a ContainerControl, or any control another one
// was added into); moving a container moves its controls with it.
//
// Edge locks: when the control's container (the window's content area or the
// control it sits in) changes size, a control locked to the right edge keeps its
// distance to that edge; locked to both left and right it stretches. Likewise top and
// bottom. A new control is locked to the left and top only.
//
// Events are protected virtual Event_ functions, raised by the framework both for
// the user's actions and, where a control's header says so, for changes made by code.
// Mouse events carry the point in the control's own coordinates (0, 0 its top-left
// corner; outside the control while a captured press is dragged outside). A
// MouseDown that answers true captures the press: MouseDrag follows for each move and
// MouseUp for the release, all to this control. One that answers false declines it:
// the press reaches the control or container beneath, up to the window, and this
// control gets no drag or release of it. A disabled or invisible control gets no
// mouse events; its presses reach what lies beneath. On a control the platform draws
// itself (a push button, a check box), a press that MouseDown declines gets the
// platform's own handling.
//
// Handlers: each event's default Event_ function calls the public handler of the same
// name when it is set, so the window that holds a control binds its handlers without
// a subclass (`canvas->MouseDown = [this](rb::Int32 x, rb::Int32 y) { ... };`); a
// subclass overrides the Event_ function instead. An unset handler answers false.
//
// Fonts: TextFont "System" or "" is the user-interface font, "SmallSystem" the same
// family two points smaller; TextSize 0 is the system font's size (Graphics.h).
#include <functional>
#include <memory>

#include "rbframework/MenuHandlers.h"
#include "rbframework/Types.h"

namespace rb {

class Window;
class MouseCursor;
namespace detail {
class ControlImpl;
struct ControlAccess;
} // namespace detail

class RB_EXPORT RectControl : public std::enable_shared_from_this<RectControl> {
public:
    virtual ~RectControl();
    RectControl(const RectControl&) = delete;
    RectControl& operator=(const RectControl&) = delete;

    // The name the window's code knows the control by ("OkButton"); "" by default.
    const String& Name() const;
    void SetName(const String& name);

    // The window the control was added to (the real window, also inside a
    // container); nullptr before it is added.
    Window* TrueWindow() const;
    // The control it sits in; nullptr when it sits directly on the window.
    RectControl* Parent() const;
    // Moves the control, with the controls inside it, into `parent` (a control of the
    // same window; nullptr: the window's content area). Its window coordinates stay
    // as they are; from then on it follows the edge locks of its new container. A
    // control of no window, a parent of another window, the control itself or a
    // control inside it raise RuntimeException.
    void SetParent(RectControl* parent);
    // The page of the paging panel (TabPanel, PagePanel) the control sits in, from 0:
    // it shows only while that page does. -1 (the default), or a number that names no
    // page, puts it on every page. No effect on a control outside a paging panel.
    Int32 PanelIndex() const;
    void SetPanelIndex(Int32 index);

    // --- Geometry (window content coordinates, pixels) -----------------------------
    Int32 Left() const;
    Int32 Top() const;
    Int32 Width() const;
    Int32 Height() const;
    void SetLeft(Int32 left);
    void SetTop(Int32 top);
    // Negative sizes are taken as 0.
    void SetWidth(Int32 width);
    void SetHeight(Int32 height);
    void SetBounds(Int32 left, Int32 top, Int32 width, Int32 height);

    bool LockLeft() const;
    bool LockTop() const;
    bool LockRight() const;
    bool LockBottom() const;
    void SetLockLeft(bool lock);
    void SetLockTop(bool lock);
    void SetLockRight(bool lock);
    void SetLockBottom(bool lock);

    // --- State ------------------------------------------------------------------------
    // The control's own flags; a control inside a disabled or hidden container is
    // disabled or hidden on screen while its own flag keeps its value.
    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool Visible() const;
    void SetVisible(bool visible);
    // The tip shown while the pointer rests on the control; "" for none.
    const String& HelpTag() const;
    void SetHelpTag(const String& tag);
    // The name screen readers and test drivers know the control by. Set, it wins over
    // the caption the control shows and over the help tag, which stays its
    // description; "" (the default): the caption, else the help tag. A window names a
    // field whose label is another control this way (and gives the label below).
    const String& AccessibleName() const;
    void SetAccessibleName(const String& name);
    // The control that labels this one on screen (a static text beside it), which
    // screen readers read with it: the control is labelled by it and it labels the
    // control. A pop-up menu is named by its chosen row, as desktop combo boxes are,
    // and says what it is for through this label; nullptr: none.
    void SetAccessibleLabel(RectControl* label);
    // The pointer's shape over the control; nullptr: the window's (by default the
    // arrow).
    Ref<rb::MouseCursor> MouseCursor() const;
    void SetMouseCursor(Ref<rb::MouseCursor> cursor);

    // --- Font -----------------------------------------------------------------------------
    const String& TextFont() const;
    void SetTextFont(const String& font);
    Int32 TextSize() const;
    void SetTextSize(Int32 points);
    bool Bold() const;
    void SetBold(bool bold);
    bool Italic() const;
    void SetItalic(bool italic);
    bool Underline() const;
    void SetUnderline(bool underline);

    // --- Drawing ----------------------------------------------------------------------------
    // Invalidate asks for a repaint at the next run-loop pass; Refresh repaints before
    // it returns. Rectangles are in the control's coordinates. eraseBackground is kept
    // for the framework's signature: the background is always drawn first here.
    void Invalidate(bool eraseBackground = true);
    void Refresh(bool eraseBackground = true);
    void RefreshRect(Int32 x, Int32 y, Int32 width, Int32 height, bool eraseBackground = true);

    // --- Focus -----------------------------------------------------------------------------
    // Gives the control the keyboard focus (when it can take it and its window is
    // open); GotFocus and LostFocus follow from the platform.
    void SetFocus();
    bool HasFocus() const;

    // --- Menus ---------------------------------------------------------------------------
    // Handlers of menu commands while this control has the focus (MenuHandlers.h).
    MenuHandlers& MenuCommands() { return menuHandlers_; }
    const MenuHandlers& MenuCommands() const { return menuHandlers_; }

    // --- Handlers called by the default Event_ functions ------------------------------
    std::function<void()> Open;
    std::function<void()> Close;
    std::function<void()> GotFocus;
    std::function<void()> LostFocus;
    std::function<bool(const String& key)> KeyDown;
    std::function<void()> EnableMenuItems;
    std::function<bool(Int32 x, Int32 y)> MouseDown;
    std::function<void(Int32 x, Int32 y)> MouseDrag;
    std::function<void(Int32 x, Int32 y)> MouseUp;
    std::function<void(Int32 x, Int32 y)> MouseMove;
    std::function<void()> MouseEnter;
    std::function<void()> MouseExit;

protected:
    RectControl();

    // The control's window opened (before the window's own Open; controls in the
    // order they were added), or the control was added to an open window.
    virtual void Event_Open();
    // The control's window closed (after the window's own Close).
    virtual void Event_Close();
    virtual void Event_GotFocus();
    virtual void Event_LostFocus();
    // A key typed while the control has the focus (the key as the framework gives
    // it: the character, or chr(3) Enter, chr(8) Backspace, chr(9) Tab, chr(13)
    // Return, chr(27) Escape, chr(28)..chr(31) left, right, up, down, chr(127) forward
    // delete). True: handled, the platform's own handling and the window are skipped.
    virtual bool Event_KeyDown(const String& key);
    // The enabling pass of the menus, while the control has the focus.
    virtual void Event_EnableMenuItems();

    virtual bool Event_MouseDown(Int32 x, Int32 y);
    virtual void Event_MouseDrag(Int32 x, Int32 y);
    virtual void Event_MouseUp(Int32 x, Int32 y);
    // The pointer moved over the control with no button held.
    virtual void Event_MouseMove(Int32 x, Int32 y);
    virtual void Event_MouseEnter();
    virtual void Event_MouseExit();

private:
    friend class Window;
    friend class detail::ControlImpl;
    friend struct detail::ControlAccess;
    std::unique_ptr<detail::ControlImpl> impl_;
    MenuHandlers menuHandlers_;
};

// During a MouseDown (of a control or a window): whether the press asks for a
// contextual menu (the secondary button, or the primary one with the Control key,
// Meta on this platform). False outside a MouseDown.
RB_EXPORT bool IsContextualClick();

} // namespace rb
