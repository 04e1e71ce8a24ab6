// The kit's drags over Qt: drag items and their flavours, the private MIME types they
// travel as, and the tracking messages and drops that a window's trackers and
// receivers get from Qt's drag events (driven through mbs/DragTest.h).
#include <functional>

#include <gtest/gtest.h>

#include "mbs/DragItemMBS.h"
#include "mbs/DragReceiverMBS.h"
#include "mbs/DragTest.h"
#include "mbs/DragTrackerMBS.h"
#include "mbs/Pictures.h"
#include "mbs/SystemMBS.h"
#include "rbframework/Color.h"
#include "rbframework/EditField.h"
#include "rbframework/Exceptions.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "rbframework/System.h"
#include "rbframework/Window.h"
#include "support/HookGuard.h"
#include "support/RunLoopPump.h"

namespace {

using mbs::DragItemMBS;
using mbs::OSTypeFromStringMBS;
using mbs::DragTest::MimeFormats;
using mbs::DragTest::SimulatedDrag;
using rb::Int32;
using rb::Ref;
using rb::String;
using Log = std::vector<String>;

// Turns a four-character code such as "TEXT" into its OSType integer, the form in which flavour
// types are stored and compared.
Int32 Code(const char* code) { return OSTypeFromStringMBS(code); }

// Tracker that appends "<name> <message>" to a log for every Event_Dragging call and keeps each
// item it is handed; trackers and receivers of one test share the same log, so the order of calls
// across them can be checked.
class RecordingTracker : public mbs::DragTrackerMBS {
public:
    RecordingTracker(Log& log, String name = "tracker") : log(log), name(std::move(name)) {}
    Log& log;
    String name;
    // Decides each answer from the message number; tests replace it to refuse some messages or to
    // throw, and by default every message is accepted.
    std::function<bool(Int32 message)> answer = [](Int32) { return true; };
    std::vector<Ref<DragItemMBS>> items;

protected:
    // Logs and keeps the item before calling answer, so a call is recorded even when answer
    // throws.
    bool Event_Dragging(Int32 message, const Ref<DragItemMBS>& item) override {
        log.push_back(name + " " + std::to_string(message));
        items.push_back(item);
        return answer(message);
    }
};

// Receiver that logs "<name> received", keeps the dropped item for later checks and returns answer
// as its verdict on the drop.
class RecordingReceiver : public mbs::DragReceiverMBS {
public:
    RecordingReceiver(Log& log, String name = "receiver") : log(log), name(std::move(name)) {}
    Log& log;
    String name;
    bool answer = true;
    Ref<DragItemMBS> item;

protected:
    bool Event_Received(const Ref<DragItemMBS>& dropped) override {
        log.push_back(name + " received");
        item = dropped;
        return answer;
    }
};

// A drag as the notes list makes it: its row private on item 1, plus public text on 0.
Ref<DragItemMBS> RowDrag() {
    // Create must come first: flavours added before it fail with kDragErrBadDragRef, as the first
    // DragItem test shows.
    auto item = rb::New<DragItemMBS>();
    item->Create();
    // The final true marks a flavour as private, so item 1 carries two private flavours and item 0
    // carries one public TEXT flavour.
    item->AddFlavorDataAsString(1, Code("NtRw"), "4;0", true);
    item->AddFlavorDataAsString(1, Code("Scbl"), "My iPod", true);
    item->AddFlavorDataAsString(0, Code("TEXT"), "Shopping list");
    return item;
}

TEST(DragItem, FlavoursAreKeptByItemAndTypeInTheOrderAdded) {
    DragItemMBS item;
    item.AddFlavorDataAsString(1, Code("TEXT"), "early");
    // Before Create no drag exists, so the add fails with kDragErrBadDragRef and stores nothing.
    EXPECT_EQ(item.Lasterror(), mbs::kDragErrBadDragRef); // no drag made yet
    EXPECT_EQ(item.ItemCount(), 0);

    ASSERT_TRUE(item.Create());
    EXPECT_EQ(item.Lasterror(), 0);
    // Items are indexed from 1 in the order of their first flavour, so item 7 becomes index 1 and
    // item 2 becomes index 2.
    item.AddFlavorDataAsString(7, Code("NtRw"), "3;1", true);
    item.AddFlavorDataAsString(2, Code("TEXT"), "x");
    item.AddFlavorData(7, Code("PICT"), rb::Bytes(std::string("\0\x01\xff", 3)));
    EXPECT_EQ(item.Lasterror(), 0);
    // A second flavour of a type the item already holds is refused with kDragErrDuplicateFlavor,
    // and the first data, "3;1", stays in place.
    item.AddFlavorDataAsString(7, Code("NtRw"), "again");
    EXPECT_EQ(item.Lasterror(), mbs::kDragErrDuplicateFlavor);

    // The PICT flavour joins item 7 as its second flavour rather than adding a third item.
    ASSERT_EQ(item.ItemCount(), 2);
    EXPECT_EQ(item.ItemID(1), 7);
    EXPECT_EQ(item.ItemID(2), 2);
    EXPECT_EQ(item.FlavorCount(7), 2);
    EXPECT_EQ(item.FlavorType(7, 1), Code("NtRw"));
    EXPECT_EQ(item.FlavorType(7, 2), Code("PICT"));
    EXPECT_EQ(item.FlavorDataAsString(7, Code("NtRw")), "3;1");
    EXPECT_EQ(item.FlavorData(7, Code("PICT")).size(), 3u);
    EXPECT_TRUE(item.FlavorOnlyPrivate(7, Code("NtRw")));
    EXPECT_FALSE(item.FlavorOnlyPrivate(2, Code("TEXT")));

    // Each miss must return its empty value, 0 or "", and leave Lasterror set to the listed code.
    struct Miss {
        const char* what;
        std::function<void()> call;
        Int32 error;
    };
    // Indexes 0 and 3 lie outside 1..ItemCount, item 5 was never added, item 2 holds one flavour
    // so flavour index 2 is past the end, and item 2 has no NtRw.
    const Miss misses[] = {
        {"item index 0", [&] { EXPECT_EQ(item.ItemID(0), 0); }, mbs::kDragErrBadDragItem},
        {"item index past the end", [&] { EXPECT_EQ(item.ItemID(3), 0); },
         mbs::kDragErrBadDragItem},
        {"unknown item", [&] { EXPECT_EQ(item.FlavorCount(5), 0); }, mbs::kDragErrBadDragItem},
        {"flavour index past the end", [&] { EXPECT_EQ(item.FlavorType(2, 2), 0); },
         mbs::kDragErrBadDragFlavor},
        {"missing type", [&] { EXPECT_EQ(item.FlavorDataAsString(2, Code("NtRw")), ""); },
         mbs::kDragErrCantGetFlavor},
    };
    for (const Miss& miss : misses) {
        SCOPED_TRACE(miss.what);
        miss.call();
        // Lasterror is read after each call, so every kind of miss is shown to set its own code.
        EXPECT_EQ(item.Lasterror(), miss.error);
    }

    // Create starts over.
    item.Create();
    EXPECT_EQ(item.ItemCount(), 0);
}

TEST(DragItem, OtherApplicationsAreOfferedThePublicFlavoursAsPrivateMimeTypes) {
    auto item = RowDrag();
    item->AddFlavorDataAsString(1, Code("utf8"), "public on item 1");
    item->AddFlavorDataAsString(3, Code("PDF "), "odd code");
    // Private flavours are left out; a public flavour travels as application/x-scriblet- plus its
    // code, with ";item=N" for every item but 1, and a space in the code is written %20, so "PDF "
    // becomes "PDF%20"; the TEXT of item 0 is also offered as text/plain.
    const MimeFormats expected = {
        {"application/x-scriblet-utf8", rb::Bytes::FromText("public on item 1")},
        {"application/x-scriblet-TEXT;item=0", rb::Bytes::FromText("Shopping list")},
        {"application/x-scriblet-PDF%20;item=3", rb::Bytes::FromText("odd code")},
        {"text/plain", rb::Bytes::FromText("Shopping list")},
    };
    EXPECT_EQ(mbs::DragTest::OfferedFormats(*item), expected);
}

// Shows a 300 by 200 window and attaches one tracker and one receiver to it, both writing into the
// same log.
class WindowDragTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        window->SetBounds(200, 150, 300, 200);
        window->Show();
        // Attaching comes after Show; a window that was never shown gets no drag messages, as the
        // DragAttach test checks.
        ASSERT_TRUE(tracker.AttachWindow(*window));
        ASSERT_TRUE(receiver.AttachWindow(*window));
    }
    void TearDown() override { window->Close(); }

    Log log;
    Ref<rb::Window> window = rb::New<rb::Window>();
    RecordingTracker tracker{log};
    RecordingReceiver receiver{log};
};

TEST_F(WindowDragTest, ADragOverTheWindowGivesTheTrackingMessagesInOrder) {
    {
        // The braces end the drag before the log is read.
        SimulatedDrag drag(RowDrag());
        EXPECT_TRUE(drag.MoveTo(*window, 10, 20));
        EXPECT_TRUE(drag.MoveTo(*window, 30, 40));
        drag.Leave();
    }
    // The first move brings messages 1, 2 and 3, the second move only 3 again, and Leave brings 4
    // and 5.
    EXPECT_EQ(log,
              (Log{"tracker 1", "tracker 2", "tracker 3", "tracker 3", "tracker 4", "tracker 5"}));
    // One item for the whole drag, carrying where the pointer was.
    ASSERT_EQ(tracker.items.size(), 6u);
    for (const auto& item : tracker.items)
        EXPECT_EQ(item, tracker.items[0]);
    // Mouse positions are in screen coordinates: the window's Left plus the local x of the last
    // move, 30.
    EXPECT_EQ(tracker.items[0]->MouseX(), window->Left() + 30);
    EXPECT_EQ(tracker.items[0]->MouseY(), window->Top() + 40);
    // The simulated drag also moves the pointer position that rb::System reports.
    EXPECT_EQ(rb::System::MouseX(), window->Left() + 30);
}

TEST_F(WindowDragTest, ADropGoesToTheReceiverThenTheDragLeaves) {
    SimulatedDrag drag(RowDrag());
    drag.MoveTo(*window, 50, 60);
    // Clearing the log after the move leaves only what the drop itself causes.
    log.clear();
    EXPECT_TRUE(drag.Drop());
    // The receiver is called first, and only then do the trackers get 4 and 5 as the drag leaves.
    EXPECT_EQ(log, (Log{"receiver received", "tracker 4", "tracker 5"}));
    // The receiver is handed the very item object the tracker saw, not a copy with equal contents.
    EXPECT_EQ(receiver.item, tracker.items[0]);

    receiver.answer = false;
    SimulatedDrag refused(RowDrag());
    refused.MoveTo(*window, 50, 60);
    // A receiver that answers false makes Drop return false.
    EXPECT_FALSE(refused.Drop());
}

TEST_F(WindowDragTest, WhereTheTrackersRefuseNoDropFalls) {
    // Only message 3 is refused, and MoveTo then returns false, so MoveTo's result follows the
    // trackers' answer to message 3.
    tracker.answer = [](Int32 message) { return message != 3; };
    SimulatedDrag drag(RowDrag());
    EXPECT_FALSE(drag.MoveTo(*window, 50, 60));
    log.clear();
    EXPECT_FALSE(drag.Drop());
    // The receiver is never called: nothing reaches it once the trackers have refused message 3.
    EXPECT_EQ(log, (Log{"tracker 4", "tracker 5"})); // the drag just left
}

TEST_F(WindowDragTest, PrivateFlavoursReachOnlyThisApplication) {
    // Dragged from inside the application: every flavour, as added.
    {
        SimulatedDrag drag(RowDrag());
        drag.MoveTo(*window, 5, 5);
        drag.Drop();
    }
    ASSERT_NE(receiver.item, nullptr);
    // Both items arrive under the numbers they were added with, private flavours included.
    EXPECT_EQ(receiver.item->ItemCount(), 2);
    EXPECT_EQ(receiver.item->ItemID(1), 1);
    EXPECT_EQ(receiver.item->FlavorDataAsString(1, Code("NtRw")), "4;0");
    EXPECT_EQ(receiver.item->FlavorDataAsString(1, Code("Scbl")), "My iPod");
    EXPECT_EQ(receiver.item->FlavorDataAsString(0, Code("TEXT")), "Shopping list");

    // The same drag seen by another application, handed back: the public ones only.
    {
        // OfferedFormats gives what another application would see; the drop made from it has no
        // private flavours, and here the text/plain copy adds no flavour of its own.
        SimulatedDrag foreign(mbs::DragTest::OfferedFormats(*RowDrag()));
        foreign.MoveTo(*window, 5, 5);
        foreign.Drop();
    }
    EXPECT_EQ(receiver.item->ItemCount(), 1);
    EXPECT_EQ(receiver.item->ItemID(1), 0);
    EXPECT_EQ(receiver.item->FlavorCount(0), 1);
    EXPECT_EQ(receiver.item->FlavorDataAsString(0, Code("TEXT")), "Shopping list");

    // Plain text of another application reads as TEXT of item 1; odd codes come back.
    {
        // Plain text alone becomes TEXT of item 1, and "PDF%20;item=3" comes back as code "PDF "
        // on item 3.
        SimulatedDrag foreign(
            MimeFormats{{"text/plain", rb::Bytes::FromText("hello")},
                        {"application/x-scriblet-PDF%20;item=3", rb::Bytes::FromText("p")},
                        {"application/x-scriblet-bad", rb::Bytes::FromText("ignored")}});
        foreign.MoveTo(*window, 5, 5);
        foreign.Drop();
    }
    EXPECT_EQ(receiver.item->ItemCount(), 2);
    EXPECT_EQ(receiver.item->FlavorDataAsString(3, Code("PDF ")), "p");
    EXPECT_EQ(receiver.item->FlavorDataAsString(1, Code("TEXT")), "hello");
}

TEST_F(WindowDragTest, TrackersAreCalledInAttachOrderAndStopWhenClosed) {
    // The second tracker is attached after the fixture's tracker and refuses every message.
    RecordingTracker second(log, "second");
    second.answer = [](Int32) { return false; };
    ASSERT_TRUE(second.AttachWindow(*window));
    EXPECT_EQ(second.AttachedWindow(), window.get());
    {
        SimulatedDrag drag(RowDrag());
        EXPECT_TRUE(drag.MoveTo(*window, 5, 5)); // one of them says yes
    }
    // Each message goes to every tracker in attach order before the next message is sent.
    EXPECT_EQ(log, (Log{"tracker 1", "second 1", "tracker 2", "second 2", "tracker 3", "second 3",
                        "tracker 4", "second 4", "tracker 5", "second 5"}));

    // Closing a tracker detaches it: AttachedWindow becomes null and later drags skip it, so with
    // only the refusing tracker left MoveTo returns false.
    tracker.Close();
    EXPECT_EQ(tracker.AttachedWindow(), nullptr);
    log.clear();
    {
        SimulatedDrag drag(RowDrag());
        EXPECT_FALSE(drag.MoveTo(*window, 5, 5));
    }
    EXPECT_EQ(log, (Log{"second 1", "second 2", "second 3", "second 4", "second 5"}));
}

TEST_F(WindowDragTest, AnExceptionInATrackerIsReportedAndCountsAsNo) {
    // The exception thrown on message 3 does not escape MoveTo; it is taken as a refusal of that
    // message.
    tracker.answer = [](Int32 message) -> bool {
        if (message == 3)
            throw rb::NilObjectException("no target");
        return true;
    };
    SimulatedDrag drag(RowDrag());
    EXPECT_FALSE(drag.MoveTo(*window, 5, 5));
}

TEST_F(WindowDragTest, AControlThatTakesDropsKeepsItsOwnHandlingUnlessATrackerClaims) {
    auto field = rb::New<rb::EditField>();
    field->SetBounds(10, 10, 200, 24);
    window->AddControl(field);
    // With tracker and receiver both refusing, the field's own drop handling decides, so MoveTo
    // and Drop return true and the field takes the text.
    tracker.answer = [](Int32) { return false; };
    receiver.answer = false;
    {
        SimulatedDrag drag(MimeFormats{{"text/plain", rb::Bytes::FromText("dropped")}});
        EXPECT_TRUE(drag.MoveTo(*window, 20, 20)); // the field's own answer
        EXPECT_TRUE(drag.Drop());
    }
    EXPECT_EQ(field->Text(), "dropped");
    EXPECT_EQ(log.front(), "tracker 1"); // the tracker heard of it all the same

    // Claimed by the tracker and taken by the receiver: the field is left alone.
    field->SetText("");
    // Once the tracker accepts and the receiver takes the drop, the field's text stays empty: the
    // drop went to the receiver instead.
    tracker.answer = [](Int32) { return true; };
    receiver.answer = true;
    {
        SimulatedDrag drag(MimeFormats{{"text/plain", rb::Bytes::FromText("dropped")}});
        drag.MoveTo(*window, 20, 20);
        EXPECT_TRUE(drag.Drop());
    }
    EXPECT_EQ(field->Text(), "");
}

TEST(DragAttach, AClosedOrHiddenWindowTakesNoDrags) {
    // Without the RunLoopTest fixture the event loop has to be started here.
    testsupport::EnsureEventLoop();
    Log log;
    auto window = rb::New<rb::Window>();
    RecordingTracker tracker(log);
    ASSERT_TRUE(tracker.AttachWindow(*window));
    SimulatedDrag drag(RowDrag());
    EXPECT_FALSE(drag.MoveTo(*window, 5, 5)); // never shown
    EXPECT_TRUE(log.empty());
    window->Close();
    // A closed window cannot be attached to, and the failed attach leaves AttachedWindow null.
    EXPECT_FALSE(tracker.AttachWindow(*window));
    EXPECT_EQ(tracker.AttachedWindow(), nullptr);
}

TEST(DragStart, StartDragHandsTheDragOverWithItsImageAndRectangle) {
    testsupport::EnsureEventLoop();
    DragItemMBS unmade;
    // An item on which Create was never called cannot start a drag: StartDrag returns false with
    // kDragErrBadDragRef.
    EXPECT_FALSE(unmade.StartDrag(1, 2, 0, 0, 0, 0, 0));
    EXPECT_EQ(unmade.Lasterror(), mbs::kDragErrBadDragRef);

    auto item = RowDrag();
    // A handle that no CGCreateImageMBS call returned is refused with kDragErrParam, and no image
    // is set.
    item->SetDragCGImage(-12345, 0, 0, 2);
    EXPECT_EQ(item->Lasterror(), mbs::kDragErrParam);
    EXPECT_EQ(item->DragImage(), nullptr);

    auto picture = rb::New<rb::Picture>(20, 12);
    const auto image = mbs::CGCreateImageMBS(mbs::BitmapMBS(picture), nullptr);
    ASSERT_NE(image, nullptr);
    // Offsets are kept as floats, and DragImageFlags returns the flags as given: 2 here, for
    // kDragDarkerTranslucency.
    item->SetDragCGImage(image->Handle(), -4.0f, -4.5f, mbs::kDragDarkerTranslucency);
    EXPECT_EQ(item->Lasterror(), 0);
    ASSERT_NE(item->DragImage(), nullptr);
    EXPECT_EQ(item->DragImage()->Width(), 20);
    EXPECT_FLOAT_EQ(item->DragImageOffsetY(), -4.5f);
    EXPECT_EQ(item->DragImageFlags(), 2);

    DragItemMBS* started = nullptr;
    bool answer = true;
    // For this scope the hook takes the place of the platform's drag: it records which item was
    // started and returns answer as the drag's outcome.
    testsupport::HookGuard starter(mbs::InstallDragStarter, [&](DragItemMBS& drag) {
        started = &drag;
        return answer;
    });
    // The pointer is at 300,200 and the item rectangle has its left at 290, its top at 195 and a
    // width and height of 0, all of which the item keeps.
    EXPECT_TRUE(item->StartDrag(300, 200, 0, 290, 195, 0, 0));
    EXPECT_EQ(started, item.get());
    EXPECT_EQ(item->Lasterror(), 0);
    EXPECT_EQ(item->MouseX(), 300);
    EXPECT_EQ(item->ItemLeft(), 290);
    EXPECT_EQ(item->ItemTop(), 195);
    EXPECT_EQ(item->ItemWidth(), 0);

    answer = false; // dropped nowhere
    // A starter that returns false makes StartDrag return false with kDragErrUserCanceled.
    EXPECT_FALSE(item->StartDrag(300, 200, 0, 290, 195, 0, 0));
    EXPECT_EQ(item->Lasterror(), mbs::kDragErrUserCanceled);
}

// Only what the image shows is shown: a desktop without a compositor would paint the
// transparent rest of the drag window opaque. The pointer keeps its place on the image.
TEST(DragStart, TheImageIsCutToItsVisiblePart) {
    testsupport::EnsureEventLoop();
    struct Case {
        const char* name;
        Int32 left, top, width, height; // the opaque part of a 10 x 8 image
        Int32 shownWidth, shownHeight, hotX, hotY;
    };
    // The offset -4,-3 puts the pointer at 4,3 of the full image; cutting to an opaque part at 3,2
    // gives 4-3 = 1 and 3-2 = 1, and a spot at 4,4 gives 0 and -1, so the pointer can fall outside
    // the shown image.
    const Case cases[] = {
        {"opaque", 0, 0, 10, 8, 10, 8, 4, 3},
        {"room on the right and below", 0, 0, 6, 5, 6, 5, 4, 3},
        {"room on the left and above", 3, 2, 7, 6, 7, 6, 1, 1},
        {"a spot in the middle", 4, 4, 2, 2, 2, 2, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto picture = rb::New<rb::Picture>(10, 8);
        auto mask = rb::New<rb::Picture>(10, 8); // white: transparent
        mask->Graphics()->SetForeColor(rb::Color(0, 0, 0));
        // The black rectangle marks the opaque part of the image.
        mask->Graphics()->FillRect(c.left, c.top, c.width, c.height);
        const auto image = mbs::CGCreateImageMBS(mbs::BitmapMBS(picture), mbs::BitmapMBS(mask));
        ASSERT_NE(image, nullptr);
        DragItemMBS item;
        item.Create();
        item.SetDragCGImage(image->Handle(), -4.0f, -3.0f, mbs::kDragOpaqueTranslucency);
        Int32 hotX = 0, hotY = 0;
        const auto shown = mbs::DragTest::ShownImage(item, hotX, hotY);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->Width(), c.shownWidth);
        EXPECT_EQ(shown->Height(), c.shownHeight);
        EXPECT_EQ(hotX, c.hotX);
        EXPECT_EQ(hotY, c.hotY);
        // Every pixel of the shown image's mask is black, so no transparent margin is left.
        for (Int32 y = 0; y < shown->Height(); ++y)
            for (Int32 x = 0; x < shown->Width(); ++x)
                ASSERT_EQ(shown->Mask()->Graphics()->Pixel(x, y), rb::RGB(0, 0, 0))
                    << "opaque at " << x << "," << y;
    }
}

TEST(DragStart, TheImageIsShownTranslucentAtItsOffsetFromThePointer) {
    testsupport::EnsureEventLoop();
    auto picture = rb::New<rb::Picture>(10, 8);
    picture->Graphics()->SetForeColor(rb::Color(0, 0, 0));
    picture->Graphics()->FillRect(0, 0, 10, 8);
    auto mask = rb::New<rb::Picture>(10, 8); // white: transparent
    mask->Graphics()->SetForeColor(rb::Color(0, 0, 0));
    mask->Graphics()->FillRect(0, 0, 5, 8); // the left half opaque
    const auto image = mbs::CGCreateImageMBS(mbs::BitmapMBS(picture), mbs::BitmapMBS(mask));
    ASSERT_NE(image, nullptr);

    // Each row pairs translucency flags with the opacity an opaque pixel must be shown at.
    struct Row {
        Int32 flags;
        int coverage; // of an opaque pixel, 0..255
    };
    // The opacities are 89, 128, 191 and 255 out of 255, and each must match within 2.
    for (const Row row :
         {Row{mbs::kDragStandardTranslucency, 89}, Row{mbs::kDragDarkTranslucency, 128},
          Row{mbs::kDragDarkerTranslucency, 191}, Row{mbs::kDragOpaqueTranslucency, 255}}) {
        SCOPED_TRACE(row.flags);
        DragItemMBS item;
        item.Create();
        item.SetDragCGImage(image->Handle(), -2.0f, -3.4f, row.flags);
        Int32 hotX = 0, hotY = 0;
        const auto shown = mbs::DragTest::ShownImage(item, hotX, hotY);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->Width(), 5) << "the transparent half cut away";
        // An offset of -2,-3.4 puts the pointer at 2,3: the fraction of 3.4 is dropped.
        EXPECT_EQ(hotX, 2);
        EXPECT_EQ(hotY, 3);
        // A mask value of 0 means fully opaque, so opacity is 255 minus the mask's red value; an
        // image without a mask counts as fully opaque.
        const int opaque =
            shown->HasMask() ? 255 - shown->Mask()->Graphics()->Pixel(1, 1).Red : 255;
        EXPECT_NEAR(opaque, row.coverage, 2);
    }

    // Without an image the item rectangle is outlined, the pointer where it was.
    DragItemMBS plain;
    plain.Create();
    // The starter refuses, so StartDrag returns without any drop, yet the item still keeps its
    // rectangle; Restore removes the hook before the guard leaves scope.
    testsupport::HookGuard cancelled(mbs::InstallDragStarter, [](DragItemMBS&) { return false; });
    plain.StartDrag(110, 57, 0, 100, 50, 40, 16);
    cancelled.Restore();
    Int32 hotX = 0, hotY = 0;
    const auto outline = mbs::DragTest::ShownImage(plain, hotX, hotY);
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->Width(), 40);
    EXPECT_EQ(outline->Height(), 16);
    // The pointer keeps its place in the rectangle: 110-100 = 10 and 57-50 = 7.
    EXPECT_EQ(hotX, 10);
    EXPECT_EQ(hotY, 7);
    // An item with neither an image nor a rectangle from StartDrag has nothing to show.
    DragItemMBS empty;
    empty.Create();
    EXPECT_EQ(mbs::DragTest::ShownImage(empty, hotX, hotY), nullptr);
}

TEST(DragStart, AStartedDragDropsOnAWindowOfTheApplication) {
    testsupport::EnsureEventLoop();
    Log log;
    auto window = rb::New<rb::Window>();
    window->Show();
    RecordingReceiver receiver(log);
    RecordingTracker tracker(log);
    tracker.AttachWindow(*window);
    receiver.AttachWindow(*window);
    // The aliasing shared_ptr with an empty owner points at the running item without owning it, so
    // the SimulatedDrag never deletes it.
    testsupport::HookGuard starter(mbs::InstallDragStarter, [&](DragItemMBS& drag) {
        // The drag is ours: what the platform would do with it, here by hand.
        SimulatedDrag simulated(
            std::shared_ptr<DragItemMBS>(std::shared_ptr<DragItemMBS>(), &drag));
        simulated.MoveTo(*window, 10, 10);
        return simulated.Drop();
    });
    const auto item = RowDrag();
    // StartDrag returns the result of the starter, which here is the result of Drop.
    EXPECT_TRUE(item->StartDrag(0, 0, 0, 0, 0, 0, 0));
    ASSERT_NE(receiver.item, nullptr);
    EXPECT_EQ(receiver.item->FlavorDataAsString(1, Code("NtRw")), "4;0");
    // The starter is removed before the window it drops on is closed.
    starter.Restore();
    window->Close();
}

} // namespace
