#pragma once
// The framework's mouse cursors: the standard shapes, set on a window, a control
// (Window.h, Control.h) or the whole application.
#include "rbframework/Types.h"

namespace rb {

class RB_EXPORT MouseCursor {
public:
    enum class Shape {
        Arrow,
        PointingHand,
        IBeam,
        Wait,
        SplitterNorthSouth,
        SplitterEastWest,
        Cross
    };

    explicit MouseCursor(Shape shape) : shape_(shape) {}
    Shape CursorShape() const { return shape_; }

private:
    Shape shape_;
};

// The framework's standard cursors (System.Cursors); each call gives the same object.
namespace Cursors {
RB_EXPORT Ref<MouseCursor> StandardPointer();
RB_EXPORT Ref<MouseCursor> FingerPointer();
RB_EXPORT Ref<MouseCursor> IBeam();
RB_EXPORT Ref<MouseCursor> Wait();
// The pointer over a splitter that moves up and down, and left and right.
RB_EXPORT Ref<MouseCursor> SplitterNorthSouth();
RB_EXPORT Ref<MouseCursor> SplitterEastWest();
RB_EXPORT Ref<MouseCursor> Cross();
} // namespace Cursors

// The application's MouseCursor: shown over every window of the application, in
// place of the windows' and controls' own cursors, until set back to nullptr.
RB_EXPORT void SetAppMouseCursor(const Ref<MouseCursor>& cursor);
RB_EXPORT Ref<MouseCursor> AppMouseCursor();

} // namespace rb
