// The main window's folder commands: Choose Folder… / Change Folder… (another player,
// or a disk folder after a warning about what it holds) and Store Notes in My
// Computer… (a new, empty notes folder).
//
// Each writes the note being edited back before the window's source fields change, so
// that a write that fails leaves the window on its source and its note as they were.
// Changes that cannot be written (the note or its player gone, a write that fails) are
// asked about once the folder is chosen: Cancel leaves everything as it was.
#include "main_window/MainWindow.h"

#include "editing/SplitField.h"
#include "notes_store/FolderContents.h"
#include "notes_store/FoldersManagement.h"
#include "notes_store/ScribletClass.h"
#include "notes_store/iPodModule.h"
#include "rbframework/Dialogs.h"
#include "rbframework/FolderItem.h"
#include "rbframework/RunLoop.h"
#include "rbframework/Text.h"
#include "utilities/GlobalFunctions.h"
#include "utilities/GlobalLocales.h"

namespace {

constexpr const char* kPlayerPlaceholder = "<?\?\?>";
// The placeholder with its quotation marks and the blank after them, which goes when
// several players are found.
constexpr const char* kQuotedPlayerPlaceholder = "\u201c<?\?\?>\u201d ";

} // namespace

void MainWindow::SelectPodFolder() {
    // The choosers take the keyboard from the editor; what that finds is asked about
    // once the folder is chosen, or told once the command ends without one.
    const NoteTold::GestureScope command(mTold);
    std::vector<rb::Ref<rb::FolderItem>> players = iPodModule::ScanForPod();
    // The player open now is no other source.
    if (!mPodName.empty() && Scriblet && Scriblet->FolderItem()) {
        const rb::Int64 openVolume = Scriblet->FolderItem()->MacVRefNum();
        for (std::size_t i = players.size(); i-- > 0;) {
            if (players[i]->DisplayName() == mPodName && players[i]->MacVRefNum() == openVolume)
                players.erase(players.begin() + static_cast<std::ptrdiff_t>(i));
            rb::YieldToRunLoop();
        }
    }

    if (!players.empty()) {
        rb::MessageDialog question;
        question.Message = players.size() == 1
                               ? rb::Replace(kIpodDetectedMessage(), kPlayerPlaceholder,
                                             players.front()->DisplayName())
                               : rb::Replace(kIpodDetectedMessage(), kQuotedPlayerPlaceholder, "");
        question.Explanation = kIpodDetectedExplanation();
        question.ActionButton.Caption = GlobalLocales::kOK();
        question.AlternateActionButton.Caption = kSelectFolder();
        question.AlternateActionButton.Visible = true;
        const rb::MessageDialog::Button* answer = question.ShowModal();
        if (answer == &question.ActionButton) {
            const rb::Ref<rb::FolderItem> volume = ChooseSource(players);
            if (!volume || !volume->Exists() || !LeaveNote())
                return;
            mPodName = volume->DisplayName();
            iPodDBFile = iPodModule::iPodDBFile(volume);
            InitPodNotes(iPodModule::ScribletFolder(volume));
            return;
        }
        if (answer != &question.AlternateActionButton)
            return; // the question could not be asked
    }

    const rb::Ref<rb::FolderItem> folder = FoldersManagement::SelectFolder(kSelectiPodFolder());
    if (!folder || !AcceptFolderWarning(folder) || !LeaveNote())
        return;
    mPodName.clear();
    iPodDBFile = iPodModule::iPodDBFile(folder);
    InitPodNotes(folder);
}

bool MainWindow::AcceptFolderWarning(const rb::Ref<rb::FolderItem>& folder) {
    const FolderContents contents = FolderContents::Of(folder);
    if (contents.Total() < 1)
        return true;
    // The count goes in before the name, so a name holding "<?ITC>" is shown as it is.
    const rb::String message =
        rb::ReplaceAll(contents.Told(kAlertChosenFolderMessage()), "<FLDR>", folder->DisplayName());

    rb::MessageDialog warning;
    warning.IconKind = rb::MessageDialog::Icon::Caution;
    warning.Message = message;
    warning.Explanation = kAlertChosenFolderExplanation();
    warning.ActionButton.Caption = GlobalLocales::kOK();
    warning.CancelButton.Caption = GlobalLocales::kCancel();
    warning.CancelButton.Visible = true;
    // A warning that could not be shown counts as Cancel.
    return warning.ShowModalWithin(this) == &warning.ActionButton;
}

void MainWindow::SelectPodFolderLocation() {
    const NoteTold::GestureScope command(mTold);
    // Asked of the service itself: a later chooser opens on the place only once the
    // notes folder was made there and kept (not when it could not be made, nor when the
    // user kept the note instead).
    rb::DialogService& service = rb::Dialogs();
    const rb::Ref<rb::FolderItem> location =
        service.SelectFolder(kSelectiPodFolderLocation(), nullptr);
    if (!location || !LeaveNote())
        return;
    const rb::Ref<rb::FolderItem> folder = location->Child(
        GlobalFunctions::GetUniqueFileName(kDefaultNotesFolderName(), location, ""));
    if (folder)
        folder->CreateAsFolder();
    if (!folder || !folder->Exists() || !folder->Directory()) {
        rb::MsgBox(rb::ReplaceAll(kNotesFolderNotMade(), "<FLDR>", location->DisplayName()));
        return;
    }
    mPodName.clear();
    iPodDBFile = nullptr;
    InitPodNotes(folder);
    if (Scriblet && Scriblet->FolderItem() &&
        Scriblet->FolderItem()->NativePath() == folder->NativePath())
        service.FolderAccepted(location);
}
