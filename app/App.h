#pragma once
// The application object: the one instance of the program's subclass of the
// framework's Application, holding the main window for the whole run, the link
// editor and the preferences window while they are open, the update-check timer and
// state, and every user setting (read at launch and written at quit: AppPrefs.cpp).
// Its events and commands are in AppEvents.cpp and AppEventsMenus.cpp.
//
// The accessor App() gives the registered instance from anywhere:
//     App().NoteFont = "Geneva";
// It shares its name with the class and hides it at namespace scope, as stat() hides
// struct stat: where the type is needed outside the class, write `class App`.
#include <memory>
#include <vector>

#include "rbframework/Application.h"
#include "rbframework/Date.h"
#include "rbframework/Types.h"
#include "settings/AppSettings.h"
#include "update_check/UpdateCheckHost.h"

namespace rb {
class FolderItem;
class Picture;
class Window;
} // namespace rb

class Cron;
class LinkWindow;
class MainWindow;
class PrefsWindow;
class VersionCheckEventNotifier;

class App : public rb::Application, public AppSettings, public UpdateCheckHost {
public:
    // The settings' file: PreferencesFolder/kBrandFolder/kProductFolder/kPrefsFileName,
    // section kPrefsSection.
    static constexpr const char* kBrandFolder = "Zerbino";
    static constexpr const char* kProductFolder = "Scriblet";
    static constexpr const char* kPrefsFileName = "Preferences";
    static constexpr const char* kPrefsSection = "100";
    // Period of the update-check timer.
    static constexpr rb::Int32 kCheckTimerPeriod = 300000;
    // The maker's pages that GoHome opens.
    static constexpr const char* kHomePageURL = "https://www.example.com/";
    static constexpr const char* kOnlineManualURL = "https://www.example.com/scriblet/manual/";

    // Registers the instance with the framework (there is exactly one).
    App();
    ~App() override;

    // The user's settings are the fields of AppSettings; the rest of the state:
    bool AppInited = false;
    rb::Ref<rb::Picture> Icon;
    rb::Ref<Cron> checkTimer;
    bool AppIconized = false;
    std::vector<rb::Ref<rb::Window>> WinStack; // hidden by the iconized view, back-most first
    rb::Ref<LinkWindow> mLinkWin;
    rb::Ref<MainWindow> mWin;
    rb::Ref<PrefsWindow> mPrefsWin;

    // Stores the value and switches the update timer: mode 2 (repeating) for true, 0
    // (off) for false. Before the timer exists only the value is stored.
    void SetAutoCheckForUpdates(bool on) override;

    // The application-level menu commands, bound by item name (each answers false, so
    // the command goes on to the framework): Page Setup, About, Preferences, Online
    // Manual, Check for Updates, Visit.
    virtual bool MENUFilePageSetup_Action();
    virtual bool AppleAbout_Action();
    virtual bool AppPreferences_Action();
    virtual bool HelpManual_Action();
    virtual bool AppCheckUpdates_Action();
    virtual bool AppVisit_Action();

    // Starts an update check and returns at once; its outcome comes later, through
    // `notifier` when one is given (background: no dialog for an error). Two calls
    // start two checks.
    void CheckVersion(rb::Ref<VersionCheckEventNotifier> notifier, bool background) override;
    rb::Ref<rb::Picture> ApplicationIcon() const override { return Icon; }
    // Hides every shown window behind the iconized view, or brings them back
    // (AppIconized tells which way it goes).
    virtual void ToggleIconizedView();
    // The page-setup dialog over pageSetupSettings; a confirmed dialog stores the new
    // setup string there, a cancelled one leaves it.
    virtual void SetupPage();
    // Opens the online manual (true) or the maker's home page in the web browser.
    virtual void GoHome(bool manual);

    // Once, at launch (the Open event, or a NewDocument event before it): the icon, the
    // update timer, the settings, then the main
    // window initialised and shown.
    void InitApp();

    // The settings (AppPrefs.cpp). LoadPrefs runs once at launch, SavePrefs once at
    // quit; neither raises: failures are reported through the dialog service and the
    // settings keep their values.
    virtual void LoadPrefs();
    // The preferences file (which need not exist yet), making the brand and product
    // folders on the way; nullptr, after telling the user, when the place cannot be
    // reached.
    virtual rb::Ref<rb::FolderItem> GetPrefsFile();
    virtual void ReadAppPrefs(const rb::Ref<rb::FolderItem>& file);
    // Raises what the store raises.
    virtual void SaveAppPrefs(const rb::Ref<rb::FolderItem>& file);
    void SavePrefs();

protected:
    // Makes the main window (hidden) and runs InitApp, once.
    void Event_Open() override;
    // InitApp when the Open event has not run it.
    void Event_NewDocument() override;
    // Closes the main and preferences windows, then writes the settings.
    void Event_Close() override;
    // Records whether the link editor is open (LinkWinOpen); never cancels.
    bool Event_CancelClose() override;
    // A signal's quit waits for a box's answer: the note is written now, in case the
    // system ends the program before the answer comes.
    void Event_QuitRequestWaits() override;
    // The re-open request ("aevt"/"rapp", delivered byte-reversed) leaves the iconized
    // view; anything else is the framework's.
    bool Event_HandleAppleEvent(const rb::String& eventClass, const rb::String& eventID) override;
};

// The registered application object. Raises NilObjectException when none is
// registered (or it is not an App).
App& App();

// The start routines, in the order Main runs them.
//
// Registers the program's file types (notes, links, preferences).
void InitFileTypes();
// Makes the application object, which registers itself with the framework, and
// installs MainMenu() as the application's menu bar. The caller owns the object for
// the run.
std::unique_ptr<class App> NewAppInstance();
// Binds App's six commands under their item names on the registered App.
void ApplicationAddMenuHandlers();
// The whole run: file types, application object, commands, run loop. Returns the
// exit code.
int Main();
