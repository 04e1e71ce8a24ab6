#pragma once
// The framework's Canvas: a control the program draws itself. Paint comes with a
// Graphics of the canvas's size over the canvas's Backdrop (drawn first, at (0, 0),
// unscaled) and the window's background beneath.
#include <functional>
#include <vector>

#include "rbframework/Control.h"

namespace rb {

class Graphics;
class Picture;

class RB_EXPORT Canvas : public RectControl {
public:
    Canvas();
    ~Canvas() override;

    Ref<Picture> Backdrop() const;
    // Repaints the canvas.
    void SetBackdrop(Ref<Picture> picture);
    // Whether a click or Tab gives the canvas the keyboard focus (default false).
    bool AcceptFocus() const;
    void SetAcceptFocus(bool accept);
    // Whether the canvas, with the focus, takes Tab as a key (default false).
    bool AcceptTabs() const;
    void SetAcceptTabs(bool accept);
    // What the canvas draws, for screen readers and test drivers (default Graphic): a
    // canvas drawn as a button says so. Its name is the caption it draws, else its help
    // tag. A Graphic without a name that takes no focus only decorates: screen readers
    // do not meet it.
    enum class AccessibleRole { Graphic, Button, MenuButton, Pane };
    void SetAccessibleRole(AccessibleRole role);
    void SetAccessibleCaption(const String& caption);
    // The texts the canvas draws, read by screen readers as texts of their own inside
    // it, in this order; each with where it is drawn, in the canvas's coordinates.
    struct DrawnText {
        String text;
        Int32 left = 0, top = 0, width = 0, height = 0;
    };
    void SetAccessibleTexts(const std::vector<DrawnText>& texts);

    // Kept for the framework's signature: the background is always drawn first.
    bool EraseBackground() const;
    void SetEraseBackground(bool erase);

    // Called by the default Event_Paint, when set.
    std::function<void(Graphics& g)> Paint;
    std::function<void(Int32 x, Int32 y)> DoubleClick;

protected:
    virtual void Event_Paint(Graphics& g);
    // A second press soon after the first, at about the same place; it follows the
    // MouseDown (and MouseUp) of the first press.
    virtual void Event_DoubleClick(Int32 x, Int32 y);

private:
    friend struct detail::ControlAccess;
    Ref<Picture> backdrop_;
    bool acceptFocus_ = false;
    bool acceptTabs_ = false;
    bool eraseBackground_ = true;
};

} // namespace rb
