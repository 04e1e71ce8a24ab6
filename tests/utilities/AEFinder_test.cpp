// Reveal and open requests, sent over a private bus to a stand-in of the desktop's file
// manager; the sends of each request are watched through the send observer.
#include <gtest/gtest.h>

#include "carbon/AppleEvents.h"
#include "carbon/StandInFileManager.h"
#include "rbframework/FolderItem.h"
#include "support/PrivateBus.h"
#include "support/RunLoopPump.h"
#include "support/TempFolder.h"
#include "utilities/AEFinder.h"

namespace {

using carbon::testhooks::StandInFileManager;

// Skips when no private bus exists. Every event send is recorded as "class/id ok" or "class/id
// failed".
class AEFinderTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        SKIP_WITHOUT_PRIVATE_BUS(bus);
        carbon::testhooks::UseBus(bus.Address());
        // The observer captures this. TearDown clears it and the bus address, so no send reaches a
        // destroyed fixture.
        carbon::testhooks::SetSendObserver([this](const carbon::AppleEvent& event, bool delivered) {
            sends.push_back(event.EventClass() + "/" + event.EventID() +
                            (delivered ? " ok" : " failed"));
        });
        // The spaces in these names make the expected URIs show %20 encoding.
        note = rb::New<rb::FolderItem>(temp.WriteFile("My Notes/a note.txt", "x"));
    }
    void TearDown() override {
        carbon::testhooks::SetSendObserver(nullptr);
        carbon::testhooks::UseBus("");
    }

    testsupport::PrivateBus bus;
    testsupport::TempFolder temp;
    rb::Ref<rb::FolderItem> note;
    std::vector<std::string> sends;
};

using Sends = std::vector<std::string>;

// A reveal sends three events, and the file manager gets one ShowItems call carrying the file's
// URI.
TEST_F(AEFinderTest, RevealActivatesMakesVisibleAndSelectsTheItemsUrl) {
    StandInFileManager fileManager(bus.Address());
    ASSERT_TRUE(fileManager.Serving());
    AEFinder finder;
    finder.RevealInFinder(note);
    EXPECT_TRUE(finder.Sent);
    EXPECT_EQ(sends, (Sends{"misc/actv ok", "misc/mvis ok", "misc/slct ok"}));
    const auto calls = fileManager.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "ShowItems");
    EXPECT_EQ(calls[0].uris,
              std::vector<std::string>{"file://" + temp.Path() + "/My%20Notes/a%20note.txt"});
}

// When the first event fails, no further event is sent, and Sent stays false for both reveal and
// open.
TEST_F(AEFinderTest, WithoutAFileManagerTheRequestStopsAfterTheFirstEvent) {
    AEFinder finder;
    finder.RevealInFinder(note);
    EXPECT_FALSE(finder.Sent);
    EXPECT_EQ(sends, Sends{"misc/actv failed"});

    sends.clear();
    finder.OpenInFinder(note);
    EXPECT_FALSE(finder.Sent);
    EXPECT_EQ(sends, Sends{"misc/actv failed"});
}

// The earlier events succeeded, yet a failed select still leaves Sent false.
TEST_F(AEFinderTest, AFailedSelectLeavesSentFalse) {
    StandInFileManager fileManager(bus.Address());
    ASSERT_TRUE(fileManager.Serving());
    fileManager.Fail("ShowItems");
    AEFinder finder;
    finder.RevealInFinder(note);
    EXPECT_FALSE(finder.Sent);
    EXPECT_EQ(sends, (Sends{"misc/actv ok", "misc/mvis ok", "misc/slct failed"}));
}

// For a missing file the activation succeeds but the make-visible event fails. A null item reaches
// the file manager not at all.
TEST_F(AEFinderTest, AMissingItemIsNotRevealed) {
    StandInFileManager fileManager(bus.Address());
    ASSERT_TRUE(fileManager.Serving());
    AEFinder finder;
    finder.RevealInFinder(temp.ItemOf("gone.txt"));
    EXPECT_FALSE(finder.Sent);
    EXPECT_EQ(sends, (Sends{"misc/actv ok", "misc/mvis failed"}));
    finder.RevealInFinder(nullptr);
    EXPECT_FALSE(finder.Sent);
    EXPECT_TRUE(fileManager.Calls().empty());
}

// The second request fails at its first event, yet Sent keeps the true from the first. Sent alone
// does not tell the result of the latest request.
TEST_F(AEFinderTest, AFailureEarlyInASecondRequestKeepsTheFirstResult) {
    AEFinder finder;
    {
        StandInFileManager fileManager(bus.Address());
        ASSERT_TRUE(fileManager.Serving());
        finder.RevealInFinder(note);
        ASSERT_TRUE(finder.Sent);
    }
    sends.clear();
    finder.RevealInFinder(note); // the file manager has gone
    EXPECT_EQ(sends, Sends{"misc/actv failed"});
    EXPECT_TRUE(finder.Sent);
}

// Opening a folder sends an open-documents event, and its URI ends with a slash. A refused
// ShowFolders leaves a fresh finder's Sent false.
TEST_F(AEFinderTest, OpenShowsAFolderInTheFileManager) {
    StandInFileManager fileManager(bus.Address());
    ASSERT_TRUE(fileManager.Serving());
    AEFinder finder;
    finder.OpenInFinder(temp.ItemOf("My Notes"));
    EXPECT_TRUE(finder.Sent);
    EXPECT_EQ(sends, (Sends{"misc/actv ok", "aevt/odoc ok"}));
    const auto calls = fileManager.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "ShowFolders");
    EXPECT_EQ(calls[0].uris, std::vector<std::string>{"file://" + temp.Path() + "/My%20Notes/"});

    fileManager.Fail("ShowFolders");
    AEFinder refused;
    refused.OpenInFinder(temp.ItemOf("My Notes"));
    EXPECT_FALSE(refused.Sent);
}

} // namespace
