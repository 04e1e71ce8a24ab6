// Requests to the desktop's file manager, delivered over a private bus to a stand-in
// file manager that records what it is asked.
#include <gtest/gtest.h>

#include "carbon/AppleEvents.h"
#include "carbon/StandInFileManager.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Thread.h"
#include "support/HookGuard.h"
#include "support/PrivateBus.h"
#include "support/RunLoopPump.h"
#include "support/TempFolder.h"

namespace {

using carbon::testhooks::StandInFileManager;

// SetUp skips the test when no private bus can be started and otherwise points the carbon layer at
// the bus address. TearDown sets the address back to empty.
class AppleEventsTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        SKIP_WITHOUT_PRIVATE_BUS(bus);
        carbon::testhooks::UseBus(bus.Address());
    }
    void TearDown() override { carbon::testhooks::UseBus(""); }

    // Builds an event addressed to the file manager's signature and attaches item as the direct
    // object only when one is given. It returns whether the send succeeded.
    static bool Send(const char* eventClass, const char* eventID,
                     const rb::Ref<rb::FolderItem>& item) {
        auto event = carbon::NewAppleEvent(eventClass, eventID, carbon::kFinderSignature);
        if (item)
            event->SetFolderItemParam(carbon::kDirectObject, item);
        return event->Send();
    }

    testsupport::PrivateBus bus;
    testsupport::TempFolder temp;
};

// With nothing serving on the bus, every send fails, even "actv", which records no call when a
// file manager is present.
TEST_F(AppleEventsTest, WithoutAFileManagerEverySendOfTheFileManagerFails) {
    temp.WriteFile("note.txt", "x");
    EXPECT_FALSE(Send("misc", "actv", nullptr));
    EXPECT_FALSE(Send("misc", "slct", temp.ItemOf("note.txt")));
    EXPECT_FALSE(Send("aevt", "odoc", temp.Item()));
}

TEST_F(AppleEventsTest, EachEventReachesTheFileManagerAsItsMethod) {
    StandInFileManager fileManager(bus.Address());
    ASSERT_TRUE(fileManager.Serving());
    const rb::Ref<rb::FolderItem> note = rb::New<rb::FolderItem>(temp.WriteFile("note.txt", "x"));

    EXPECT_TRUE(Send("misc", "actv", nullptr));
    EXPECT_TRUE(Send("misc", "mvis", note));
    // "actv" and "mvis" succeed but leave no recorded call. Only "slct" and "odoc" become calls,
    // and they are recorded in send order.
    EXPECT_TRUE(fileManager.Calls().empty()); // neither has a call of the file manager
    EXPECT_TRUE(Send("misc", "slct", note));
    EXPECT_TRUE(Send("aevt", "odoc", temp.Item()));

    const auto calls = fileManager.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].method, "ShowItems");
    EXPECT_EQ(calls[0].uris, std::vector<std::string>{"file://" + temp.PathOf("note.txt")});
    EXPECT_EQ(calls[0].startupId, "");
    // "slct" of a file arrives as ShowItems with an empty startup id, and "odoc" of a folder
    // arrives as ShowFolders.
    EXPECT_EQ(calls[1].method, "ShowFolders");
    EXPECT_EQ(calls[1].uris, std::vector<std::string>{"file://" + temp.Path() +
                                                      "/"}); // a folder's URL ends in "/"
}

TEST_F(AppleEventsTest, TheItemTravelsAsAnEncodedFileUrl) {
    StandInFileManager fileManager(bus.Address());
    ASSERT_TRUE(fileManager.Serving());
    // Traces the percent-encoding: the space becomes %20, the two bytes of é become %C3%A9, "#"
    // becomes %23 and "%" becomes %25, while letters and "." stay as they are.
    const std::string name = "a b\xC3\xA9#%.txt"; // "a bé#%.txt"
    const auto item = rb::New<rb::FolderItem>(temp.WriteFile(name, "x"));
    ASSERT_TRUE(Send("misc", "slct", item));
    const auto calls = fileManager.Calls();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].uris.size(), 1u);
    EXPECT_EQ(calls[0].uris[0], "file://" + temp.Path() + "/a%20b%C3%A9%23%25.txt");
    // The URI sent equals the item's own URLPath, so both encode the name the same way.
    EXPECT_EQ(calls[0].uris[0], item->URLPath());
}

TEST_F(AppleEventsTest, RefusedOrUnsendableRequestsFail) {
    StandInFileManager fileManager(bus.Address());
    ASSERT_TRUE(fileManager.Serving());
    const auto note = rb::New<rb::FolderItem>(temp.WriteFile("note.txt", "x"));
    struct Case {
        const char* name;
        const char* eventClass;
        const char* eventID;
        const char* target;
        rb::Ref<rb::FolderItem> item;
    };
    const Case cases[] = {
        {"select without an item", "misc", "slct", "MACS", nullptr},
        {"select of a missing item", "misc", "slct", "MACS", temp.ItemOf("gone.txt")},
        {"make visible of a missing item", "misc", "mvis", "MACS", temp.ItemOf("gone.txt")},
        {"open without an item", "aevt", "odoc", "MACS", nullptr},
        {"another application", "misc", "actv", "ttxt", nullptr},
        {"an event the file manager has not", "core", "delo", "MACS", note},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto event = carbon::NewAppleEvent(c.eventClass, c.eventID, c.target);
        if (c.item)
            event->SetFolderItemParam(carbon::kDirectObject, c.item);
        EXPECT_FALSE(event->Send());
    }
    EXPECT_TRUE(fileManager.Calls().empty());

    fileManager.Fail("ShowItems");
    EXPECT_FALSE(Send("misc", "slct", note));
    EXPECT_EQ(fileManager.Calls().size(), 1u); // delivered, and answered with an error
}

TEST_F(AppleEventsTest, AFileManagerThatLeftIsNoLongerReached) {
    {
        StandInFileManager fileManager(bus.Address());
        ASSERT_TRUE(fileManager.Serving());
        EXPECT_TRUE(Send("misc", "actv", nullptr));
    }
    EXPECT_FALSE(Send("misc", "actv", nullptr));
}

TEST_F(AppleEventsTest, ASendFromACooperativeThreadWaitsInThatThreadOnly) {
    StandInFileManager fileManager(bus.Address());
    ASSERT_TRUE(fileManager.Serving());
    const auto note = rb::New<rb::FolderItem>(temp.WriteFile("note.txt", "x"));
    // The value -1 means the thread body has not finished. The body sets 1 or 0 from Send, and the
    // main thread pumps the run loop until the value changes.
    int result = -1;
    auto thread = rb::New<rb::Thread>();
    thread->Body = [&](rb::Thread&) { result = Send("misc", "slct", note) ? 1 : 0; };
    thread->Run();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return result != -1; }));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(fileManager.Calls().size(), 1u);
}

TEST(AppleEventsWithoutBus, NoBusMeansNothingIsDelivered) {
    testsupport::EnsureEventLoop();
    testsupport::TempFolder temp;
    // Points the carbon layer at a unix socket path inside the temp folder where nothing listens.
    // There is no fixture or private bus here, so the send has no bus to reach.
    testsupport::HookGuard bus(carbon::testhooks::UseBus, "unix:path=" + temp.PathOf("no-bus-here"),
                               "");
    auto event = carbon::NewAppleEvent("misc", "actv", carbon::kFinderSignature);
    EXPECT_FALSE(event->Send());
}

} // namespace
