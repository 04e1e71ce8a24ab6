/*
 * Paints a white picture whose mask makes it a faint wash, then a grey line along the bottom row;
 * an empty area paints nothing.
 */
#include "preferences/PrefBackground.h"

#include "controls/SkinStrip.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"

PrefBackground::PrefBackground() = default;
PrefBackground::~PrefBackground() = default;

void PrefBackground::Event_Paint(rb::Graphics& g) {
    const rb::Int32 w = Width(), h = Height();
    if (w <= 0 || h <= 0)
        return;
    const rb::Ref<rb::Picture> wash = SkinStrip::NewPicture(w, h);
    wash->Graphics()->SetForeColor(rb::Color(255, 255, 255));
    wash->Graphics()->FillRect(0, 0, w, h);
    wash->Mask()->Graphics()->SetForeColor(kWashMaskLevel);
    wash->Mask()->Graphics()->FillRect(0, 0, w, h);
    g.DrawPicture(wash, 0, 0);
    g.SetForeColor(rb::HSV(0, 0, kLineValue));
    // Row h - 1 is the last row inside the control.
    g.DrawLine(0, h - 1, w, h - 1);
}
