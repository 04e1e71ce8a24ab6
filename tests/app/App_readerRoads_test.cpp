// scriblet-test: real window manager
// What a screen reader is told of the keyboard under a real window manager (openbox),
// which gives the keyboard to a window of its own choice as a box leaves the screen,
// before the program has put it back: after a box only the control where the keyboard
// ends is told, once.
#include <algorithm>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "app/AppWindowsFixture.h"
#include "links/LinkWindow.h"
#include "rbframework/AccessibilityProbe.h"
#include "rbframework/DesktopFocus.h"
#include "rbframework/Dialogs.h"
#include "rbframework/MenuTestHooks.h"
#include "rbframework/TestInput.h"
#include "rbframework/Text.h"
#include "rbframework/Timer.h"
#include "rbframework/WidgetDialogs.h"
#include "rbframework/WindowStacking.h"
#include "support/DialogAnswer.h"

namespace {

using testsupport::PumpPasses;
using testsupport::PumpUntil;
namespace input = rb::testinput;
using Told = std::vector<rb::String>;

class ReaderRoadsTest : public appwindowstest::AppWindowsTest {
protected:
    void SetUp() override {
        AppWindowsTest::SetUp();
        ASSERT_TRUE(PumpUntil([&] { return rb::OnScreen(*window) && window->IsActive(); }));
    }
    // `text` in the note Walk, `length` characters from `start` selected, the keyboard in
    // the editor.
    void KeyboardInWalk(const char* text, rb::Int32 start, rb::Int32 length) {
        temp.WriteFile("My Notes/Walk.txt", text);
        OpenNote("Walk");
        Editor().SetFocus();
        Editor().SetSelStart(start);
        Editor().SetSelLength(length);
        ASSERT_TRUE(PumpUntil([&] { return window->IsActive() && window->Focus() == &Editor(); }));
    }
    // Answers the box that takes the keyboard by `key`, where the keyboard is, as a user
    // does; `told` gets the box's text, and `events` starts over at the answer.
    static std::unique_ptr<testsupport::DialogAnswer>
    AnswerByKey(const char* key, rb::String& told, rb::testhooks::FocusEvents& events) {
        return std::make_unique<testsupport::DialogAnswer>(input::ModalBoxHasTheKeyboard, [&, key] {
            told = rb::DialogTest::OpenDialogText();
            events.Clear();
            EXPECT_TRUE(input::KeyPressWhereTheKeyboardIs(key));
        });
    }
    rb::String MainWindowActive() { return "active: " + rb::testhooks::Describe(*window).name; }
    static rb::String FocusOn(rb::RectControl& control) {
        const rb::String name = rb::testhooks::AccessibleName(control);
        return "focus: " + (name.empty() ? rb::testhooks::AccessibleRole(control) : name);
    }
};

// Edits whose file went, a click on another row (which gives the tree the keyboard): the
// Discard box; Escape (Cancel). The keyboard goes back to the editor, and the reader
// hears the editor alone, not the tree first, however soon the desktop activates the
// window as the box goes. Several times, as the desktop's timing varies.
TEST_F(ReaderRoadsTest, AfterCancelInTheDiscardBoxOnlyTheEditorIsTold) {
    KeyboardInWalk("<TITLE>Walk</TITLE>\nTo the lake", 11, 0);
    const testsupport::WidgetDialogsInPlace widgetDialogs;
    for (int round = 1; round <= 5; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(input::KeyPressWhereTheKeyboardIs("!"));
        const rb::String kept = Editor().Text();
        ASSERT_TRUE(rb::TextEndsWith(kept, "!"));
        std::filesystem::remove(temp.PathOf("My Notes/Walk.txt")); // nowhere to go
        rb::testhooks::FocusEvents events;
        rb::String asked;
        const auto cancel = AnswerByKey("\x1b", asked, events);
        ClickRowText(RowOf("Errands")); // a leave: asked
        ASSERT_TRUE(PumpUntil([&] { return !asked.empty(); }, 10000));
        ASSERT_TRUE(PumpUntil([&] { return window->IsActive() && window->Focus() == &Editor(); }));
        PumpPasses();
        EXPECT_NE(asked.find("Discard them?"), rb::String::npos) << asked;
        EXPECT_EQ(events.Told(), (Told{MainWindowActive(), FocusOn(Editor())}));
        EXPECT_EQ(Editor().Text(), kept);
        temp.WriteFile("My Notes/Walk.txt", "<TITLE>Walk</TITLE>\nTo the lake"); // for the next
    }
}

// Return on Edit Link in the palette, the note's file gone: one box says so. Once it is
// answered the note's row goes and the palette has nothing left to press: the keyboard
// ends in the main window, told active once, and the reader hears where it lands there
// last; not the palette made active again, nor its buttons turned off one by one.
TEST_F(ReaderRoadsTest, AfterThePalettesLossBoxOnlyWhereTheKeyboardEndsIsTold) {
    KeyboardInWalk("<TITLE>Walk</TITLE>\nGo <A HREF=\"/Errands\">fetch</A> it", 4, 0);
    ASSERT_TRUE(rb::MenuTest::TypeKeys("Cmd+L"));
    const rb::Ref<LinkWindow> palette = app.mLinkWin;
    ASSERT_NE(palette, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return palette->IsActive() && palette->Focus(); }, 10000));
    std::filesystem::remove(temp.PathOf("My Notes/Walk.txt"));
    const testsupport::WidgetDialogsInPlace widgetDialogs;
    rb::testhooks::FocusEvents events;
    rb::String told;
    const auto ok = AnswerByKey("\r", told, events);
    ASSERT_TRUE(input::KeyPressWhereTheKeyboardIs("\r")); // Edit Link
    ASSERT_TRUE(PumpUntil([&] { return !told.empty(); }, 10000));
    ASSERT_TRUE(PumpUntil([&] {
        return window->IsActive() && window->Focus() && !palette->EditLinkButton->Enabled();
    }));
    PumpPasses(20);
    EXPECT_NE(told.find("The link was not written."), rb::String::npos) << told;
    // The desktop activates the main window as the box goes, with the editor; the row
    // that opens in the lost note's place may be a folder, which takes the keyboard to
    // the tree: that move is the keyboard's own.
    const Told heard = events.Told();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), MainWindowActive()) << ::testing::PrintToString(heard);
    EXPECT_EQ(heard.back(), FocusOn(*window->Focus())) << ::testing::PrintToString(heard);
    for (const rb::String& word :
         {"active: " + rb::testhooks::Describe(*palette).name, FocusOn(*palette->EditLinkButton),
          FocusOn(*palette->RemoveLinkButton), FocusOn(*palette->AddLinkButton)})
        EXPECT_EQ(std::count(heard.begin(), heard.end(), word), 0)
            << word << " among " << ::testing::PrintToString(heard);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), MainWindowActive()), 1)
        << ::testing::PrintToString(heard);
    EXPECT_FALSE(palette->IsActive());
    EXPECT_FALSE(rb::testhooks::TakesDesktopFocus(*palette)) << "nothing to press";
}

} // namespace
