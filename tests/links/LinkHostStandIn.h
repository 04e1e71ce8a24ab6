#pragma once
// The link windows' tests: a stand-in for the main window as the link windows reach it
// (LinkHost): a shown window with a note editor, a notes folder of the test as the
// open source, a music database file, the note written back on request; it passes the
// editor's selection reports to the open palette as the main window does
// (HandleSelChange). The settings (Settings()) are the application's values at launch:
// the palette never placed.
//
// Notes are made as files in the notes folder and loaded into the editor as a
// selection in the notes list loads them. Sheets are driven from inside their modal
// wait with ModalSteps.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editing/SplitField.h"
#include "links/AddLinkWindow.h"
#include "links/LinkHost.h"
#include "links/LinkWindow.h"
#include "notes_store/ScribletClass.h"
#include "notes_store/iPodLink.h"
#include "notes_store/iPodNote.h"
#include "notes_store/iPodTypes.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Text.h"
#include "rbframework/Window.h"
#include "settings/AppSettings.h"
#include "support/RecordingDialogService.h"
#include "support/RunLoopPump.h"
#include "support/TempFolder.h"
#include "update_check/ModalSteps.h"

namespace linktest {

using testsupport::ModalSteps;
using testsupport::PumpUntil;
using testsupport::ReadFile;
using testsupport::ShownWindow;

// What a note file holds once written: the byte-order mark, the title line, the body.
inline std::string Written(const std::string& title, const std::string& body) {
    return "\xEF\xBB\xBF<TITLE>" + title + "</TITLE>\n" + body;
}

class StandInHost : public rb::Window, public LinkHost {
public:
    StandInHost() {
        SetTitle("Notes");
        SetBounds(600, 100, 560, 420);
        editor->SetBounds(180, 10, 370, 380);
        editor->SetMultiLine(true);
        AddControl(editor);
        // As the main window's HandleSelChange.
        editor->SelLinkChanged = [](const rb::Ref<iPodLink>& link) {
            if (const rb::Ref<LinkWindow> palette = LinkWindow::Palette())
                palette->UpdateInfo(link);
        };
        editor->SelChange = [] {
            if (const rb::Ref<LinkWindow> palette = LinkWindow::Palette())
                palette->UpdateInfo(nullptr);
        };
    }

    // As a selection in the notes list loads its item.
    void Load(const rb::Ref<ScribletInterface>& item) {
        editor->CurrentPodNote = item;
        editor->SetText(true);
    }

    rb::Window& LinkHostWindow() override { return *this; }
    iPodNoteField& LinkEditor() override { return *editor; }
    rb::Ref<ScribletClass> LinkNotesRoot() override { return root; }
    rb::Ref<rb::FolderItem> LinkMusicDatabase() override { return database; }
    bool LinkCollectNote(bool force) override {
        collected.push_back(force);
        return editor->CollectNote(force) == 1;
    }
    // As the main window answers when the note's file went: the loss and that the link
    // was not written, in one box.
    bool LinkTellIfNoteGone() override {
        const rb::Ref<ScribletInterface> note = editor->CurrentPodNote;
        if (!note || note->Valid())
            return false;
        rb::MsgBox(kNoteLostNotWritten);
        return true;
    }
    static constexpr const char* kNoteLostNotWritten =
        "Lost connection to the note file.\n\nIt may have been moved or deleted.\n\nThe link "
        "was not written.";

    const rb::Ref<SplitField> editor = rb::New<SplitField>();
    rb::Ref<ScribletClass> root;
    rb::Ref<rb::FolderItem> database;
    std::vector<bool> collected; // the force of each LinkCollectNote
};

class LinkTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        iPodTypes::Initialize(); // notes are known by their file type
        settings.ResetToDefaults();
        notesPath = temp.MakeFolder("Notes");
        root = rb::New<ScribletClass>(temp.ItemOf("Notes"), nullptr);
        host->root = root;
        host->Show();
        ASSERT_TRUE(PumpUntil([&] { return host->IsActive(); }));
    }
    void TearDown() override {
        if (const rb::Ref<LinkWindow> palette = LinkWindow::Palette())
            palette->Close();
        host->Close();
        testsupport::PumpPasses();
    }

    // A note file of the notes folder (folders made on the way) and its tree item, as
    // the tree lists it.
    rb::Ref<iPodNote> MakeNote(const std::string& relative, const std::string& contents) {
        temp.WriteFile("Notes/" + relative, contents);
        return std::dynamic_pointer_cast<iPodNote>(Item(relative));
    }
    // The tree item at `relative` (a "/"-separated path of names on disk), through the
    // tree's own scans; nullptr when there is none.
    rb::Ref<ScribletInterface> Item(const std::string& relative) {
        rb::Ref<ScribletInterface> item = root;
        for (const rb::String& name : rb::Split(relative, "/")) {
            const auto folder = std::dynamic_pointer_cast<ScribletClass>(item);
            item = nullptr;
            for (const rb::Ref<ScribletInterface>& child : folder ? folder->iPodItems() : Items())
                if (child->FolderItem()->Name() == name) // exactly: names may differ only in case
                    item = child;
        }
        return item;
    }
    using Items = std::vector<rb::Ref<ScribletInterface>>;
    // Loads a note (made from `contents`) into the editor.
    rb::Ref<iPodNote> Open(const std::string& relative, const std::string& contents) {
        const rb::Ref<iPodNote> note = MakeNote(relative, contents);
        host->Load(note);
        return note;
    }
    std::string NoteFile(const std::string& relative) const {
        return ReadFile(notesPath + "/" + relative);
    }

    void Select(rb::Int32 start, rb::Int32 length) {
        host->editor->SetSelStart(start);
        host->editor->SetSelLength(length);
    }
    // Opens the palette as the main window's button does.
    rb::Ref<LinkWindow> OpenPalette() {
        LinkWindow::Toggle(host);
        const rb::Ref<LinkWindow> palette = LinkWindow::Palette();
        EXPECT_TRUE(palette);
        return palette;
    }

    AppSettings settings;
    testsupport::TempFolder temp;
    testsupport::RecordingDialogService dialogs;
    std::string notesPath;
    rb::Ref<ScribletClass> root;
    const rb::Ref<StandInHost> host = rb::New<StandInHost>();
};

} // namespace linktest
