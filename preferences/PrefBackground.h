#pragma once
// The strip behind the preferences window's pane buttons: a faint white wash (white
// at 59/255 opacity) over the control's area with a grey line (each channel 0.58 of
// full) along its bottom row. Drawn again at every paint; no events of its own.
#include "rbframework/Canvas.h"
#include "rbframework/Color.h"

class PrefBackground : public rb::Canvas {
public:
    // The wash's mask level: opacity (255 - 196) / 255.
    static constexpr rb::Color kWashMaskLevel{196, 196, 196};
    static constexpr double kLineValue = 0.58;

    PrefBackground();
    ~PrefBackground() override;

protected:
    void Event_Paint(rb::Graphics& g) final;
};
