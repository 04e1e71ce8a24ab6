#pragma once
// What screen readers and test drivers learn of a control: the role and name that Qt's
// accessibility gives its widget.
#include "rbframework/Control.h"
#include "rbframework/Types.h"

namespace rb::testhooks {

// Qt's name of the role ("Button", "Graphic", …); "" when the control has no widget.
RB_EXPORT String AccessibleRole(RectControl& control);
RB_EXPORT String AccessibleName(RectControl& control);
// The value it reports (a pop-up menu's chosen row, a field's text); "" for none.
RB_EXPORT String AccessibleValue(RectControl& control);

} // namespace rb::testhooks
