// The notes tree list's texts: localisable constants under the key "myList.<name>",
// the English text as default.
#include "main_window/myList.h"

#include "rbframework/Locale.h"

// Each accessor calls LocalizedConstant at every call, under the key "myList." followed by its own
// name, so the text follows the installed language and the English literal is only the fallback.
rb::String myList::kRenameFieldName() {
    return rb::LocalizedConstant("myList.kRenameFieldName", "Name");
}

rb::String myList::kUntitledNote() { return rb::LocalizedConstant("myList.kUntitledNote", "Note"); }

rb::String myList::kUntitledFolder() {
    return rb::LocalizedConstant("myList.kUntitledFolder", "Folder");
}

rb::String myList::kAlertDeleteNoteMessage() {
    return rb::LocalizedConstant("myList.kAlertDeleteNoteMessage", "Delete this note?");
}

rb::String myList::kAlertDeleteNoteExplanation() {
    return rb::LocalizedConstant("myList.kAlertDeleteNoteExplanation",
                                 "This action cannot be undone.");
}

rb::String myList::kAlertDeleteFolderMessage() {
    return rb::LocalizedConstant("myList.kAlertDeleteFolderMessage",
                                 "Delete this folder and all its contents?");
}

// The "<?ITC>" placeholder is for FolderContents::Told, which puts the count phrase in its place
// (as in "2 folders and 1 file") and then appends the invisible suffix after the whole text.
rb::String myList::kAlertDeleteFolderExplanation() {
    return rb::LocalizedConstant(
        "myList.kAlertDeleteFolderExplanation",
        "This folder contains <?ITC> that will be PERMANENTLY deleted from your hard disk.");
}

rb::String myList::kAlertDeleteiPodFolderExplanation() {
    return rb::LocalizedConstant(
        "myList.kAlertDeleteiPodFolderExplanation",
        "This folder contains <?ITC> that will be PERMANENTLY deleted from the iPod.");
}

rb::String myList::kAlertDeleteButton() {
    return rb::LocalizedConstant("myList.kAlertDeleteButton", "Delete");
}

rb::String myList::kDeleteFailed() {
    return rb::LocalizedConstant(
        "myList.kDeleteFailed",
        "\u201c<FLDR>\u201d could not be deleted. The list shows what is left of it.");
}

rb::String myList::kMoveFailed() {
    return rb::LocalizedConstant("myList.kMoveFailed",
                                 "\u201c<FLDR>\u201d could not be moved to that folder.");
}
