#pragma once
// Test seam of the kit's drags: a drag moved over a window, left or dropped through
// Qt's own delivery (the window's QWindow gets the drag events a platform drag gives
// it, and Qt hands them on to the widget under the pointer), so tests exercise the
// trackers and receivers without including Qt. While the simulated pointer moves, the
// real pointer follows it (code that reads System::MouseX sees the drag's point).
// Needs the windowed application; the window must be shown.
#include <memory>
#include <utility>
#include <vector>

#include "rbframework/Types.h"

namespace rb {
class Picture;
class Window;
} // namespace rb

namespace mbs {

class DragItemMBS;

namespace DragTest {

using MimeFormats = std::vector<std::pair<rb::String, rb::Bytes>>;

// The MIME formats, with their data, that a drag of `item` offers other applications
// (only-private flavours are not among them).
MimeFormats OfferedFormats(const DragItemMBS& item);

// What the platform's drag of `item` shows under the pointer, as StartDrag hands it
// over: the image with its translucency in the picture's mask (or the item rectangle's
// outline when there is no image), and the pointer's place in it. nullptr when the
// drag shows nothing.
rb::Ref<rb::Picture> ShownImage(const DragItemMBS& item, rb::Int32& hotSpotX, rb::Int32& hotSpotY);

class SimulatedDrag {
public:
    // A drag of `item` started in this application: the drop targets read its
    // flavours, private ones included, as a platform drag of StartDrag hands them on.
    explicit SimulatedDrag(const rb::Ref<DragItemMBS>& item);
    // A drag from another application that offers these formats.
    explicit SimulatedDrag(const MimeFormats& formats);
    // Leaves the window the drag is over.
    ~SimulatedDrag();
    SimulatedDrag(const SimulatedDrag&) = delete;
    SimulatedDrag& operator=(const SimulatedDrag&) = delete;

    // Puts the pointer at (x, y) in `window`'s content coordinates: the drag enters the
    // window (after leaving the one it was over) or moves within it. Answers whether a
    // drop may fall there. False without doing anything when the window is not shown.
    bool MoveTo(rb::Window& window, rb::Int32 x, rb::Int32 y);
    // The drag leaves the window it is over.
    void Leave();
    // Releases the button where the pointer is: a drop when the latest move allowed
    // one (answers whether it was taken), else the drag just leaves (false).
    bool Drop();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace DragTest
} // namespace mbs
