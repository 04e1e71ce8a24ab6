// The application's side of the preferences window: the Preferences command makes one
// window and afterwards only brings it to the front, the window's close lets the next
// command make a new one on the stored page and place, and the quit closes it before
// the settings are written, so what was chosen in it comes back at the next launch.
#include <gtest/gtest.h>

#include "app/App.h"
#include "menus/MainMenu.h"
#include "preferences/PrefsWindow.h"
#include "rbframework/Fonts.h"
#include "rbframework/MenuBar.h"
#include "rbframework/TestInput.h"
#include "support/HostWindow.h"
#include "support/RecordingDialogService.h"
#include "support/RunLoopPump.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "update_check/Cron.h"

namespace {

namespace input = rb::testinput;

// The application object as start-up leaves it, without a main window. The windows
// still open close while it lives (they store their state in its settings).
class StartedApp : public App {
public:
    StartedApp() {
        ResetToDefaults(); // the settings without a file, the last check at 0 seconds
        checkTimer = rb::New<Cron>();
        checkTimer->SetPeriod(kCheckTimerPeriod);
    }
    ~StartedApp() override { testsupport::CloseOpenWindows(); }
};

class PrefsCommandTest : public testsupport::TempFolderTest {
protected:
    void SetUp() override {
        testsupport::EnsureEventLoop();
        rb::SetApplicationMenuBar(MainMenu());
        environment_.Set("XDG_CONFIG_HOME", temp.PathOf("config"));
    }
    void TearDown() override {
        testsupport::PumpPasses();
        rb::SetApplicationMenuBar(nullptr);
    }

    testsupport::RecordingDialogService dialogs;

private:
    testsupport::ScopedEnvironment environment_;
};

TEST_F(PrefsCommandTest, TheCommandMakesOneWindowAndThenOnlyBringsItToTheFront) {
    StartedApp app;
    app.PrefsWinPane = PrefsWindow::kUpdatesPage;
    EXPECT_FALSE(app.AppPreferences_Action());
    const rb::Ref<PrefsWindow> first = app.mPrefsWin;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->inited);
    EXPECT_TRUE(first->Visible());
    EXPECT_EQ(first->PrefsTab->Value(), PrefsWindow::kUpdatesPage);
    EXPECT_EQ(first->Title(), "Updates");

    // Changed by the user, then put behind another window.
    first->SizeField1->SetText("30");
    ASSERT_EQ(app.NoteFontSize, 30);
    app.NoteFontSize = 10;
    const rb::Ref<rb::Window> other = rb::New<rb::Window>();
    other->Show();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return other->IsActive(); }));

    EXPECT_FALSE(app.AppPreferences_Action());
    EXPECT_EQ(app.mPrefsWin, first);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return first->IsActive(); })) << "in front again";
    EXPECT_EQ(first->SizeField1->Text(), "30") << "nothing reloaded";
    EXPECT_EQ(app.NoteFontSize, 10);
    other->Close();
}

TEST_F(PrefsCommandTest, AfterTheCloseTheNextCommandOpensANewWindowAsTheOldOneWasLeft) {
    StartedApp app;
    app.AppPreferences_Action();
    const rb::Ref<PrefsWindow> first = app.mPrefsWin;
    ASSERT_TRUE(testsupport::PumpUntil([&] { return first->IsActive(); }));
    first->iPodButton->SetSelected(true);
    first->SetLeft(first->Left() + 40);
    const rb::Int32 left = first->Left(), top = first->Top();
    input::ClickCloseBox(*first);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return first->Closed(); }));
    EXPECT_EQ(app.mPrefsWin, nullptr);
    EXPECT_EQ(app.PrefsWinPane, PrefsWindow::kPlayerPage);
    EXPECT_EQ(app.PrefsWinLeft, left);
    EXPECT_EQ(app.PrefsWinTop, top);

    app.AppPreferences_Action();
    ASSERT_NE(app.mPrefsWin, nullptr);
    EXPECT_NE(app.mPrefsWin, first);
    EXPECT_EQ(app.mPrefsWin->Title(), "iPod");
    EXPECT_EQ(app.mPrefsWin->Left(), left);
    EXPECT_EQ(app.mPrefsWin->Top(), top);
}

// A run in which the user opens the preferences, changes every General setting, the
// automatic checks and the page, and quits with the window open.
class ChoosingApp : public StartedApp {
public:
    rb::String font;

protected:
    void Event_Open() override {
        LoadPrefs();
        AppPreferences_Action();
        const rb::Ref<PrefsWindow> w = mPrefsWin;
        w->FontPop->SetListIndex(w->FontPop->ListCount() - 1);
        font = w->FontPop->Text();
        w->SizeField1->SetListIndex(7); // 24
        w->AcceptTabCheckBox->SetValue(true);
        w->BigIconizedWinRadio->SetValue(true);
        w->EnableVersionCheckBox->SetValue(false);
        w->UpdatesButton->SetSelected(true);
        w->SetTop(w->Top() + 30);
        Quit();
    }
};

TEST_F(PrefsCommandTest, WhatIsChosenInTheWindowComesBackAtTheNextLaunch) {
    if (rb::FontCount() < 2)
        GTEST_SKIP() << "needs two installed font families";
    rb::Int32 left = 0, top = 0;
    rb::String font;
    {
        ChoosingApp app;
        EXPECT_EQ(app.Run(), 0);
        EXPECT_EQ(app.mPrefsWin, nullptr) << "closed by the quit";
        left = app.PrefsWinLeft;
        top = app.PrefsWinTop;
        font = app.font;
        EXPECT_EQ(app.checkTimer->Mode(), rb::Timer::ModeOff) << "unticking stops the weekly timer";
    }
    EXPECT_TRUE(dialogs.Messages().empty());
    EXPECT_FALSE(font.empty());

    StartedApp next;
    next.LoadPrefs();
    EXPECT_TRUE(next.PrefsFound);
    EXPECT_EQ(next.NoteFont, font);
    EXPECT_EQ(next.NoteFontSize, 24);
    EXPECT_TRUE(next.AcceptTabs);
    EXPECT_TRUE(next.IconizeBigWin);
    EXPECT_FALSE(next.AutoCheckForUpdates());
    EXPECT_EQ(next.PrefsWinPane, PrefsWindow::kUpdatesPage);
    EXPECT_EQ(next.PrefsWinLeft, left);
    EXPECT_EQ(next.PrefsWinTop, top);

    // And the window opens on them.
    next.AppPreferences_Action();
    const rb::Ref<PrefsWindow> w = next.mPrefsWin;
    EXPECT_EQ(w->FontPop->Text(), font);
    EXPECT_EQ(w->SizeField1->Text(), "24");
    EXPECT_TRUE(w->AcceptTabCheckBox->Value());
    EXPECT_TRUE(w->BigIconizedWinRadio->Value());
    EXPECT_FALSE(w->EnableVersionCheckBox->Value());
    EXPECT_EQ(w->Title(), "Updates");
    EXPECT_EQ(w->Top(), top);
}

} // namespace
