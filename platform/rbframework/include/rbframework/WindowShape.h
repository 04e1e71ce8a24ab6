#pragma once
// A window's outline on the desktop, for a window drawn as a picture with its mask (the
// about box): what lies outside the outline is not part of the window, so the windows
// beneath show there and clicks reach them. A translucent window (Window.h) shows the
// desktop through what it leaves unpainted only where the desktop composites windows;
// without a compositor those pixels are drawn black. The outline holds on every
// desktop.
#include "rbframework/Types.h"

namespace rb {

class Picture;
class Window;

// Gives the window's content area the outline of `mask`, read as a picture's mask
// (black opaque, white transparent): the pixels at least half opaque belong to the
// window, in content coordinates from its top-left corner; what lies outside the mask's
// size does not. nullptr gives the whole rectangle back. Nothing for a closed window.
RB_EXPORT void SetWindowShape(Window& window, const Ref<Picture>& mask);

} // namespace rb
