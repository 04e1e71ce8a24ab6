// The application object: its fields at creation, the accessor, the update-timer
// switch, the update-check notifier, and the plain main window it drives.
#include "app/App.h"

#include <gtest/gtest.h>

#include "menus/MainMenu.h"

#include "editing/SplitField.h"
#include "main_window/ListContainer.h"
#include "main_window/MainWindow.h"
#include "notes_store/FoldersManagement.h"
#include "notes_store/ScribletClass.h"
#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Fonts.h"
#include "rbframework/Text.h"
#include "rbframework/Volumes.h"
#include "support/TempFolder.h"
#include "update_check/Cron.h"
#include "update_check/VersionCheckEventNotifier.h"
#include "utilities/Declares.h"

namespace {

TEST(App, FieldsHoldTheirValuesAtCreation) {
    // App is written with the class keyword because the name also denotes the accessor function
    // App(), which hides the class name. Before any App exists, that accessor throws
    // rb::NilObjectException; afterwards it returns the object just built.
    EXPECT_THROW(App(), rb::NilObjectException);
    class App app;
    EXPECT_EQ(&App(), &app);

    // At creation every flag is false, every pointer is null and WinStack is empty. The one
    // exception is AutoCheckForUpdates, which starts true.
    EXPECT_FALSE(app.AppInited);
    EXPECT_EQ(app.Icon, nullptr);
    EXPECT_TRUE(app.AutoCheckForUpdates());
    EXPECT_EQ(app.checkTimer, nullptr);
    EXPECT_EQ(app.lastUpdateCheck, nullptr);
    EXPECT_FALSE(app.AppIconized);
    EXPECT_TRUE(app.WinStack.empty());
    EXPECT_FALSE(app.IconizeBigWin);
    EXPECT_FALSE(app.PrefsFound);
    EXPECT_FALSE(app.updateCheckinProgress);
    EXPECT_FALSE(app.LinkWinOpen);
    EXPECT_FALSE(app.AcceptTabs);
    EXPECT_FALSE(app.LastSourceWasFolder);
    EXPECT_EQ(app.mWin, nullptr);
    EXPECT_EQ(app.mLinkWin, nullptr);
    EXPECT_EQ(app.mPrefsWin, nullptr);
    // Note text starts as Lucida Grande at size 13, and the three string settings start empty.
    EXPECT_EQ(app.NoteFont, "Lucida Grande");
    EXPECT_EQ(app.NoteFontSize, 13);
    EXPECT_EQ(app.pageSetupSettings, "");
    EXPECT_EQ(app.PodFolder, "");
    EXPECT_EQ(app.iPodName, "");
    // The initializer list copies the fourteen Int32 window and splitter positions. A failure
    // reports the value but not which field it came from.
    for (rb::Int32 value :
         {app.winWidth, app.winLeft, app.winTop, app.winHeight, app.MiniWinLeft, app.MiniWinTop,
          app.SplitterValue, app.LinkWinLeft, app.LinkWinTop, app.LinkWinWidth, app.LinkWinHeight,
          app.PrefsWinLeft, app.PrefsWinTop, app.PrefsWinPane})
        EXPECT_EQ(value, 0);
}

// The setter always stores the flag, and it switches the timer mode only once a timer exists.
TEST(App, AutoCheckForUpdatesSwitchesTheUpdateTimer) {
    class App app;
    app.SetAutoCheckForUpdates(false); // no timer yet: only the value
    EXPECT_FALSE(app.AutoCheckForUpdates());

    // The constructor leaves checkTimer null, so the test builds a Cron by hand and gives it the
    // period the application uses.
    app.checkTimer = rb::New<Cron>();
    app.checkTimer->SetPeriod(App::kCheckTimerPeriod);
    app.SetAutoCheckForUpdates(true);
    // True gives a repeating timer (ModeMultiple) and false turns it off, however often the flag
    // is switched.
    EXPECT_EQ(app.checkTimer->Mode(), rb::Timer::ModeMultiple);
    app.SetAutoCheckForUpdates(false);
    EXPECT_FALSE(app.AutoCheckForUpdates());
    EXPECT_EQ(app.checkTimer->Mode(), rb::Timer::ModeOff);
    app.SetAutoCheckForUpdates(true);
    EXPECT_EQ(app.checkTimer->Mode(), rb::Timer::ModeMultiple);
    // Switching the flag leaves the period alone, and kCheckTimerPeriod is expected to be 300000.
    EXPECT_EQ(app.checkTimer->Period(), 300000);
}

// A window that owns a notifier and handles its event.
class CheckingWindow {
public:
    // The handler records the event name together with the sender's Error at the moment of firing.
    // For example, firing kError after Error is set to 104 records "Error:104".
    void EventFired(VersionCheckEventNotifier& sender, const rb::String& name) {
        seen.push_back(name + ":" + rb::Str(sender.Error));
    }
    std::vector<rb::String> seen;
};

TEST(VersionCheckEventNotifier, FiresToItsLiveHandlerOnly) {
    auto notifier = rb::New<VersionCheckEventNotifier>();
    // Error starts at 0, so an UpdateAvailable event fired before any error records ":0".
    EXPECT_EQ(notifier->Error, 0);
    notifier->FireEvent("Error"); // no handler: nothing happens
    EXPECT_FALSE(notifier->HasHandler());

    auto window = rb::New<CheckingWindow>();
    // The handler is attached as an owner object plus one of its member functions.
    notifier->AttachEventFired(window, &CheckingWindow::EventFired);
    EXPECT_TRUE(notifier->HasHandler());
    notifier->FireEvent(VersionCheckEventNotifier::kUpdateAvailable);
    notifier->Error = 104;
    notifier->FireEvent(VersionCheckEventNotifier::kError);
    // Events arrive in the order they were fired, each with the Error value current at that
    // firing.
    EXPECT_EQ(window->seen, (std::vector<rb::String>{"UpdateAvailable:0", "Error:104"}));
    EXPECT_EQ(notifier->Error, 104); // FireEvent leaves it alone

    // The owner closed and detached: a late result reaches no one.
    notifier->Detach();
    // After Detach, firing reaches no handler, so the record stays at two entries.
    notifier->FireEvent("Error");
    EXPECT_EQ(window->seen.size(), 2u);

    // The owner is gone without detaching: the notifier does not keep it alive.
    notifier->AttachEventFired(window, &CheckingWindow::EventFired);
    // The weak reference shows that reset really destroys the window. The notifier therefore held
    // no strong reference to it, and HasHandler turns false by itself.
    rb::WeakRef<CheckingWindow> weak = window;
    window.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(notifier->HasHandler());
    // Firing with a destroyed owner must simply do nothing.
    notifier->FireEvent("UpdateAvailable");
}

TEST(VersionCheckEventNotifier, AHandlerMayDetachItselfWhileItRuns) {
    auto notifier = rb::New<VersionCheckEventNotifier>();
    // The owner here is a plain int because the lambda needs no object. The owner must stay alive
    // for the handler to run, as the previous test shows.
    auto owner = rb::New<int>(0);
    int calls = 0;
    notifier->AttachEventFired(owner,
                               [&calls](VersionCheckEventNotifier& sender, const rb::String&) {
                                   ++calls;
                                   // The handler detaches while it is still running, so the second
                                   // FireEvent finds no handler and calls stays at 1.
                                   sender.Detach();
                               });
    notifier->FireEvent("Error");
    notifier->FireEvent("Error");
    EXPECT_EQ(calls, 1);
}

TEST(Declares, SystemFontComesFromTheFrameworkAndMissingFontsFallBack) {
    EXPECT_EQ(Declares::GetSystemFontName(), rb::SystemFontName());
    EXPECT_FALSE(Declares::GetSystemFontName().empty());
    EXPECT_GT(Declares::GetSystemFontSize(), 0);
    // Only the low 16 bits of the ID count: 0x10000 masks to 0, which names the system font.
    EXPECT_EQ(Declares::GetFontNameFromID(0x10000),
              Declares::GetSystemFontName()); // low 16 bits only
    // IDs past the end of the font list give an empty name.
    EXPECT_EQ(Declares::GetFontNameFromID(rb::FontCount() + 1), "");
    if (rb::FontCount() > 0) {
        // IDs above zero index the font list from one, so ID 1 is rb::Font(0).
        EXPECT_EQ(Declares::GetFontNameFromID(1), rb::Font(0));
    }

    // A font that is not installed is shown in the system font.
    EXPECT_FALSE(rb::FontInstalled("No Such Family Anywhere"));
    EXPECT_EQ(rb::InstalledFontFamily("No Such Family Anywhere"), rb::SystemFontName());
}

TEST(MainWindow, InitWinAppliesTheSettingsAndSavePrefsStoresTheWindowAndQuits) {
    class App app;
    rb::SetApplicationMenuBar(MainMenu()); // the window lists itself in its Window menu
    // No player mounted, whatever the machine has.
    testsupport::TempFolder temp;
    // The mount list names only the root ext4 volume on /dev/sda1, so no player volume is seen on
    // any host. The hook is cleared at the end so later tests see the real mounts.
    rb::testhooks::SetMountInfoPath(
        temp.WriteFile("mountinfo", "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"));
    app.NoteFont = "Lucida Grande";
    app.NoteFontSize = 15;
    app.AcceptTabs = true;
    app.winLeft = 11;
    app.winTop = 22;
    app.winWidth = 633;
    app.winHeight = 444;
    app.SplitterValue = 155;

    auto fresh = rb::New<MainWindow>(); // no settings found: the frame stays the window's own
    fresh->InitWin();
    // The expected font goes through InstalledFontFamily, so a machine without Lucida Grande
    // expects the system font instead.
    EXPECT_EQ(fresh->NoteEditField->DefaultTextFont(), rb::InstalledFontFamily("Lucida Grande"));
    EXPECT_EQ(fresh->NoteEditField->DefaultTextSize(), 15);
    EXPECT_TRUE(fresh->AcceptTabs);
    // PrefsFound is still false, so InitWin ignores the stored frame and keeps the window's
    // default width and list width.
    EXPECT_EQ(fresh->Width(), MainWindow::kDefaultWidth);
    EXPECT_EQ(fresh->NotesList->Width(), MainWindow::kListWidth);
    EXPECT_EQ(app.NoteFont, "Lucida Grande"); // the stored choice stays

    // With PrefsFound set, InitWin applies the stored position, size and splitter. Setting
    // app.mWin makes this window the main one that Close saves from.
    app.PrefsFound = true;
    auto window = rb::New<MainWindow>();
    app.mWin = window;
    window->InitWin();
    EXPECT_EQ(window->Left(), 11);
    EXPECT_EQ(window->Top(), 22);
    EXPECT_EQ(window->Width(), 633);
    EXPECT_EQ(window->Height(), 444);
    EXPECT_EQ(window->NotesList->Width(), 155);

    // Close writes the current width and splitter back into the App and starts quitting.
    window->SetWidth(700);
    window->NotesList->SetSplitter(180, 0);
    window->Close();
    EXPECT_EQ(app.winWidth, 700);
    EXPECT_EQ(app.SplitterValue, 180);
    EXPECT_TRUE(app.Quitting());
    // The value 1 marks the field: a second Close must not overwrite it with 700.
    app.winWidth = 1;
    window->Close(); // closing a closed window does nothing
    EXPECT_EQ(app.winWidth, 1);
    rb::testhooks::SetMountInfoPath("");
}

} // namespace

TEST(App, FolderChecksRefuseTheNotesFolderTheMainWindowHasOpen) {
    testsupport::TempFolder temp;
    const auto notes = rb::New<rb::FolderItem>(temp.MakeFolder("Notes"));
    const auto inside = rb::New<rb::FolderItem>(temp.MakeFolder("Notes/Inside"));
    class App app;
    // With no main window, the test expects this folder to be refused as kErrorVolumeSelected.
    EXPECT_EQ(FoldersManagement::TestPath(notes), FoldersManagement::kErrorVolumeSelected);

    rb::SetApplicationMenuBar(MainMenu()); // the window lists itself in its Window menu
    app.mWin = rb::New<MainWindow>();
    // While the main window's Scriblet uses the Notes folder, both that folder and a folder inside
    // it report kErrorInUse.
    app.mWin->Scriblet = rb::New<ScribletClass>(notes, nullptr);
    EXPECT_EQ(FoldersManagement::TestPath(notes), FoldersManagement::kErrorInUse);
    EXPECT_EQ(FoldersManagement::TestPath(inside), FoldersManagement::kErrorInUse);

    // Clearing Scriblet releases the folder, and the subfolder is again judged as before.
    app.mWin->Scriblet = nullptr;
    EXPECT_EQ(FoldersManagement::TestPath(inside), FoldersManagement::kErrorVolumeSelected);
    // A window made with New opens at the next run-loop pass: it must not outlive the test.
    app.mWin->Close();
}
