// The preferences window's frame: its controls and texts, the set-up on a stored page
// and place, the pane buttons, opening without writing anything, activation, and what
// closing stores.
#include <vector>

#include <gtest/gtest.h>

#include "preferences/PrefsFixture.h"
#include "rbframework/AccessibilityProbe.h"
#include "rbframework/Fonts.h"
#include "rbframework/MenuBar.h"
#include "rbframework/Screen.h"
#include "rbframework/TestInput.h"

namespace {

using prefstest::PrefsWindowTest;
namespace input = rb::testinput;

TEST_F(PrefsWindowTest, TheWindowIsBuiltFromItsLayout) {
    // Built directly rather than through NewWindow, so the window shows its layout before any
    // set-up, and inited stays false.
    window = rb::New<PrefsWindow>(host);
    EXPECT_EQ(window->Title(), "Scriblet Preferences");
    EXPECT_EQ(window->FrameType(), rb::Window::Frame::Document);
    EXPECT_FALSE(window->Resizable());
    EXPECT_EQ(window->Width(), 600);
    EXPECT_EQ(window->Height(), 322);
    EXPECT_EQ(window->MinWidth(), 64);
    EXPECT_EQ(window->MinHeight(), 64);
    EXPECT_TRUE(window->CloseBox());
    EXPECT_TRUE(window->MinimizeBox());
    EXPECT_FALSE(window->ZoomBox());
    EXPECT_FALSE(window->Visible());

    // A page of -1 marks a control that is not on a tab panel, so its PanelIndex is not checked.
    struct Place {
        rb::Ref<rb::RectControl> control;
        const char* name;
        rb::Int32 left, top, width, height, page;
    };
    // In the order the window lists its controls.
    const std::vector<Place> places = {
        {window->PrefsBkgd, "PrefsBkgd", 0, 0, 600, 51, -1},
        {window->GeneralButton, "GeneralButton", 4, 0, 65, 50, -1},
        {window->iPodButton, "iPodButton", 69, 0, 65, 50, -1},
        {window->UpdatesButton, "UpdatesButton", 134, 0, 75, 50, -1},
        {window->PrefsTab, "PrefsTab", 3, 58, 595, 261, -1},
        {window->DefaultFontCaption, "DefaultFontCaption", 83, 103, 99, 20, 0},
        {window->FontPop, "FontPop", 186, 103, 170, 19, 0},
        {window->DefaultFontSizeCaption, "DefaultFontSizeCaption", 361, 103, 51, 20, 0},
        {window->AcceptTabCheckBox, "AcceptTabCheckBox", 74, 157, 440, 25, 0},
        {window->AcceptTabTip1, "AcceptTabTip1", 102, 184, 396, 25, 0},
        {window->ScribletModeCheckBox, "ScribletModeCheckBox", 80, 96, 440, 25, 1},
        {window->EnableVersionCheckBox, "EnableVersionCheckBox", 100, 110, 256, 20, 2},
        {window->VersionCheckInfo, "VersionCheckInfo", 119, 136, 381, 69, 2},
        {window->CheckVersionButton, "CheckVersionButton", 100, 211, 150, 30, 2},
        {window->CheckStatusInfo, "CheckStatusInfo", 262, 211, 238, 39, 2},
        {window->CheckVersionWheel, "CheckVersionWheel", 234, 250, 16, 16, 2},
        {window->NotesTitleField, "NotesTitleField", 80, 219, 440, 22, 1},
        {window->NotesTitleLabel, "NotesTitleLabel", 80, 195, 273, 20, 1},
        {window->StaticText2, "StaticText2", 80, 245, 440, 36, 1},
        {window->ScribletNowPlayingCheckBox, "ScribletNowPlayingCheckBox", 80, 133, 440, 50, 1},
        {window->IconizedWIndowSizeCaption, "IconizedWIndowSizeCaption", 83, 225, 165, 50, 0},
        {window->SmallIconizedWinRadio, "SmallIconizedWinRadio", 260, 224, 72, 20, 0},
        {window->BigIconizedWinRadio, "BigIconizedWinRadio", 260, 251, 69, 20, 0},
        {window->SizeField1, "SizeField1", 434, 102, 80, 20, 0},
    };
    // The count is asserted first, so the loop below cannot index past the window's list.
    ASSERT_EQ(window->ControlCount(), static_cast<rb::Int32>(places.size()));
    for (std::size_t i = 0; i < places.size(); ++i) {
        const Place& p = places[i];
        SCOPED_TRACE(p.name);
        // The window's index order must match the list, not just its set of controls.
        EXPECT_EQ(window->Control(static_cast<rb::Int32>(i)), p.control);
        EXPECT_EQ(p.control->Name(), p.name);
        EXPECT_EQ(p.control->Left(), p.left);
        EXPECT_EQ(p.control->Top(), p.top);
        EXPECT_EQ(p.control->Width(), p.width);
        EXPECT_EQ(p.control->Height(), p.height);
        if (p.page >= 0) {
            EXPECT_EQ(p.control->PanelIndex(), p.page);
        }
    }
    for (const auto& button : {window->GeneralButton, window->iPodButton, window->UpdatesButton})
        EXPECT_EQ(button->Parent(), window->PrefsBkgd.get());
    // FontPop lies on PrefsTab, which is how the keyboard tests find each page's controls.
    EXPECT_EQ(window->FontPop->Parent(), window->PrefsTab.get());
    EXPECT_EQ(window->PrefsTab->PanelCount(), 3);
    EXPECT_EQ(window->PrefsTab->Value(), 0);

    EXPECT_EQ(window->DefaultFontCaption->Text(), "Font:");
    EXPECT_EQ(window->DefaultFontSizeCaption->Text(), "size:");
    EXPECT_EQ(window->DefaultFontSizeCaption->TextAlign(), rb::StaticText::Alignment::Right);
    EXPECT_EQ(window->AcceptTabCheckBox->Caption(), "Accept Tab character");
    EXPECT_EQ(window->AcceptTabCheckBox->HelpTag(),
              "Allow entering the Tab character in the notes");
    EXPECT_EQ(window->AcceptTabTip1->Text(),
              "Pressing the Ctrl (or Alt) key will temporarily revert this option.");
    EXPECT_EQ(window->AcceptTabTip1->TextFont(), "SmallSystem");
    EXPECT_EQ(window->IconizedWIndowSizeCaption->Text(), "Iconized window size:");
    EXPECT_EQ(window->SmallIconizedWinRadio->Caption(), "Small");
    EXPECT_TRUE(window->SmallIconizedWinRadio->Value());
    EXPECT_EQ(window->BigIconizedWinRadio->Caption(), "Big");
    EXPECT_FALSE(window->BigIconizedWinRadio->Value());
    // Eleven sizes, from "9" at index 0 to "72" at index 10.
    EXPECT_EQ(window->SizeField1->ListCount(), 11);
    EXPECT_EQ(window->SizeField1->List(0), "9");
    EXPECT_EQ(window->SizeField1->List(10), "72");
    EXPECT_EQ(window->ScribletModeCheckBox->Caption(), "Set the iPod to show only notes");
    EXPECT_EQ(window->ScribletModeCheckBox->HelpTag(), "");
    EXPECT_EQ(window->ScribletNowPlayingCheckBox->Caption(),
              "Never show the \u201CNow Playing\u201D screen when playing a music link");
    EXPECT_EQ(window->NotesTitleLabel->Text(), "Title of the notes screen:");
    EXPECT_EQ(window->StaticText2->Text(),
              "Set a custom title for the notes screen; if you leave it empty then "
              "the default title will be shown.");
    // The field is single-line and takes no Tab, so Tab moves the focus out of it; Enter stays
    // enabled, so it reaches the window.
    EXPECT_FALSE(window->NotesTitleField->MultiLine());
    EXPECT_TRUE(window->NotesTitleField->Border());
    EXPECT_FALSE(window->NotesTitleField->AcceptTabs());
    EXPECT_FALSE(window->NotesTitleField->DisableEnter);
    EXPECT_EQ(window->EnableVersionCheckBox->Caption(), "Allow Version Checking");
    EXPECT_EQ(window->VersionCheckInfo->Text(), "This application can periodically check for new "
                                                "versions to let you take advantage of new and "
                                                "updated features. Checking requires an internet "
                                                "connection. No personal information about you "
                                                "is sent.");
    EXPECT_EQ(window->CheckVersionButton->Caption(), "Check Version");
    // Only the bare prefix before set-up. NewWindow fills in the rest.
    EXPECT_EQ(window->CheckStatusInfo->Text(), "Status: ");
    EXPECT_FALSE(window->CheckVersionWheel->Visible());
    EXPECT_FALSE(window->inited);
}

// Screen readers know the title field by the label above it, whatever it shows; the
// pop-ups are named by their values and read with the labels beside them.
TEST_F(PrefsWindowTest, TheFieldIsNamedByItsLabelAndThePopUpsReadWithTheirs) {
    NewWindow();
    ShowWindow();
    // The name comes from the label above the field, whatever text the field holds.
    EXPECT_EQ(rb::testhooks::AccessibleName(*window->NotesTitleField),
              "Title of the notes screen:");
    const struct {
        rb::RectControl& control;
        rb::String value;
        const char* label;
    } cases[] = {
        {*window->FontPop, window->FontPop->Text(), "Font:"},
        {*window->SizeField1, window->SizeField1->Text(), "size:"},
    };
    for (const auto& c : cases) {
        // Each pop-up's name and value are both its shown text, and labelledBy lists only the
        // caption beside it.
        const rb::testhooks::ReadNode node = rb::testhooks::Read(c.control);
        EXPECT_EQ(node.name, c.value) << c.control.Name();
        EXPECT_EQ(node.value, c.value) << c.control.Name();
        EXPECT_EQ(node.labelledBy, std::vector<rb::String>{c.label}) << c.control.Name();
    }
}

TEST_F(PrefsWindowTest, ThePaneButtonsGetTheirPicturesCaptionsAndPagesWhenTheyOpen) {
    NewWindow();
    struct Pane {
        rb::Ref<PrefButton> button;
        rb::Int32 index;
        const char* caption;
    };
    for (const Pane& p :
         {Pane{window->GeneralButton, 1, "General"}, Pane{window->iPodButton, 2, "iPod"},
          Pane{window->UpdatesButton, 3, "Updates"}}) {
        SCOPED_TRACE(p.caption);
        // prfIndex counts from 1 while the pages count from 0, so General's 1 goes with page 0.
        EXPECT_EQ(p.button->prfIndex, p.index);
        EXPECT_EQ(p.button->caption, p.caption);
        // Each button has both a picture and a mask once the window is set up.
        EXPECT_NE(p.button->Icon, nullptr);
        EXPECT_NE(p.button->IconMask, nullptr);
    }
    EXPECT_TRUE(dialogs.Records().empty()) << "nothing is missing";
}

TEST_F(PrefsWindowTest, InitWithPaneShowsTheStoredPageUnderItsButtonsCaption) {
    // Panes 3 and -1 are out of range. They show page 0 under the window's own title, with no
    // button selected.
    for (const auto& [pane, page, title] :
         {std::tuple{0, 0, "General"}, std::tuple{1, 1, "iPod"}, std::tuple{2, 2, "Updates"},
          std::tuple{3, 0, "Scriblet Preferences"}, std::tuple{-1, 0, "Scriblet Preferences"}}) {
        SCOPED_TRACE(pane);
        NewWindow(pane);
        EXPECT_TRUE(window->inited);
        EXPECT_EQ(window->PrefsTab->Value(), page);
        EXPECT_EQ(window->Title(), title);
        const std::vector<bool> selected = {window->GeneralButton->selected(),
                                            window->iPodButton->selected(),
                                            window->UpdatesButton->selected()};
        std::vector<bool> expected(3, false);
        // Only an in-range pane selects a button.
        if (pane >= 0 && pane <= 2)
            expected[static_cast<std::size_t>(pane)] = true;
        EXPECT_EQ(selected, expected);
        window->Close();
        // For an out-of-range pane, the page stored back is 0.
        EXPECT_EQ(settings.PrefsWinPane, page) << "closing stores the page shown";
    }
}

TEST_F(PrefsWindowTest, TheWindowMovesToTheStoredPlaceKeptOnTheScreen) {
    const rb::Ref<rb::Screen> screen = rb::ScreenAt(0);
    ASSERT_NE(screen, nullptr);
    // Never placed: at the left edge, just below the top of the available area.
    NewWindow();
    EXPECT_EQ(window->Left(), 0);
    EXPECT_EQ(window->Top(), screen->AvailableTop() + 21);
    EXPECT_EQ(window->Width(), 600);
    EXPECT_EQ(window->Height(), 322);
    window->Close();

    // A stored place that lies on the screen is used as it is.
    settings.PrefsWinLeft = screen->Left() + 30;
    settings.PrefsWinTop = screen->AvailableTop() + 60;
    NewWindow();
    EXPECT_EQ(window->Left(), screen->Left() + 30);
    EXPECT_EQ(window->Top(), screen->AvailableTop() + 60);
    window->Close();

    settings.PrefsWinLeft = -5000;
    settings.PrefsWinTop = -5000;
    NewWindow();
    // The window is 600 wide, so keeping 20 pixels on the screens puts its left at 20 - 600 =
    // -580. The top returns to the never-placed AvailableTop() + 21.
    EXPECT_EQ(window->Left(), 20 - 600) << "20 pixels stay on the screens";
    EXPECT_EQ(window->Top(), screen->AvailableTop() + 21);
}

TEST_F(PrefsWindowTest, PressingAPaneButtonShowsItsPageAndSelectsOnlyIt) {
    NewWindow();
    ShowWindow();
    const auto clickOn = [&](const rb::Ref<PrefButton>& button) {
        // The click lands at the middle of the button, 20 pixels down, inside the 50-pixel-high
        // button.
        input::Click(*window, button->Left() + button->Width() / 2, 20);
    };
    struct Step {
        rb::Ref<PrefButton> press;
        rb::Int32 page;
        const char* title;
    };
    for (const Step& step :
         {Step{window->UpdatesButton, 2, "Updates"}, Step{window->iPodButton, 1, "iPod"},
          Step{window->GeneralButton, 0, "General"}}) {
        SCOPED_TRACE(step.title);
        clickOn(step.press);
        EXPECT_EQ(window->PrefsTab->Value(), step.page);
        EXPECT_EQ(window->Title(), step.title);
        for (const auto& button :
             {window->GeneralButton, window->iPodButton, window->UpdatesButton})
            EXPECT_EQ(button->selected(), button == step.press) << button->Name();
    }
    // The selected button pressed again raises its Action again.
    window->SetTitle("elsewhere");
    // The title was changed just before, so seeing "General" again shows the Action ran on a
    // button that was already selected.
    clickOn(window->GeneralButton);
    EXPECT_EQ(window->Title(), "General");
    EXPECT_TRUE(window->GeneralButton->selected());
}

TEST_F(PrefsWindowTest, OpeningTheWindowWritesNothing) {
    // The same expression is used on both sides, so the comparison below holds whatever fonts are
    // installed.
    settings.NoteFont = rb::FontCount() > 0 ? rb::Font(rb::FontCount() - 1) : "Sans";
    settings.NoteFontSize = 16;
    settings.AcceptTabs = true;
    settings.IconizeBigWin = true;
    settings.SetAutoCheckForUpdates(false);
    // NowPlaying comes before NotesOnly here, unlike the order a write produces, so any rewrite of
    // the file would show as a change.
    const std::string contents =
        "<meta name=\"NowPlaying\" content=\"false\">\n"
        "<meta name=\"NotesOnly\" content=\"TRUE\">\n<TITLE>Trips</TITLE>\n";
    OpenNotes("Notes", contents);

    NewWindow(PrefsWindow::kPlayerPage);
    ShowWindow();
    // The reactivation reloads every control, and it too must store nothing.
    Reactivate();
    // host->applied counts the changes applied to the editor, so 0 means none was made.
    EXPECT_EQ(host->applied, 0) << "the editor is not touched";
    EXPECT_EQ(settings.NoteFont, rb::FontCount() > 0 ? rb::Font(rb::FontCount() - 1) : "Sans");
    EXPECT_EQ(settings.NoteFontSize, 16);
    EXPECT_TRUE(settings.AcceptTabs);
    EXPECT_TRUE(settings.IconizeBigWin);
    EXPECT_FALSE(settings.AutoCheckForUpdates());
    EXPECT_EQ(SettingsFile("Notes"), contents);
    EXPECT_TRUE(host->headers.empty());

    // ... while every control shows what is stored.
    EXPECT_EQ(window->SizeField1->Text(), "16");
    // The size text of "16" from the stored NoteFontSize, and these values, show that the controls
    // were loaded, not left at their layout defaults.
    EXPECT_TRUE(window->AcceptTabCheckBox->Value());
    EXPECT_TRUE(window->BigIconizedWinRadio->Value());
    EXPECT_FALSE(window->SmallIconizedWinRadio->Value());
    EXPECT_FALSE(window->EnableVersionCheckBox->Value());
    EXPECT_TRUE(window->ScribletModeCheckBox->Value());
    EXPECT_TRUE(window->ScribletNowPlayingCheckBox->Value());
    EXPECT_EQ(window->NotesTitleField->Text(), "Trips");
    EXPECT_FALSE(window->NotesTitleField->Edited);
}

TEST_F(PrefsWindowTest, ClosingStoresThePageAndThePlaceAndLeavesTheWindowMenu) {
    NewWindow(PrefsWindow::kUpdatesPage);
    ShowWindow();
    // The window is in the Window menu while it is shown.
    ASSERT_TRUE(MenuWindow::WindowMenu()->IsRegistered(*window));
    window->SetLeft(window->Left() + 25);
    window->SetTop(window->Top() + 15);
    const rb::Int32 left = window->Left(), top = window->Top();
    int closed = 0;
    // Counted so the test can prove the close raises WindowClosed exactly once.
    window->WindowClosed = [&] { ++closed; };
    input::ClickCloseBox(*window);
    // The close-box click is handled through events, so the loop pumps until the window reports
    // itself closed.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return window->Closed(); }));
    EXPECT_EQ(closed, 1);
    // Pane 2 is the Updates page the window was on; the moved place is stored as well.
    EXPECT_EQ(settings.PrefsWinPane, 2);
    EXPECT_EQ(settings.PrefsWinLeft, left);
    EXPECT_EQ(settings.PrefsWinTop, top);
    EXPECT_FALSE(MenuWindow::WindowMenu()->IsRegistered(*window));

    // The next window opens where and as this one closed.
    NewWindow(settings.PrefsWinPane);
    // The stored pane and place reopen the window on the Updates page at the same spot.
    EXPECT_EQ(window->Title(), "Updates");
    EXPECT_EQ(window->PrefsTab->Value(), 2);
    EXPECT_EQ(window->Left(), left);
    EXPECT_EQ(window->Top(), top);
}

TEST_F(PrefsWindowTest, FileCloseClosesTheWindowAsItsCloseBoxDoes) {
    NewWindow(PrefsWindow::kPlayerPage);
    ShowWindow();
    int closed = 0;
    window->WindowClosed = [&] { ++closed; };
    // Unlike the close box, the menu command closes the window before the call returns, with no
    // pumping.
    rb::ChooseMenuItem(fileClose);
    EXPECT_TRUE(window->Closed());
    EXPECT_EQ(closed, 1);
    // Pane 1 is the player page the window was showing.
    EXPECT_EQ(settings.PrefsWinPane, 1);
}

TEST_F(PrefsWindowTest, EachActivationRewritesTheStatusLine) {
    NewWindow(PrefsWindow::kUpdatesPage);
    // The status line is filled in by the set-up, before the window is first shown.
    EXPECT_EQ(window->CheckStatusInfo->Text(), "Status: never run.");
    ShowWindow();
    window->CheckStatusInfo->SetText("Status: something else");
    // The Date is changed in place, so the reactivation must read the time again rather than reuse
    // the text.
    settings.lastUpdateCheck->SetTotalSeconds(3'800'000'000.0);
    Reactivate();
    const rb::Date& last = *settings.lastUpdateCheck;
    EXPECT_EQ(window->CheckStatusInfo->Text(), "Status: version checking was last run at " +
                                                   last.ShortTime() + " on " + last.LongDate() +
                                                   ".");
}

} // namespace
