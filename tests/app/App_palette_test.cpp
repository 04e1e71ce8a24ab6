// The link palette over the real main window: it shows a link only while a note is open
// in the editor.
#include <gtest/gtest.h>

#include "app/AppWindowsFixture.h"
#include "links/LinkWindow.h"
#include "main_window/MainWindowFixture.h"
#include "rbframework/MenuTestHooks.h"
#include "rbframework/TestInput.h"

namespace {

using testsupport::PumpPasses;
using testsupport::PumpUntil;
namespace input = rb::testinput;

constexpr const char* kUp = "\x1e";
constexpr const char* kDown = "\x1f";

class AppPaletteTest : public appwindowstest::AppWindowsTest {
protected:
    // Beside the fixture's notes, by the folder Errands: a note that starts with a link
    // and a note with text.
    void SetUp() override {
        temp.WriteFile("My Notes/Errata.txt",
                       "<TITLE>Errata</TITLE>\n<A HREF=\"ipod:music?song=Tune\">tune</A> to hum");
        temp.WriteFile("My Notes/Fable.txt", "<TITLE>Fable</TITLE>\nSome words to read");
        AppWindowsTest::SetUp();
    }

    // The tree, keyboard in it, moved one row at a time by the arrow keys until `row` is
    // selected and open.
    void KeysInTreeTo(const rb::String& row) {
        List().SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return window->IsActive() && window->Focus() == &List(); }));
        const rb::Int32 target = RowOf(row);
        ASSERT_GE(target, 0) << row;
        for (int steps = 0; List().ListIndex() != target && steps < 10; ++steps) {
            input::KeyPress(*window, List().ListIndex() < target ? kDown : kUp);
            PumpPasses(2);
        }
        ASSERT_EQ(List().ListIndex(), target);
        ASSERT_TRUE(PumpUntil(
            [&] { return Editor().CurrentPodNote && Editor().CurrentPodNote->Name() == row; }));
    }
    bool KeyboardIn(rb::RectControl& control) {
        return PumpUntil([&] { return window->IsActive() && window->Focus() == &control; });
    }
    rb::Ref<LinkWindow> TogglePalette() {
        EXPECT_TRUE(rb::MenuTest::TypeKeys("Cmd+L"));
        PumpPasses();
        return app.mLinkWin;
    }
    // The palette in its no-link state with nothing to press.
    static void ExpectNothingShown(const LinkWindow& palette) {
        EXPECT_EQ(palette.mShownLink, nullptr);
        EXPECT_FALSE(palette.LinkText->Underline());
        EXPECT_EQ(palette.LinkedNote->Text(), "");
        EXPECT_EQ(palette.LinkedNoteLabel->Text(), "");
        EXPECT_FALSE(palette.AddLinkButton->Enabled());
        EXPECT_FALSE(palette.RemoveLinkButton->Enabled());
        EXPECT_FALSE(palette.EditLinkButton->Enabled());
    }
};

// Down the tree by keys from a note with text, through a note that starts with a link
// (its caret at 0, in the link), to a folder: the editor is empty and disabled, and the
// palette, opened then or shown all along, shows no link and leaves the keyboard in
// the tree.
TEST_F(AppPaletteTest, AFolderReachedByKeysFromALinkShowsNoLink) {
    ASSERT_EQ(RowOf("Errata"), RowOf("Errands") + 1);
    ASSERT_EQ(RowOf("Fable"), RowOf("Errata") + 1);
    for (const bool shownAlong : {false, true}) {
        SCOPED_TRACE(shownAlong ? "the palette shown all along" : "the palette opened after");
        OpenNote("Fable");
        rb::Ref<LinkWindow> palette = shownAlong ? TogglePalette() : nullptr;
        KeysInTreeTo("Errata");
        ASSERT_NE(Editor().CurrentSelLink(), nullptr) << "the caret at 0 is in the link";
        KeysInTreeTo("Errands");
        ASSERT_FALSE(Editor().Enabled());
        EXPECT_EQ(Editor().CurrentSelLink(), nullptr);
        if (!shownAlong)
            palette = TogglePalette();
        ASSERT_NE(palette, nullptr);
        ExpectNothingShown(*palette);
        EXPECT_TRUE(KeyboardIn(List()));
        EXPECT_FALSE(palette->IsActive());
        TogglePalette();
        ASSERT_TRUE(PumpUntil([&] { return palette->Closed(); }));
    }
}

} // namespace
