#pragma once
// A pane container whose trailing edge the user drags to resize it (the right edge,
// or the bottom edge for a vertical split), handing every resize step on to the panes
// attached to it so that a neighbouring pane gives up or takes exactly the pixels the
// container gained or lost. The notes-list pane of the main window is one.
//
// A drag starts with a press in the drag zone: the SplitterWidth pixels along the
// trailing edge (both bounds inclusive), or the grip of the Splitter, a control inside
// the container that lends part of its area (the split header's right end). Each drag
// step resizes the container within MinWidth .. MaxWidth (MinHeight .. MaxHeight), then
// tells every attached pane the step that was applied; the release is not handled.
// MaxWidth and MaxHeight are set to the window's size at Open and not again.
//
// Points are in the container's own coordinates (0, 0 its top-left corner).
//
// Events: SplitContainer takes myContainerControl's Open (final here) and raises
// Event_SplitContainerOpen (default: the Open handler) after preparing the dimple and
// the maximum size. A press outside the drag zone raises Event_SplitContainerMouseDown
// (default: the MouseDown handler) and answers what it answers. Paint, MouseDrag and
// MouseMove are the container's own and raise nothing.
//
// The container holds counted references to its attached panes and its Splitter
// (controls of the same window, which do not know the container).
#include <vector>

#include "controls/SplitInterface.h"
#include "controls/SplitterInterface.h"
#include "controls/myContainerControl.h"

namespace rb {
class Graphics;
class Window;
} // namespace rb

class SplitContainer : public myContainerControl, public SplitInterface {
public:
    SplitContainer();
    ~SplitContainer() override;

    // The panes that follow this container's splitter, in the order attached.
    std::vector<rb::Ref<SplitInterface>> AttachedControls;
    // The reference point of the current drag, in container coordinates.
    rb::Int32 mDownX = 0;
    rb::Int32 mDownY = 0;
    // False: the right edge is the splitter and a drag changes Width; true: the bottom
    // edge, and Height.
    bool VerticalSplit = false;
    // Brightness of each pixel of the 5 x 5 dimple grip, [column][row] from 0; filled
    // at Open. Negative: a corner, never drawn.
    double dimplePixelValue[5][5] = {};
    bool ShowDimple = false;
    rb::Ref<SplitterInterface> Splitter;
    // Depth in pixels of the drag zone along the trailing edge.
    rb::Int32 SplitterWidth = 16;

    // SplitInterface: the container is itself a pane of another splitter. Moves the
    // leading edge by the step, without limits and without telling its own panes.
    void HandleSplit(rb::Int32 dx, rb::Int32 dy) override;
    // A pane attached twice is told twice.
    void Attach(const rb::Ref<SplitInterface>& pane);
    // Removes the first occurrence; nothing when the pane is not attached.
    void Detach(const rb::Ref<SplitInterface>& pane);
    // One resize step with the pointer at (x, y).
    void HandleDrag(rb::Int32 x, rb::Int32 y);
    // Whether (x, y) lies in the drag zone or in the Splitter's grip.
    bool inSplitter(rb::Int32 x, rb::Int32 y);
    // The window that holds the container.
    rb::Window* pWindow() const;
    // Sizes the container as if its edge had been dragged there: raised to the
    // minimum, cut at the maximum, the attached panes moved by the same step. Only the
    // split's own direction counts.
    void SetSplitter(rb::Int32 width, rb::Int32 height);
    // Fills dimplePixelValue: 10 % brighter outside a metal window or inside a TabPanel.
    void SetDimple();
    // Draws the dimple centred on (x, y) when it lies more than 5 pixels inside g.
    void drawDimple(rb::Graphics& g, rb::Int32 x, rb::Int32 y);

protected:
    void Event_myContainerOpen() final;
    bool Event_MouseDown(rb::Int32 x, rb::Int32 y) final;
    void Event_MouseDrag(rb::Int32 x, rb::Int32 y) override;
    void Event_MouseMove(rb::Int32 x, rb::Int32 y) override;
    void Event_Paint(rb::Graphics& g) override;

    virtual void Event_SplitContainerOpen();
    virtual bool Event_SplitContainerMouseDown(rb::Int32 x, rb::Int32 y);
};
