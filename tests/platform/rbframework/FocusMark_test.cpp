// The button that has the keyboard shows it from the moment it gets it: given by the
// program as its window opens, it looks as it does when reached by Tab.
#include <vector>

#include <gtest/gtest.h>

#include "rbframework/BevelButton.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "rbframework/PushButton.h"
#include "rbframework/TestInput.h"
#include "rbframework/Window.h"
#include "rbframework/WindowCapture.h"
#include "support/HostWindow.h"
#include "support/RunLoopPump.h"

namespace {

using testsupport::PumpPasses;
using testsupport::PumpUntil;

// Three buttons in Tab order: a push button, a bevel button, another push button.
class ThreeButtons : public rb::Window {
public:
    ThreeButtons() {
        SetBounds(150, 150, 300, 60);
        int left = 10;
        for (rb::RectControl* button :
             std::initializer_list<rb::RectControl*>{first.get(), bevel.get(), last.get()}) {
            button->SetBounds(left, 18, 80, 24);
            AddControl(button->shared_from_this());
            left += 95;
        }
        first->SetCaption("First");
        bevel->SetCaption("Bevel");
        last->SetCaption("Last");
    }

    rb::Ref<rb::PushButton> first = rb::New<rb::PushButton>();
    rb::Ref<rb::BevelButton> bevel = rb::New<rb::BevelButton>();
    rb::Ref<rb::PushButton> last = rb::New<rb::PushButton>();
};

// The pixels of `control` as its window shows them now.
std::vector<rb::Color> Look(rb::Window& window, const rb::RectControl& control) {
    PumpPasses();
    const rb::Ref<rb::Picture> picture = rb::CaptureWindowContent(window);
    std::vector<rb::Color> pixels;
    if (!picture)
        return pixels;
    for (rb::Int32 y = control.Top(); y < control.Top() + control.Height(); ++y)
        for (rb::Int32 x = control.Left(); x < control.Left() + control.Width(); ++x)
            pixels.push_back(picture->Graphics()->Pixel(x, y));
    return pixels;
}

class FocusMarkTest : public testsupport::RunLoopTest {
protected:
    void TearDown() override {
        testsupport::CloseOpenWindows();
        PumpPasses();
    }
};

TEST_F(FocusMarkTest, AButtonGivenTheKeyboardAsItsWindowOpensShowsItAsAfterTab) {
    struct Case {
        const char* name;
        rb::RectControl* (*button)(ThreeButtons&);
        int tabsFromLast; // Tabs from the last button back to this one
    };
    const Case cases[] = {
        {"push button", [](ThreeButtons& w) -> rb::RectControl* { return w.first.get(); }, 1},
        {"bevel button", [](ThreeButtons& w) -> rb::RectControl* { return w.bevel.get(); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = rb::New<ThreeButtons>();
        rb::RectControl& button = *c.button(*window);
        window->Show();
        ASSERT_TRUE(PumpUntil([&] { return window->IsActive(); }));
        button.SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return button.HasFocus(); }));
        const std::vector<rb::Color> given = Look(*window, button);

        window->last->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return window->last->HasFocus(); }));
        const std::vector<rb::Color> without = Look(*window, button);

        for (int i = 0; i < c.tabsFromLast; ++i)
            rb::testinput::KeyPress(*window, "\t");
        ASSERT_TRUE(PumpUntil([&] { return button.HasFocus(); }));
        const std::vector<rb::Color> byTab = Look(*window, button);

        ASSERT_FALSE(given.empty());
        EXPECT_TRUE(byTab != without) << "Tab shows no mark";
        EXPECT_TRUE(given == byTab) << "the keyboard given as the window opened shows no mark";
        window->Close();
    }
}

} // namespace
