#include "app/App.h"

#include "links/LinkWindow.h"
#include "main_window/MainWindow.h"
#include "menus/MainMenu.h"
#include "notes_store/FoldersManagement.h"
#include "notes_store/ScribletClass.h"
#include "notes_store/iPodTypes.h"
#include "rbframework/Exceptions.h"
#include "rbframework/MenuBar.h"
#include "update_check/Cron.h"
#include "update_check/VersionCheckEventNotifier.h"
#include "update_check/myVersionCheck.h"

// The notes store asks which notes folder the main window has open (folder checks
// refuse it and anything inside or around it), and over which window its error
// dialogs hang; both are read at each use. The link editor palette, while open, is
// kept in mLinkWin.
App::App() {
    LinkWindow::SetPaletteSlot(&mLinkWin);
    FoldersManagement::SetOpenNotesFolderProvider([this]() -> rb::Ref<rb::FolderItem> {
        return mWin && mWin->Scriblet ? mWin->Scriblet->FolderItem() : nullptr;
    });
    FoldersManagement::SetSheetParentProvider([this]() -> rb::Window* { return mWin.get(); });
}

App::~App() {
    LinkWindow::SetPaletteSlot(nullptr);
    FoldersManagement::SetOpenNotesFolderProvider(nullptr);
    FoldersManagement::SetSheetParentProvider(nullptr);
}

void App::SetAutoCheckForUpdates(bool on) {
    AppSettings::SetAutoCheckForUpdates(on);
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

void InitFileTypes() { iPodTypes::Initialize(); }

std::unique_ptr<class App> NewAppInstance() {
    auto app = std::make_unique<class App>();
    rb::SetApplicationMenuBar(MainMenu());
    return app;
}

int Main() {
    // The framework is up (main made it), and the plug-in kit's calls are linked in on
    // this platform: nothing to bind by signature.
    InitFileTypes();
    const std::unique_ptr<class App> app = NewAppInstance();
    ApplicationAddMenuHandlers();
    return app->Run();
}
