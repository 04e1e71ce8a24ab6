#pragma once
// The notes tree list's tests without the main window: a stand-in for the window as the
// list reaches it (NotesListHost), and a fixture showing the sample notes folder
// (SampleTree.h) in it.
//
// The stand-in is a shown window holding the list pane the main window holds (so the
// list is set up as in the program) and a note editor; like the main window it hands
// drags over it to the list. Its current item follows the
// list's selection as the window's does (the selected row's item, the root with none),
// but nothing is loaded into the editor. A rename gives the item its new name and
// refills the list, as the interface asks; the rest the list asks of it is recorded.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "editing/SplitField.h"
#include "main_window/ListContainer.h"
#include "main_window/ListUser.h"
#include "main_window/NotesListHost.h"
#include "main_window/SampleTree.h"
#include "main_window/myList.h"
#include "menus/MainMenu.h"
#include "notes_store/ScribletClass.h"
#include "notes_store/iPodTypes.h"
#include "rbframework/FolderItem.h"
#include "rbframework/MenuBar.h"
#include "support/RecordingDialogService.h"
#include "support/RunLoopPump.h"
#include "support/TempFolder.h"
#include "window_bases/DragTrackWindow.h"

namespace mainwindowtest {

class NotesListHostStub : public DragTrackWindow, public NotesListHost {
public:
    NotesListHostStub() {
        SetTitle("Notes Window");
        SetBounds(100, 100, 480, 360);
        pane->SetBounds(0, 0, 220, 360);
        AddControl(pane);
        editor->SetBounds(230, 0, 250, 360);
        AddControl(editor);
        RegisterReceiver(pane->theList);
        pane->ListChange = [this](myList& list) {
            const rb::Int32 row = list.ListIndex();
            current = row < 0 ? rb::Ref<ScribletInterface>(root) : list.ItemOf(row);
        };
    }

    myList& List() const { return *pane->theList; }

    rb::Window& ListHostWindow() override { return *this; }
    rb::Ref<ScribletClass> ListNotesRoot() override { return root; }
    rb::Ref<ScribletInterface> CurrentPodNote() const override { return current; }
    const SplitField& ListEditor() override { return *editor; }
    void SetNoteName(const rb::Ref<ScribletInterface>& item, const rb::String& name) override {
        renamed.push_back((item ? item->FolderItem()->Name() : "(none)") + " -> " + name);
        if (item && item->Valid())
            item->SetName(name);
        List().UpdateList(true);
    }
    void UpdatePod() override { ++updates; }
    bool TellIfGone(const rb::Ref<ScribletInterface>& item, const rb::String& shown,
                    Undone undone) override {
        const bool gone = (root && !root->Valid()) || (item && !item->Valid());
        if (gone)
            told.push_back((undone == Undone::Rename ? "rename " : "delete ") + shown);
        return gone;
    }
    void ItemDeleted(const rb::Ref<ScribletInterface>& item) override {
        deleted.push_back(item ? item->FolderItem()->Name() : "(none)");
    }
    bool BeginItemChange(const rb::Ref<ScribletInterface>& item,
                         std::optional<rb::String>& below) override {
        changing.push_back(item ? item->FolderItem()->AbsolutePath() : "(none)");
        below = answerBelow;
        return answerBegin;
    }
    void EndItemChange(const std::optional<rb::String>& below, const rb::String& newPath) override {
        changed.emplace_back(below, newPath);
    }

    const rb::Ref<ListContainer> pane = rb::New<ListContainer>();
    const rb::Ref<SplitField> editor = rb::New<SplitField>();
    rb::Ref<ScribletClass> root;
    rb::Ref<ScribletInterface> current;
    // What BeginItemChange answers and gives as `below`.
    bool answerBegin = true;
    std::optional<rb::String> answerBelow;

    std::vector<std::string> renamed;  // "<name on disk> -> <new name>" a rename
    int updates = 0;                   // UpdatePod calls
    std::vector<std::string> told;     // "rename <shown>" or "delete <shown>": a loss told
    std::vector<std::string> deleted;  // the name on disk of each item deleted
    std::vector<std::string> changing; // the path of each BeginItemChange's item
    std::vector<std::pair<std::optional<rb::String>, rb::String>> changed; // EndItemChange's
};

// The stand-in a fixture holds, made before the gestures that act on it.
struct HoldsNotesListHostStub {
    const rb::Ref<NotesListHostStub> host = rb::New<NotesListHostStub>();
};

// The sample notes folder shown in the stand-in's list, as the window shows a source it
// opens: the list filled, no row selected, the root current; under the application's
// menu bar, which lists the window in its Window menu. The user's gestures on the list
// (ListUser) are the fixture's own.
class ListTreeTest : public testsupport::RunLoopTest,
                     protected HoldsNotesListHostStub,
                     public ListUser {
protected:
    ListTreeTest() : ListUser(*host, host->List()) {}

    void SetUp() override {
        RunLoopTest::SetUp();
        iPodTypes::Initialize();
        rb::SetApplicationMenuBar(MainMenu());
        WriteSampleTree(temp);
        AddToTree();
        host->root = rb::New<ScribletClass>(temp.ItemOf("My Notes"), nullptr);
        host->current = host->root;
        List().NoteWindow = host.get();
        host->Show();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return host->Visible() && host->IsActive(); }));
        List().UpdateList(false);
    }
    void TearDown() override {
        List().NoteWindow = nullptr;
        host->Close();
        testsupport::PumpPasses();
        rb::SetApplicationMenuBar(nullptr);
    }
    // Writes a fixture's own files into the folder before the list shows it.
    virtual void AddToTree() {}

    // The path of `relative` in the notes folder.
    std::string Notes(const std::string& relative) { return temp.PathOf("My Notes/" + relative); }

    testsupport::TempFolder temp;
    testsupport::RecordingDialogService dialogs;
};

} // namespace mainwindowtest
