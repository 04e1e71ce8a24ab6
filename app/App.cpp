#include "app/App.h"

#include "update_check/Cron.h"
#include "update_check/myVersionCheck.h"
#include "app/VersionCheckEventNotifier.h"
#include "main_window/MainWindow.h"
#include "notes_store/FoldersManagement.h"
#include "notes_store/ScribletClass.h"
#include "rbframework/Exceptions.h"

// The notes store asks which notes folder the main window has open (folder checks
// refuse it and anything inside or around it); the answer is read at each check.
App::App() {
    FoldersManagement::SetOpenNotesFolderProvider([this]() -> rb::Ref<rb::FolderItem> {
        return mWin && mWin->Scriblet ? mWin->Scriblet->FolderItem() : nullptr;
    });
}

App::~App() { FoldersManagement::SetOpenNotesFolderProvider(nullptr); }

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
