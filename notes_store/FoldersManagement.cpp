#include "notes_store/FoldersManagement.h"

#include <system_error>
#include <vector>

#include "mbs/FolderItemMBS.h"
#include "mbs/StandardFolders.h"
#include "rbframework/Dictionary.h"
#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Locale.h"
#include "rbframework/RunLoop.h"
#include "rbframework/Text.h"
#include "utilities/CancelFirst.h"
#include "utilities/GlobalLocales.h"

namespace FoldersManagement {

namespace {

SheetParentProvider& SheetParent() {
    static SheetParentProvider provider;
    return provider;
}

OpenNotesFolderProvider& OpenNotesFolder() {
    static OpenNotesFolderProvider provider;
    return provider;
}

// The canonical paths of every folder of `type` in `domain`.
std::vector<rb::String> CanonicalFolders(rb::Int32 domain, mbs::FolderType type) {
    std::vector<rb::String> paths;
    for (const auto& folder : mbs::FindFolders(domain, type))
        paths.push_back(folder->CanonicalPath());
    return paths;
}

bool IsOneOf(const rb::String& path, const std::vector<rb::String>& folders) {
    for (const auto& folder : folders)
        if (path == folder)
            return true;
    return false;
}

// The folders from `start` (canonical) up to the top of its volume, canonical too: a
// canonical path holds no link, so neither does any folder above it.
std::vector<rb::String> WalkUp(const rb::String& start) {
    std::vector<rb::String> walk;
    for (rb::Ref<rb::FolderItem> at = rb::New<rb::FolderItem>(start); at; at = at->Parent()) {
        walk.push_back(at->NativePath());
        rb::YieldToRunLoop();
    }
    return walk;
}

// The domains in the order they are searched.
constexpr rb::Int32 kDomains[] = {mbs::kClassicDomain, mbs::kUserDomain,   mbs::kNetworkDomain,
                                  mbs::kLocalDomain,   mbs::kSystemDomain, mbs::kOnAppropriateDisk,
                                  mbs::kOnSystemDisk};

bool ReservedInDomain(rb::Int32 domain, const rb::String& path, const std::vector<rb::String>& walk,
                      bool isFolder) {
    using mbs::FolderType;
    // Anything inside a library or system folder.
    for (FolderType type : {FolderType::Library, FolderType::System})
        for (const auto& folder : CanonicalFolders(domain, type))
            if (IsOneOf(folder, walk))
                return true;
    if (!isFolder)
        return false;
    // The standard folders themselves, not what they hold; of the public folder, the
    // folders directly inside it.
    for (FolderType type : {FolderType::Desktop, FolderType::SystemDesktop, FolderType::Users})
        if (IsOneOf(path, CanonicalFolders(domain, type)))
            return true;
    if (walk.size() > 1 && IsOneOf(walk[1], CanonicalFolders(domain, FolderType::Public)))
        return true;
    for (FolderType type :
         {FolderType::SharedUserData, FolderType::CurrentUser, FolderType::CurrentUserRemote,
          FolderType::Applications, FolderType::Documents, FolderType::MovieDocuments,
          FolderType::MusicDocuments, FolderType::PictureDocuments, FolderType::InternetSites,
          FolderType::DeveloperApplications, FolderType::Downloads, FolderType::Templates,
          FolderType::FileSystemRoot})
        if (IsOneOf(path, CanonicalFolders(domain, type)))
            return true;
    return false;
}

// Whether `line` is the last line of `text` (lines end with "\r", as in the texts here).
bool ReadsAsLastLine(std::string_view line, std::string_view text) {
    const std::size_t end = text.rfind('\r');
    return !line.empty() && end != std::string_view::npos && text.substr(end + 1) == line;
}

struct ErrorTexts {
    rb::String message;
    rb::String explanation;
};

// The fixed English texts of each code; "<?FDR>" stands for the item's name and
// "<?ACT>" for the action word.
ErrorTexts TextsFor(rb::Int32 code) {
    static constexpr const char* kChooseAnother = "Please choose another folder for your notes.";
    switch (code) {
    case kErrorVolumeSelected:
        return {kVolumeSelectedMessage(), kVolumeSelectedExplanation()};
    case kErrorReservedToSystem:
        return {"Sorry, you can't choose the item \u201C<?FDR>\u201D because it's reserved to the "
                "system.",
                kChooseAnother};
    case kErrorInUse:
        return {"The item \u201C<?FDR>\u201D is already in use.", kChooseAnother};
    case kErrorIsApplication:
        return {"Sorry, you can't choose \u201C<?FDR>\u201D because it is an application.",
                kChooseAnother};
    case kErrorNotFound:
        return {"Cannot find the item \u201C<?FDR>\u201D.",
                "Either the item could be on a not available disk or it does not exist anymore. "
                "You can remove it using the \u2018delete\u2019 key."};
    case kErrorAlreadyExists:
        return {"Sorry, cannot create the item \u201C<?FDR>\u201D because an item with the same "
                "name already "
                "exists.",
                "Please rename this item in the file manager or select another folder, then try "
                "again."};
    case kErrorNoPermission:
        return {"Sorry, you are not allowed to edit the item \u201C<?FDR>\u201D because its parent "
                "folder has "
                "some permission limitations.",
                "Remove those limitations and then try again."};
    case kErrorLocked:
        return {"Sorry, you cannot edit the item \u201C<?FDR>\u201D because it is locked.",
                "Remove the lock and then try again."};
    case kErrorHidden:
        return {"You can't <?ACT> the item \u201C<?FDR>\u201D because it is hidden.",
                "You must make this item visible before <?ACT> it."};
    case kErrorConfirmRemoveHidden:
        return {
            "Are you sure you want to remove the hidden item \u201C<?FDR>\u201D which is missing?",
            "This action cannot be undone."};
    default:
        return {};
    }
}

// The action word of code 5, written with its two forms ("stem|form 1|form 2").
rb::String ActionWord(rb::Int32 action) {
    switch (action) {
    case kActionRemove:
        return "remov|e|ing";
    case kActionOpen:
        return "open||ing";
    case kActionReveal:
        return "reveal||ing";
    default:
        return "";
    }
}

// Replaces the first `placeholder` in `text`, matched exactly (the item's name may
// itself hold anything).
void ReplaceFirst(rb::String& text, std::string_view placeholder, std::string_view with) {
    const auto at = text.find(placeholder);
    if (at != rb::String::npos)
        text.replace(at, placeholder.size(), with);
}

} // namespace

rb::Ref<rb::FolderItem> SelectFolder(const rb::String& prompt) {
    return rb::SelectFolder(prompt, nullptr, CheckFolder);
}

bool CheckFolder(const rb::Ref<rb::FolderItem>& item) {
    if (!item)
        return false;
    if (!item->Parent()) {
        FolderError(item->DisplayName(), kErrorVolumeSelected, kActionNone);
        return false;
    }
    if (const rb::Int32 code = TestPath(item); code < 0) {
        FolderError(item->DisplayName(), code, kActionNone);
        return false;
    }
    if (item->Locked()) {
        FolderError(item->DisplayName(), kErrorLocked, kActionNone);
        return false;
    }
    if (!GetFolderPermissions(item)) {
        FolderError(item->DisplayName(), kErrorNoPermission, kActionNone);
        return false;
    }
    return true;
}

rb::Int32 TestPath(const rb::Ref<rb::FolderItem>& item) {
    if (!item)
        throw rb::NilObjectException("FoldersManagement.TestPath: the item is nil");
    const rb::String path = item->CanonicalPath();

    // A folder inside the open notes folder, or one holding it, would have a sync or a
    // new source take the open notes over (or empty them); both are refused like the
    // open folder itself.
    if (const auto& provider = OpenNotesFolder()) {
        if (const rb::Ref<rb::FolderItem> open = provider()) {
            const rb::String openPath = open->CanonicalPath();
            if (rb::PathIsWithin(path, openPath) || rb::PathIsWithin(openPath, path))
                return kErrorInUse;
        }
    }

    if (rb::TextEquals(item->Type(), "AppType"))
        return kErrorIsApplication;

    const bool isFolder = item->Directory();
    rb::String start = path;
    if (!isFolder) {
        const rb::Ref<rb::FolderItem> parent = rb::New<rb::FolderItem>(path)->Parent();
        start = parent ? parent->NativePath() : rb::String();
    }
    const std::vector<rb::String> walk = start.empty() ? std::vector<rb::String>{} : WalkUp(start);
    for (rb::Int32 domain : kDomains) {
        if (ReservedInDomain(domain, path, walk, isFolder))
            return kErrorReservedToSystem;
        rb::YieldToRunLoop();
    }
    return kPathUsable;
}

rb::Ref<rb::Dictionary> CheckFolderContents(const rb::Ref<rb::FolderItem>& folder) {
    auto contents = rb::New<rb::Dictionary>();
    if (!folder || !folder->Directory())
        return contents;
    rb::Int32 folders = 0;
    rb::Int32 files = 0;
    if (const auto size = mbs::CalculateDirectorySizeMBS(folder, false, 0)) {
        folders = size->VisibleFolderCount;
        files = size->VisibleFilesCount;
        if (folders == 0 && files == 0) {
            folders = size->FolderCount;
            files = size->FilesCount;
            // Files the system keeps in folders of its own accord say nothing of the
            // user's contents.
            for (const char* name : {".DS_Store", ".localized", "Icon\r"}) {
                if (files < 1)
                    break;
                const rb::Ref<rb::FolderItem> child = folder->TrueChild(name);
                if (child && child->Exists() && !child->Directory())
                    --files;
                rb::YieldToRunLoop();
            }
            if (folders + files >= 1)
                contents->Value("Invisible", true);
        }
    }
    contents->Value("FolderCount", folders);
    contents->Value("FilesCount", files);
    return contents;
}

bool GetFolderPermissions(const rb::Ref<rb::FolderItem>& item) {
    if (!item)
        return false;
    // An item without a permission record (one that does not exist yet) passes; its
    // parent decides whether it may be created, renamed or removed.
    if (const auto permissions = mbs::PermissionsMBS(item); permissions && !permissions->CanWrite())
        return false;
    const rb::Ref<rb::FolderItem> parent = item->Parent();
    if (const auto permissions = mbs::PermissionsMBS(parent);
        permissions && !permissions->CanWrite())
        return false;
    return true;
}

rb::MessageDialog::Button FolderError(std::string_view itemName, rb::Int32 code, rb::Int32 action) {
    rb::MessageDialog dialog;
    dialog.ActionButton.Caption = GlobalLocales::kOK();

    ErrorTexts texts = TextsFor(code);
    ReplaceFirst(texts.message, "<?FDR>", itemName);
    ReplaceFirst(texts.explanation, "<?FDR>", itemName);
    if (code == kErrorHidden) {
        const rb::String word = ActionWord(action);
        // The action placeholder comes before the name in the message, so a name that
        // holds "<?ACT>" itself is never taken for it.
        ReplaceFirst(texts.message, "<?ACT>", GlobalLocales::GetConstant(word, 1));
        ReplaceFirst(texts.explanation, "<?ACT>", GlobalLocales::GetConstant(word, 2));
    }
    dialog.Message = texts.message;
    // The volume message's second line is its explanation too: an explanation that only
    // repeats the message's last line is left out, so the box says it once.
    if (!ReadsAsLastLine(texts.explanation, texts.message))
        dialog.Explanation = texts.explanation;

    if (code == kErrorConfirmRemoveHidden) {
        dialog.ActionButton.Caption = "Remove";
        StartOnCancel(dialog); // the hidden items go for good
    }

    rb::Window* parent = SheetParent() ? SheetParent()() : nullptr;
    const int answer = rb::Dialogs().ShowMessageDialog(dialog, parent);
    if (const rb::MessageDialog::Button* pressed = dialog.ButtonAt(answer))
        return *pressed;
    return {}; // not shown: an invisible button without caption
}

rb::String kVolumeSelectedMessage() {
    return rb::LocalizedConstant(
        "FoldersManagement.kVolumeSelectedMessage",
        "Can't use a volume as a source for your Scriblet.\rPlease select a folder.");
}

rb::String kVolumeSelectedExplanation() {
    return rb::LocalizedConstant("FoldersManagement.kVolumeSelectedExplanation",
                                 "Please select a folder.");
}

void SetSheetParentProvider(SheetParentProvider provider) { SheetParent() = std::move(provider); }

void SetOpenNotesFolderProvider(OpenNotesFolderProvider provider) {
    OpenNotesFolder() = std::move(provider);
}

} // namespace FoldersManagement
