// The notes tree list over a stand-in for the window it serves (NotesListHost): what
// it asks of its host when it fills, shows an item, renames, adds and deletes.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/NotifyTimer.h"
#include "editing/SplitField.h"
#include "main_window/NotesListHost.h"
#include "main_window/myList.h"
#include "notes_store/ScribletClass.h"
#include "notes_store/iPodTypes.h"
#include "rbframework/Clock.h"
#include "rbframework/EditField.h"
#include "rbframework/TestInput.h"
#include "rbframework/Window.h"
#include "support/RecordingDialogService.h"
#include "support/RunLoopPump.h"
#include "support/TempFolder.h"

namespace {

using Kind = testsupport::RecordingDialogService::Kind;

class StandInHost : public rb::Window, public NotesListHost {
public:
    StandInHost() {
        SetTitle("Notes");
        SetBounds(100, 100, 420, 320);
        list->SetBounds(0, 0, 200, 320);
        list->SetHierarchical(true); // as the list pane makes it
        AddControl(list);
        editor->SetBounds(210, 0, 210, 320);
        AddControl(editor);
    }

    rb::Window& ListHostWindow() override { return *this; }
    rb::Ref<ScribletClass> ListNotesRoot() override { return root; }
    rb::Ref<ScribletInterface> CurrentPodNote() const override { return current; }
    const SplitField& ListEditor() override { return *editor; }
    void SetNoteName(const rb::Ref<ScribletInterface>& item, const rb::String& name) override {
        renamed.push_back(item ? item->FolderItem()->Name() + " -> " + name : "nil -> " + name);
    }
    void UpdatePod() override { ++updates; }
    bool BeginItemChange(const rb::Ref<ScribletInterface>&, std::optional<rb::String>&) override {
        return true;
    }
    void EndItemChange(const std::optional<rb::String>&, const rb::String&) override {}

    const rb::Ref<myList> list = rb::New<myList>();
    const rb::Ref<SplitField> editor = rb::New<SplitField>();
    rb::Ref<ScribletClass> root;
    rb::Ref<ScribletInterface> current;
    std::vector<std::string> renamed;
    int updates = 0;
};

class ListHostTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        iPodTypes::Initialize();
        temp.WriteFile("Notes/A.txt", "a");
        temp.WriteFile("Notes/Lists/Books.txt", "Dune");
        host->root = rb::New<ScribletClass>(temp.ItemOf("Notes"), nullptr);
        host->current = host->root;
        host->list->NoteWindow = host.get();
        host->Show();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return host->IsActive(); }));
        host->list->UpdateList(false);
    }
    void TearDown() override {
        host->list->NoteWindow = nullptr;
        host->Close();
        testsupport::PumpPasses();
    }
    rb::Int32 RowOf(const rb::String& text) { return host->list->FindString(text, 0); }

    testsupport::TempFolder temp;
    testsupport::RecordingDialogService dialogs;
    const rb::Ref<StandInHost> host = rb::New<StandInHost>();
};

TEST_F(ListHostTest, TheListWorksOnItsHostsSource) {
    myList& list = *host->list;
    EXPECT_EQ(list.ListCount(), 2);
    const auto lists = std::dynamic_pointer_cast<ScribletClass>(host->root->ItemByName("Lists"));
    EXPECT_TRUE(list.ShowNote(lists->ItemByName("Books.txt")));
    EXPECT_EQ(list.ListIndex(), RowOf("Books.txt"));

    // A refill keeps the host's current item selected.
    host->current = list.ItemOf(RowOf("Books.txt"));
    list.UpdateList(true);
    EXPECT_EQ(list.ListIndex(), RowOf("Books.txt"));

    // A new note goes beside the selected one; a selected item that is gone is the
    // host's to tell.
    list.AddiPodItem(ScribletInterface::kTypeNote);
    EXPECT_TRUE(std::filesystem::exists(temp.PathOf("Notes/Lists/Note.txt")));
    std::filesystem::remove_all(temp.PathOf("Notes/Lists"));
    list.AddiPodItem(ScribletInterface::kTypeNote);
    EXPECT_EQ(host->updates, 1);
}

TEST_F(ListHostTest, ARenameReachesTheHostAndADeleteAsksOverIt) {
    rb::TestClock clock;
    myList& list = *host->list;
    list.SetListIndex(RowOf("A.txt"));
    list.SetFocus();
    rb::testinput::KeyPress(*host, "\r");
    ASSERT_TRUE(list.Editing);
    list.ActiveCell()->SetText("B");
    rb::testinput::KeyPress(*host, "\r");
    clock.Advance(10);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !host->renamed.empty(); }));
    EXPECT_EQ(host->renamed, (std::vector<std::string>{"A.txt -> B"}));

    dialogs.AnswerNext(0); // Delete
    list.SetListIndex(0);  // A.txt, its cell still showing the edit
    list.Delete();
    ASSERT_EQ(dialogs.Count(Kind::MessageDialog), 1u);
    EXPECT_TRUE(dialogs.Last(Kind::MessageDialog).sheet) << "a sheet of the host";
    EXPECT_FALSE(std::filesystem::exists(temp.PathOf("Notes/A.txt")));
}

} // namespace
