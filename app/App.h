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

class App : public rb::Application {
public:
    // The settings' file: PreferencesFolder/kBrandFolder/kProductFolder/kPrefsFileName,
    // section kPrefsSection.
    static constexpr const char* kBrandFolder = "Zerbino";
    static constexpr const char* kProductFolder = "Scriblet";
    static constexpr const char* kPrefsFileName = "Preferences";
    static constexpr const char* kPrefsSection = "100";
    // Period of the update-check timer.
    static constexpr rb::Int32 kCheckTimerPeriod = 300000;
    // A saved window position that was never set.
    static constexpr rb::Int32 kNeverPlaced = -200;
    // The maker's pages that GoHome opens.
    static constexpr const char* kHomePageURL = "https://www.example.com/";
    static constexpr const char* kOnlineManualURL = "https://www.example.com/scriblet/manual/";

    // Registers the instance with the framework (there is exactly one).
    App();
    ~App() override;

    // Fields in their declared order. "Setting" marks the user's settings.
    bool AppInited = false;
    rb::Ref<rb::Picture> Icon;
    bool mAutoCheckForUpdates = true; // setting, behind AutoCheckForUpdates
    rb::Ref<Cron> checkTimer;
    rb::Ref<rb::Date> lastUpdateCheck; // setting; nil until start-up sets it
    rb::Int32 winWidth = 0;            // setting
    bool AppIconized = false;
    std::vector<rb::Ref<rb::Window>> WinStack; // hidden by the iconized view, back-most first
    bool IconizeBigWin = false;                // setting
    rb::Int32 MiniWinLeft = 0;                 // setting; kNeverPlaced once started
    rb::Int32 MiniWinTop = 0;                  // setting; kNeverPlaced once started
    bool PrefsFound = false; // the preferences file held the settings
    rb::Int32 winLeft = 0;   // setting
    rb::Int32 winTop = 0;    // setting
    rb::Int32 winHeight = 0; // setting
    rb::Int32 SplitterValue = 0;   // setting: width of the main window's notes list
    rb::String pageSetupSettings;  // setting
    bool updateCheckinProgress = false;
    rb::String PodFolder;          // setting: saved location (GetSaveInfo) of the notes folder
    rb::Int32 LinkWinLeft = 0;     // setting; kNeverPlaced once started
    rb::Int32 LinkWinTop = 0;      // setting; kNeverPlaced once started
    rb::Int32 LinkWinWidth = 0;    // setting
    rb::Int32 LinkWinHeight = 0;   // setting
    bool LinkWinOpen = false;      // setting
    rb::Ref<LinkWindow> mLinkWin;
    rb::String NoteFont = "Lucida Grande"; // setting; shown in an installed face when missing
    rb::Int32 NoteFontSize = 13;           // setting, points
    bool AcceptTabs = false;               // setting
    rb::Ref<MainWindow> mWin;
    rb::Ref<PrefsWindow> mPrefsWin;
    rb::Int32 PrefsWinLeft = 0; // setting
    rb::Int32 PrefsWinTop = 0;  // setting
    rb::Int32 PrefsWinPane = 0; // setting, counted from 0
    rb::String iPodName;        // setting
    bool LastSourceWasFolder = false; // setting

    // Writing stores the value and switches the update timer: mode 2 (repeating)
    // for true, 0 (off) for false. Before the timer exists only the value is stored.
    bool AutoCheckForUpdates() const { return mAutoCheckForUpdates; }
    void SetAutoCheckForUpdates(bool on);

    // The application-level menu commands, bound by item name (each answers false, so
    // the command goes on to the framework): Page Setup, About, Preferences, Online
    // Manual, Check for Updates, Visit.
    virtual bool _MENUFilePageSetup_Action();
    virtual bool _AppleAbout_Action();
    virtual bool _AppPreferences_Action();
    virtual bool _HelpManual_Action();
    virtual bool _AppCheckUpdates_Action();
    virtual bool _AppVisit_Action();

    // Starts an update check and returns at once; its outcome comes later, through
    // `notifier` when one is given (background: no dialog for an error). Two calls
    // start two checks.
    virtual void CheckVersion(rb::Ref<VersionCheckEventNotifier> notifier, bool background);
    // Hides every shown window behind the iconized view, or brings them back
    // (AppIconized tells which way it goes).
    virtual void ToggleIconizedView();
    // The page-setup dialog over pageSetupSettings; a confirmed dialog stores the new
    // setup string there, a cancelled one leaves it.
    virtual void SetupPage();
    // Opens the online manual (true) or the maker's home page in the web browser.
    virtual void GoHome(bool manual);

    // Once, at launch (the Open event, or a NewDocument event before it): the icon, the
    // update timer, the never-placed window positions, the settings, then the main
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
    // The re-open request ("aevt"/"rapp", delivered byte-reversed) leaves the iconized
    // view; anything else is the framework's.
    bool Event_HandleAppleEvent(const rb::String& eventClass, const rb::String& eventID) override;
};

// The registered application object. Raises NilObjectException when none is
// registered (or it is not an App).
App& App();

// The start routines, in the order _Main runs them.
//
// Registers the program's file types (notes, links, preferences).
void _InitFileTypes();
// Makes the application object, which registers itself with the framework, and
// installs MainMenu() as the application's menu bar. The caller owns the object for
// the run.
std::unique_ptr<class App> _NewAppInstance();
// Binds App's six commands under their item names on the registered App.
void _ApplicationAddMenuHandlers();
// The whole run: file types, application object, commands, run loop. Returns the
// exit code.
int _Main();
