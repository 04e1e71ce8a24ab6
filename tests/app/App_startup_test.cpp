// Start-up and quit of the whole application, headless: the application object with
// its menu bar, a launch (icon, update timer, never-placed positions, settings, main
// window) and quit writing the preferences file that the next launch restores; the
// six application-level commands bound by item name and dispatched through the menu
// chain.
#include <functional>

#include <gtest/gtest.h>

#include "app/App.h"
#include "app/ZerbinoAbout.h"
#include "editing/SplitField.h"
#include "main_window/ListContainer.h"
#include "main_window/MainWindow.h"
#include "menus/MainMenu.h"
#include "notes_store/FoldersManagement.h"
#include "notes_store/iPodTypes.h"
#include "preferences/PrefsWindow.h"
#include "rbframework/MenuBar.h"
#include "rbframework/Picture.h"
#include "rbframework/PrinterSetup.h"
#include "rbframework/ShowURL.h"
#include "rbframework/TestInput.h"
#include "rbframework/Timer.h"
#include "rbframework/Window.h"
#include "support/HookGuard.h"
#include "support/LaunchRun.h"
#include "support/RecordingDialogService.h"
#include "support/RunLoopPump.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "update_check/Cron.h"

namespace {

using testsupport::PathExists;

// Every launch reads and writes its settings under a temporary configuration folder.
class StartupTest : public testsupport::TempFolderTest {
protected:
    // Makes sure an event loop exists before any window is made, then points XDG_CONFIG_HOME into
    // this test's temporary folder, so each test reads and writes settings only there and a second
    // launch in the same test finds what the first one wrote.
    void SetUp() override {
        testsupport::EnsureEventLoop();
        // Windows list themselves in the Window menu of the application's bar.
        rb::SetApplicationMenuBar(MainMenu());
        environment_.Set("XDG_CONFIG_HOME", temp.PathOf("config"));
    }
    // Clears the bar that SetUp set, so no menu bar carries over from one test to the next.
    void TearDown() override { rb::SetApplicationMenuBar(nullptr); }

    // Follows from the XDG_CONFIG_HOME set in SetUp; the unreachable-settings test blocks this
    // path by putting a file where its "Zerbino" folder belongs.
    std::string PrefsPath() const { return temp.PathOf("config/Zerbino/Scriblet/Preferences"); }

    // Runs a whole launch through testsupport::RunLaunch, calls whileRunning while it runs, and
    // hands back its status, which the tests expect to be 0.
    static int RunLaunch(class App& app, const std::function<void()>& whileRunning) {
        return testsupport::RunLaunch(app, whileRunning);
    }

    // Counts open windows of type MainWindow, so a launch can be checked for having made exactly
    // one.
    static int MainWindowsOpen() {
        int count = 0;
        for (rb::Int32 i = 0; i < rb::WindowCount(); ++i)
            if (std::dynamic_pointer_cast<MainWindow>(rb::WindowAt(i)))
                ++count;
        return count;
    }

    // The tests read from it the messages that were shown and whether the last one hung as a
    // sheet.
    testsupport::RecordingDialogService dialogs;
    // Filled by opener_'s hook, one entry per URL opened, in call order; the tests compare the
    // whole list.
    std::vector<rb::String> urls;

private:
    testsupport::ScopedEnvironment environment_;
    // Declared after urls, so urls is built before the hook that writes into it is installed and
    // is destroyed only after the hook is gone.
    testsupport::HookGuard opener_{rb::InstallURLOpener,
                                   [this](const rb::String& url) { urls.push_back(url); }};
};

TEST_F(StartupTest, TheStartRoutinesMakeTheApplicationWithItsMenuBarAndCommands) {
    // The file-type pointers checked next exist only after this call, so it has to come first.
    InitFileTypes();
    ASSERT_NE(iPodTypes::pTextPlain, nullptr);
    ASSERT_NE(iPodTypes::pApplicationPrefs, nullptr);

    std::unique_ptr<class App> app = NewAppInstance();
    EXPECT_EQ(&App(), app.get());
    EXPECT_EQ(rb::ApplicationMenuBar(), MainMenu());
    // Before ApplicationAddMenuHandlers none of the six names is bound; afterwards they are found
    // whatever their case, as "appvisit" and "HELPMANUAL" show.
    for (const char* name : {"MENUFilePageSetup", "AppleAbout", "AppPreferences", "HelpManual",
                             "AppCheckUpdates", "AppVisit"})
        EXPECT_FALSE(app->MenuCommands().Has(name)) << "bound by the next routine";
    ApplicationAddMenuHandlers();
    for (const char* name : {"MENUFilePageSetup", "AppleAbout", "AppPreferences", "HelpManual",
                             "AppCheckUpdates", "AppVisit", "appvisit", "HELPMANUAL"})
        EXPECT_TRUE(app->MenuCommands().Has(name)) << name;
    // The Open event that sets AppInited and makes the main window runs only inside a launch.
    EXPECT_FALSE(app->AppInited) << "everything else happens in the Open event";
    EXPECT_EQ(app->mWin, nullptr);
}

TEST_F(StartupTest, ALaunchQuitCycleWritesThePreferencesAndTheNextLaunchRestoresThem) {
    {
        // The first launch sits in its own scope, so its application object is destroyed before
        // the second one is made.
        std::unique_ptr<class App> app = NewAppInstance();
        ApplicationAddMenuHandlers();
        const int code = RunLaunch(*app, [&] {
            EXPECT_TRUE(app->AppInited);
            EXPECT_EQ(MainWindowsOpen(), 1) << "the NewDocument after Open made nothing more";
            ASSERT_NE(app->Icon, nullptr);
            EXPECT_EQ(app->Icon->Width(), 64);
            EXPECT_EQ(app->Icon->Height(), 64);
            EXPECT_TRUE(app->Icon->HasMask());
            ASSERT_NE(app->lastUpdateCheck, nullptr);
            // No preferences file was found yet, so the last check keeps its zero value.
            EXPECT_EQ(app->lastUpdateCheck->TotalSeconds(), 0);
            ASSERT_NE(app->checkTimer, nullptr);
            // The timer repeats every 300000 ms, which is five minutes.
            EXPECT_EQ(app->checkTimer->Period(), 300000);
            EXPECT_EQ(app->checkTimer->Mode(), rb::Timer::ModeMultiple);
            EXPECT_TRUE(app->AutoCheckForUpdates());
            EXPECT_FALSE(app->PrefsFound);
            for (rb::Int32 position :
                 {app->MiniWinLeft, app->MiniWinTop, app->LinkWinLeft, app->LinkWinTop})
                EXPECT_EQ(position, App::kNeverPlaced);
            EXPECT_EQ(app->mWin->Title(), "Scriblet");

            // The user moves the window, changes a setting and closes the window.
            app->mWin->SetBounds(150, 160, 500, 400);
            app->mWin->NotesList->SetSplitter(190, 0);
            app->NoteFontSize = 17;
            app->SetAutoCheckForUpdates(false);
            // Closing the main window ends the run, and the settings changed above are written as
            // it quits.
            rb::testinput::ClickCloseBox(*app->mWin);
        });
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(app->mWin->Closed());
        EXPECT_FALSE(app->LinkWinOpen);
    }
    EXPECT_TRUE(dialogs.Messages().empty());
    ASSERT_TRUE(PathExists(PrefsPath()));

    // The second launch has to find the file the first one wrote (PrefsFound) and bring back each
    // value changed above.
    std::unique_ptr<class App> app = NewAppInstance();
    ApplicationAddMenuHandlers();
    struct Seen {
        rb::Int32 left = 0, top = 0, width = 0, height = 0;
    } seen;
    RunLaunch(*app, [&] {
        // The bounds are taken while the window is open; Quit then ends the run.
        seen = {app->mWin->Left(), app->mWin->Top(), app->mWin->Width(), app->mWin->Height()};
        app->Quit();
    });
    EXPECT_TRUE(app->PrefsFound);
    EXPECT_EQ(seen.left, 150);
    EXPECT_EQ(seen.top, 160);
    EXPECT_EQ(seen.width, 500);
    EXPECT_EQ(seen.height, 400);
    // The splitter set to 190 comes back as the width of the notes list.
    EXPECT_EQ(app->mWin->NotesList->Width(), 190);
    EXPECT_EQ(app->NoteFontSize, 17);
    EXPECT_EQ(app->mWin->NoteEditField->DefaultTextSize(), 17);
    EXPECT_FALSE(app->AutoCheckForUpdates());
    // With automatic checks switched off, the restored launch leaves its update timer stopped.
    EXPECT_EQ(app->checkTimer->Mode(), rb::Timer::ModeOff);
    EXPECT_EQ(app->MiniWinLeft, App::kNeverPlaced) << "a position never placed stays so";
    EXPECT_EQ(app->LinkWinTop, App::kNeverPlaced);
}

TEST_F(StartupTest, SettingsThatCannotBeReachedAreReportedAndTheRunGoesOnWithTheDefaults) {
    // A plain file at config/Zerbino stops the settings folder from being made, so both the read
    // at launch and the write at quit fail.
    temp.WriteFile("config/Zerbino", "a file where the brand folder belongs");
    std::unique_ptr<class App> app = NewAppInstance();
    const int code = RunLaunch(*app, [&] {
        EXPECT_FALSE(app->PrefsFound);
        EXPECT_EQ(app->NoteFont, "Lucida Grande");
        // The update timer follows the setting even though nothing was read.
        EXPECT_EQ(app->checkTimer->Mode(), rb::Timer::ModeMultiple);
        app->mWin->Close();
    });
    EXPECT_EQ(code, 0);
    // Two messages at launch (manage, then read) and two at quit (manage, then write), in that
    // order.
    EXPECT_EQ(dialogs.Messages(), (std::vector<rb::String>{"Preferences file can't be managed.",
                                                           "Can't read from preferences file.",
                                                           "Preferences file can't be managed.",
                                                           "Can't write to preferences file."}));
}

// An application that refuses to quit, so that closing its main window (which asks
// to quit) leaves the platform's loops alone for the tests after.
class StayingApp : public App {
protected:
    // Answering true refuses the quit, so closing the main window does not end the platform's
    // loops.
    bool Event_CancelClose() override { return true; }
};

TEST_F(StartupTest, FileErrorsHangAsSheetsFromTheMainWindow) {
    StayingApp app;
    // No window exists yet, so the error cannot hang as a sheet from one.
    FoldersManagement::FolderError("Notes", FoldersManagement::kErrorNotFound, 0);
    EXPECT_FALSE(dialogs.Last(testsupport::RecordingDialogService::Kind::MessageDialog).sheet)
        << "no window yet";

    app.mWin = rb::New<MainWindow>();
    app.mWin->Show();
    FoldersManagement::FolderError("Notes", FoldersManagement::kErrorNotFound, 0);
    EXPECT_TRUE(dialogs.Last(testsupport::RecordingDialogService::Kind::MessageDialog).sheet);
    app.mWin->Close();
}

// The application object with the update checker left out: no network in tests.
class CommandApp : public App {
public:
    int checks = 0;
    // Starts true, so a false after a menu command shows that the command set it.
    bool lastBackground = true;
    // Counts checks instead of going to the network; a menu command is expected to pass no
    // notifier.
    void CheckVersion(rb::Ref<VersionCheckEventNotifier> notifier, bool background) override {
        ++checks;
        EXPECT_EQ(notifier, nullptr);
        lastBackground = background;
    }
};

// A document window in front, with handlers of its own.
class FrontWindow : public rb::Window {
public:
    FrontWindow() {
        SetTitle("Front");
        SetBounds(200, 200, 300, 200);
    }
};

// Answers the page-setup dialog from the run loop while the command waits on it.
class PageSetupAnswer {
public:
    // While a menu command waits on the modal dialog, the timer polls every 10 ms. The first tick
    // that finds the dialog open switches the timer off, so the dialog is answered once: landscape
    // is chosen, then Confirm or Cancel is pressed.
    explicit PageSetupAnswer(bool confirm) {
        timer_.SetPeriod(10);
        timer_.Action = [confirm](rb::Timer& t) {
            if (!rb::PrinterSetupTest::DialogOpen())
                return;
            t.SetMode(rb::Timer::ModeOff);
            EXPECT_TRUE(rb::PrinterSetupTest::ChooseOrientation(true));
            EXPECT_TRUE(confirm ? rb::PrinterSetupTest::Confirm() : rb::PrinterSetupTest::Cancel());
        };
        timer_.SetMode(rb::Timer::ModeMultiple);
    }

private:
    rb::Timer timer_;
};

class CommandsTest : public StartupTest {
protected:
    // app is a fixture member, built before SetUp runs, so the handlers bound here belong to it.
    void SetUp() override {
        StartupTest::SetUp();
        rb::SetApplicationMenuBar(MainMenu());
        ApplicationAddMenuHandlers();
    }
    // Returns the handler's answer: false when the application handled the item, true when a
    // window handler answered true.
    static bool Choose(const char* name) { return rb::ChooseMenuItem(MainMenu()->FindItem(name)); }

    CommandApp app;
};

TEST_F(CommandsTest, VisitHelpAndCheckForUpdatesGoOnToTheFramework) {
    EXPECT_FALSE(Choose("AppVisit"));
    EXPECT_FALSE(Choose("HelpManual"));
    EXPECT_EQ(urls, (std::vector<rb::String>{App::kHomePageURL, App::kOnlineManualURL}));
    for (const rb::String& url : urls) { // under the reserved example domain
        const std::size_t from = url.find("://") + 3;
        const rb::String host = url.substr(from, url.find('/', from) - from);
        EXPECT_TRUE(host == "example.com" || host.ends_with(".example.com")) << url;
    }

    // Two menu checks count two, and a command from the menu is not a background check.
    EXPECT_FALSE(Choose("AppCheckUpdates"));
    EXPECT_FALSE(Choose("AppCheckUpdates"));
    EXPECT_EQ(app.checks, 2) << "two commands, two checks";
    EXPECT_FALSE(app.lastBackground);

    // The bindings answer by name, without regard to case.
    EXPECT_FALSE(app.MenuCommands().Invoke("APPVISIT"));
    EXPECT_EQ(urls.size(), 3u);
}

TEST_F(CommandsTest, AWindowHandlerAnsweringTrueStopsTheChainBeforeTheApplication) {
    auto front = rb::New<FrontWindow>();
    int windowCalls = 0;
    bool answer = true;
    front->MenuCommands().Add("appvisit", [&] {
        ++windowCalls;
        return answer;
    });
    front->Show();
    // Menu commands go to the active window first: wait until the desktop has made it so
    // (a window of an earlier test may still hold that place for a moment).
    ASSERT_TRUE(testsupport::PumpUntil([&] { return front->Visible() && front->IsActive(); }));

    EXPECT_TRUE(Choose("AppVisit"));
    EXPECT_EQ(windowCalls, 1);
    EXPECT_TRUE(urls.empty()) << "the application's handler did not run";

    // A window handler answering false passes the command on to the application's handler.
    answer = false;
    EXPECT_FALSE(Choose("AppVisit"));
    EXPECT_EQ(windowCalls, 2);
    EXPECT_EQ(urls, std::vector<rb::String>{App::kHomePageURL});
    front->Close();
}

TEST_F(CommandsTest, AboutOpensANewAboutBoxEachTimeAndPreferencesOneWindow) {
    auto aboutBoxes = [] {
        int count = 0;
        for (rb::Int32 i = 0; i < rb::WindowCount(); ++i)
            if (auto box = std::dynamic_pointer_cast<ZerbinoAbout>(rb::WindowAt(i));
                box && box->Visible())
                ++count;
        return count;
    };
    EXPECT_FALSE(Choose("AppleAbout"));
    EXPECT_FALSE(Choose("AppleAbout"));
    // Each About command makes a new box; the wait ends once two are visible.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return aboutBoxes() == 2; }));
    // Goes backwards so that indexes not yet visited are not shifted if a close takes a window out
    // of the list.
    for (rb::Int32 i = rb::WindowCount() - 1; i >= 0; --i)
        if (auto box = std::dynamic_pointer_cast<ZerbinoAbout>(rb::WindowAt(i)))
            box->Close();

    EXPECT_FALSE(Choose("AppPreferences"));
    const rb::Ref<PrefsWindow> prefs = app.mPrefsWin;
    ASSERT_NE(prefs, nullptr);
    EXPECT_TRUE(prefs->Visible());
    EXPECT_FALSE(Choose("AppPreferences"));
    // The second command reuses the open Preferences window, and closing it clears mPrefsWin.
    EXPECT_EQ(app.mPrefsWin, prefs) << "the open window only comes to the front";
    prefs->Close();
    EXPECT_EQ(app.mPrefsWin, nullptr);
}

TEST_F(CommandsTest, PageSetupKeepsTheLayoutOnlyWhenConfirmed) {
    // Cleared first, so any text found afterwards can only come from a confirmed dialog.
    app.pageSetupSettings = "";
    {
        PageSetupAnswer cancel(false);
        EXPECT_FALSE(Choose("MENUFilePageSetup"));
    }
    // A cancelled dialog leaves the stored layout as it was, even though landscape was chosen in
    // it.
    EXPECT_EQ(app.pageSetupSettings, "");
    {
        PageSetupAnswer confirm(true);
        EXPECT_FALSE(Choose("MENUFilePageSetup"));
    }
    EXPECT_NE(app.pageSetupSettings.find("orientation=landscape"), rb::String::npos)
        << app.pageSetupSettings;

    // The dialog starts from the stored layout: confirmed again unchanged, it stays.
    const rb::String stored = app.pageSetupSettings;
    {
        PageSetupAnswer confirm(true);
        // Calls SetupPage directly. The answer chooses landscape again, which matches the stored
        // layout, so confirming leaves the text unchanged.
        app.SetupPage();
    }
    EXPECT_EQ(app.pageSetupSettings, stored);
}

} // namespace
