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

    // A click with Ctrl held on the character at `pos` of the editor's first line.
    void CtrlClickCharacter(rb::Int32 pos) {
        rb::Keyboard::SimulateHeldModifiers(rb::testinput::Command);
        ASSERT_TRUE(PumpUntil([&] { return Editor().mOptionPressed; }));
        rb::Int32 x = 8;
        while (x < Editor().Width() && Editor().CharPosAtXY(x, 12) != pos)
            ++x;
        ASSERT_LT(x, Editor().Width());
        x += Editor().Left();
        const rb::Int32 y = Editor().Top() + 12;
        rb::testinput::MouseMove(*window, x, y);
        rb::testinput::Click(*window, x, y, rb::testinput::Command);
        rb::Keyboard::SimulateHeldModifiers(-1);
    }
};

// A Ctrl+press inside the selection is the selection's own (a drag of it), not a link's:
// with "od" of the link "shop" selected, a Ctrl+click on the selection's first or last
// character follows nothing, and one on the link just outside it, on either side,
// follows the link.
TEST_F(MainWindowCtrlClickTest, ACtrlClickInsideTheSelectionFollowsNoLink) {
    WriteFileAt(temp.PathOf("Notes/Walk.txt"),
                "<TITLE>Walk</TITLE>\nGo to the <A HREF=\"/Errands/Shop.txt\">shop</A> now");
    WriteFileAt(temp.PathOf("Notes/Errands/Shop.txt"), "<TITLE>Shop</TITLE>\nMilk");
    Start();
    struct Case {
        rb::Int32 pos; // "shop" is 10 to 13; 11 and 12 selected
        bool follows;
    };
    for (const Case c : {Case{10, true}, Case{11, false}, Case{12, false}, Case{13, true}}) {
        SCOPED_TRACE(c.pos);
        ClickRowText(RowOf("Walk"));
        ASSERT_TRUE(PumpUntil([&] { return Editor().Text() == "Go to the shop now"; }));
        Editor().SetFocus();
        Editor().SetSelStart(11);
        Editor().SetSelLength(2);
        CtrlClickCharacter(c.pos);
        testsupport::PumpPasses();
        EXPECT_EQ(Editor().CurrentPodNote->Name(), c.follows ? "Shop" : "Walk");
        EXPECT_TRUE(dialogs.Messages().empty());
    }
}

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
