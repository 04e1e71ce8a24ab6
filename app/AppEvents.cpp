// App's application events: the launch (Open, InitApp), the quit (CancelClose,
// Close, the system's requests to end) and the system's re-open request, and the
// iconized view.
#include "app/App.h"

#include "app/IconizedWin.h"
#include "main_window/MainWindow.h"
#include "preferences/PrefsWindow.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "rbframework/Screen.h"
#include "rbframework/Text.h"
#include "resources/PictureResources.h"
#include "update_check/Cron.h"
#include "utilities/GlobalFunctions.h"

namespace {

// Draws `source` into `target`, a picture made once and kept.
void CopyPicture(rb::Picture& target, const rb::Ref<rb::Picture>& source) {
    const rb::Ref<rb::Graphics> g = target.Graphics();
    rb::OnePainter painter(*g);
    g->DrawPicture(source, 0, 0);
}

} // namespace

void App::Event_Open() {
    // The plug-in kit's drawing needs no switching on here.
    if (AppInited)
        return;
    mWin = rb::New<MainWindow>();
    mWin->Hide();
    InitApp();
}

void App::Event_NewDocument() {
    if (!AppInited)
        InitApp();
}

void App::InitApp() {
    AppInited = true;
    if (!mWin) { // a NewDocument before any Open
        mWin = rb::New<MainWindow>();
        mWin->Hide();
    }

    if (const rb::Ref<rb::Picture> art = AppIcon64()) {
        const rb::Ref<rb::Screen> screen = rb::ScreenAt(0);
        Icon = rb::NewPicture(art->Width(), art->Height(), screen ? screen->Depth() : 32);
        if (Icon) {
            CopyPicture(*Icon, art);
            if (const rb::Ref<rb::Picture> mask = AppIcon64Mask())
                Icon->ApplyMask(mask);
        }
    }

    // The settings without a file: window positions never placed, the last check at
    // 0 seconds (due at the first tick unless the file holds a later one).
    ResetToDefaults();
    checkTimer = rb::New<Cron>();
    checkTimer->SetPeriod(kCheckTimerPeriod);
    // The timer follows the setting from here on, also when the settings cannot be read.
    SetAutoCheckForUpdates(AutoCheckForUpdates());

    LoadPrefs();
    mWin->InitWin();
    mWin->Show();
}

bool App::Event_CancelClose() {
    // Before the windows close: the link editor clears mLinkWin as it goes.
    LinkWinOpen = mLinkWin != nullptr;
    return false;
}

void App::Event_QuitRequestWaits() {
    // Nothing is left or asked: a failure is told as Save Now tells it.
    if (mWin)
        mWin->CollectNote(false);
}

void App::Event_Close() {
    if (mWin)
        mWin->Close(); // nothing when it closed already
    // The preferences window stores its page and place as it closes (and drops
    // mPrefsWin), before the settings are written.
    if (const rb::Ref<PrefsWindow> prefs = mPrefsWin)
        prefs->Close();
    SavePrefs();
}

bool App::Event_HandleAppleEvent(const rb::String& eventClass, const rb::String& eventID) {
    // The platform hands the codes over byte-reversed.
    const rb::String theClass = GlobalFunctions::FlipCharCode(eventClass);
    const rb::String theID = GlobalFunctions::FlipCharCode(eventID);
    if (rb::TextEquals(theClass, "aevt") && rb::TextEquals(theID, "rapp") && AppIconized) {
        ToggleIconizedView();
        return true;
    }
    return false;
}

void App::ToggleIconizedView() { ::ToggleIconizedView(*this); }
