// App's settings: where the preferences file lies, and reading and writing the
// settings as the section "100" of it.
#include <memory>

#include "app/App.h"
#include "app/BrontalPrefs.h"
#include "notes_store/Declares.h"
#include "rbframework/Dialogs.h"
#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "rbframework/SpecialFolder.h"

namespace {

constexpr const char* kCantManage = "Preferences file can't be managed";
constexpr const char* kCantRead = "Can't read from preferences file.";
constexpr const char* kCantWrite = "Can't write to preferences file.";

// `parent`'s child folder `name`, made when missing; nullptr when there is no
// folder of that name and none can be made (a file of that name is left alone).
rb::Ref<rb::FolderItem> EnsureFolder(const rb::Ref<rb::FolderItem>& parent, std::string_view name) {
    if (!parent)
        return nullptr;
    rb::Ref<rb::FolderItem> folder = parent->Child(name);
    if (!folder)
        return nullptr;
    if (!folder->Exists() || !folder->Directory())
        folder->CreateAsFolder();
    return folder->Directory() ? folder : nullptr;
}

// A text the file cannot hold (longer than a string record takes) is stored empty,
// so the setting's fall-back applies at the next launch; the rest is stored.
void SetText(BrontalPrefs& store, std::string_view key, const rb::String& text) {
    store.setValue(key, BrontalPrefs::FitsString(text) ? text : rb::String());
}

} // namespace

rb::Ref<rb::FolderItem> App::GetPrefsFile() {
    // The preferences folder of this platform (the XDG config folder) may not exist
    // yet on a new account.
    rb::Ref<rb::FolderItem> preferences = rb::PreferencesFolder();
    if (preferences && !preferences->Exists())
        preferences->CreateAsFolder();
    if (preferences && !preferences->Directory())
        preferences = nullptr;
    rb::Ref<rb::FolderItem> product = EnsureFolder(EnsureFolder(preferences, kBrandFolder), kProductFolder);
    rb::Ref<rb::FolderItem> file = product ? product->Child(kPrefsFileName) : nullptr;
    if (!file)
        rb::MsgBox(kCantManage);
    return file;
}

void App::LoadPrefs() {
    rb::Ref<rb::FolderItem> file = GetPrefsFile();
    if (!file) {
        rb::MsgBox(kCantRead);
        return;
    }
    if (!file->Exists()) {
        SetAutoCheckForUpdates(true);
        return;
    }
    ReadAppPrefs(file);
}

void App::ReadAppPrefs(const rb::Ref<rb::FolderItem>& file) {
    std::unique_ptr<BrontalPrefs> store;
    try {
        store = std::make_unique<BrontalPrefs>(file, kPrefsSection, kPrefsSection);
    } catch (const rb::UnsupportedFormatException&) {
        // A damaged file goes, without a word; the next quit writes a new one.
        file->SetLocked(false);
        file->Delete();
        try {
            store = std::make_unique<BrontalPrefs>(file, kPrefsSection);
        } catch (const rb::UnsupportedFormatException&) {
            // The file could not be deleted: go on as with an empty section.
        }
    }
    if (!store || store->isEmpty()) {
        SetAutoCheckForUpdates(true);
        return;
    }

    PrefsFound = true;
    SetAutoCheckForUpdates(store->getBoolValue("AutoCheckForUpdates"));
    if (!lastUpdateCheck)
        lastUpdateCheck = rb::New<rb::Date>();
    lastUpdateCheck->SetTotalSeconds(store->getDblValue("LastUpdateCheck"));
    PodFolder = store->getStrValue("PodFolder");
    iPodName = store->getStrValue("iPodName");
    LastSourceWasFolder = store->getBoolValue("LastSourceWasFolder");
    winLeft = store->getIntValue("winLeft");
    winTop = store->getIntValue("winTop");
    winWidth = store->getIntValue("winWidth");
    winHeight = store->getIntValue("winHeight");
    LinkWinLeft = store->getIntValue("LinkWinLeft");
    LinkWinTop = store->getIntValue("LinkWinTop");
    LinkWinWidth = store->getIntValue("LinkWinWidth");
    LinkWinHeight = store->getIntValue("LinkWinHeight");
    LinkWinOpen = store->getBoolValue("LinkWinOpen");
    PrefsWinLeft = store->getIntValue("PrefsWinLeft");
    PrefsWinTop = store->getIntValue("PrefsWinTop");
    PrefsWinPane = store->getIntValue("PrefsWinPane");
    MiniWinLeft = store->getIntValue("MiniWinLeft");
    MiniWinTop = store->getIntValue("MiniWinTop");
    IconizeBigWin = store->getBoolValue("IconizeBigWin");
    SplitterValue = store->getIntValue("SplitterValue");
    // The stored font stays as stored even when it is not installed: the editor
    // shows it in an installed face, and the user's choice survives.
    const rb::String font = store->getStrValue("NoteFont");
    const rb::Int32 size = store->getIntValue("NoteFontSize");
    NoteFont = font.empty() ? Declares::GetSystemFontName() : font;
    NoteFontSize = size > 0 ? size : Declares::GetSystemFontSize();
    AcceptTabs = store->getBoolValue("AcceptTabs");
    pageSetupSettings = store->getStrValue("pageSetupSettings");
}

void App::SavePrefs() {
    rb::Ref<rb::FolderItem> file = GetPrefsFile();
    if (!file) {
        rb::MsgBox(kCantWrite);
        return;
    }
    try {
        SaveAppPrefs(file);
    } catch (const std::exception&) {
        // The quit goes on; the old file, if any, is still whole.
        rb::MsgBox(kCantWrite);
    }
}

void App::SaveAppPrefs(const rb::Ref<rb::FolderItem>& file) {
    BrontalPrefs store(file, kPrefsSection);
    store.setValue("AutoCheckForUpdates", AutoCheckForUpdates());
    store.setValue("LastUpdateCheck", lastUpdateCheck ? *lastUpdateCheck : rb::Date::FromTotalSeconds(0));
    SetText(store, "PodFolder", PodFolder);
    SetText(store, "iPodName", iPodName);
    store.setValue("LastSourceWasFolder", LastSourceWasFolder);
    store.setValue("winLeft", winLeft);
    store.setValue("winTop", winTop);
    store.setValue("winWidth", winWidth);
    store.setValue("winHeight", winHeight);
    store.setValue("LinkWinLeft", LinkWinLeft);
    store.setValue("LinkWinTop", LinkWinTop);
    store.setValue("LinkWinWidth", LinkWinWidth);
    store.setValue("LinkWinHeight", LinkWinHeight);
    store.setValue("LinkWinOpen", LinkWinOpen);
    store.setValue("PrefsWinLeft", PrefsWinLeft);
    store.setValue("PrefsWinTop", PrefsWinTop);
    store.setValue("PrefsWinPane", PrefsWinPane);
    store.setValue("MiniWinLeft", MiniWinLeft);
    store.setValue("MiniWinTop", MiniWinTop);
    store.setValue("IconizeBigWin", IconizeBigWin);
    store.setValue("SplitterValue", SplitterValue);
    SetText(store, "NoteFont", NoteFont);
    store.setValue("NoteFontSize", NoteFontSize);
    store.setValue("AcceptTabs", AcceptTabs);
    SetText(store, "pageSetupSettings", pageSetupSettings);
    try {
        store.writeToFile();
    } catch (...) {
        // Reported by the caller once; the store must not try again as it goes.
        store.discardChanges();
        throw;
    }
}
