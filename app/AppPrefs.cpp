// App's settings: where the preferences file lies, and reading and writing the
// settings as the section "100" of it.
#include <memory>

#include "app/App.h"
#include "rbframework/Dialogs.h"
#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "rbframework/SpecialFolder.h"
#include "settings/BrontalPrefs.h"

namespace {

constexpr const char* kCantManage = "Preferences file can't be managed.";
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

} // namespace

rb::Ref<rb::FolderItem> App::GetPrefsFile() {
    // The preferences folder of this platform (the XDG config folder) may not exist
    // yet on a new account.
    rb::Ref<rb::FolderItem> preferences = rb::PreferencesFolder();
    if (preferences && !preferences->Exists())
        preferences->CreateAsFolder();
    if (preferences && !preferences->Directory())
        preferences = nullptr;
    rb::Ref<rb::FolderItem> product =
        EnsureFolder(EnsureFolder(preferences, kBrandFolder), kProductFolder);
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

    ReadFrom(*store);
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
    WriteTo(store);
    try {
        store.writeToFile();
    } catch (...) {
        // Reported by the caller once; the store must not try again as it goes.
        store.discardChanges();
        throw;
    }
}
