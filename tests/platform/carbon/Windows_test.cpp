// Collapsing windows: which frames can be collapsed, and collapsing and expanding.
#include <gtest/gtest.h>

#include "carbon/Windows.h"
#include "rbframework/Window.h"
#include "support/RunLoopPump.h"

namespace {

using rb::Window;

// The fixture adds nothing to RunLoopTest, which supplies the run loop that showing and closing
// windows need.
class CarbonWindowsTest : public testsupport::RunLoopTest {};

TEST_F(CarbonWindowsTest, DocumentWindowsCollapseOthersDoNot) {
    // Each case names a frame kind, whether the window is frameless, and whether such a window
    // must be collapsable.
    struct Case {
        const char* name;
        Window::Frame frame;
        bool frameless;
        bool collapsable;
    };
    // Only document, rounded, metal and modeless dialog frames collapse, and a rounded frame stops
    // collapsing once the window is frameless.
    const Case cases[] = {
        {"document", Window::Frame::Document, false, true},
        {"rounded", Window::Frame::Rounded, false, true},
        {"metal", Window::Frame::Metal, false, true},
        {"modeless dialog", Window::Frame::ModelessDialog, false, true},
        {"frameless rounded", Window::Frame::Rounded, true, false},
        {"movable modal", Window::Frame::MovableModal, false, false},
        {"modal dialog", Window::Frame::ModalDialog, false, false},
        {"floating", Window::Frame::Floating, false, false},
        {"global floating", Window::Frame::GlobalFloating, false, false},
        {"plain box", Window::Frame::PlainBox, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = rb::New<Window>();
        w->SetFrame(c.frame);
        w->SetFrameless(c.frameless);
        // Collapsability is checked before the window is shown, so it depends on the frame
        // settings alone.
        EXPECT_EQ(carbon::IsWindowCollapsable(w.get()), c.collapsable);
        w->Show();
        // A refused collapse returns kErrWindowCannotCollapse and leaves the window expanded, so
        // IsWindowCollapsed must then equal the expected collapsability in every case.
        EXPECT_EQ(carbon::CollapseWindow(w.get(), true),
                  c.collapsable ? carbon::kNoErr : carbon::kErrWindowCannotCollapse);
        EXPECT_EQ(carbon::IsWindowCollapsed(w.get()), c.collapsable);
        // Each case closes its window before the next case makes another.
        w->Close();
    }
}

TEST_F(CarbonWindowsTest, AWindowWithoutAMinimiseBoxCannotCollapse) {
    auto w = rb::New<Window>();
    // Turning off the minimise box alone is enough to make the window not collapsable.
    w->SetMinimizeBox(false);
    w->Show();
    EXPECT_FALSE(carbon::IsWindowCollapsable(w.get()));
    EXPECT_EQ(carbon::CollapseWindow(w.get(), true), carbon::kErrWindowCannotCollapse);
    EXPECT_FALSE(carbon::IsWindowCollapsed(w.get()));
    w->Close();
}

TEST_F(CarbonWindowsTest, CollapseAndExpand) {
    auto w = rb::New<Window>();
    w->Show();
    ASSERT_FALSE(carbon::IsWindowCollapsed(w.get()));
    EXPECT_EQ(carbon::CollapseWindow(w.get(), true), carbon::kNoErr);
    EXPECT_TRUE(carbon::IsWindowCollapsed(w.get()));
    // Collapsing a window that is already collapsed still returns kNoErr and leaves it collapsed.
    EXPECT_EQ(carbon::CollapseWindow(w.get(), true), carbon::kNoErr) << "collapsed already";
    EXPECT_TRUE(carbon::IsWindowCollapsed(w.get()));
    EXPECT_EQ(carbon::CollapseWindow(w.get(), false), carbon::kNoErr);
    EXPECT_FALSE(carbon::IsWindowCollapsed(w.get()));
    // Expanding brings the window back as a visible window, not a hidden one.
    EXPECT_TRUE(w->Visible());

    // A hidden window keeps the state for its next show.
    w->Hide();
    // Collapsing a hidden window returns kNoErr and records the state without showing the window.
    EXPECT_EQ(carbon::CollapseWindow(w.get(), true), carbon::kNoErr);
    EXPECT_TRUE(carbon::IsWindowCollapsed(w.get()));
    EXPECT_FALSE(w->Visible());
    w->Close();
}

// Null and closed windows count as neither collapsable nor collapsed, and a collapse request on
// either gives kErrInvalidWindowPtr.
TEST_F(CarbonWindowsTest, NilAndClosedWindowsAreRefused) {
    EXPECT_FALSE(carbon::IsWindowCollapsable(nullptr));
    EXPECT_FALSE(carbon::IsWindowCollapsed(nullptr));
    EXPECT_EQ(carbon::CollapseWindow(nullptr, true), carbon::kErrInvalidWindowPtr);
    auto w = rb::New<Window>();
    w->Close();
    EXPECT_FALSE(carbon::IsWindowCollapsable(w.get()));
    EXPECT_EQ(carbon::CollapseWindow(w.get(), true), carbon::kErrInvalidWindowPtr);
}

} // namespace
