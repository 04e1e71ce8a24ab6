#include "app/App.h"

#include "update_check/Cron.h"
#include "update_check/myVersionCheck.h"
#include "app/VersionCheckEventNotifier.h"
#include "main_window/MainWindow.h"
#include "rbframework/Exceptions.h"

App::App() = default;

App::~App() = default;

void App::SetAutoCheckForUpdates(bool on) {
    mAutoCheckForUpdates = on;
    if (checkTimer)
        checkTimer->SetMode(on ? rb::Timer::ModeMultiple : rb::Timer::ModeOff);
}

void App::CheckVersion(rb::Ref<VersionCheckEventNotifier> notifier, bool background) {
    updateCheckinProgress = true;
    rb::New<myVersionCheck>(std::move(notifier), background)->CheckForUpdate();
}

class App& App() {
    class App* app = rb::AppAs<class App>();
    if (!app)
        throw rb::NilObjectException("No application object is registered.");
    return *app;
}
