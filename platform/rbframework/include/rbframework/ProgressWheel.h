#pragma once
// The framework's ProgressWheel: the spinning indeterminate progress sign. It turns
// while it is visible (and its window shown), driven by the run loop.
#include "rbframework/Control.h"

namespace rb {

class RB_EXPORT ProgressWheel : public RectControl {
public:
    ProgressWheel();
    ~ProgressWheel() override;
};

} // namespace rb
