// Following a link where the window manager takes Alt+click for itself: a click with
// Ctrl held on a link in the main window's editor opens the linked note, through the
// real application object and main window.
#include "main_window/MainWindowFixture.h"
#include "rbframework/Cursor.h"
#include "rbframework/Keyboard.h"

namespace {

using mainwindowtest::WriteFileAt;
using testsupport::PumpUntil;

class MainWindowCtrlClickTest : public mainwindowtest::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        app.ResetToDefaults();
        RememberFolder("Notes");
    }
    void TearDown() override {
        rb::Keyboard::SimulateHeldModifiers(-1);
        MainWindowTest::TearDown();
    }
};

TEST_F(MainWindowCtrlClickTest, ACtrlClickOnALinkOpensTheLinkedNote) {
    WriteFileAt(temp.PathOf("Notes/Walk.txt"),
                "<TITLE>Walk</TITLE>\nGo to the <A HREF=\"/Errands/Shop.txt\">shop</A> now");
    WriteFileAt(temp.PathOf("Notes/Errands/Shop.txt"), "<TITLE>Shop</TITLE>\nMilk");
    Start();
    ClickRowText(RowOf("Walk"));
    ASSERT_TRUE(PumpUntil([&] { return Editor().Text() == "Go to the shop now"; }));

    rb::Keyboard::SimulateHeldModifiers(rb::testinput::Command);
    ASSERT_TRUE(PumpUntil([&] { return Editor().mOptionPressed; }));
    // Over the "o" of "shop", on the first line.
    rb::Int32 x = 8;
    while (x < Editor().Width() && Editor().CharPosAtXY(x, 12) != 12)
        ++x;
    ASSERT_LT(x, Editor().Width());
    x += Editor().Left();
    const rb::Int32 y = Editor().Top() + 12;
    rb::testinput::MouseMove(*window, x, y);
    EXPECT_EQ(rb::AppMouseCursor(), rb::Cursors::FingerPointer());

    rb::testinput::Click(*window, x, y, rb::testinput::Command);
    ASSERT_TRUE(PumpUntil([&] { return Editor().CurrentPodNote->Name() == "Shop"; }));
    EXPECT_EQ(List().ListIndex(), RowOf("Shop"));
    EXPECT_EQ(Editor().Text(), "Milk");
    EXPECT_EQ(rb::AppMouseCursor(), nullptr);
    EXPECT_TRUE(dialogs.Messages().empty());
}

} // namespace
