// The main window's File > Synchronize Notes…: enabled while notes are open, and a sync
// sheet hanging from the window until it closes, from the menu to a finished mirror.
#include <gtest/gtest.h>

#include "app/App.h"
#include "main_window/MainWindow.h"
#include "menus/MainMenu.h"
#include "notes_store/ScribletClass.h"
#include "notes_store/iPodTypes.h"
#include "rbframework/MenuBar.h"
#include "rbframework/MenuItem.h"
#include "rbframework/Volumes.h"
#include "support/RecordingDialogService.h"
#include "support/RunLoopPump.h"
#include "support/TempFolder.h"
#include "sync/SyncWindow.h"
#include "update_check/ModalSteps.h"

namespace {

using testsupport::ModalSteps;
using testsupport::ShownWindow;

class MainWindowSyncTest : public testsupport::TempFolderTest {
protected:
    void SetUp() override {
        testsupport::EnsureEventLoop();
        iPodTypes::Initialize();
        rb::SetApplicationMenuBar(MainMenu());
        window->Show();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return window->Visible(); }));
    }
    void TearDown() override {
        if (!window->Closed())
            window->Close();
        rb::SetApplicationMenuBar(nullptr);
        rb::testhooks::ClearExtraVolumes();
    }
    // A disk notes folder open in the window and a player "Pod" plugged in.
    void OpenNotesWithAPlayer() {
        temp.WriteFile("My Notes/Shopping.txt", "Milk");
        temp.WriteFile("Pod/iPod_Control/Device/SysInfo", "ModelNumStr: MA446\n");
        temp.WriteFile("Pod/Notes/Old.txt", "old");
        rb::testhooks::AddVolumeRoot(temp.PathOf("Pod"));
        window->Scriblet = rb::New<ScribletClass>(temp.ItemOf("My Notes"), nullptr);
    }
    static rb::Ref<rb::MenuItem> SyncItem() { return MainMenu()->FindItem("MENUFileSync"); }

    class App app;
    testsupport::RecordingDialogService dialogs;
    rb::Ref<MainWindow> window = rb::New<MainWindow>();
};

TEST_F(MainWindowSyncTest, SynchronizeNotesIsEnabledWhileNotesAreOpen) {
    rb::EnableMenuItems();
    EXPECT_FALSE(SyncItem()->Enabled());
    EXPECT_FALSE(rb::ChooseMenuItem(SyncItem()));
    EXPECT_TRUE(dialogs.Messages().empty()) << "nothing ran";

    OpenNotesWithAPlayer();
    rb::EnableMenuItems();
    EXPECT_TRUE(SyncItem()->Enabled());

    // Without notes, Sync itself says so and shows no sheet.
    window->Scriblet = nullptr;
    window->Sync();
    EXPECT_EQ(dialogs.Messages(),
              std::vector<rb::String>{"No source available, no sync can be performed."});
    EXPECT_EQ(ShownWindow<SyncWindow>(), nullptr);
}

TEST_F(MainWindowSyncTest, TheSheetHangsFromTheWindowUntilTheMirrorIsDone) {
    OpenNotesWithAPlayer();
    rb::Ref<SyncWindow> sheet;
    ModalSteps steps;
    // Ready once filled (its player found): the window then shows it as its sheet.
    steps.Then([&] { return (sheet = ShownWindow<SyncWindow>()) && sheet->OkButton->Enabled(); },
               [&] {
                   EXPECT_EQ(sheet->Top(), window->Top()) << "hanging from the top of the content";
                   EXPECT_EQ(sheet->Left(),
                             window->Left() + (window->Width() - sheet->Width()) / 2);
                   EXPECT_EQ(sheet->SourceName->Text(), "My Notes");
                   EXPECT_EQ(sheet->DestinationName->Text(), "Notes");
                   testsupport::ClickOn(*sheet, *sheet->OkButton);
               });
    dialogs.AnswerNext(0); // the caution: OK, past its default Cancel
    EXPECT_TRUE(rb::ChooseMenuItem(SyncItem())) << "handled; returns once the sheet has closed";
    EXPECT_TRUE(steps.Done());
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->Closed());
    EXPECT_EQ(dialogs.Count(testsupport::RecordingDialogService::Kind::MessageDialog), 1u)
        << "the caution";
    EXPECT_EQ(testsupport::ReadFile(temp.PathOf("Pod/Notes/Shopping.txt")), "Milk");
    EXPECT_FALSE(testsupport::PathExists(temp.PathOf("Pod/Notes/Old.txt")));
}

} // namespace
