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

// The desktop keeps a tool window above its transient parent; the group leader Qt
// gives it otherwise is not honoured by every desktop.
TEST(WindowStacking, AFloatingWindowIsKeptAboveTheFrontDocumentWindow) {
    testsupport::EnsureEventLoop();
    auto document = rb::New<rb::Window>();
    document->SetBounds(100, 100, 300, 200);
    document->Show();
    auto dialog = rb::New<rb::Window>();
    dialog->SetFrame(rb::Window::Frame::ModelessDialog);
    dialog->SetBounds(150, 150, 200, 100);
    dialog->Show();
    auto palette = rb::New<rb::Window>();
    palette->SetFrame(rb::Window::Frame::Floating);
    palette->SetBounds(120, 120, 150, 80);
    palette->Show();
    EXPECT_TRUE(rb::KeptAbove(*palette, *document)) << "the document, not the dialog";
    palette->Hide();
    palette->Show();
    EXPECT_TRUE(rb::KeptAbove(*palette, *document)) << "shown again";
    for (const auto& w : {palette, dialog, document})
        w->Close();
    testsupport::PumpPasses();
}

} // namespace
