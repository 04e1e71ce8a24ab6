// App's application-level menu commands and their binding by item name.
#include "app/App.h"

#include "app/ZerbinoAbout.h"
#include "main_window/MainWindow.h"
#include "preferences/PrefsWindow.h"
#include "rbframework/PrinterSetup.h"
#include "rbframework/ShowURL.h"

bool App::MENUFilePageSetup_Action() {
    SetupPage();
    return false;
}

bool App::AppleAbout_Action() {
    rb::New<ZerbinoAbout>(false)->Show();
    return false;
}

bool App::AppPreferences_Action() {
    if (!mPrefsWin) {
        // The main window serves the preferences window as its PrefsHost (its notes
        // source, its editor, its notes header).
        mPrefsWin = rb::New<PrefsWindow>(rb::WeakRef<PrefsHost>(mWin));
        mPrefsWin->WindowClosed = [this] { mPrefsWin = nullptr; };
        mPrefsWin->InitWithPane(PrefsWinPane);
    }
    // An open window only comes to the front: nothing is reloaded.
    mPrefsWin->Show();
    return false;
}

bool App::HelpManual_Action() {
    GoHome(true);
    return false;
}

bool App::AppCheckUpdates_Action() {
    CheckVersion(nullptr, false);
    return false;
}

bool App::AppVisit_Action() {
    GoHome(false);
    return false;
}

void App::SetupPage() {
    rb::PrinterSetup setup;
    setup.SetSetupString(pageSetupSettings);
    if (setup.PageSetupDialog())
        pageSetupSettings = setup.SetupString();
}

void App::GoHome(bool manual) { rb::ShowURL(manual ? kOnlineManualURL : kHomePageURL); }

void ApplicationAddMenuHandlers() {
    class App& app = App();
    // The bindings live in the application object's table, so they go with it.
    rb::MenuHandlers& commands = app.MenuCommands();
    commands.Add("MENUFilePageSetup", [&app] { return app.MENUFilePageSetup_Action(); });
    commands.Add("AppleAbout", [&app] { return app.AppleAbout_Action(); });
    commands.Add("AppPreferences", [&app] { return app.AppPreferences_Action(); });
    commands.Add("HelpManual", [&app] { return app.HelpManual_Action(); });
    commands.Add("AppCheckUpdates", [&app] { return app.AppCheckUpdates_Action(); });
    commands.Add("AppVisit", [&app] { return app.AppVisit_Action(); });
}
