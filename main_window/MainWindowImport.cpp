// File > Import Music Database: a copy of a mounted player's music database goes into
// the open disk notes folder, where the music links of its notes are chosen from.
//
// The copy never leaves the folder without a database it had: the player's file is
// written to a hidden file in the notes folder, flushed, and only then renamed over
// the folder's database (FolderItem::ReplaceContents). A copy that fails is reported
// and the old database stays as it was. A database already in the folder is replaced
// only after the user confirmed it.
#include "main_window/MainWindow.h"

#include "notes_store/ScribletClass.h"
#include "notes_store/iPodModule.h"
#include "rbframework/BinaryStream.h"
#include "rbframework/Dialogs.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Text.h"
#include "utilities/CancelFirst.h"
#include "utilities/GlobalLocales.h"

namespace {

// The whole of `file`; false with `code` (the file's LastErrorCode, or the stream's
// failure) when it cannot be read.
bool ReadWhole(const rb::Ref<rb::FolderItem>& file, rb::Bytes& bytes, rb::Int32& code) {
    const rb::Ref<rb::BinaryStream> stream = file->OpenAsBinaryFile(false);
    if (!stream) {
        code = file->LastErrorCode();
        return false;
    }
    bytes = stream->Read(stream->Length());
    const bool ok =
        !stream->ReadError() && static_cast<rb::Int64>(bytes.size()) == stream->Length();
    stream->Close();
    if (!ok)
        code = rb::FolderItem::kErrorIO;
    return ok;
}

} // namespace

void MainWindow::ImportMusicDB() {
    const std::vector<rb::Ref<rb::FolderItem>> players = iPodModule::ScanForPod();
    if (players.empty()) {
        rb::MsgBox(kNoiPodConnected() + rb::EndOfLine() + kNoDatabaseExplanation());
        return;
    }
    const rb::Ref<rb::FolderItem> volume = ChooseSource(players);
    if (!volume || !volume->Exists() || volume->Parent())
        return;
    const rb::Ref<rb::FolderItem> source = iPodModule::iPodDBFile(volume);
    if (!source)
        return;
    // The database goes into a disk notes folder; with none open (or a player's notes
    // open, whose database is the player's own) there is nowhere to put it.
    const rb::Ref<rb::FolderItem> folder = Scriblet ? Scriblet->FolderItem() : nullptr;
    const rb::Ref<rb::FolderItem> destination = folder ? folder->Child(source->Name()) : nullptr;
    if (!destination || !mPodName.empty()) {
        rb::Beep();
        return;
    }

    // Asked only when there is a database file to replace: with none there (a
    // reference to a file gone, or none at all) nothing is deleted, and the question
    // would claim a file that is not there.
    if (destination->Exists()) {
        rb::MessageDialog question;
        question.Message =
            rb::ReplaceAll(rb::ReplaceAll(kImportMusicDbMessage(), "<FLDR>", folder->DisplayName()),
                           "<SCBL>", volume->DisplayName());
        question.Explanation = kImportMusicDbExplanation();
        question.ActionButton.Caption = GlobalLocales::kOK();
        StartOnCancel(question); // the folder's database goes for good
        // A question that could not be asked counts as Cancel.
        if (question.ShowModal() != &question.ActionButton)
            return;
    }

    rb::Bytes bytes;
    rb::Int32 code = 0;
    if (!ReadWhole(source, bytes, code) || !destination->ReplaceContents(bytes)) {
        if (code == 0)
            code = destination->LastErrorCode();
        rb::MsgBox(
            rb::ReplaceAll(rb::ReplaceAll(kImportMusicDbFailed(), "<SCBL>", volume->DisplayName()),
                           "<?ERR>", rb::Str(code)));
        return;
    }
    iPodDBFile = destination;
}
