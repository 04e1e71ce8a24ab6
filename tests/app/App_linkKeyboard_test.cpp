// The link palette by keys, opened with Ctrl+L over the real main window: it takes the
// keyboard only where it offers something to press, and never on Remove Link, so that a
// Return never removes a link for good; Escape gives the keyboard back to the window.
#include <gtest/gtest.h>

#include "app/AppWindowsFixture.h"
#include "links/AddLinkWindow.h"
#include "links/LinkWindow.h"
#include "main_window/MainWindowFixture.h"
#include "rbframework/MenuTestHooks.h"
#include "rbframework/TestInput.h"
#include "update_check/ModalSteps.h"

namespace {

using mainwindowtest::WrittenNote;
using testsupport::ModalSteps;
using testsupport::PumpUntil;
using testsupport::ReadFile;
using testsupport::ShownWindow;
namespace input = rb::testinput;

const char* const kLinked = "<TITLE>Walk</TITLE>\nGo <A HREF=\"/Errands\">fetch</A> it";

class AppLinkKeyboardTest : public appwindowstest::AppWindowsTest {
protected:
    // Walk, linked, in the editor, with the caret at `caret` and the keyboard there.
    void EditWalkAt(rb::Int32 caret) {
        temp.WriteFile("My Notes/Walk.txt", kLinked);
        OpenNote("Walk");
        Editor().SetFocus();
        Editor().SetSelStart(caret);
        Editor().SetSelLength(0);
        ASSERT_TRUE(PumpUntil([&] { return window->IsActive() && window->Focus() == &Editor(); }));
    }
    bool EditorHasTheKeyboard() {
        return PumpUntil([&] { return window->IsActive() && window->Focus() == &Editor(); });
    }
    std::string Walk() const { return ReadFile(temp.PathOf("My Notes/Walk.txt")); }
};

// Ctrl+L with the caret in a link, then Return: the Edit Link sheet (Escape closes it),
// and the link stays. Escape in the palette puts the keyboard in the editor; Ctrl+L
// there closes the palette.
TEST_F(AppLinkKeyboardTest, InALinkReturnEditsTheLinkAndEscapeGoesBackToTheEditor) {
    EditWalkAt(4);
    const std::string before = Walk();
    ASSERT_TRUE(rb::MenuTest::TypeKeys("Cmd+L"));
    const rb::Ref<LinkWindow> palette = app.mLinkWin;
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return palette->IsActive(); }));
    EXPECT_TRUE(palette->EditLinkButton->HasFocus());

    rb::String title;
    ModalSteps steps;
    steps.Then(
        [] {
            const rb::Ref<AddLinkWindow> sheet = ShownWindow<AddLinkWindow>();
            return sheet && sheet->IsActive();
        },
        [&] {
            const rb::Ref<AddLinkWindow> sheet = ShownWindow<AddLinkWindow>();
            title = sheet->Title();
            input::KeyPress(*sheet, "\x1b");
        });
    input::KeyPress(*palette, "\r");
    EXPECT_TRUE(steps.Done());
    EXPECT_EQ(title, LinkWindow::kEditLink());
    EXPECT_EQ(Walk(), before);
    ASSERT_NE(Editor().CurrentSelLink(), nullptr) << "the link stays in the note";

    ASSERT_TRUE(PumpUntil([&] { return palette->IsActive(); }));
    input::KeyPress(*palette, "\x1b");
    EXPECT_TRUE(EditorHasTheKeyboard());
    EXPECT_TRUE(palette->Visible());
    ASSERT_TRUE(rb::MenuTest::TypeKeys("Cmd+L"));
    EXPECT_TRUE(PumpUntil([&] { return palette->Closed(); }));
    EXPECT_EQ(app.mLinkWin, nullptr);
}

// With nothing for the palette to act on (here a caret outside every link), Ctrl+L shows
// it and leaves the keyboard where it was: the main window stays active, and a letter
// typed next goes into the note. Ctrl+L still closes it.
TEST_F(AppLinkKeyboardTest, WithNothingToPressThePaletteLeavesTheKeyboardInTheEditor) {
    EditWalkAt(11); // at the end
    ASSERT_TRUE(rb::MenuTest::TypeKeys("Cmd+L"));
    const rb::Ref<LinkWindow> palette = app.mLinkWin;
    ASSERT_NE(palette, nullptr);
    testsupport::PumpPasses();
    EXPECT_TRUE(palette->Visible());
    EXPECT_TRUE(EditorHasTheKeyboard());
    EXPECT_TRUE(PumpUntil([&] { return window->IsActive(); }));
    EXPECT_FALSE(palette->IsActive());
    input::KeyPress(*window, "x");
    EXPECT_EQ(Editor().Text(), "Go fetch itx");

    ASSERT_TRUE(rb::MenuTest::TypeKeys("Cmd+L"));
    EXPECT_TRUE(PumpUntil([&] { return palette->Closed(); }));
}

// Remove Link by keys, with only the caret in the link: nothing is left to press in the
// palette, and the keyboard is back in the editor.
TEST_F(AppLinkKeyboardTest, RemoveLinkLeavingNothingToPressGivesTheKeyboardBackToTheEditor) {
    EditWalkAt(4);
    ASSERT_TRUE(rb::MenuTest::TypeKeys("Cmd+L"));
    const rb::Ref<LinkWindow> palette = app.mLinkWin;
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return palette->IsActive(); }));
    input::KeyPress(*palette, "\t", input::Shift); // from Edit Link back to Remove Link
    ASSERT_TRUE(palette->RemoveLinkButton->HasFocus());
    input::KeyPress(*palette, " ");
    EXPECT_EQ(Walk(), WrittenNote("Walk", "Go fetch it"));
    EXPECT_TRUE(EditorHasTheKeyboard());
    EXPECT_TRUE(palette->Visible());
}

} // namespace
