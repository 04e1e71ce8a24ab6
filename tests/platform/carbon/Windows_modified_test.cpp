// The window's modified mark: set and cleared through the system's call, shown by the
// desktop beside the title, which stays the window's own.
#include <gtest/gtest.h>

#include "carbon/Windows.h"
#include "rbframework/Window.h"
#include "rbframework/WindowTitleBar.h"
#include "support/RunLoopPump.h"

namespace {

// Each test gets a new window; TearDown closes it only when the test has not already done so, as
// the last test does.
class WindowModifiedTest : public testsupport::RunLoopTest {
protected:
    void TearDown() override {
        if (!window->Closed())
            window->Close();
    }
    rb::Ref<rb::Window> window = rb::New<rb::Window>();
};

TEST_F(WindowModifiedTest, TheMarkShowsBesideTheTitleUntilCleared) {
    window->SetTitle("Notes");
    // The mark can be set before the window has ever been shown, and the first show must carry it.
    EXPECT_EQ(carbon::SetWindowModified(window.get(), true), carbon::kNoErr)
        << "before the first show";
    window->Show();
    // Showing completes through the run loop, so the test pumps it until Visible reports true
    // before reading the shown title.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return window->Visible(); }));
    EXPECT_TRUE(carbon::IsWindowModified(window.get()));
    // The shown title gains a trailing '*', while Title() keeps returning the title exactly as it
    // was set.
    EXPECT_EQ(rb::ShownWindowTitle(*window), "Notes*");
    EXPECT_EQ(window->Title(), "Notes");

    window->SetTitle("Road");
    EXPECT_EQ(rb::ShownWindowTitle(*window), "Road*") << "a new title keeps the mark";
    // Clearing the mark removes the '*' from the shown title at once, with no new show needed.
    EXPECT_EQ(carbon::SetWindowModified(window.get(), false), carbon::kNoErr);
    EXPECT_FALSE(carbon::IsWindowModified(window.get()));
    EXPECT_EQ(rb::ShownWindowTitle(*window), "Road");
}

TEST_F(WindowModifiedTest, ATitleHoldingQtsPlaceholderIsShownAsItIs) {
    window->SetTitle("Notes [*] old");
    window->Show();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return window->Visible(); }));
    // The "[*]" in the title is not treated as a slot for the mark: it stays as written, and the
    // mark is still appended at the end.
    EXPECT_EQ(rb::ShownWindowTitle(*window), "Notes [*] old");
    carbon::SetWindowModified(window.get(), true);
    EXPECT_EQ(rb::ShownWindowTitle(*window), "Notes [*] old*");
}

TEST_F(WindowModifiedTest, AClosedOrMissingWindowHasNoMark) {
    // A null window and a closed one are handled alike: setting the mark gives
    // kErrInvalidWindowPtr and reading it gives false.
    EXPECT_EQ(carbon::SetWindowModified(nullptr, true), carbon::kErrInvalidWindowPtr);
    EXPECT_FALSE(carbon::IsWindowModified(nullptr));
    window->Close();
    EXPECT_EQ(carbon::SetWindowModified(window.get(), true), carbon::kErrInvalidWindowPtr);
    EXPECT_FALSE(carbon::IsWindowModified(window.get()));
}

} // namespace
