#pragma once
// The application icon in an alert-like window: paints App.Icon, mask included, with
// its top-left corner at the canvas's, at the picture's own size (neither scaled nor
// cropped to the canvas). Paints nothing while there is no icon.
#include "rbframework/Canvas.h"

class AppAlertIconClass : public rb::Canvas {
protected:
    void Event_Paint(rb::Graphics& g) override;
};
