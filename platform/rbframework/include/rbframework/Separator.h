#pragma once
// The framework's Separator: a line across the control, horizontal when the control
// is wider than high, else vertical.
#include "rbframework/Control.h"

namespace rb {

class RB_EXPORT Separator : public RectControl {
public:
    Separator();
    ~Separator() override;
};

} // namespace rb
