// The main window's panes: the notes list pane (its strip and list following its
// size, the list hidden at the collapsed width, the strip's grip only while the window
// is active, its events passed on), the warning pane's layout, and the button that
// fits its caption keeping its right edge.
#include <gtest/gtest.h>

#include "controls/SplitHeader.h"
#include "main_window/FitTextBevelButton.h"
#include "main_window/ListContainer.h"
#include "main_window/iPodWarning.h"
#include "main_window/myList.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "rbframework/TestInput.h"
#include "rbframework/Window.h"
#include "rbframework/WindowCapture.h"
#include "resources/PictureResources.h"
#include "support/RunLoopPump.h"
#include "utilities/GraphicModule.h"

namespace {

using testsupport::PumpUntil;

// The pane sits at (0,5), 166 wide and 449 tall, inside a 600x480 window; the expected strip and
// list sizes below are derived from these bounds.
class PanesTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        window->SetBounds(100, 100, 600, 480);
        pane->SetBounds(0, 5, 166, 449);
        window->AddControl(pane);
    }
    void TearDown() override {
        // Closing and pumping lets the window's close events finish before the next test builds a
        // new window.
        window->Close();
        testsupport::PumpPasses();
    }
    void Show() {
        window->Show();
        // The wait needs both visible and active, because the grip and focus tests depend on the
        // window being active.
        ASSERT_TRUE(PumpUntil([&] { return window->Visible() && window->IsActive(); }));
    }

    rb::Ref<rb::Window> window = rb::New<rb::Window>();
    rb::Ref<ListContainer> pane = rb::New<ListContainer>();
};

TEST_F(PanesTest, TheStripAndTheListFollowThePanesSize) {
    const SplitHeader& header = *pane->theHeader;
    const myList& list = *pane->theList;
    EXPECT_EQ(header.Left(), 0);
    EXPECT_EQ(header.Top(), 5);
    // The strip and list are 165 wide, one less than the pane's 166; the strip is 16 tall, so the
    // list starts at 5 + 16 = 21 and takes 449 - 16 = 433.
    EXPECT_EQ(header.Width(), 165);
    EXPECT_EQ(header.Height(), 16);
    EXPECT_EQ(list.Top(), 21);
    EXPECT_EQ(list.Width(), 165);
    EXPECT_EQ(list.Height(), 449 - 16);
    EXPECT_TRUE(header.DisableSort);
    EXPECT_FALSE(header.ShowSortArrow());
    EXPECT_EQ(header.TextFont(), "SmallSystem");
    EXPECT_TRUE(list.Hierarchical());
    EXPECT_FALSE(list.HasHeading());
    EXPECT_FALSE(list.Striped);
    window->Open();
    // The splitter width and the strip as splitter are checked only after Open.
    EXPECT_EQ(pane->SplitterWidth, 1);
    EXPECT_EQ(pane->Splitter, pane->theHeader);
}

TEST_F(PanesTest, AtTheCollapsedWidthTheListHidesUnlessTheMinimumIsWider) {
    window->Open();
    // With the minimum equal to the collapsed width of 16, the list hides at exactly 16 and shows
    // again at 17.
    pane->SetMinWidth(16);
    pane->SetSplitter(16, 0);
    EXPECT_EQ(pane->Width(), 16);
    EXPECT_FALSE(pane->theList->Visible());
    pane->SetSplitter(17, 0);
    EXPECT_TRUE(pane->theList->Visible());

    pane->SetMinWidth(17);
    // Asking for 10 with a minimum of 17 clamps the width to 17, above the collapsed width, so the
    // list stays shown.
    pane->SetSplitter(10, 0);
    EXPECT_EQ(pane->Width(), 17);
    EXPECT_TRUE(pane->theList->Visible()) << "a wider minimum never hides it";
}

TEST_F(PanesTest, TheStripLendsItsGripOnlyWhileTheWindowIsActive) {
    Show();
    pane->WindowActivated(false);
    EXPECT_FALSE(pane->theHeader->Enabled());
    // The point (160,8), in pane coordinates near the strip's right end, counts as grip only while
    // the window is active.
    EXPECT_FALSE(pane->inSplitter(160, 8));
    pane->WindowActivated(true);
    EXPECT_TRUE(pane->theHeader->Enabled());
    EXPECT_TRUE(pane->inSplitter(160, 8));
    // A drag on the grip widens the pane.
    rb::testinput::MouseDown(*window, 160, 13);
    rb::testinput::MouseMove(*window, 200, 13);
    rb::testinput::MouseUp(*window, 200, 13);
    EXPECT_EQ(pane->Width(), 206);
}

TEST_F(PanesTest, TheListsEventsReachTheHolderUnderThePanesNames) {
    int gotFocus = 0, headerActions = 0;
    std::vector<myList*> changes;
    pane->ListGotFocus = [&] { ++gotFocus; };
    pane->ListChange = [&](myList& list) { changes.push_back(&list); };
    pane->HeaderAction = [&] { ++headerActions; };
    pane->theList->AddRow("A");
    pane->theList->AddRow("B");
    Show();
    pane->SetFocus();
    // Focus arrives through the event loop, so the test pumps until the handler has run once.
    ASSERT_TRUE(PumpUntil([&] { return gotFocus == 1; }));
    EXPECT_TRUE(pane->theList->HasFocus);
    pane->theList->SetListIndex(1);
    // ListChange receives the list itself; a single entry shows that setting the index fired it
    // exactly once.
    EXPECT_EQ(changes, std::vector<myList*>{pane->theList.get()});
    // (40,12) falls inside the strip, and with DisableSort set the click raises no HeaderAction.
    rb::testinput::Click(*window, 40, 12);
    EXPECT_EQ(headerActions, 0) << "the strip does not sort";
}

TEST_F(PanesTest, TheWarningCentresItsTextsAndKeepsThemBelowThePicture) {
    const rb::Ref<rb::Picture> disk = iPodDisk();
    ASSERT_NE(disk, nullptr);
    {
        SCOPED_TRACE("a wide, tall pane: each text on one line, centred");
        auto g = rb::New<rb::Picture>(1400, 700)->Graphics();
        const iPodWarning::Layout layout = iPodWarning::LayOut(*g);
        // The picture is centred across and placed a quarter of the free height down.
        EXPECT_EQ(layout.pictureX, (1400 - disk->Width()) / 2);
        EXPECT_EQ(layout.pictureY, static_cast<rb::Int32>((700 - disk->Height()) * 0.25));
        for (const iPodWarning::TextPlace& text : {layout.message, layout.tip, layout.folderTip}) {
            // Each text is narrower than W - 40, so it fits on one line; x may differ from exact
            // centring by a pixel of rounding.
            EXPECT_LT(text.width, 1400 - 40);
            EXPECT_NEAR(text.x, (1400 - text.width) / 2, 1);
        }
        EXPECT_EQ(layout.message.y, (700 - layout.message.height) / 2);
        // The tip sits 20 pixels below the message, and the folder tip at 85% of the free height.
        EXPECT_EQ(layout.tip.y, layout.message.y + layout.message.height + 20);
        EXPECT_EQ(layout.folderTip.y,
                  static_cast<rb::Int32>((700 - layout.folderTip.height) * 0.85));
    }
    {
        SCOPED_TRACE("a narrow, low pane: wrapped at W - 39, pushed down by the picture");
        auto g = rb::New<rb::Picture>(200, 120)->Graphics();
        const iPodWarning::Layout layout = iPodWarning::LayOut(*g);
        // At width 200 the wrap width is 161, and (200 - 161) / 2 = 19.5 truncates to an x of 19.
        EXPECT_EQ(layout.message.width, 200 - 39);
        EXPECT_EQ(layout.message.x, 19);
        // A centred message would overlap the picture here, so it starts 20 pixels below the
        // picture's bottom, and the folder tip follows the tip with the same gap.
        EXPECT_EQ(layout.message.y, layout.pictureBottom + 20);
        EXPECT_EQ(layout.folderTip.y, layout.tip.y + layout.tip.height + 20);
    }
}

TEST_F(PanesTest, TheWarningIsWhiteWithThePictureAndGreyText) {
    auto warning = rb::New<iPodWarning>();
    warning->SetBounds(0, 0, 600, 480);
    window->AddControl(warning);
    Show();
    const rb::Ref<rb::Picture> shot = rb::CaptureWindowContent(*window);
    ASSERT_NE(shot, nullptr);
    // (590,5) is near the top right corner, away from the picture and texts, so it shows only the
    // background.
    EXPECT_EQ(shot->Graphics()->Pixel(590, 5), iPodWarning::kBackground);
    auto g = rb::New<rb::Picture>(600, 480)->Graphics();
    // The layout is recomputed on an offscreen picture of the same size to find where the message
    // was drawn in the capture.
    const iPodWarning::Layout layout = iPodWarning::LayOut(*g);
    bool grey = false;
    // The scan covers the 10 pixel rows above message.y across the message's width and stops at
    // the first pixel in the text colour.
    for (rb::Int32 x = layout.message.x; x < layout.message.x + layout.message.width && !grey; ++x)
        for (rb::Int32 y = layout.message.y - 10; y < layout.message.y && !grey; ++y)
            grey = shot->Graphics()->Pixel(x, y) == iPodWarning::kTextColour;
    EXPECT_TRUE(grey) << "the message in its grey";
}

TEST_F(PanesTest, TheButtonFitsItsCaptionKeepingItsRightEdge) {
    auto button = rb::New<FitTextBevelButton>();
    button->SetTextFont("SmallSystem");
    button->SetBounds(402, 412, 182, 22);
    // 402 + 182 = 584 is the right edge that every caption must keep.
    const rb::Int32 right = 584;
    for (const rb::String caption :
         {"Store Notes in My Computer\u2026", "OK", "A much longer caption than before"}) {
        button->SetCaption(caption);
        // The width is the caption's text width in SmallSystem plus 20 pixels, and the left edge
        // moves so the right edge stays put.
        EXPECT_EQ(button->Width(), GraphicModule::TextWidth(caption, "SmallSystem", 0) + 20);
        EXPECT_EQ(button->Left() + button->Width(), right);
        EXPECT_EQ(button->Caption(), caption);
    }
    button->SetCaption("");
    // An empty caption leaves only the 20 pixels, with the left edge at 564.
    EXPECT_EQ(button->Width(), 20);
    EXPECT_EQ(button->Left() + button->Width(), right);
}

} // namespace
