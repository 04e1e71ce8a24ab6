// The Updates page: the automatic-check box, a check started with Check Version (the
// window disabled and the wheel turning until the outcome comes back through the
// window's notifier), the outcome's text, the controls given back as they were, and a
// late outcome after the close reaching no one.
#include <gtest/gtest.h>

#include "preferences/PrefsFixture.h"
#include "rbframework/TestInput.h"

namespace {

using prefstest::PrefsWindowTest;
namespace input = rb::testinput;

class UpdatesPageTest : public PrefsWindowTest {
protected:
    void ShowUpdatesPage() {
        // No notes source is opened here, so the player page's controls start disabled unless the
        // test opens one first.
        NewWindow(PrefsWindow::kUpdatesPage);
        ShowWindow();
    }
    // Every control's enabled state, by name, in the window's order.
    std::vector<std::pair<rb::String, bool>> EnabledStates() const {
        // A snapshot taken before a check and compared after it. The names make a mismatch show
        // which control differs.
        std::vector<std::pair<rb::String, bool>> states;
        for (rb::Int32 i = 0; i < window->ControlCount(); ++i)
            states.emplace_back(window->Control(i)->Name(), window->Control(i)->Enabled());
        return states;
    }
};

TEST_F(UpdatesPageTest, TheBoxSwitchesAutomaticChecks) {
    settings.SetAutoCheckForUpdates(true);
    ShowUpdatesPage();
    EXPECT_TRUE(window->EnableVersionCheckBox->Value());
    ClickOn(window->EnableVersionCheckBox);
    EXPECT_FALSE(settings.AutoCheckForUpdates());
    ClickOn(window->EnableVersionCheckBox);
    EXPECT_TRUE(settings.AutoCheckForUpdates());
}

TEST_F(UpdatesPageTest, TheStatusLineTellsWhenTheLastCheckRan) {
    NewWindow();
    EXPECT_EQ(window->CheckStatusInfo->Text(), "Status: never run.");
    window->Close();
    // A null lastUpdateCheck reads as "never run", the same as the fixture's starting settings.
    settings.lastUpdateCheck = nullptr; // as before any launch
    NewWindow();
    EXPECT_EQ(window->CheckStatusInfo->Text(), "Status: never run.");
    window->Close();
    // The expected text is built from the same Date with ShortTime and LongDate, so the check
    // holds in any locale or time zone.
    settings.lastUpdateCheck = rb::New<rb::Date>(rb::Date::FromTotalSeconds(3'700'000'000.0));
    NewWindow();
    const rb::Date& last = *settings.lastUpdateCheck;
    EXPECT_EQ(window->CheckStatusInfo->Text(), "Status: version checking was last run at " +
                                                   last.ShortTime() + " on " + last.LongDate() +
                                                   ".");
}

TEST_F(UpdatesPageTest, ACheckDisablesTheWindowUntilItsOutcomeShows) {
    // The source is opened so that the player controls are enabled before the check and must come
    // back enabled after it.
    OpenNotes("Notes");
    ShowUpdatesPage();
    const auto before = EnabledStates();
    ClickOn(window->CheckVersionButton);
    // updates is the fixture's check service. This check was given the window's PrefsCVEvent as
    // its notifier and is not a background check.
    ASSERT_EQ(updates.checks.size(), 1u);
    EXPECT_EQ(updates.checks[0].notifier, window->PrefsCVEvent);
    EXPECT_FALSE(updates.checks[0].background);
    EXPECT_TRUE(window->CheckRunning());
    EXPECT_TRUE(window->CheckVersionWheel->Visible());
    EXPECT_EQ(window->CheckStatusInfo->Text(), "Status: never run.") << "unchanged while it runs";
    // While the check runs, the wheel is the only enabled control.
    for (rb::Int32 i = 0; i < window->ControlCount(); ++i) {
        const rb::Ref<rb::RectControl> control = window->Control(i);
        EXPECT_EQ(control->Enabled(), control == window->CheckVersionWheel) << control->Name();
    }
    // Nothing can be changed meanwhile.
    ClickOn(window->EnableVersionCheckBox);
    // A click on the General button, and Ctrl+Tab below, must leave the page and the setting as
    // they were.
    input::Click(*window, window->GeneralButton->Left() + 20, 20);
    input::KeyPress(*window, "\t", input::Command);
    EXPECT_TRUE(settings.AutoCheckForUpdates());
    EXPECT_EQ(window->PrefsTab->Value(), PrefsWindow::kUpdatesPage);

    // The report reaches the window through its notifier and ends the check. An error code of 0
    // reads as no update available.
    updates.Report(VersionCheckEventNotifier::kError, 0);
    EXPECT_EQ(window->CheckStatusInfo->Text(), "Status: No new software update is available.");
    EXPECT_FALSE(window->CheckVersionWheel->Visible());
    EXPECT_FALSE(window->CheckRunning());
    // Every control gets back exactly the enabled state it had before the check.
    EXPECT_EQ(EnabledStates(), before);
}

// Check Version by keys: while the check runs no control of the window can take the
// keyboard; when it reports, Check Version has it again.
TEST_F(UpdatesPageTest, CheckVersionHasTheKeyboardAgainWhenTheCheckReports) {
    OpenNotes("Notes");
    ShowUpdatesPage();
    window->CheckVersionButton->SetFocus();
    // Space on the focused button starts the check, as a click would.
    input::KeyPress(*window, " ");
    ASSERT_TRUE(window->CheckRunning());
    // Events are pumped while the check runs, so any focus change it causes has settled before the
    // report.
    testsupport::PumpPasses();
    updates.Report(VersionCheckEventNotifier::kError, 0);
    // The focus may return only after events are pumped, hence PumpUntil. The message names where
    // the keyboard went instead.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return window->CheckVersionButton->HasFocus(); }))
        << "the keyboard is on "
        << (window->Focus() ? window->Focus()->Name() : rb::String("nothing"));
    EXPECT_TRUE(window->IsActive());
}

TEST_F(UpdatesPageTest, EachOutcomeCodeHasItsText) {
    ShowUpdatesPage();
    struct Case {
        const char* name;
        rb::Int32 code;
        const char* status;
    };
    // Codes without their own text fall back to "Unknown error (n)", as 61 shows. The outcome name
    // is matched regardless of case, so "error" reads like "Error".
    for (const Case& c : {
             Case{"Error", -1, "Status: You are not connected to the Internet."},
             Case{"Error", 0, "Status: No new software update is available."},
             Case{"Error", 1, "Status: An error occurred: remote version file error."},
             Case{"Error", 100, "Status: An error occurred: networking is not available."},
             Case{"Error", 101, "Status: An error occurred while opening connection."},
             Case{"Error", 103, "Status: An error occurred: server not found."},
             Case{"Error", 104, "Status: Connection dropped."},
             Case{"Error", 61, "Status: Unknown error (61)."},
             Case{"error", -1, "Status: You are not connected to the Internet."},
             Case{"UpdateAvailable", 0, "Status: a new version is available!"},
         }) {
        SCOPED_TRACE(c.status);
        // Each case starts its own check, so the button must be enabled again after each report.
        ClickOn(window->CheckVersionButton);
        updates.Report(c.name, c.code);
        EXPECT_EQ(window->CheckStatusInfo->Text(), c.status);
        EXPECT_TRUE(window->CheckVersionButton->Enabled());
    }
    // The next activation shows when the last check ran again.
    Reactivate();
    // The reactivation replaces the last outcome's text with the last-run line.
    EXPECT_EQ(window->CheckStatusInfo->Text(), "Status: never run.");
}

TEST_F(UpdatesPageTest, AnOfferedUpdateShowsTheAutomaticCheckSettingAsTheResultsWindowLeftIt) {
    settings.SetAutoCheckForUpdates(true);
    ShowUpdatesPage();
    ClickOn(window->CheckVersionButton);
    // The setting changes between the start and the report. On UpdateAvailable, the box is
    // reloaded from the settings.
    settings.SetAutoCheckForUpdates(false); // "Disable Checking" in the results window
    updates.Report(VersionCheckEventNotifier::kUpdateAvailable, 0);
    EXPECT_FALSE(window->EnableVersionCheckBox->Value());
    EXPECT_FALSE(settings.AutoCheckForUpdates());
    EXPECT_TRUE(window->EnableVersionCheckBox->Enabled());

    // An error leaves the box alone.
    ClickOn(window->CheckVersionButton);
    settings.SetAutoCheckForUpdates(true);
    // On an error the box is not reloaded, so it keeps false although the setting is now true.
    updates.Report(VersionCheckEventNotifier::kError, -1);
    EXPECT_FALSE(window->EnableVersionCheckBox->Value());
}

TEST_F(UpdatesPageTest, ControlsDisabledBeforeACheckStayDisabledAfterIt) {
    ShowUpdatesPage(); // no notes source: the player page is disabled
    ClickOn(window->CheckVersionButton);
    // The end of a check restores each control's own state from before it. Controls disabled then
    // stay disabled, and the rest are enabled again.
    updates.Report(VersionCheckEventNotifier::kError, 0);
    EXPECT_FALSE(window->ScribletModeCheckBox->Enabled());
    EXPECT_FALSE(window->ScribletNowPlayingCheckBox->Enabled());
    EXPECT_FALSE(window->NotesTitleField->Enabled());
    EXPECT_TRUE(window->EnableVersionCheckBox->Enabled());
    EXPECT_TRUE(window->GeneralButton->Enabled());
}

TEST_F(UpdatesPageTest, ASourceOpenedDuringACheckGetsItsControlsWhenTheCheckReports) {
    ShowUpdatesPage();
    ClickOn(window->CheckVersionButton);
    OpenNotes("Notes", "<TITLE>Trips</TITLE>\n");
    // The reactivation during the check loads the new source's title, but its controls stay
    // disabled until the report.
    Reactivate();
    EXPECT_EQ(window->NotesTitleField->Text(), "Trips");
    EXPECT_FALSE(window->NotesTitleField->Enabled()) << "not while the check runs";
    EXPECT_FALSE(window->CheckVersionButton->Enabled());
    updates.Report(VersionCheckEventNotifier::kError, 0);
    EXPECT_TRUE(window->NotesTitleField->Enabled());
    EXPECT_TRUE(window->ScribletModeCheckBox->Enabled());
    EXPECT_TRUE(window->ScribletNowPlayingCheckBox->Enabled());
}

TEST_F(UpdatesPageTest, AnOutcomeAfterTheCloseReachesNoOne) {
    ShowUpdatesPage();
    ClickOn(window->CheckVersionButton);
    // The notifier is kept so its handler can still be checked after the window has closed.
    const rb::Ref<VersionCheckEventNotifier> notifier = updates.checks.back().notifier;
    EXPECT_TRUE(notifier->HasHandler());
    window->Close();
    // Closing the window detaches its handler from the notifier, so a later report has nowhere to
    // go.
    EXPECT_FALSE(notifier->HasHandler());
    const rb::String status = window->CheckStatusInfo->Text();
    updates.Report(VersionCheckEventNotifier::kError, 0);
    EXPECT_EQ(window->CheckStatusInfo->Text(), status);
}

} // namespace
