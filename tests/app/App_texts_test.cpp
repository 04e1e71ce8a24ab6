// The shown texts mended from the words they were first written with: slips of
// spelling and of capitals, missing full stops, and another desktop's words where this
// one says otherwise. One row per text, with the text as the user now reads it.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "main_window/MainWindow.h"
#include "main_window/iPodWarning.h"
#include "main_window/myList.h"
#include "menus/MenuLocales.h"
#include "notes_store/FoldersManagement.h"
#include "preferences/PrefsWindow.h"
#include "support/RecordingDialogService.h"
#include "sync/SyncWindow.h"
#include "update_check/VCLocales.h"

namespace {

using Kind = testsupport::RecordingDialogService::Kind;

// The message or the explanation of the file error dialog for `code`, about "Notes".
std::function<rb::String()> FolderErrorText(rb::Int32 code, bool explanation) {
    // The closure builds the text only when the row is checked. Each call records a fresh file
    // error dialog for "Notes" with kActionNone and then reads the last MessageDialog.
    return [code, explanation] {
        // The recorder must exist before FolderError runs so that the dialog it raises is
        // captured.
        testsupport::RecordingDialogService dialogs;
        FoldersManagement::FolderError("Notes", code, FoldersManagement::kActionNone);
        const rb::MessageDialog& shown = dialogs.Last(Kind::MessageDialog).dialog;
        // The same dialog gives either its explanation or its message, so one helper serves both
        // kinds of row.
        return explanation ? shown.Explanation : shown.Message;
    };
}

TEST(ShownTexts, ReadAsMended) {
    // where names the row in failure output, text produces the string on demand, and reads is the
    // exact expected wording.
    struct Row {
        const char* where;
        std::function<rb::String()> text;
        const char* reads;
    };
    // The expected texts keep their curly quotes, their \r line breaks and placeholders such as
    // <FLDR>, <SCBL> and <?ITC> literally. A version check code with no text of its own gives
    // "Unknown error (N).", as code 105 shows.
    const Row rows[] = {
        {"an application chosen as the notes folder",
         FolderErrorText(FoldersManagement::kErrorIsApplication, false),
         "Sorry, you can't choose \u201CNotes\u201D because it is an application."},
        {"an item of that name exists",
         FolderErrorText(FoldersManagement::kErrorAlreadyExists, true),
         "Please rename this item in the file manager or select another folder, then try again."},
        {"version check: code 1", [] { return VCLocales::ErrorMessage(1); },
         "An error occurred: remote version file error."},
        {"version check: code 100", [] { return VCLocales::ErrorMessage(100); },
         "An error occurred: networking is not available."},
        {"version check: code 101", [] { return VCLocales::ErrorMessage(101); },
         "An error occurred while opening connection."},
        {"version check: code 103", [] { return VCLocales::ErrorMessage(103); },
         "An error occurred: server not found."},
        {"version check: code 104", [] { return VCLocales::ErrorMessage(104); },
         "Connection dropped."},
        {"version check: a code without a text", [] { return VCLocales::ErrorMessage(105); },
         "Unknown error (105)."},
        {"sync warning", [] { return SyncWindow::kAlertChosenFolderExplanation(); },
         "All its contents will be PERMANENTLY deleted and will be replaced by the contents of "
         "the source Scriblet folder.\rThis action cannot be undone."},
        {"sync without a player", [] { return SyncWindow::kNoiPodSelected(); },
         "No iPod detected, please plug in your iPod to synchronize the notes."},
        {"import confirmation", [] { return MainWindow::kImportMusicDbMessage(); },
         "There is a music database currently associated with the notes in \u201c<FLDR>\u201d."
         "\rIt will be deleted and replaced by the music database of the iPod "
         "\u201c<SCBL>\u201d."},
        {"preferences: the notes screen's title",
         [] { return PrefsWindow::kNotesTitleExplanation(); },
         "Set a custom title for the notes screen; if you leave it empty then the default title "
         "will be shown."},
        {"deleting a folder on the disk", [] { return myList::kAlertDeleteFolderExplanation(); },
         "This folder contains <?ITC> that will be PERMANENTLY deleted from your hard disk."},
        {"deleting a folder on the player",
         [] { return myList::kAlertDeleteiPodFolderExplanation(); },
         "This folder contains <?ITC> that will be PERMANENTLY deleted from the iPod."},
        {"the menu item that hides the palette", [] { return MenuLocales::kMenuHideLinksEditor(); },
         "Hide Link Editor"},
        {"the palette button's tip", [] { return MainWindow::kLinkWindowHelpTag(); },
         "Open/Close the Link Editor window."},
        {"following a link that is gone", [] { return MainWindow::kLinkNotFound(); },
         "Link not found."},
        {"the warning pane's tip", [] { return iPodWarning::kPlugTip(); },
         "Make sure iPod is using Disk Mode. You can access this option through iTunes\u2019 "
         "preferences."},
    };
    // EXPECT_EQ rather than ASSERT lets every row run, and SCOPED_TRACE names the row behind each
    // failure.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.where);
        EXPECT_EQ(row.text(), row.reads);
    }
}

} // namespace
