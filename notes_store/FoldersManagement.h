#pragma once
// Folder checks shared by the note writer, the folder chooser and the sync sheet: the
// choice of a folder and its checks, the count of what a folder holds, the permission
// test and the one file error dialog in which every refusal of a file or folder is
// shown. The module keeps no state but the two seams below (the sheet parent and the
// open notes folder).
#include <functional>
#include <string_view>

#include "rbframework/Dialogs.h"
#include "rbframework/Types.h"

namespace rb {
class Dictionary;
class FolderItem;
class Window;
} // namespace rb

namespace FoldersManagement {

// Codes of FolderError; TestPath gives 0 or one of the negative ones.
enum FolderErrorCode : rb::Int32 {
    kErrorIsApplication = -4, // the item is an application
    kErrorInUse = -3,         // the item is the notes folder already open
    kErrorReservedToSystem = -2,
    kErrorVolumeSelected = 0, // of FolderError; of TestPath: the item may be used
    kPathUsable = 0,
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

// Lets the user choose a folder (the dialog service's folder chooser, with `prompt`
// when it is not empty) and gives it when CheckFolder accepts it; nullptr when the
// user cancelled (nothing shown) or the folder was refused (the refusal shown). Only an
// accepted folder is where a later chooser opens.
rb::Ref<rb::FolderItem> SelectFolder(const rb::String& prompt);

// Whether `item` may serve as a notes folder; each refusal is shown with FolderError
// (and the item's display name) before false is returned, in this order of tests: a
// volume root (code 0), TestPath's negative codes, a locked item (4), an item the user
// may not change (3, GetFolderPermissions). Nil gives false without a dialog.
bool CheckFolder(const rb::Ref<rb::FolderItem>& item);

// kErrorInUse (-3) when the item is the open notes folder, lies inside it or holds it;
// kErrorIsApplication (-4) when its file type is named "AppType"; kErrorReservedToSystem
// (-2) when it lies in (or is) a folder of the system or a library folder, or is one of
// the user's standard folders (home, desktop, documents, music...) or a folder directly
// inside the public share folder (mbs/StandardFolders.h lists them); else kPathUsable.
// Folders inside the standard folders may be used. Every comparison is by canonical
// path (links resolved), and the walk up from the item stops at the top of its volume,
// so a disk mounted inside a system folder may be used. A nil item raises
// rb::NilObjectException.
rb::Int32 TestPath(const rb::Ref<rb::FolderItem>& item);

// What `folder` holds directly: "FolderCount" and "FilesCount" (Int32) of its visible
// entries; when it holds none, of all its entries, with ".DS_Store", ".localized" and
// "Icon\r" files left out, and "Invisible" true when anything is left. A folder that
// cannot be listed gives 0 and 0; nil or a file gives an empty dictionary. Never nil.
rb::Ref<rb::Dictionary> CheckFolderContents(const rb::Ref<rb::FolderItem>& folder);

// False when the user may not change `item` (when it exists) or create and remove
// entries in its parent folder (when that exists); false for nil. An item that does
// not exist yet is judged by its parent alone.
bool GetFolderPermissions(const rb::Ref<rb::FolderItem>& item);

// Shows the file error dialog for `code` about the item named `itemName` as a sheet
// of the sheet parent (modal when there is none) and waits for the answer. Returns a
// copy of the pressed button: for code 6 the action button is "Remove" and the cancel
// button (Cancel == true) "Cancel"; every other code has the one "OK" button. When the
// dialog could not be shown, the result is an invisible button with no caption, which
// matches none of the dialog's buttons. An explanation that only repeats the message's
// last line (the volume refusal's) is left out: the box says it once.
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

// Seam through which the application names the notes folder open in the main window
// (the folder of its root notes node), for TestPath's kErrorInUse. Asked at every
// TestPath; no provider, or nullptr from it, means no notes source is open.
using OpenNotesFolderProvider = std::function<rb::Ref<rb::FolderItem>()>;
void SetOpenNotesFolderProvider(OpenNotesFolderProvider provider);

} // namespace FoldersManagement
