// App's application-level menu commands and their binding by item name.
#include "app/App.h"

#include "app/ZerbinoAbout.h"
#include "rbframework/PrinterSetup.h"
#include "rbframework/ShowURL.h"

bool App::_MENUFilePageSetup_Action() {
    SetupPage();
    return false;
}

bool App::_AppleAbout_Action() {
    rb::New<ZerbinoAbout>(false)->Show();
    return false;
}

bool App::_AppPreferences_Action() {
    // TODO: once the preferences window exists: made when mPrefsWin is nil (then
    // InitWithPane(PrefsWinPane)), and shown.
    return false;
}

bool App::_HelpManual_Action() {
    GoHome(true);
    return false;
}

bool App::_AppCheckUpdates_Action() {
    CheckVersion(nullptr, false);
    return false;
}

bool App::_AppVisit_Action() {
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

void _ApplicationAddMenuHandlers() {
    class App& app = App();
    // The bindings live in the application object's table, so they go with it.
    rb::MenuHandlers& commands = app.MenuCommands();
    commands.Add("MENUFilePageSetup", [&app] { return app._MENUFilePageSetup_Action(); });
    commands.Add("AppleAbout", [&app] { return app._AppleAbout_Action(); });
    commands.Add("AppPreferences", [&app] { return app._AppPreferences_Action(); });
    commands.Add("HelpManual", [&app] { return app._HelpManual_Action(); });
    commands.Add("AppCheckUpdates", [&app] { return app._AppCheckUpdates_Action(); });
    commands.Add("AppVisit", [&app] { return app._AppVisit_Action(); });
}
