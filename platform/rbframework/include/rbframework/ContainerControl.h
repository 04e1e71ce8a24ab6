#pragma once
// The framework's ContainerControl: a control that holds controls of its own (added
// with Window::AddControl(control, container)). Its controls keep window coordinates
// (Control.h); moving it moves them, and its edge locks act on them when it changes
// size. A press on one of its controls that the control declines reaches the
// container's MouseDown, in the container's coordinates.
//
// Size events: Resized after every change of its size; when the change comes from its
// edge locks (its window or container was resized, by the user or by code), Resizing
// comes first. Moved after every change of its position, also when its container
// moves it. Neither comes when a setter leaves the value as it was.
//
// The minimum and maximum sizes are recorded for the program's own resizing code;
// the framework does not apply them.
//
// Built before it has a window: a container subclass lays out its own controls in its
// constructor with AddControl, at its design size and in coordinates where the
// container stands at its own Left and Top. Placing and sizing it afterwards moves
// them along and applies their edge locks, before or after it is added to a window
// (Window::AddControl or EmbedWithin), which takes its controls with it; removing it
// from its window (Window::RemoveControl) takes them out again.
#include <functional>

#include "rbframework/Control.h"

namespace rb {

class Graphics;

class RB_EXPORT ContainerControl : public RectControl {
public:
    ContainerControl();
    ~ContainerControl() override;

    // Adds `control` into this container, or into `parent`, a control inside it. In a
    // window it is Window::AddControl; outside one the container's tree holds the
    // control until the tree is added to a window. nullptr raises NilObjectException;
    // a control of a window or container already, or a parent outside this
    // container, RuntimeException.
    void AddControl(const Ref<RectControl>& control, RectControl* parent = nullptr);
    // Puts the container at (left, top) of `window`'s content area, at its own size
    // or at the size given, and adds it to the window (Window::AddControl).
    void EmbedWithin(Window& window, Int32 left, Int32 top);
    void EmbedWithin(Window& window, Int32 left, Int32 top, Int32 width, Int32 height);

    Int32 MinWidth() const;
    Int32 MinHeight() const;
    Int32 MaxWidth() const;
    Int32 MaxHeight() const;
    void SetMinWidth(Int32 width);
    void SetMinHeight(Int32 height);
    void SetMaxWidth(Int32 width);
    void SetMaxHeight(Int32 height);

    std::function<void(Graphics& g)> Paint;
    std::function<void()> Resizing;
    std::function<void()> Resized;
    std::function<void()> Moved;

protected:
    virtual void Event_Paint(Graphics& g);
    virtual void Event_Resizing();
    virtual void Event_Resized();
    virtual void Event_Moved();

private:
    friend struct detail::ControlAccess;
    Int32 minWidth_ = 0;
    Int32 minHeight_ = 0;
    Int32 maxWidth_ = 32000;
    Int32 maxHeight_ = 32000;
};

} // namespace rb
