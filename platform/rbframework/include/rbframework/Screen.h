#pragma once
// The framework's screens. Screen 0 is the main screen (the one that holds the menus);
// the others follow in the window system's order. Coordinates are global pixels; the
// available area leaves out the desktop's panels and docks.
#include "rbframework/Types.h"

namespace rb {

class RB_EXPORT Screen {
public:
    Screen() = default;
    Screen(Int32 left, Int32 top, Int32 width, Int32 height, Int32 availableLeft,
           Int32 availableTop, Int32 availableWidth, Int32 availableHeight, Int32 depth)
        : left_(left), top_(top), width_(width), height_(height), availableLeft_(availableLeft),
          availableTop_(availableTop), availableWidth_(availableWidth),
          availableHeight_(availableHeight), depth_(depth) {}

    Int32 Left() const { return left_; }
    Int32 Top() const { return top_; }
    Int32 Width() const { return width_; }
    Int32 Height() const { return height_; }
    Int32 AvailableLeft() const { return availableLeft_; }
    Int32 AvailableTop() const { return availableTop_; }
    Int32 AvailableWidth() const { return availableWidth_; }
    Int32 AvailableHeight() const { return availableHeight_; }
    // Bits per pixel.
    Int32 Depth() const { return depth_; }

private:
    Int32 left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    Int32 availableLeft_ = 0, availableTop_ = 0, availableWidth_ = 0, availableHeight_ = 0;
    Int32 depth_ = 32;
};

// The number of screens: at least 1 (without a windowed application, one screen of
// 1024 x 768 stands in).
RB_EXPORT Int32 ScreenCount();
// The framework's Screen(i), read afresh at each call; nullptr outside
// 0 .. ScreenCount() - 1.
RB_EXPORT Ref<Screen> ScreenAt(Int32 index);

} // namespace rb
