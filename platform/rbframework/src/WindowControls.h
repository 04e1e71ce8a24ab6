#pragma once
// Inside the framework only: taking a control out of whatever holds it.
#include "rbframework/Control.h"

namespace rb::detail {

// Takes `control`, with the controls inside it, out of its window
// (Window::RemoveControl) or, outside any window, out of the tree of controls it was
// built into: it becomes the root of its own tree. Nothing happens to a control that
// neither a window nor a container holds.
void TakeOut(RectControl& control);

} // namespace rb::detail
