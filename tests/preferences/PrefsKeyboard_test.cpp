// The preferences window with the keyboard alone: a page change takes the keyboard
// to the page shown (no key changes a setting on a hidden page), the pane keys
// Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PageDown and Ctrl+PageUp, and Tab following the
// screen on every page.
#include <algorithm>

#include <gtest/gtest.h>

#include "preferences/PrefsFixture.h"
#include "rbframework/Fonts.h"
#include "rbframework/ProgressWheel.h"
#include "rbframework/RadioButton.h"
#include "rbframework/StaticText.h"
#include "rbframework/TestInput.h"

namespace {

using prefstest::PrefsWindowTest;
namespace input = rb::testinput;

const rb::String kTab = "\t";
const rb::String kDown = "\x1F";
const rb::String kPageUp = "\x0B";
const rb::String kPageDown = "\x0C";

class PrefsKeyboardTest : public PrefsWindowTest {
protected:
    // The window on `pane`, shown, with a notes source open so that the player page
    // is enabled, and the keyboard where the window put it.
    void ShowOn(rb::Int32 pane) {
        OpenNotes("Notes");
        NewWindow(pane);
        ShowWindow();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return window->Focus() != nullptr; }));
    }
    void ClickPane(const rb::Ref<PrefButton>& button) {
        input::Click(*window, button->Left() + button->Width() / 2, 20);
    }
    // The first control of each page, top left.
    rb::RectControl* FirstOf(rb::Int32 page) const {
        rb::RectControl* const first[] = {window->FontPop.get(), window->ScribletModeCheckBox.get(),
                                          window->EnableVersionCheckBox.get()};
        return first[page];
    }
};

// The user's case: the keyboard on the Font pop-up, the iPod pane chosen with the
// mouse, then Down.
TEST_F(PrefsKeyboardTest, NoKeyReachesAControlOfAHiddenPage) {
    settings.NoteFont = rb::Font(0);
    ShowOn(PrefsWindow::kGeneralPage);
    ASSERT_EQ(window->Focus(), window->FontPop.get()) << "the window opens with it";

    const struct {
        rb::Ref<PrefButton> pane;
        rb::Int32 page;
    } steps[] = {{window->iPodButton, 1}, {window->UpdatesButton, 2}, {window->GeneralButton, 0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.pane->Name());
        ClickPane(step.pane);
        EXPECT_EQ(window->Focus(), FirstOf(step.page));
        if (step.page != PrefsWindow::kGeneralPage)
            input::KeyPress(*window, kDown);
    }
    EXPECT_EQ(settings.NoteFont, rb::Font(0));
    EXPECT_EQ(host->applied, 0) << "the editor was not touched";

    host->root = nullptr; // the player page disabled: nothing on it takes the keyboard
    Reactivate();
    ClickPane(window->iPodButton);
    EXPECT_EQ(window->Focus(), nullptr);
    input::KeyPress(*window, kDown);
    EXPECT_EQ(settings.NoteFont, rb::Font(0));
    EXPECT_EQ(host->applied, 0);
}

TEST_F(PrefsKeyboardTest, CtrlTabAndCtrlPageDownStepThroughThePanesAroundTheEnds) {
    settings.NoteFont = rb::Font(0);
    ShowOn(PrefsWindow::kGeneralPage);
    const rb::Ref<PrefButton> buttons[] = {window->GeneralButton, window->iPodButton,
                                           window->UpdatesButton};
    const char* titles[] = {"General", "iPod", "Updates"};
    const struct {
        const char* name;
        rb::String key;
        rb::UInt32 modifiers;
        rb::Int32 page;
    } steps[] = {
        {"Ctrl+Tab", kTab, input::Command, 1},
        {"Ctrl+Tab", kTab, input::Command, 2},
        {"Ctrl+Tab at the end", kTab, input::Command, 0},
        {"Ctrl+Shift+Tab at the start", kTab, input::Command | input::Shift, 2},
        {"Ctrl+Shift+Tab", kTab, input::Command | input::Shift, 1},
        {"Ctrl+PageDown", kPageDown, input::Command, 2},
        {"Ctrl+PageDown at the end", kPageDown, input::Command, 0},
        {"Ctrl+PageUp at the start", kPageUp, input::Command, 2},
        {"Ctrl+PageUp", kPageUp, input::Command, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        input::KeyPress(*window, step.key, step.modifiers);
        EXPECT_EQ(window->PrefsTab->Value(), step.page);
        EXPECT_EQ(window->Title(), titles[step.page]);
        for (const auto& button : buttons)
            EXPECT_EQ(button->selected(), button == buttons[step.page]) << button->Name();
        EXPECT_EQ(window->Focus(), FirstOf(step.page));
    }

    // From any control, the pop-up and the size box included, which would take
    // Ctrl+PageDown as a move to another row.
    const struct {
        rb::Ref<PrefButton> pane;
        rb::Ref<rb::RectControl> control;
        rb::String key;
        rb::Int32 page;
    } from[] = {
        {window->GeneralButton, window->FontPop, kPageDown, 1},
        {window->GeneralButton, window->SizeField1, kPageUp, 2},
        {window->GeneralButton, window->BigIconizedWinRadio, kTab, 1},
        {window->iPodButton, window->NotesTitleField, kPageDown, 2},
        {window->UpdatesButton, window->CheckVersionButton, kTab, 0},
    };
    const rb::Int32 size = settings.NoteFontSize;
    for (const auto& f : from) {
        SCOPED_TRACE(f.control->Name());
        ClickPane(f.pane);
        f.control->SetFocus();
        ASSERT_EQ(window->Focus(), f.control.get());
        input::KeyPress(*window, f.key, input::Command);
        EXPECT_EQ(window->PrefsTab->Value(), f.page);
        EXPECT_EQ(window->Focus(), FirstOf(f.page));
    }
    EXPECT_EQ(settings.NoteFont, rb::Font(0));
    EXPECT_EQ(settings.NoteFontSize, size);
    EXPECT_EQ(host->applied, 0);
    EXPECT_EQ(window->NotesTitleField->Text(), "") << "no character typed";

    // Without Ctrl, or with another modifier, the keys are the control's.
    ClickPane(window->UpdatesButton);
    window->EnableVersionCheckBox->SetFocus();
    input::KeyPress(*window, kPageDown);
    input::KeyPress(*window, kTab, input::Command | input::Option);
    EXPECT_EQ(window->PrefsTab->Value(), PrefsWindow::kUpdatesPage);
}

TEST_F(PrefsKeyboardTest, ThePaneKeysReachTheWindowWithNothingFocused) {
    NewWindow();
    ShowWindow();
    window->FontPop->SetFocus();
    ClickPane(window->iPodButton); // disabled without a notes source
    ASSERT_EQ(window->Focus(), nullptr);
    input::KeyPress(*window, kTab, input::Command);
    EXPECT_EQ(window->PrefsTab->Value(), PrefsWindow::kUpdatesPage);
    EXPECT_EQ(window->Focus(), window->EnableVersionCheckBox.get());
}

// Controls on one line when their heights overlap; lines from the top, each from the
// left.
std::vector<rb::RectControl*> InScreenOrder(std::vector<rb::RectControl*> controls) {
    std::sort(
        controls.begin(), controls.end(),
        [](const rb::RectControl* a, const rb::RectControl* b) { return a->Top() < b->Top(); });
    std::vector<rb::RectControl*> ordered;
    for (std::size_t start = 0; start < controls.size();) {
        std::size_t end = start + 1;
        rb::Int32 bottom = controls[start]->Top() + controls[start]->Height();
        while (end < controls.size() && controls[end]->Top() < bottom) {
            bottom = std::max(bottom, controls[end]->Top() + controls[end]->Height());
            ++end;
        }
        std::vector<rb::RectControl*> line(controls.begin() + start, controls.begin() + end);
        std::sort(line.begin(), line.end(), [](const rb::RectControl* a, const rb::RectControl* b) {
            return a->Left() < b->Left();
        });
        ordered.insert(ordered.end(), line.begin(), line.end());
        start = end;
    }
    return ordered;
}

// The iconized window's size by keys: Tab passes the Small/Big group in one stop, at the
// size that is on, and Down chooses Big, which is stored at once.
TEST_F(PrefsKeyboardTest, TheSizeGroupIsOneTabStopAndDownChoosesBig) {
    settings.IconizeBigWin = false;
    ShowOn(PrefsWindow::kGeneralPage);
    const auto focused = [&] { return window->Focus() ? window->Focus()->Name() : "none"; };
    window->AcceptTabCheckBox->SetFocus();
    input::KeyPress(*window, kTab);
    EXPECT_EQ(focused(), "SmallIconizedWinRadio");
    input::KeyPress(*window, kTab);
    EXPECT_EQ(focused(), "FontPop") << "out of the group, to the next control";
    window->SmallIconizedWinRadio->SetFocus();
    input::KeyPress(*window, kDown);
    EXPECT_EQ(focused(), "BigIconizedWinRadio");
    EXPECT_TRUE(window->BigIconizedWinRadio->Value());
    EXPECT_FALSE(window->SmallIconizedWinRadio->Value());
    EXPECT_TRUE(settings.IconizeBigWin);
}

TEST_F(PrefsKeyboardTest, TabFollowsTheScreenOnEveryPage) {
    ShowOn(PrefsWindow::kGeneralPage);
    for (rb::Int32 page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        window->PrefsTab->SetValue(page);
        // What a user acts on: the page's controls but its texts and the wheel.
        std::vector<rb::RectControl*> onPage;
        for (rb::Int32 i = 0; i < window->ControlCount(); ++i) {
            rb::RectControl* c = window->Control(i).get();
            // A group of radio buttons is one stop, at the one that is on.
            const auto* radio = dynamic_cast<rb::RadioButton*>(c);
            if (c->Parent() == window->PrefsTab.get() && c->PanelIndex() == page &&
                !dynamic_cast<rb::StaticText*>(c) && !dynamic_cast<rb::ProgressWheel*>(c) &&
                !(radio && !radio->Value()))
                onPage.push_back(c);
        }
        std::vector<rb::String> expected;
        for (const rb::RectControl* c : InScreenOrder(onPage))
            expected.push_back(c->Name());
        const auto focused = [&] { return window->Focus() ? window->Focus()->Name() : "none"; };
        InScreenOrder(onPage).front()->SetFocus();
        std::vector<rb::String> visited{focused()};
        for (std::size_t i = 0; i < onPage.size(); ++i) {
            input::KeyPress(*window, kTab);
            visited.push_back(focused());
        }
        EXPECT_EQ(visited.back(), visited.front()) << "round the page, and back";
        visited.pop_back();
        EXPECT_EQ(visited, expected);
        std::vector<rb::String> backwards;
        for (std::size_t i = 0; i < onPage.size(); ++i) {
            input::KeyPress(*window, kTab, input::Shift);
            backwards.insert(backwards.begin(), focused());
        }
        EXPECT_EQ(backwards, expected) << "Shift+Tab the other way";
    }
}

} // namespace
