// The title bar's proxy icon: the window's file path on this desktop.
#include <gtest/gtest.h>

#include "mbs/WindowsMBS.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Window.h"
#include "rbframework/WindowTitleBar.h"
#include "support/RunLoopPump.h"
#include "support/TempFolder.h"

namespace {

TEST(WindowProxyIcon, TheItemBecomesTheWindowsFilePathAndNilTakesItAway) {
    // The event loop is ensured before any window is created.
    testsupport::EnsureEventLoop();
    testsupport::TempFolder temp;
    auto window = rb::New<rb::Window>();
    window->SetTitle("Notes");
    // Setting an item sets both the window's file path and its shown path to the item's path,
    // without touching the title. Nil clears the shown path, and a closed window reports failure.
    EXPECT_TRUE(mbs::WindowProxyIconFileMBS(*window, temp.Item()));
    EXPECT_EQ(window->FilePath(), temp.Path());
    EXPECT_EQ(rb::ShownWindowFilePath(*window), temp.Path());
    EXPECT_EQ(window->Title(), "Notes") << "the title stays";

    EXPECT_TRUE(mbs::WindowProxyIconFileMBS(*window, nullptr));
    EXPECT_EQ(rb::ShownWindowFilePath(*window), "");
    window->Close();
    EXPECT_FALSE(mbs::WindowProxyIconFileMBS(*window, temp.Item()));
}

} // namespace
