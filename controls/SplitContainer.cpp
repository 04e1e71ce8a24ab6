#include "controls/SplitContainer.h"

#include <algorithm>

#include "rbframework/Color.h"
#include "rbframework/Cursor.h"
#include "rbframework/Graphics.h"
#include "rbframework/TabPanel.h"
#include "rbframework/Window.h"

namespace {

// The dimple's brightness in hundredths, row by row; -1 marks the four corners.
constexpr int kDimple[5][5] = {
    {-1, 49, 9, 48, -1},    {48, 2, 22, 29, 56},  {11, 37, 64, 75, 65},
    {57, 64, 100, 100, 83}, {-1, 75, 96, 84, -1},
};

// Outside a metal window, or in a tab panel, the dimple is drawn 10 % brighter (values
// above 1 give white).
constexpr double kMetalFactor = 1.0;
constexpr double kBrighterFactor = 1.1;

// The dimple sits this far inside the middle of the splitter edge.
constexpr rb::Int32 kDimpleInset = 8;

// The pointer's movement along the split, cut to what the size may still gain or lose
// within its limits; 0 when it cannot move that way.
rb::Int32 LimitedStep(rb::Int32 movement, rb::Int32 size, rb::Int32 minimum, rb::Int32 maximum) {
    if (movement > 0 && size < maximum)
        return std::min(movement, maximum - size);
    if (movement < 0 && size > minimum)
        return std::max(movement, minimum - size);
    return 0;
}

} // namespace

SplitContainer::SplitContainer() = default;
SplitContainer::~SplitContainer() = default;

void SplitContainer::Event_myContainerOpen() {
    SetDimple();
    if (rb::Window* window = pWindow()) {
        SetMaxWidth(window->Width());
        SetMaxHeight(window->Height());
    }
    Event_SplitContainerOpen();
}

void SplitContainer::Event_SplitContainerOpen() { myContainerControl::Event_myContainerOpen(); }

bool SplitContainer::Event_MouseDown(rb::Int32 x, rb::Int32 y) {
    if (inSplitter(x, y)) {
        mDownX = x;
        mDownY = y;
        return true;
    }
    return Event_SplitContainerMouseDown(x, y);
}

bool SplitContainer::Event_SplitContainerMouseDown(rb::Int32 x, rb::Int32 y) {
    return rb::ContainerControl::Event_MouseDown(x, y);
}

void SplitContainer::Event_MouseDrag(rb::Int32 x, rb::Int32 y) { HandleDrag(x, y); }

void SplitContainer::Event_MouseMove(rb::Int32 x, rb::Int32 y) {
    if (inSplitter(x, y))
        SetMouseCursor(VerticalSplit ? rb::Cursors::SplitterNorthSouth()
                                     : rb::Cursors::SplitterEastWest());
    else
        SetMouseCursor(nullptr);
}

void SplitContainer::Event_Paint(rb::Graphics& g) {
    if (!ShowDimple)
        return;
    if (VerticalSplit)
        drawDimple(g, g.Width() / 2, g.Height() - kDimpleInset);
    else
        drawDimple(g, g.Width() - kDimpleInset, g.Height() / 2);
}

void SplitContainer::HandleSplit(rb::Int32 dx, rb::Int32 dy) {
    MoveLeadingEdge(*this, VerticalSplit, dx, dy);
}

void SplitContainer::Attach(const rb::Ref<SplitInterface>& pane) {
    AttachedControls.push_back(pane);
}

void SplitContainer::Detach(const rb::Ref<SplitInterface>& pane) {
    auto it = std::find(AttachedControls.begin(), AttachedControls.end(), pane);
    if (it != AttachedControls.end())
        AttachedControls.erase(it);
}

void SplitContainer::HandleDrag(rb::Int32 x, rb::Int32 y) {
    rb::Int32 dx = 0, dy = 0;
    if (VerticalSplit) {
        dy = LimitedStep(y - mDownY, Height(), MinHeight(), MaxHeight());
        if (dy == 0)
            return; // the reference point stays
        SetHeight(Height() + dy);
        mDownY = y;
    } else {
        dx = LimitedStep(x - mDownX, Width(), MinWidth(), MaxWidth());
        if (dx == 0)
            return;
        SetWidth(Width() + dx);
        mDownX = x;
    }
    // The count is read afresh at each step: a pane may attach or detach others.
    for (std::size_t i = 0; i < AttachedControls.size(); ++i) {
        const rb::Ref<SplitInterface> pane = AttachedControls[i];
        pane->HandleSplit(dx, dy);
    }
}

bool SplitContainer::inSplitter(rb::Int32 x, rb::Int32 y) {
    if (Splitter && Splitter->inSplitter(x - Splitter->theLeft(), y - Splitter->theTop()))
        return true;
    if (VerticalSplit)
        return Height() - SplitterWidth <= y && y <= Height();
    return Width() - SplitterWidth <= x && x <= Width();
}

rb::Window* SplitContainer::pWindow() const {
    // The framework gives every control its real window, also inside containers.
    return TrueWindow();
}

void SplitContainer::SetSplitter(rb::Int32 width, rb::Int32 height) {
    mDownX = Width();
    mDownY = Height();
    HandleDrag(std::max(MinWidth(), width), std::max(MinHeight(), height));
}

void SplitContainer::SetDimple() {
    const rb::Window* window = pWindow();
    const bool metal = window && window->FrameType() == rb::Window::Frame::Metal;
    const bool inTabPanel = dynamic_cast<const rb::TabPanel*>(Parent()) != nullptr;
    const double factor = metal && !inTabPanel ? kMetalFactor : kBrighterFactor;
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column)
            dimplePixelValue[column][row] = kDimple[row][column] / 100.0 * factor;
}

void SplitContainer::drawDimple(rb::Graphics& g, rb::Int32 x, rb::Int32 y) {
    if (!(5 < x && x < g.Width() - 5 && 5 < y && y < g.Height() - 5))
        return;
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column) {
            const double v = dimplePixelValue[column][row];
            if (v >= 0)
                g.SetPixel(x - 2 + column, y - 2 + row, rb::HSV(0, 0, v));
        }
}
