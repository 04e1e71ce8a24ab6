// The link palette over the real main window: it shows a link only while a note is open
// in the editor, it is never left active with nothing to press (whatever made it active),
// and only the control that keeps the keyboard gets it as Remove Link turns buttons off.
#include <filesystem>

#include <gtest/gtest.h>

#include "app/AppWindowsFixture.h"
#include "links/AddLinkWindow.h"
#include "links/LinkWindow.h"
#include "main_window/MainWindowFixture.h"
#include "rbframework/AccessibilityProbe.h"
#include "rbframework/Keyboard.h"
#include "rbframework/MenuTestHooks.h"
#include "rbframework/TestInput.h"
#include "support/DialogAnswer.h"
#include "update_check/ModalSteps.h"

namespace {

using testsupport::PumpPasses;
using testsupport::PumpUntil;
namespace input = rb::testinput;

constexpr const char* kUp = "\x1e";
constexpr const char* kDown = "\x1f";

class AppPaletteTest : public appwindowstest::AppWindowsTest {
protected:
    // Beside the fixture's notes: by the folder Errands, a note that starts with a link
    // and a note with text; a note linking a note that is gone; two linked notes.
    void SetUp() override {
        temp.WriteFile("My Notes/Errata.txt",
                       "<TITLE>Errata</TITLE>\n<A HREF=\"ipod:music?song=Tune\">tune</A> to hum");
        temp.WriteFile("My Notes/Fable.txt", "<TITLE>Fable</TITLE>\nSome words to read");
        temp.WriteFile("My Notes/Trail.txt",
                       "<TITLE>Trail</TITLE>\nGo <A HREF=\"/Gone.txt\">fetch</A> it now");
        for (const char* name : {"Hike", "Stroll"})
            temp.WriteFile(std::string("My Notes/") + name + ".txt",
                           std::string("<TITLE>") + name +
                               "</TITLE>\nGo <A HREF=\"/Errands\">fetch</A> it");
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
    // Over a few passes, the palette is never active without a control of its that can
    // act holding the keyboard.
    static bool NeverIdleAndActive(LinkWindow& palette) {
        for (int pass = 0; pass < 10; ++pass) {
            PumpPasses(1);
            const rb::RectControl* focus = palette.Focus();
            if (palette.IsActive() && !(focus && focus->Enabled()))
                return false;
        }
        return true;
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

// Made active by the program with nothing to press, the palette gives the keyboard back
// to the main window's control that had it: after a message box ("Link not found", a
// link to a note that is gone followed with Ctrl) and after Bring All To Front. With Edit
// Link on, Bring All To Front brings the palette forward with the keyboard on it.
TEST_F(AppPaletteTest, MadeActiveWithNothingToPressThePaletteGivesTheKeyboardBack) {
    OpenNote("Trail");
    Editor().SetFocus();
    Editor().SetSelStart(15); // at the end, outside the link
    ASSERT_TRUE(KeyboardIn(Editor()));
    const rb::Ref<LinkWindow> palette = TogglePalette();
    ASSERT_NE(palette, nullptr);
    ExpectNothingShown(*palette);
    ASSERT_TRUE(KeyboardIn(Editor()));

    struct Case {
        const char* name;
        rb::Int32 caret;
        bool paletteTakesIt;
    };
    for (const Case c : {Case{"nothing to press", 15, false}, Case{"Edit Link on", 4, true}}) {
        SCOPED_TRACE(c.name);
        Editor().SetSelStart(c.caret);
        // The keyboard back in the editor, the palette in front.
        input::KeyPress(*palette, "\x1b");
        ASSERT_TRUE(KeyboardIn(Editor()));
        ASSERT_EQ(rb::WindowAt(0), palette);
        const rb::testhooks::FocusEvents events;
        ASSERT_TRUE(Choose("WindowBringAllToFront"));
        EXPECT_TRUE(palette->Visible());
        EXPECT_TRUE(NeverIdleAndActive(*palette));
        if (c.paletteTakesIt) {
            EXPECT_TRUE(PumpUntil(
                [&] { return palette->IsActive() && palette->EditLinkButton->HasFocus(); }));
        } else {
            EXPECT_TRUE(KeyboardIn(Editor()));
            EXPECT_FALSE(palette->IsActive());
            PumpPasses();
            EXPECT_EQ(events.Told(), std::vector<rb::String>{})
                << "the palette comes forward without the keyboard";
        }
    }

    Editor().SetFocus();
    Editor().SetSelStart(15);
    ASSERT_TRUE(KeyboardIn(Editor()));
    ExpectNothingShown(*palette);
    {
        SCOPED_TRACE("after \"Link not found\"");
        const testsupport::WidgetDialogsInPlace widgetDialogs;
        rb::String told;
        testsupport::DialogAnswer ok(rb::DialogTest::DialogOpen, [&] {
            told = rb::DialogTest::OpenDialogText();
            rb::DialogTest::PressButton(0);
        });
        // Ctrl held over the link's "t", then a click there.
        rb::Keyboard::SimulateHeldModifiers(input::Command);
        ASSERT_TRUE(PumpUntil([&] { return Editor().mOptionPressed; }));
        rb::Int32 x = 8;
        while (x < Editor().Width() && Editor().CharPosAtXY(x, 12) != 5)
            ++x;
        ASSERT_LT(x, Editor().Width());
        input::MouseMove(*window, Editor().Left() + x, Editor().Top() + 12);
        input::Click(*window, Editor().Left() + x, Editor().Top() + 12, input::Command);
        rb::Keyboard::SimulateHeldModifiers(-1);
        EXPECT_EQ(told, MainWindow::kLinkNotFound());
        EXPECT_TRUE(NeverIdleAndActive(*palette));
        EXPECT_TRUE(KeyboardIn(Editor()));
    }
}

// Remove Link by keys: none of the palette's buttons gets the keyboard on the way (Edit
// Link, turned off right after Remove Link), so a screen reader hears only where it ends
// up: Add Link, offering the text again, or the editor when nothing is left to press.
TEST_F(AppPaletteTest, AfterRemoveLinkOnlyTheControlThatKeepsTheKeyboardGetsIt) {
    struct Case {
        const char* name;
        const char* note;
        rb::Int32 start, length;
        std::vector<rb::String> got; // the palette's buttons that got the keyboard
    };
    for (const Case& c : {Case{"the linked word selected", "Hike", 3, 5, {"AddLinkButton"}},
                          Case{"a caret in the link", "Stroll", 4, 0, {}}}) {
        SCOPED_TRACE(c.name);
        OpenNote(c.note);
        Editor().SetFocus();
        Editor().SetSelStart(c.start);
        Editor().SetSelLength(c.length);
        ASSERT_TRUE(KeyboardIn(Editor()));
        const rb::Ref<LinkWindow> palette = TogglePalette();
        ASSERT_NE(palette, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return palette->IsActive(); }));
        input::KeyPress(*palette, "\t", input::Shift); // from Edit Link to Remove Link
        ASSERT_TRUE(palette->RemoveLinkButton->HasFocus());

        std::vector<rb::String> got;
        for (const rb::Ref<rb::PushButton>& button :
             {palette->AddLinkButton, palette->RemoveLinkButton, palette->EditLinkButton})
            button->GotFocus = [&got, b = button.get()] { got.push_back(b->Name()); };
        input::KeyPress(*palette, " ");
        ASSERT_EQ(Editor().CurrentSelLink(), nullptr) << "removed";
        if (c.got.empty())
            EXPECT_TRUE(KeyboardIn(Editor()));
        else
            EXPECT_TRUE(PumpUntil(
                [&] { return palette->IsActive() && palette->AddLinkButton->HasFocus(); }));
        PumpPasses();
        EXPECT_EQ(got, c.got);
        for (const rb::Ref<rb::PushButton>& button :
             {palette->AddLinkButton, palette->RemoveLinkButton, palette->EditLinkButton})
            button->GotFocus = nullptr;
        TogglePalette();
        ASSERT_TRUE(PumpUntil([&] { return palette->Closed(); }));
    }
}

// The sheet's OK after the note's file went, in the real window: one box, the loss and
// that the link was not written (never that the note is no longer open: it is), and no
// file made again.
TEST_F(AppPaletteTest, TheSheetsOkAfterTheNotesFileWentSaysTheLinkWasNotWritten) {
    const rb::Ref<LinkWindow> palette = PaletteOverWalk();
    ASSERT_NE(palette, nullptr);
    PumpPasses();
    dialogs.Clear();
    const std::string walk = temp.PathOf("My Notes/Walk.txt");
    testsupport::ModalSteps steps;
    steps.Then([] { return testsupport::ShownWindow<AddLinkWindow>() != nullptr; },
               [&] {
                   const auto sheet = testsupport::ShownWindow<AddLinkWindow>();
                   std::filesystem::remove(walk);
                   sheet->PodNotesList->SetListIndex(0);
                   sheet->OkButton->Push();
               });
    palette->AddLinkButton->Push();
    ASSERT_TRUE(steps.Done());
    PumpPasses();
    EXPECT_EQ(dialogs.Messages(),
              std::vector<rb::String>{"Lost connection to the note file.\n\nIt may have been "
                                      "moved or deleted.\n\nThe link was not written."});
    EXPECT_FALSE(std::filesystem::exists(walk));
}

} // namespace
