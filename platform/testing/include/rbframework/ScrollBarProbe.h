#pragma once
// The application's style draws tall scroll bars in bands of its own; tests compare
// that drawing with the platform's style it stands over.
#include "rbframework/Types.h"

namespace rb::testhooks {

struct ScrollBarDrawing {
    // Pixels of the application style's drawing that differ from the platform
    // style's; -1 when the application's style stands over no other.
    Int32 differingPixels = -1;
    // Threads the process gained while the application's style drew.
    Int32 threadsStarted = 0;
    // Pixels of the platform style's drawing that differ from its drawing of the same
    // bar, at the same value, in none of the states.
    Int32 pixelsUnlikePlain = 0;
    // Times the platform style was asked to draw the bar for the application's style.
    Int32 styleDraws = 0;
};

enum class ScrollBarState {
    Plain,
    Disabled,
    SliderPressed,   // the mouse held down on the slider
    DownArrowPressed // the mouse held down on the arrow at the bottom
};

// A vertical scroll bar of `height` pixels at `value` of 0 … `maximum`, drawn first by
// the application's style, then by the platform's. Makes the framework's application
// object when there is none.
RB_EXPORT ScrollBarDrawing DrawScrollBarBothWays(Int32 height, Int32 value, Int32 maximum,
                                                 ScrollBarState state = ScrollBarState::Plain);

// The same over a platform style that leaves a bar's groove undrawn, so that what lies
// beneath the bar shows through it, drawn by the application's scroll bar drawing over
// that style, then by that style alone.
RB_EXPORT ScrollBarDrawing DrawScrollBarOverASeeThroughStyle(Int32 height, Int32 value,
                                                             Int32 maximum);

// The same with only `exposedHeight` lines from `exposedTop` to be painted again (as
// when a window uncovers part of the bar).
RB_EXPORT ScrollBarDrawing DrawPartOfABarOverASeeThroughStyle(Int32 height, Int32 exposedTop,
                                                              Int32 exposedHeight);

} // namespace rb::testhooks
