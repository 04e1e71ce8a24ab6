// The sync sheet's texts: localisable constants under the key "SyncWindow.<name>", the
// English text as default, and the fixed texts that are never looked up.
#include "sync/SyncWindow.h"

#include "rbframework/Locale.h"

// Nothing is cached: each call looks its "SyncWindow.<name>" key up again, with the second
// argument as the English default.
rb::String SyncWindow::kSyncMessage() {
    return rb::LocalizedConstant("SyncWindow.kSyncMessage",
                                 "The notes in the source will replace those in the destination.");
}
rb::String SyncWindow::kSelectFolder() {
    return rb::LocalizedConstant("SyncWindow.kSelectFolder", "Select a folder");
}
rb::String SyncWindow::kNoFolderSelected() {
    return rb::LocalizedConstant(
        "SyncWindow.kNoFolderSelected",
        "No destination folder found, please select a folder to synchronize the notes.");
}
rb::String SyncWindow::kNoiPodSelected() {
    return rb::LocalizedConstant(
        "SyncWindow.kNoiPodSelected",
        "No iPod detected, please plug in your iPod to synchronize the notes.");
}
// Shown by Init when Fill finds no host or no notes, just before the sheet closes.
rb::String SyncWindow::kNoSourceAvailable() {
    return rb::LocalizedConstant("SyncWindow.kNoSourceAvailable",
                                 "No source available, no sync can be performed.");
}
rb::String SyncWindow::kSyncInProgress() {
    return rb::LocalizedConstant("SyncWindow.kSyncInProgress", "Sync in progress.");
}
// Reported both when the run's checks refuse to start and when the copy or its flush fails.
rb::String SyncWindow::kSyncFailed() {
    return rb::LocalizedConstant("SyncWindow.kSyncFailed", "Sync failed.");
}
rb::String SyncWindow::kSource() { return rb::LocalizedConstant("SyncWindow.kSource", "Source:"); }
rb::String SyncWindow::kDestination() {
    return rb::LocalizedConstant("SyncWindow.kDestination", "Destination:");
}
// The prompt handed to the host's player chooser when several players are mounted.
rb::String SyncWindow::kSelectiPod() {
    return rb::LocalizedConstant("SyncWindow.kSelectiPod", "Choose the iPod you want to sync:");
}
// A translation must keep both placeholders: AcceptSyncWarning fills <?ITC> with the count first,
// then replaces <FLDR> with the folder's display name.
rb::String SyncWindow::kAlertChosenFolderMessage() {
    return rb::LocalizedConstant(
        "SyncWindow.kAlertChosenFolderMessage",
        "WARNING! You have chosen the folder \u201C<FLDR>\u201D containing <?ITC> "
        "as the destination for your Scriblet synchronization.");
}
// The two sentences are separated by a carriage return, not a newline.
rb::String SyncWindow::kAlertChosenFolderExplanation() {
    return rb::LocalizedConstant(
        "SyncWindow.kAlertChosenFolderExplanation",
        "All its contents will be PERMANENTLY deleted and will be replaced by "
        "the contents of the source Scriblet folder.\rThis action cannot be undone.");
}
rb::String SyncWindow::kSync() { return rb::LocalizedConstant("SyncWindow.kSync", "Sync"); }

// Fixed texts are plain strings that are never looked up; the constructor sets the title, the
// untitled names and the button caption from them.
const char* const SyncWindow::kWindowTitle = "Sync";
// Shown by both names until Init fills them.
const char* const SyncWindow::kUntitledName = "Untitled";
// The caption ends in the single ellipsis character, not three dots.
const char* const SyncWindow::kSelectFolderButton = "Select Folder\u2026";
