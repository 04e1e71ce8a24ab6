// How each frame asks the desktop to stack its window: a floating window stays above
// its own application's windows only, a global floating one above every window.
#include <gtest/gtest.h>

#include "rbframework/Window.h"
#include "rbframework/WindowStacking.h"
#include "support/RunLoopPump.h"

namespace {

TEST(WindowStacking, FloatingWindowsStayAboveTheirApplicationGlobalOnesAboveAll) {
    testsupport::EnsureEventLoop();
    using Frame = rb::Window::Frame;
    struct Case {
        const char* name;
        Frame frame;
        bool aboveApplication, aboveAll;
    };
    const Case cases[] = {
        {"document", Frame::Document, false, false},
        {"floating", Frame::Floating, true, false},
        {"global floating", Frame::GlobalFloating, true, true},
        {"modeless dialog", Frame::ModelessDialog, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = rb::New<rb::Window>();
        window->SetFrame(c.frame);
        window->SetBounds(100, 100, 200, 120);
        EXPECT_FALSE(rb::KeptAboveItsApplication(*window)); // not shown yet
        window->Show();
        EXPECT_EQ(rb::KeptAboveItsApplication(*window), c.aboveApplication);
        EXPECT_EQ(rb::KeptAboveAllWindows(*window), c.aboveAll);
        // Hidden and shown again, it asks the same.
        window->Hide();
        window->Show();
        EXPECT_EQ(rb::KeptAboveAllWindows(*window), c.aboveAll);
        window->Close();
        EXPECT_FALSE(rb::KeptAboveAllWindows(*window));
    }
    testsupport::PumpPasses();
}

} // namespace
