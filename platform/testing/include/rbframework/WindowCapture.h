#pragma once
// A window's content area drawn into a picture, for tests and for images of windows
// (a drag image, a preview).
#include "rbframework/Types.h"

namespace rb {

class Picture;
class Window;

// The content area (without title bar, frame or menu bar) as it is drawn now, its
// controls included, in a new picture of the content's size. The window is drawn as
// it would be on screen, also while it is hidden. A translucent window's transparency
// (what Paint leaves unpainted or clears) becomes the picture's mask: white where the
// desktop shows through, grey where it shows partly; an opaque window's picture gets
// no mask. nullptr for a closed window.
RB_EXPORT Ref<Picture> CaptureWindowContent(Window& window);

// The window's outline (WindowShape.h) over its content area, in a new picture of the
// content's size: black where the window is, white where the windows beneath show.
// nullptr for a window without an outline of its own, or a closed one.
RB_EXPORT Ref<Picture> CaptureWindowShape(Window& window);

} // namespace rb
