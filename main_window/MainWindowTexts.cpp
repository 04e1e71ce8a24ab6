// The main window's localisable texts: key "MainWindow." and the constant's name, with
// the English text when the installed language has none.
#include "main_window/MainWindow.h"

#include "rbframework/Locale.h"

rb::String MainWindow::kAddNoteHelpTag() {
    // One line per text.
    // clang-format off
    return rb::LocalizedConstant("MainWindow.kAddNoteHelpTag",
                                 "Add a new note at the currently selected level.");
}

// Same wording as kAddNoteHelpTag with "folder" for "note"; the separate key lets a language word
// the two help tags differently.
rb::String MainWindow::kAddFolderHelpTag() {
    return rb::LocalizedConstant("MainWindow.kAddFolderHelpTag",
                                 "Add a new folder at the currently selected level.");
}

rb::String MainWindow::kNoiPodConnected() {
    return rb::LocalizedConstant("MainWindow.kNoiPodConnected", "No iPod connected.");
}

rb::String MainWindow::kSelectFolder() {
    return rb::LocalizedConstant("MainWindow.kSelectFolder", "Select a folder");
}

rb::String MainWindow::kSelectiPodFolder() {
    return rb::LocalizedConstant("MainWindow.kSelectiPodFolder",
                                 "Select a folder for your Scriblet");
}

// The lost-connection messages each name a different item whose connection went: the iPod, the
// main folder, a folder, a note's parent folder, or the note file. The explanation sentences below
// are separate texts, so a box can join a message and an explanation, for instance with Paragraphs
// in MainWindowTold.cpp.
rb::String MainWindow::kLostIpodConnection() {
    return rb::LocalizedConstant("MainWindow.kLostIpodConnection", "Lost connection to the iPod.");
}

rb::String MainWindow::kLostMainFolderConnection() {
    return rb::LocalizedConstant("MainWindow.kLostMainFolderConnection",
                                 "Lost connection to the main folder.");
}

rb::String MainWindow::kLostFolderConnection() {
    return rb::LocalizedConstant("MainWindow.kLostFolderConnection",
                                 "Lost connection to the folder.");
}

rb::String MainWindow::kLostParentFolderConnection() {
    return rb::LocalizedConstant("MainWindow.kLostParentFolderConnection",
                                 "Lost connection to the folder containing the note.");
}

rb::String MainWindow::kLostNoteConnection() {
    return rb::LocalizedConstant("MainWindow.kLostNoteConnection",
                                 "Lost connection to the note file.");
}

// kLostItemExplanation and kLostFolderExplanation share the same English default but have separate
// keys, so a language can word them apart, and changing one default leaves the other as it is.
rb::String MainWindow::kLostItemExplanation() {
    return rb::LocalizedConstant("MainWindow.kLostItemExplanation",
                                 "It may have been moved or deleted.");
}

rb::String MainWindow::kLostFolderExplanation() {
    return rb::LocalizedConstant("MainWindow.kLostFolderExplanation",
                                 "It may have been moved or deleted.");
}

rb::String MainWindow::kIpodDetectedMessage() {
    return rb::LocalizedConstant("MainWindow.kIpodDetectedMessage",
                                 "iPod \u201c<?\?\?>\u201d detected!");
}

rb::String MainWindow::kIpodDetectedExplanation() {
    return rb::LocalizedConstant("MainWindow.kIpodDetectedExplanation",
                                 "Do you want to edit its notes?");
}

rb::String MainWindow::kLinkWindowHelpTag() {
    return rb::LocalizedConstant("MainWindow.kLinkWindowHelpTag",
                                 "Open/Close the Link Editor window.");
}

rb::String MainWindow::kNoDatabaseExplanation() {
    return rb::LocalizedConstant("MainWindow.kNoDatabaseExplanation",
                                 "Connect your iPod to import its music database.");
}

rb::String MainWindow::kLinkNotFound() {
    return rb::LocalizedConstant("MainWindow.kLinkNotFound", "Link not found.");
}

rb::String MainWindow::kMusicLinkMessage() {
    return rb::LocalizedConstant("MainWindow.kMusicLinkMessage", "This is a link to music.");
}

rb::String MainWindow::kActionMenuHelpTag() {
    return rb::LocalizedConstant("MainWindow.kActionMenuHelpTag",
                                 "Show the \u201cAction\u201d menu.");
}

// Carries two tokens, <FLDR> inside curly quotes and <?ITC>, and neither is filled here; a
// translation that drops or respells one leaves that part unreplaced.
rb::String MainWindow::kAlertChosenFolderMessage() {
    return rb::LocalizedConstant(
        "MainWindow.kAlertChosenFolderMessage",
        "WARNING! You have chosen the folder \u201c<FLDR>\u201d containing <?ITC> as the "
        "source for your Scriblet.");
}

rb::String MainWindow::kAlertChosenFolderExplanation() {
    return rb::LocalizedConstant(
        "MainWindow.kAlertChosenFolderExplanation",
        "Any action the Scriblet application will perform on its contents (such as "
        "modifying, adding or deleting files or folders) will be reflected PERMANENTLY "
        "on your hard disk and cannot be undone. ");
}

rb::String MainWindow::kStoreNotesButton() {
    return rb::LocalizedConstant("MainWindow.kStoreNotesButton",
                                 "Store Notes in My Computer\u2026");
}

rb::String MainWindow::kDefaultNotesFolderName() {
    return rb::LocalizedConstant("MainWindow.kDefaultNotesFolderName", "Scriblet Folder");
}

rb::String MainWindow::kSelectiPodFolderLocation() {
    return rb::LocalizedConstant("MainWindow.kSelectiPodFolderLocation",
                                 "Select a location for the folder of your Scriblet");
}

rb::String MainWindow::kNotesFolderNotMade() {
    return rb::LocalizedConstant("MainWindow.kNotesFolderNotMade",
                                 "The folder of your Scriblet could not be made in \u201c<FLDR>\u201d.");
}

// The "\r" inside the default is a carriage-return line break between the two sentences of this
// one text; it holds both the <FLDR> and the <SCBL> token.
rb::String MainWindow::kImportMusicDbMessage() {
    return rb::LocalizedConstant(
        "MainWindow.kImportMusicDbMessage",
        "There is a music database currently associated with the notes in "
        "\u201c<FLDR>\u201d.\rIt will be deleted and replaced by the music database of "
        "the iPod \u201c<SCBL>\u201d.");
}

rb::String MainWindow::kImportMusicDbExplanation() {
    return rb::LocalizedConstant("MainWindow.kImportMusicDbExplanation",
                                 "This action cannot be undone.");
}

rb::String MainWindow::kUnsavedNoteDiscardQuestion() {
    return rb::LocalizedConstant("MainWindow.kUnsavedNoteDiscardQuestion",
                                 "The changes to this note could not be saved. Discard them?");
}

// NoteTold::AskDiscard in MainWindowTold.cpp captions its action button with this text. Cancel
// stays that box's default, so Return and Enter never choose this button.
rb::String MainWindow::kDiscardButton() {
    return rb::LocalizedConstant("MainWindow.kDiscardButton", "Discard");
}

rb::String MainWindow::kUnsavedNoteKept() {
    return rb::LocalizedConstant("MainWindow.kUnsavedNoteKept",
                                 "The changes to this note could not be saved. They stay in the "
                                 "editor.");
}

// kItemNotRenamed and kItemNotDeleted both use the <FLDR> token for the item's shown name.
rb::String MainWindow::kItemNotRenamed() {
    return rb::LocalizedConstant("MainWindow.kItemNotRenamed",
                                 "\u201c<FLDR>\u201d could not be renamed.");
}

rb::String MainWindow::kItemNotDeleted() {
    return rb::LocalizedConstant("MainWindow.kItemNotDeleted",
                                 "\u201c<FLDR>\u201d could not be deleted.");
}

rb::String MainWindow::kNoteNotMade() {
    return rb::LocalizedConstant("MainWindow.kNoteNotMade", "The note could not be made.");
}

rb::String MainWindow::kFolderNotMade() {
    return rb::LocalizedConstant("MainWindow.kFolderNotMade", "The folder could not be made.");
}

rb::String MainWindow::kLinkNotFollowed() {
    return rb::LocalizedConstant("MainWindow.kLinkNotFollowed", "The link could not be followed.");
}

rb::String MainWindow::kLinkNotWritten() {
    return rb::LocalizedConstant("MainWindow.kLinkNotWritten", "The link was not written.");
}

rb::String MainWindow::kChangesDiscarded() {
    return rb::LocalizedConstant("MainWindow.kChangesDiscarded",
                                 "The changes to this note were discarded.");
}

// Holds two tokens, <SCBL> and <?ERR>. Its second sentence tells that the notes folder keeps its
// earlier database, the counterpart of kImportMusicDbMessage's warning that a successful import
// replaces it.
rb::String MainWindow::kImportMusicDbFailed() {
    return rb::LocalizedConstant(
        "MainWindow.kImportMusicDbFailed",
        "The music database of the iPod \u201c<SCBL>\u201d could not be imported (error "
        "<?ERR>). The notes folder keeps the music database it had.");
    // clang-format on
}
