#pragma once
// Folder checks shared by the note writer, the folder chooser and the sync sheet: the
// permission test and the one file error dialog in which every refusal of a file or
// folder is shown. The module keeps no state but the sheet parent below.
#include <functional>
#include <string_view>

#include "rbframework/Dialogs.h"
#include "rbframework/Types.h"

namespace rb {
class FolderItem;
class Window;
} // namespace rb

namespace FoldersManagement {

// Codes of FolderError.
enum FolderErrorCode : rb::Int32 {
    kErrorIsApplication = -4, // the item is an application
    kErrorInUse = -3,         // the item is the notes folder already open
    kErrorReservedToSystem = -2,
    kErrorVolumeSelected = 0,
    kErrorNotFound = 1,
    kErrorAlreadyExists = 2,
    kErrorNoPermission = 3,
    kErrorLocked = 4,
    kErrorHidden = 5, // with an action below
    kErrorConfirmRemoveHidden = 6,
};
// Actions of kErrorHidden.
enum FolderErrorAction : rb::Int32 {
    kActionRemove = -1,
    kActionNone = 0,
    kActionOpen = 1,
    kActionReveal = 2,
};

// False when the user may not change `item` (when it exists) or create and remove
// entries in its parent folder (when that exists); false for nil. An item that does
// not exist yet is judged by its parent alone.
bool GetFolderPermissions(const rb::Ref<rb::FolderItem>& item);

// Shows the file error dialog for `code` about the item named `itemName` as a sheet
// of the sheet parent (modal when there is none) and waits for the answer. Returns a
// copy of the pressed button: for code 6 the action button is "Remove" and the cancel
// button (Cancel == true) "Cancel"; every other code has the one "OK" button. When the
// dialog could not be shown, the result is an invisible button with no caption, which
// matches none of the dialog's buttons.
rb::MessageDialog::Button FolderError(std::string_view itemName, rb::Int32 code,
                                      rb::Int32 action = kActionNone);

// Localisable: "FoldersManagement.kVolumeSelectedMessage" and
// "FoldersManagement.kVolumeSelectedExplanation".
rb::String kVolumeSelectedMessage();
rb::String kVolumeSelectedExplanation();

// Seam through which the application names the window that FolderError's sheets
// belong to (the main window). The notes store cannot see the application or its
// windows, so the application installs a function that returns the main window when
// it is open; it is asked at every dialog, so a window that has closed is never used.
// No provider, or a provider that returns nullptr, shows the dialog modally.
using SheetParentProvider = std::function<rb::Window*()>;
void SetSheetParentProvider(SheetParentProvider provider);

} // namespace FoldersManagement
