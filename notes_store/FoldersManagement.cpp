#include "notes_store/FoldersManagement.h"

#include "notes_store/GlobalLocales.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Locale.h"
#include "rbframework/Text.h"

namespace FoldersManagement {

namespace {

SheetParentProvider& SheetParent() {
    static SheetParentProvider provider;
    return provider;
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
        return {"Sorry, you can't choose \u201C<?FDR>\u201D beacuse it is an application.",
                kChooseAnother};
    case kErrorNotFound:
        return {"Cannot find the item \u201C<?FDR>\u201D.",
                "Either the item could be on a not available disk or it does not exist anymore. "
                "You can remove it using the \u2018delete\u2019 key."};
    case kErrorAlreadyExists:
        return {"Sorry, cannot create the item \u201C<?FDR>\u201D because an item with the same "
                "name already "
                "exists.",
                "Please rename this item in the Finder or select another folder, then try again."};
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

bool GetFolderPermissions(const rb::Ref<rb::FolderItem>& item) {
    if (!item)
        return false;
    if (item->Exists() && !item->IsWriteable())
        return false;
    // The parent decides whether the item may be created, renamed or removed.
    rb::Ref<rb::FolderItem> parent = item->Parent();
    if (parent && parent->Exists() && !parent->IsWriteable())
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
    dialog.Explanation = texts.explanation;

    if (code == kErrorConfirmRemoveHidden) {
        dialog.ActionButton.Caption = "Remove";
        dialog.ActionButton.Default = false;
        dialog.CancelButton.Visible = true;
        dialog.CancelButton.Cancel = true;
        dialog.CancelButton.Caption = GlobalLocales::kCancel();
        dialog.CancelButton.Default = true;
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

void SetSheetParentProvider(SheetParentProvider provider) {
    SheetParent() = std::move(provider);
}

} // namespace FoldersManagement
