// The application-icon canvas of the update windows: it paints App.Icon through its
// mask at the canvas's top-left corner at the picture's own size, and nothing without
// an icon.
#include <gtest/gtest.h>

#include "app/App.h"
#include "rbframework/Color.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "support/RunLoopPump.h"
#include "update_check/AppAlertIconClass.h"

namespace {

const rb::Color kRed(255, 0, 0);
const rb::Color kBlue(0, 0, 255);

// Paints into a picture instead of the screen, so the test reads the pixels back.
class IconProbe : public AppAlertIconClass {
public:
    rb::Ref<rb::Picture> PaintOver(rb::Color background) {
        auto surface = rb::New<rb::Picture>(64, 64);
        surface->Graphics()->SetForeColor(background);
        surface->Graphics()->FillRect(0, 0, 64, 64);
        Event_Paint(*surface->Graphics());
        return surface;
    }
};

// A 20 x 10 red icon whose five left columns the mask leaves out.
rb::Ref<rb::Picture> Icon() {
    auto icon = rb::New<rb::Picture>(20, 10);
    icon->Graphics()->SetForeColor(kRed);
    icon->Graphics()->FillRect(0, 0, 20, 10);
    icon->Mask()->Graphics()->SetForeColor(rb::Color(255, 255, 255));
    icon->Mask()->Graphics()->FillRect(0, 0, 5, 10);
    return icon;
}

TEST(AppAlertIcon, PaintsTheApplicationIconAtItsOwnSizeThroughItsMask) {
    testsupport::EnsureEventLoop();
    class App app;
    app.Icon = Icon();
    IconProbe canvas;
    canvas.SetBounds(0, 0, 64, 64);
    const rb::Ref<rb::Picture> painted = canvas.PaintOver(kBlue);
    const rb::Ref<rb::Graphics> g = painted->Graphics();
    EXPECT_EQ(g->Pixel(10, 5), kRed);
    EXPECT_EQ(g->Pixel(19, 9), kRed);
    EXPECT_EQ(g->Pixel(2, 5), kBlue) << "the mask leaves it out";
    EXPECT_EQ(g->Pixel(20, 5), kBlue) << "not scaled to the canvas";
    EXPECT_EQ(g->Pixel(10, 10), kBlue);

    app.Icon = nullptr;
    EXPECT_EQ(canvas.PaintOver(kBlue)->Graphics()->Pixel(10, 5), kBlue) << "no icon, nothing";
}

TEST(AppAlertIcon, PaintsNothingWithoutAnApplication) {
    testsupport::EnsureEventLoop();
    IconProbe canvas;
    EXPECT_EQ(canvas.PaintOver(kBlue)->Graphics()->Pixel(10, 5), kBlue);
}

} // namespace
