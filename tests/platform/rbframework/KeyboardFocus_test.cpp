// Where keys go in a window with buttons, and where the keyboard goes when what holds it
// goes away: a focused button takes Return and Enter, a control hidden or disabled with
// the keyboard hands it on in Tab order, and a sheet, message box or folder chooser
// that closes gives it back to the window beneath.
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "rbframework/AccessibilityProbe.h"
#include "rbframework/BevelButton.h"
#include "rbframework/CheckBox.h"
#include "rbframework/DesktopFocus.h"
#include "rbframework/Dialogs.h"
#include "rbframework/EditField.h"
#include "rbframework/PushButton.h"
#include "rbframework/TestInput.h"
#include "rbframework/Text.h"
#include "rbframework/Timer.h"
#include "rbframework/WidgetDialogs.h"
#include "rbframework/Window.h"
#include "rbframework/WindowStacking.h"
#include "support/DialogAnswer.h"
#include "support/HostWindow.h"
#include "support/RunLoopPump.h"
#include "support/TempFolder.h"

namespace {

using rb::Int32;
using rb::String;
using Log = std::vector<String>;
namespace input = rb::testinput;
namespace DialogTest = rb::DialogTest;
using testsupport::PumpPasses;
using testsupport::PumpUntil;

// A dialog-like window: a field, a check box, two plain buttons (a push button and a
// bevel button), then OK (the default button) and Cancel (the cancel button), in that
// Tab order. Every press goes into the log under the button's caption.
class ButtonsWindow : public rb::Window {
public:
    explicit ButtonsWindow(Log& log) : log(log) {
        SetBounds(150, 150, 360, 160);
        field->SetName("field");
        field->SetBounds(10, 10, 200, 22);
        AddControl(field);
        check->SetName("check");
        check->SetBounds(10, 40, 200, 20);
        AddControl(check);
        AddButton(*other, "Other", 10);
        AddButton(*bevel, "Bevel", 100);
        AddButton(*ok, "OK", 190);
        AddButton(*cancel, "Cancel", 280);
        ok->SetDefault(true);
        cancel->SetCancel(true);
    }

    Log& log;
    rb::Ref<rb::EditField> field = rb::New<rb::EditField>();
    rb::Ref<rb::CheckBox> check = rb::New<rb::CheckBox>();
    rb::Ref<rb::PushButton> other = rb::New<rb::PushButton>();
    rb::Ref<rb::BevelButton> bevel = rb::New<rb::BevelButton>();
    rb::Ref<rb::PushButton> ok = rb::New<rb::PushButton>();
    rb::Ref<rb::PushButton> cancel = rb::New<rb::PushButton>();

private:
    template <class B> void AddButton(B& button, const String& caption, Int32 left) {
        button.SetName(caption);
        button.SetCaption(caption);
        button.SetBounds(left, 120, 80, 24);
        button.Action = [this, caption] { this->log.push_back(caption); };
        AddControl(button.shared_from_this());
    }
};

class KeyboardFocusTest : public testsupport::RunLoopTest {
protected:
    void TearDown() override {
        testsupport::CloseOpenWindows();
        PumpPasses();
    }
    rb::Ref<ButtonsWindow> ShowWindow() {
        auto window = rb::New<ButtonsWindow>(log);
        window->Show();
        EXPECT_TRUE(PumpUntil([&] { return window->IsActive(); }));
        return window;
    }

    Log log;
};

// Return and Enter press a button the user moved the keyboard to by Tab; a button the
// keyboard merely started on (put there by code, handed on) leaves them to the window's
// default button, as every other control does.
TEST_F(KeyboardFocusTest, ReturnAndEnterPressATabbedToButtonElseTheDefaultOne) {
    auto window = ShowWindow();
    enum class How { Code, Tab, ShiftTab };
    struct Case {
        rb::RectControl* focus;
        How how;
        String key;
        Log pressed;
    };
    const Case cases[] = {
        {window->cancel.get(), How::Tab, "\r", {"Cancel"}},
        {window->cancel.get(), How::ShiftTab, "\x03", {"Cancel"}}, // Enter
        {window->other.get(), How::Tab, "\r", {"Other"}},
        {window->bevel.get(), How::Tab, "\x03", {"Bevel"}},
        {window->ok.get(), How::Tab, "\r", {"OK"}},
        {window->ok.get(), How::Code, "\r", {"OK"}},
        // Started on by code: Return is still the default button's.
        {window->cancel.get(), How::Code, "\r", {"OK"}},
        {window->other.get(), How::Code, "\x03", {"OK"}},
        {window->bevel.get(), How::Code, "\r", {"OK"}},
        // Controls that are not buttons leave Return and Enter to the default button.
        {window->field.get(), How::Code, "\r", {"OK"}},
        {window->check.get(), How::Code, "\x03", {"OK"}},
        // Space presses the focused button, Escape the cancel button.
        {window->other.get(), How::Code, " ", {"Other"}},
        {window->ok.get(), How::Code, "\x1b", {"Cancel"}},
    };
    for (const Case& c : cases) {
        if (c.how == How::Code) {
            c.focus->SetFocus();
        } else {
            window->field->SetFocus();
            for (int i = 0; i < 8 && window->Focus() != c.focus; ++i)
                input::KeyPress(*window, "\t", c.how == How::ShiftTab ? input::Shift : input::None);
        }
        ASSERT_EQ(window->Focus(), c.focus);
        log.clear();
        input::KeyPress(*window, c.key);
        EXPECT_EQ(log, c.pressed) << "key " << rb::Asc(c.key) << " on " << c.focus->Name()
                                  << (c.how == How::Code ? " put there by code" : " by Tab");
    }

    // Tabbed to, then the window left and come back to: still the user's choice.
    window->field->SetFocus();
    input::KeyPress(*window, "\t");
    input::KeyPress(*window, "\t");
    ASSERT_EQ(window->Focus(), window->other.get());
    auto elsewhere = rb::New<ButtonsWindow>(log);
    elsewhere->SetBounds(300, 300, 360, 160);
    elsewhere->Show();
    ASSERT_TRUE(PumpUntil([&] { return elsewhere->IsActive(); }));
    window->Show();
    ASSERT_TRUE(PumpUntil([&] { return window->IsActive() && window->other->HasFocus(); }));
    log.clear();
    input::KeyPress(*window, "\r");
    EXPECT_EQ(log, (Log{"Other"}));

    // Without a default button, the focused button takes them however it got the keyboard.
    window->ok->SetDefault(false);
    window->cancel->SetFocus();
    log.clear();
    input::KeyPress(*window, "\r");
    EXPECT_EQ(log, (Log{"Cancel"}));
    window->ok->SetDefault(true);

    // The focused button's own KeyDown still comes first.
    window->cancel->KeyDown = [this](const String&) {
        log.push_back("Cancel.KeyDown");
        return true;
    };
    window->cancel->SetFocus();
    log.clear();
    input::KeyPress(*window, "\r");
    EXPECT_EQ(log, (Log{"Cancel.KeyDown"}));
}

// A window whose keyboard would start on a button starts on its default button, never
// on the first button in Tab order (one that switches something off); a window that
// starts in a field keeps it there.
TEST_F(KeyboardFocusTest, AWindowOfButtonsStartsOnItsDefaultButton) {
    auto window = rb::New<ButtonsWindow>(log);
    window->field->SetVisible(false);
    window->check->SetVisible(false);
    window->Show();
    ASSERT_TRUE(PumpUntil([&] { return window->IsActive() && window->Focus() != nullptr; }));
    EXPECT_EQ(window->Focus(), window->ok.get());
    input::KeyPress(*window, "\r");
    EXPECT_EQ(log, (Log{"OK"}));

    auto withField = ShowWindow();
    ASSERT_TRUE(PumpUntil([&] { return withField->Focus() != nullptr; }));
    EXPECT_EQ(withField->Focus(), withField->field.get());
}

// A window whose default button is disabled as it shows starts on its cancel button;
// the default button, once on, takes the keyboard from there, but not from a cancel
// button the user came back to by Tab.
TEST_F(KeyboardFocusTest, TheDefaultButtonTakesTheKeyboardOnceOnUnlessTheUserMovedIt) {
    for (const bool tabbedBack : {false, true}) {
        SCOPED_TRACE(tabbedBack ? "Tab back to Cancel first" : "untouched");
        auto window = rb::New<ButtonsWindow>(log);
        window->field->SetVisible(false);
        window->check->SetVisible(false);
        window->ok->SetEnabled(false);
        window->Show();
        ASSERT_TRUE(PumpUntil([&] { return window->IsActive() && window->Focus() != nullptr; }));
        EXPECT_EQ(window->Focus(), window->cancel.get());
        if (tabbedBack) {
            input::KeyPress(*window, "\t");
            input::KeyPress(*window, "\t", input::Shift);
            ASSERT_EQ(window->Focus(), window->cancel.get());
        }
        window->ok->SetEnabled(true);
        EXPECT_EQ(window->Focus(), tabbedBack ? window->cancel.get() : window->ok.get());
        window->Close();
    }
}

// A control hidden or disabled with the keyboard hands it to the next control in Tab
// order that can take it, also when the next ones go the same way in the same pass (a
// palette whose Remove, then Edit, are disabled while the first button comes back).
TEST_F(KeyboardFocusTest, AControlHiddenOrDisabledWithTheKeyboardHandsItOnInTabOrder) {
    auto window = ShowWindow();
    const std::function<void(rb::RectControl&)> takeAway[] = {
        [](rb::RectControl& c) { c.SetEnabled(false); },
        [](rb::RectControl& c) { c.SetVisible(false); },
    };
    for (const auto& away : takeAway) {
        for (rb::RectControl* c : std::initializer_list<rb::RectControl*>{
                 window->field.get(), window->check.get(), window->other.get(), window->bevel.get(),
                 window->ok.get(), window->cancel.get()}) {
            c->SetEnabled(true);
            c->SetVisible(true);
        }
        window->other->SetFocus();
        ASSERT_EQ(window->Focus(), window->other.get());

        window->cancel->SetEnabled(false);
        window->field->SetEnabled(false);
        window->check->SetEnabled(false);
        away(*window->other);
        away(*window->bevel);
        away(*window->ok);
        window->check->SetEnabled(true);
        EXPECT_TRUE(PumpUntil([&] { return window->Focus() == window->check.get(); }))
            << "the keyboard is on " << (window->Focus() ? window->Focus()->Name() : "nothing");
        EXPECT_TRUE(window->check->HasFocus());
    }
}

// A window whose controls are all disabled for a while (a check running) gives the
// keyboard back to the control that had it once that one is enabled again, however the
// keyboard went on while they went one by one, and whichever comes back first; a control
// given the keyboard meanwhile keeps it.
TEST_F(KeyboardFocusTest, ControlsAllDisabledForAWhileGiveTheKeyboardBackToTheOneThatHadIt) {
    auto window = ShowWindow();
    const std::vector<rb::RectControl*> all = {window->field.get(), window->check.get(),
                                               window->other.get(), window->bevel.get(),
                                               window->ok.get(),    window->cancel.get()};
    const auto focused = [&] { return window->Focus() ? window->Focus()->Name() : "nothing"; };
    const auto setAll = [&](bool enabled, bool passEach) {
        for (rb::RectControl* c : all) {
            c->SetEnabled(enabled);
            if (passEach)
                PumpPasses(1);
        }
        PumpPasses();
    };
    for (const bool passEach : {true, false}) {
        SCOPED_TRACE(passEach ? "a pass after each control" : "all in one pass");
        window->bevel->SetFocus();
        setAll(false, passEach);
        ASSERT_EQ(window->Focus(), nullptr) << focused();
        setAll(true, passEach);
        EXPECT_TRUE(PumpUntil([&] { return window->bevel->HasFocus(); })) << focused();
    }

    setAll(false, true);
    window->ok->SetEnabled(true);
    window->ok->SetFocus();
    setAll(true, true);
    EXPECT_EQ(window->Focus(), window->ok.get()) << focused();
}

// A control disabled or hidden with the keyboard does not hand it on to the next one for
// a moment when the same event takes that one away too (a palette turning its buttons
// off): only the control that keeps the keyboard gets it (GotFocus, and Qt's focus event
// that screen readers hear).
TEST_F(KeyboardFocusTest, OnlyTheControlThatKeepsTheKeyboardGetsIt) {
    auto window = ShowWindow();
    Log got;
    for (rb::RectControl* c : std::initializer_list<rb::RectControl*>{
             window->other.get(), window->bevel.get(), window->ok.get(), window->cancel.get()})
        c->GotFocus = [&got, c] { got.push_back(c->Name()); };
    struct Case {
        const char* name;
        std::function<void(ButtonsWindow&)> change;
        Log got;
    };
    const Case cases[] = {
        {"the next one disabled too, a third given it",
         [](ButtonsWindow& w) {
             w.other->SetEnabled(false);
             w.bevel->SetEnabled(false);
             w.cancel->SetFocus();
         },
         {"Cancel"}},
        {"hidden, then the next one disabled",
         [](ButtonsWindow& w) {
             w.other->SetVisible(false);
             w.bevel->SetEnabled(false);
         },
         {"OK"}},
        {"alone: the next control takes it",
         [](ButtonsWindow& w) { w.other->SetEnabled(false); },
         {"Bevel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (rb::RectControl* control :
             std::initializer_list<rb::RectControl*>{window->other.get(), window->bevel.get()}) {
            control->SetEnabled(true);
            control->SetVisible(true);
        }
        window->other->SetFocus();
        PumpPasses();
        ASSERT_TRUE(window->other->HasFocus());
        got.clear();
        c.change(*window);
        PumpPasses();
        EXPECT_EQ(got, c.got);
        ASSERT_NE(window->Focus(), nullptr);
        EXPECT_EQ(window->Focus()->Name(), c.got.back());
    }
    for (rb::RectControl* c : std::initializer_list<rb::RectControl*>{
             window->other.get(), window->bevel.get(), window->ok.get(), window->cancel.get()})
        c->GotFocus = nullptr;
}

// Hiding a window activates the one in front only when the hidden one had the
// keyboard: while the user is in another program, none of ours takes it.
TEST_F(KeyboardFocusTest, AWindowHiddenWhileTheUserIsInAnotherProgramActivatesNone) {
    auto back = ShowWindow();
    // With the keyboard, the window beneath takes it over.
    auto front = ShowWindow();
    front->Hide();
    EXPECT_TRUE(PumpUntil([&] { return back->IsActive(); }));

    auto other = ShowWindow();
    input::TurnToAnotherProgram();
    ASSERT_FALSE(back->IsActive());
    ASSERT_FALSE(other->IsActive());
    other->Hide();
    PumpPasses();
    EXPECT_FALSE(back->IsActive());
}

class DialogsFocusTest : public KeyboardFocusTest {
protected:
    void SetUp() override {
        KeyboardFocusTest::SetUp();
        ASSERT_TRUE(rb::InstallWidgetDialogService());
    }
    void TearDown() override {
        DialogTest::PressEscape();
        rb::InstallDialogService(nullptr);
        KeyboardFocusTest::TearDown();
    }
    // Shows `sheet` on `parent`, running `whileShown` once it is up, and returns when
    // the sheet has gone.
    static void RunSheet(rb::Window& sheet, rb::Window& parent, std::function<void()> whileShown) {
        rb::Timer start;
        start.SetPeriod(0);
        start.Action = [&](rb::Timer& t) {
            if (!sheet.IsActive()) {
                t.SetMode(rb::Timer::ModeSingle);
                return;
            }
            whileShown();
        };
        start.SetMode(rb::Timer::ModeSingle);
        sheet.ShowModalWithin(&parent);
    }
};

// Escape on a warning over a sheet, whose answer closes the sheet: the window beneath
// is active again with the keyboard on the control that had it.
TEST_F(DialogsFocusTest, AWarningWhoseEscapeClosesTheSheetGivesTheKeyboardToTheWindowBeneath) {
    auto window = ShowWindow();
    window->bevel->SetFocus();
    Log sheetLog;
    auto sheet = rb::New<ButtonsWindow>(sheetLog);
    sheet->SetFrame(rb::Window::Frame::Sheet);
    sheet->ok->Action = [&] {
        rb::MessageDialog warning;
        warning.Message = "The folder's contents will be PERMANENTLY deleted.";
        warning.CancelButton.Visible = true;
        testsupport::DialogAnswer escape(DialogTest::DialogOpen, [] { DialogTest::PressEscape(); });
        if (warning.ShowModalWithin(sheet.get()) == &warning.CancelButton)
            sheet->Close();
    };
    RunSheet(*sheet, *window, [&] {
        sheet->ok->SetFocus();
        input::KeyPress(*sheet, "\r");
    });
    ASSERT_TRUE(sheet->Closed());
    EXPECT_TRUE(PumpUntil([&] { return window->IsActive() && window->bevel->HasFocus(); }))
        << "active: " << window->IsActive() << ", focus on "
        << (window->Focus() ? window->Focus()->Name() : "nothing");
}

// The folder chooser of a sheet gives the keyboard back to the sheet's control that
// had it, and one that went meanwhile hands it to the next in Tab order.
TEST_F(DialogsFocusTest, AFolderChooserGivesTheKeyboardBackToTheSheet) {
    testsupport::TempFolder temp;
    const std::string chosen = temp.MakeFolder("Backup");
    auto window = ShowWindow();
    Log sheetLog;
    auto sheet = rb::New<ButtonsWindow>(sheetLog);
    sheet->SetFrame(rb::Window::Frame::Sheet);
    bool keptAfterChoice = false, movedOnAfterChoice = false;
    sheet->other->Action = [&] {
        {
            testsupport::DialogAnswer choose(DialogTest::DialogOpen,
                                             [&] { DialogTest::ChooseFolder(chosen); });
            ASSERT_NE(rb::SelectFolder("Choose", nullptr), nullptr);
        }
        keptAfterChoice = PumpUntil([&] { return sheet->IsActive() && sheet->other->HasFocus(); });

        // The button that opened the chooser goes while it is open.
        testsupport::DialogAnswer cancel(DialogTest::DialogOpen, [&] {
            sheet->other->SetVisible(false);
            DialogTest::CancelFolderChoice();
        });
        rb::SelectFolder("Choose", nullptr);
        movedOnAfterChoice =
            PumpUntil([&] { return sheet->IsActive() && sheet->bevel->HasFocus(); });
        sheet->Close();
    };
    RunSheet(*sheet, *window, [&] {
        sheet->other->SetFocus();
        input::KeyPress(*sheet, " ");
    });
    EXPECT_TRUE(keptAfterChoice);
    EXPECT_TRUE(movedOnAfterChoice);
    EXPECT_TRUE(PumpUntil([&] { return window->IsActive() && window->Focus() != nullptr; }));
}

// A floating window's button opens a sheet over the document window beneath it, and the
// sheet goes. The keyboard goes from the floating window to the sheet and back, and
// the document window, the desktop's own pick when the window with the keyboard goes,
// is never told active meanwhile; the floating window stays above it.
TEST_F(DialogsFocusTest, ASheetOpenedFromAFloatingWindowGivesItTheKeyboardBackDirectly) {
    const rb::testhooks::DesktopFocusFallback desktop;
    auto window = ShowWindow();
    window->SetTitle("Document");
    Log paletteLog, sheetLog;
    auto palette = rb::New<ButtonsWindow>(paletteLog);
    palette->SetFrame(rb::Window::Frame::Floating);
    palette->SetTitle("Palette");
    palette->SetLeft(600);
    palette->Show();
    ASSERT_TRUE(PumpUntil([&] { return palette->IsActive(); }));
    palette->other->SetFocus();
    auto sheet = rb::New<ButtonsWindow>(sheetLog);
    sheet->SetFrame(rb::Window::Frame::Sheet);
    sheet->SetTitle("Sheet");
    for (const char* key : {"\x1b", "\r"}) {
        SCOPED_TRACE(key);
        const rb::testhooks::FocusEvents events;
        sheet->cancel->Action = sheet->ok->Action = [&] { sheet->Hide(); };
        bool sheetHadIt = false;
        RunSheet(*sheet, *window, [&] {
            sheetHadIt = sheet->IsActive();
            input::KeyPress(*sheet, key);
        });
        EXPECT_TRUE(sheetHadIt);
        ASSERT_TRUE(PumpUntil([&] { return palette->IsActive() && palette->other->HasFocus(); }));
        PumpPasses();
        EXPECT_EQ(std::count(events.Told().begin(), events.Told().end(), "active: Document"), 0)
            << ::testing::PrintToString(events.Told());
        EXPECT_EQ(events.Told().back(), "focus: Other") << ::testing::PrintToString(events.Told());
        EXPECT_TRUE(rb::KeptAbove(*palette, *window));
    }
}

} // namespace
