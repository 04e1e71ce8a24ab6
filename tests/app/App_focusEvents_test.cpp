// What a screen reader is told of the keyboard on the palette's roads over the real main
// window: between the palette and its sheet, opening and closing, neither the main window
// nor the editor is told active or focused, and once the sheet has closed only the
// palette's button that has the keyboard is told; after the box of a palette command on a
// note that went, only the editor, where the keyboard ends; Cancel in the Discard box
// tells the editor, which keeps the keyboard, and no row of the tree.
#include <filesystem>

#include <gtest/gtest.h>

#include "app/AppWindowsFixture.h"
#include "links/AddLinkWindow.h"
#include "links/LinkWindow.h"
#include "main_window/MainWindowFixture.h"
#include "rbframework/AccessibilityProbe.h"
#include "rbframework/DesktopFocus.h"
#include "rbframework/Dialogs.h"
#include "rbframework/MenuTestHooks.h"
#include "rbframework/TestInput.h"
#include "rbframework/Text.h"
#include "rbframework/WidgetDialogs.h"
#include "rbframework/WindowStacking.h"
#include "support/DialogAnswer.h"
#include "update_check/ModalSteps.h"

namespace {

using testsupport::ModalSteps;
using testsupport::PumpPasses;
using testsupport::PumpUntil;
using testsupport::ShownWindow;
namespace input = rb::testinput;
using Told = std::vector<rb::String>;

class AppFocusEventsTest : public appwindowstest::AppWindowsTest {
protected:
    // Walk holding `text` in the editor, `length` characters from `start` selected, the
    // keyboard there; then Ctrl+L, the palette active.
    rb::Ref<LinkWindow> PaletteOver(const char* text, rb::Int32 start, rb::Int32 length) {
        temp.WriteFile("My Notes/Walk.txt", text);
        OpenNote("Walk");
        Editor().SetFocus();
        Editor().SetSelStart(start);
        Editor().SetSelLength(length);
        EXPECT_TRUE(PumpUntil([&] { return window->IsActive() && window->Focus() == &Editor(); }));
        EXPECT_TRUE(rb::MenuTest::TypeKeys("Cmd+L"));
        const rb::Ref<LinkWindow> palette = app.mLinkWin;
        EXPECT_NE(palette, nullptr);
        EXPECT_TRUE(palette && PumpUntil([&] { return palette->IsActive(); }));
        return palette;
    }
    // What a screen reader is told of the main window and the editor.
    Told MainWindowWords() {
        return {"active: " + rb::testhooks::Describe(*window).name,
                "focus: " + rb::testhooks::Describe(*window).name,
                "focus: " + NameOrRole(Editor())};
    }
    static rb::String NameOrRole(rb::RectControl& control) {
        const rb::String name = rb::testhooks::AccessibleName(control);
        return name.empty() ? rb::testhooks::AccessibleRole(control) : name;
    }
    void ExpectNoneOf(const Told& told, const Told& words) {
        for (const rb::String& word : words)
            EXPECT_EQ(std::count(told.begin(), told.end(), word), 0)
                << "told \"" << word << "\" among " << ::testing::PrintToString(told);
    }
};

TEST_F(AppFocusEventsTest, ThePalettesSheetComesAndGoesWithoutTheMainWindowBeingTold) {
    // The desktop's own choice of a window for the keyboard, when the window that had it
    // goes, is the main window here; the program must not leave it that choice.
    const rb::testhooks::DesktopFocusFallback desktop;
    struct Case {
        const char* name;
        const char* text;
        rb::Int32 start, length;
        std::function<void(AddLinkWindow&)> answer;
        const char* endsOn;
    };
    const Case cases[] = {
        {"Edit Link, Escape", "<TITLE>Walk</TITLE>\nGo <A HREF=\"/Errands\">fetch</A> it", 4, 0,
         [](AddLinkWindow& sheet) { input::KeyPress(sheet, "\x1b"); }, "Edit Link"},
        {"Add Link, OK", "<TITLE>Walk</TITLE>\nGo fetch it", 3, 5,
         [](AddLinkWindow& sheet) {
             sheet.PodNotesList->SetListIndex(0); // "Errands"
             input::KeyPress(sheet, "\r");
         },
         "Edit Link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const rb::Ref<LinkWindow> palette = PaletteOver(c.text, c.start, c.length);
        ASSERT_NE(palette, nullptr);
        const rb::testhooks::FocusEvents events;
        ModalSteps steps;
        bool sheetTold = false;
        steps.Then(
            [] {
                const rb::Ref<AddLinkWindow> sheet = ShownWindow<AddLinkWindow>();
                return sheet && sheet->IsActive() && sheet->Focus();
            },
            [&] {
                sheetTold = !events.Told().empty();
                c.answer(*ShownWindow<AddLinkWindow>());
            });
        input::KeyPress(*palette, "\r");
        EXPECT_TRUE(steps.Done());
        ASSERT_TRUE(PumpUntil([&] { return palette->IsActive() && palette->Focus(); }));
        PumpPasses();
        EXPECT_TRUE(sheetTold) << "the sheet's control is told";
        ExpectNoneOf(events.Told(), MainWindowWords());
        ASSERT_FALSE(events.Told().empty());
        EXPECT_EQ(events.Told().back(), rb::String("focus: ") + c.endsOn);
        const auto fromSheet =
            std::find_if(events.Told().rbegin(), events.Told().rend(),
                         [](const rb::String& t) { return t.rfind("active: ", 0) == 0; });
        // After the sheet: the palette is told active, then only its button.
        const Told after(fromSheet.base() - (fromSheet == events.Told().rend() ? 0 : 1),
                         events.Told().end());
        const rb::String paletteActive = "active: " + rb::testhooks::Describe(*palette).name;
        for (const rb::String& t : after)
            EXPECT_TRUE(t == paletteActive || t == rb::String("focus: ") + c.endsOn)
                << t << " among " << ::testing::PrintToString(events.Told());
        EXPECT_TRUE(rb::KeptAbove(*palette, *window))
            << "the palette floats above the window again";
        input::KeyPress(*palette, "\x1b");
        ASSERT_TRUE(PumpUntil([&] { return window->IsActive() && window->Focus() == &Editor(); }));
        ASSERT_TRUE(rb::MenuTest::TypeKeys("Cmd+L"));
        ASSERT_TRUE(PumpUntil([&] { return palette->Closed(); }));
    }
}

// Return on Edit Link with the note's file gone: one box says so; once it is answered the
// note's row goes and the palette has nothing left to press, so the keyboard goes to the
// main window, and a screen reader hears where it lands there alone: not the palette,
// active again on the way for a moment, nor its buttons, turned off one after the other.
TEST_F(AppFocusEventsTest, APaletteCommandsLossBoxTellsOnlyWhereTheKeyboardEnds) {
    const rb::testhooks::DesktopFocusFallback desktop;
    const rb::Ref<LinkWindow> palette =
        PaletteOver("<TITLE>Walk</TITLE>\nGo <A HREF=\"/Errands\">fetch</A> it", 4, 0);
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(palette->EditLinkButton->Enabled());
    std::filesystem::remove(temp.PathOf("My Notes/Walk.txt"));
    const testsupport::WidgetDialogsInPlace widgetDialogs;
    rb::testhooks::FocusEvents events;
    rb::String told;
    testsupport::DialogAnswer ok(rb::DialogTest::DialogOpen, [&] {
        told = rb::DialogTest::OpenDialogText();
        events.Clear();
        rb::DialogTest::PressButton(0);
    });
    input::KeyPress(*palette, "\r");
    ASSERT_TRUE(PumpUntil([&] {
        return !told.empty() && window->IsActive() && window->Focus() &&
               !palette->EditLinkButton->Enabled();
    }));
    PumpPasses();
    EXPECT_NE(told.find("The link was not written."), rb::String::npos) << told;
    EXPECT_FALSE(palette->IsActive());
    EXPECT_EQ(events.Told(), (Told{"active: " + rb::testhooks::Describe(*window).name,
                                   "focus: " + NameOrRole(*window->Focus())}));
}

// A palette with nothing to press tells the desktop it takes no keyboard, so Alt+Tab and
// a click leave the keyboard where the user works instead of naming the palette to a
// screen reader only for it to hand the keyboard back; a button it can press again makes
// it take the keyboard at once.
TEST_F(AppFocusEventsTest, APaletteWithNothingToPressTakesNoKeyboardFromTheDesktop) {
    const rb::Ref<LinkWindow> palette =
        PaletteOver("<TITLE>Walk</TITLE>\nGo <A HREF=\"/Errands\">fetch</A> it", 4, 0);
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(rb::testhooks::TakesDesktopFocus(*palette)) << "Edit Link can be pressed";

    input::KeyPress(*palette, "\x1b"); // back to the editor
    ASSERT_TRUE(PumpUntil([&] { return window->IsActive() && window->Focus() == &Editor(); }));
    Editor().SetSelStart(0); // nothing selected, no link
    ASSERT_TRUE(PumpUntil([&] { return !palette->EditLinkButton->Enabled(); }));
    PumpPasses();
    EXPECT_FALSE(rb::testhooks::TakesDesktopFocus(*palette));

    Editor().SetSelStart(4); // in the link again
    ASSERT_TRUE(palette->EditLinkButton->Enabled());
    EXPECT_TRUE(rb::testhooks::TakesDesktopFocus(*palette)) << "at once, not a pass later";
}

// A box over the main window, its keyboard on OK: OK alone tells a screen reader it has
// the keyboard; not the box's row of buttons (a nameless panel) nor the tree's current
// row beneath.
TEST_F(AppFocusEventsTest, InABoxOnlyItsButtonWithTheKeyboardIsToldFocused) {
    OpenNote("Walk");
    List().SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return window->IsActive() && List().HasFocus; }));
    const testsupport::WidgetDialogsInPlace widgetDialogs;
    std::vector<rb::String> focused;
    testsupport::DialogAnswer ok(
        [] { return rb::DialogTest::DialogOpen() && !input::ModalBoxFocusedButton().empty(); },
        [&] {
            PumpPasses();
            focused = rb::testhooks::NodesToldFocused();
            rb::DialogTest::PressButton(0);
        });
    rb::MsgBox("Sync failed.");
    EXPECT_EQ(focused, std::vector<rb::String>{"OK"});
}

// Edits whose file is gone, then a click on another row: the Discard box; Cancel leaves the
// row where it was and the keyboard in the editor, and a screen reader hears the editor,
// not the tree the click had given the keyboard, also where the desktop activates the
// window beneath as soon as the box goes.
TEST_F(AppFocusEventsTest, CancelInTheDiscardBoxTellsOnlyTheEditor) {
    OpenNote("Walk");
    Editor().SetFocus();
    Editor().SetSelStart(rb::Len(Editor().Text()));
    ASSERT_TRUE(PumpUntil([&] { return window->IsActive() && window->Focus() == &Editor(); }));
    input::KeyPress(*window, "!");
    std::filesystem::remove(temp.PathOf("My Notes/Walk.txt")); // the changes have nowhere to go
    const testsupport::WidgetDialogsInPlace widgetDialogs;
    rb::String asked;
    testsupport::DialogAnswer cancel(rb::DialogTest::DialogOpen, [&] {
        asked = rb::DialogTest::OpenDialogText();
        rb::DialogTest::PressEscape();
        // A desktop gives the keyboard to the main window as soon as the box leaves the
        // screen (openbox does), and says so in the same turn of the run loop as the key,
        // before the program has taken the answer.
        if (input::ModalBoxFocusedButton().empty()) {
            window->Show();
            PumpPasses(2);
        }
    });
    const rb::Int32 row = List().ListIndex();
    rb::testhooks::FocusEvents events;
    ClickRowText(RowOf("Errands")); // a leave: asked
    ASSERT_TRUE(PumpUntil([&] { return !asked.empty(); }));
    ASSERT_TRUE(PumpUntil([&] { return window->IsActive() && window->Focus() == &Editor(); }))
        << "active " << window->IsActive() << " focus "
        << (window->Focus() ? window->Focus()->Name() : "none") << " asked " << asked << " told "
        << ::testing::PrintToString(events.Told());
    PumpPasses();
    EXPECT_EQ(List().ListIndex(), row);
    Told afterBox;
    bool boxGone = false;
    for (const rb::String& t : events.Told()) {
        if (t.rfind("active: ", 0) == 0 && t != "active: " + rb::testhooks::Describe(*window).name)
            continue;
        if (t == "active: " + rb::testhooks::Describe(*window).name)
            boxGone = true;
        if (boxGone)
            afterBox.push_back(t);
    }
    EXPECT_EQ(afterBox, (Told{"active: " + rb::testhooks::Describe(*window).name,
                              "focus: " + NameOrRole(Editor())}))
        << ::testing::PrintToString(events.Told());
    EXPECT_NE(asked.find("Discard them?"), rb::String::npos) << asked;
}

} // namespace
