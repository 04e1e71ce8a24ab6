// The sync sheet before and around a run: its layout and texts, the two modes and how
// each finds its destination (the remembered folder, Select Folder…, one player,
// several, a player plugged in later), the blinking question mark, Cancel, what Sync
// remembers, and the guards of a running sheet: no close, no quit, timers stopped at
// the close.
#include <gtest/gtest.h>

#include "notes_store/iPodModule.h"
#include "rbframework/Clock.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "rbframework/PushButton.h"
#include "rbframework/TestInput.h"
#include "rbframework/WindowCapture.h"
#include "resources/PictureResources.h"
#include "support/DialogAnswer.h"
#include "sync/SyncFixture.h"
#include "update_check/ModalSteps.h"

namespace {

using synctest::SyncTest;
using testsupport::PumpPasses;
using testsupport::PumpUntil;
using Kind = testsupport::RecordingDialogService::Kind;

// Adds nothing to SyncTest: each test gets the fixture's host window, recording dialogs and
// application, and a temporary folder, and TearDown closes any `sheet` still open.
class SyncSheetTest : public SyncTest {};

// Checks the sheet as constructed, without Init: a fixed size, the sheet frame, and every
// control's name and bounds, so a layout edit fails here control by control.
TEST_F(SyncSheetTest, TheSheetIsBuiltFromItsLayout) {
    const auto w = rb::New<SyncWindow>();
    EXPECT_EQ(w->Title(), "Sync");
    EXPECT_EQ(w->FrameType(), rb::Window::Frame::Sheet);
    EXPECT_FALSE(w->Resizable());
    EXPECT_EQ(w->Width(), 391);
    EXPECT_EQ(w->Height(), 244);

    struct Place {
        rb::Ref<rb::RectControl> control;
        const char* name;
        rb::Int32 left, top, width, height;
    };
    // Each row pairs a control with the name it must report; SCOPED_TRACE tags a failure with that
    // name, so a wrong bound points to its control.
    for (const Place& p : {
             Place{w->SouceLabel, "SouceLabel", 53, 14, 100, 20},
             Place{w->DestinationLabel, "DestinationLabel", 237, 14, 100, 20},
             Place{w->SourceCanvas, "SourceCanvas", 70, 46, 64, 64},
             Place{w->Canvas1, "Canvas1", 163, 46, 64, 64},
             Place{w->DestinationCanvas, "DestinationCanvas", 255, 46, 64, 64},
             Place{w->SourceName, "SourceName", 20, 114, 167, 20},
             Place{w->DestinationName, "DestinationName", 204, 114, 167, 20},
             Place{w->MessageText, "MessageText", 20, 146, 351, 46},
             Place{w->SyncWheel, "SyncWheel", 185, 171, 20, 18},
             Place{w->SelectFolderButton, "SelectFolderButton", 20, 204, 143, 20},
             Place{w->CancelButton, "CancelButton", 199, 204, 80, 20},
             Place{w->OkButton, "OkButton", 291, 204, 80, 20},
         }) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.control->Name(), p.name);
        EXPECT_EQ(p.control->Left(), p.left);
        EXPECT_EQ(p.control->Top(), p.top);
        EXPECT_EQ(p.control->Width(), p.width);
        EXPECT_EQ(p.control->Height(), p.height);
    }
    EXPECT_EQ(w->SouceLabel->Text(), "Source:");
    EXPECT_EQ(w->DestinationLabel->Text(), "Destination:");
    EXPECT_EQ(w->SouceLabel->TextAlign(), rb::StaticText::Alignment::Center);
    EXPECT_EQ(w->SourceName->Text(), "Untitled");
    EXPECT_EQ(w->DestinationName->Text(), "Untitled");
    EXPECT_EQ(w->MessageText->Text(),
              "The notes in the source will replace those in the destination.");
    EXPECT_TRUE(w->MessageText->Multiline());
    EXPECT_EQ(w->MessageText->TextFont(), "SmallSystem");
    EXPECT_FALSE(w->SyncWheel->Visible());
    EXPECT_EQ(w->SelectFolderButton->Caption(), "Select Folder\u2026");
    EXPECT_EQ(w->CancelButton->Caption(), "Cancel");
    EXPECT_TRUE(w->CancelButton->Cancel());
    EXPECT_EQ(w->OkButton->Caption(), "Sync");
    EXPECT_TRUE(w->OkButton->Default());
    // Sync starts disabled until a destination is found; both timers start off, and the scan timer
    // has a period of 1000.
    EXPECT_FALSE(w->OkButton->Enabled());
    EXPECT_EQ(w->ScanTimer.Mode(), rb::Timer::ModeOff);
    EXPECT_EQ(w->MissingDestTimer.Mode(), rb::Timer::ModeOff);
    EXPECT_EQ(w->ScanTimer.Period(), 1000);
    // This window is not `sheet`, so TearDown would not close it; it is closed here.
    w->Close();
}

// With no notes root set on the host, Init reports the single message and closes the sheet at
// once.
TEST_F(SyncSheetTest, WithoutNotesOpenOnlyTheMessageIsShown) {
    NewSheet();
    EXPECT_EQ(dialogs.Messages(),
              std::vector<rb::String>{"No source available, no sync can be performed."});
    EXPECT_TRUE(sheet->Closed());
    EXPECT_FALSE(sheet->Visible()) << "never shown";
    // The main window calls this after Init even in this case, so a sheet that is already closed
    // must stay hidden.
    sheet->ShowModalWithin(host->window.get()); // what the main window does next
    EXPECT_FALSE(sheet->Visible());
}

// Notes opened from the player's Notes folder put the sheet in backup mode; settings.PodFolder is
// not set here, so there is no destination.
TEST_F(SyncSheetTest, BackupModeWithoutARememberedFolderBlinksAQuestionMark) {
    MakePlayer("Pod");
    OpenNotes("Pod/Notes");
    rb::TestClock clock;
    NewSheet();
    EXPECT_EQ(sheet->SyncMode, SyncWindow::kBackupMode);
    EXPECT_EQ(sheet->SourceName->Text(), "Notes");
    EXPECT_EQ(sheet->DestinationName->Text(), "");
    EXPECT_EQ(sheet->MessageText->Text(),
              "No destination folder found, please select a folder to synchronize the notes.");
    EXPECT_EQ(sheet->DestPict, FolderImage());
    EXPECT_EQ(sheet->MissingDestPict, QuestionMark());
    EXPECT_FALSE(sheet->OkButton->Enabled());
    EXPECT_TRUE(sheet->SelectFolderButton->Visible());
    EXPECT_TRUE(sheet->SelectFolderButton->Enabled());
    // Backup mode has no player to scan for, so the scan timer stays off; only the blink is
    // stepped below.
    EXPECT_EQ(sheet->ScanTimer.Mode(), rb::Timer::ModeOff);
    EXPECT_FALSE(sheet->Visible()) << "the main window shows it";

    // Each kTimerPeriod advanced on the test clock, then pumped, flips ShowMissingIcon once: off,
    // then on, off, on.
    EXPECT_FALSE(sheet->ShowMissingIcon);
    for (bool expected : {true, false, true}) {
        clock.Advance(SyncWindow::kTimerPeriod);
        PumpPasses();
        EXPECT_EQ(sheet->ShowMissingIcon, expected);
    }
}

// The remembered folder is stored as save info in settings.PodFolder; Init resolves it back to a
// FolderItem and makes it the destination.
TEST_F(SyncSheetTest, BackupModeOffersTheRememberedFolder) {
    MakePlayer("Pod");
    OpenNotes("Pod/Notes");
    temp.MakeFolder("Backup");
    settings.PodFolder = temp.ItemOf("Backup")->GetSaveInfo();
    NewSheet();
    ASSERT_NE(sheet->DestFolder, nullptr);
    EXPECT_EQ(sheet->DestFolder->AbsolutePath(), temp.PathOf("Backup"));
    EXPECT_EQ(sheet->DestinationName->Text(), "Backup");
    EXPECT_EQ(sheet->MessageText->Text(), SyncWindow::kSyncMessage());
    EXPECT_TRUE(sheet->OkButton->Enabled());
    EXPECT_EQ(sheet->MissingDestTimer.Mode(), rb::Timer::ModeOff);
    ASSERT_NE(sheet->DestPict, nullptr);
    EXPECT_EQ(sheet->DestPict->Width(), 64);

    // A remembered folder that has gone since is not offered.
    ASSERT_TRUE(testsupport::RemoveTree(temp.PathOf("Backup")));
    // NewSheet replaces `sheet`, and TearDown only closes the latest one, so this one is closed
    // first.
    sheet->Close();
    NewSheet();
    // The save info still names the deleted folder; the sheet must not offer a path that is gone.
    EXPECT_EQ(sheet->DestFolder, nullptr);
    EXPECT_EQ(sheet->DestinationName->Text(), "");
}

// Select Folder replaces the destination only with a folder that passes the checks; a refused or
// cancelled choice leaves the earlier folder and the enabled Sync button as they were.
TEST_F(SyncSheetTest, SelectFolderTakesACheckedFolderAndKeepsThePreviousOneOtherwise) {
    MakePlayer("Pod");
    OpenNotes("Pod/Notes");
    temp.MakeFolder("Backup");
    NewSheet();
    // Blinking is switched on by hand so the test can see a successful choice stop it.
    sheet->MissingDestTimer.SetMode(rb::Timer::ModeMultiple);

    dialogs.AnswerNextFolder(temp.ItemOf("Backup"));
    sheet->SelectFolderButton->Push();
    EXPECT_EQ(dialogs.Last(Kind::SelectFolder).message, "Select a folder");
    ASSERT_NE(sheet->DestFolder, nullptr);
    EXPECT_EQ(sheet->DestinationName->Text(), "Backup");
    EXPECT_EQ(sheet->MessageText->Text(), SyncWindow::kSyncMessage());
    EXPECT_TRUE(sheet->OkButton->Enabled());
    EXPECT_EQ(sheet->MissingDestTimer.Mode(), rb::Timer::ModeOff);
    EXPECT_FALSE(sheet->ShowMissingIcon);
    // The choice reaches settings only when Sync is pressed, as
    // SyncRemembersABackupFolderEvenWhenTheWarningIsDeclined checks.
    EXPECT_EQ(settings.PodFolder, "") << "nothing stored before Sync";

    // A whole volume is refused by the folder checks; cancelling gives nothing.
    dialogs.AnswerNextFolder(temp.ItemOf("Pod"));
    // The volume root "Pod" is refused with one message dialog.
    sheet->SelectFolderButton->Push();
    EXPECT_EQ(dialogs.Count(Kind::MessageDialog), 1u);
    // No folder is scripted for this third chooser, so it ends like a cancelled one.
    sheet->SelectFolderButton->Push();
    // Three choosers in all: Backup, Pod, then the unanswered one.
    EXPECT_EQ(dialogs.Count(Kind::SelectFolder), 3u);
    EXPECT_EQ(sheet->DestFolder->AbsolutePath(), temp.PathOf("Backup"));
    EXPECT_TRUE(sheet->OkButton->Enabled());
}

// Notes opened from a disk folder put the sheet in player mode, where the destination is the Notes
// folder of a mounted player, not a chosen folder.
TEST_F(SyncSheetTest, PlayerModeTakesTheNotesFolderOfTheOnePlayer) {
    temp.MakeFolder("My Notes");
    OpenNotes("My Notes");
    MakePlayer("Pod");
    NewSheet();
    EXPECT_EQ(sheet->SyncMode, SyncWindow::kPlayerMode);
    // In this mode the sheet is shown by Init itself before the scan, unlike backup mode, where
    // the main window shows it.
    EXPECT_TRUE(sheet->Visible()) << "shown before the players are looked for";
    EXPECT_FALSE(sheet->SelectFolderButton->Visible());
    EXPECT_EQ(sheet->SourceName->Text(), "My Notes");
    ASSERT_NE(sheet->DestFolder, nullptr);
    EXPECT_EQ(sheet->DestFolder->AbsolutePath(), temp.PathOf("Pod/Notes"));
    EXPECT_EQ(sheet->DestinationName->Text(), "Notes");
    EXPECT_TRUE(sheet->OkButton->Enabled());
    EXPECT_EQ(sheet->ScanTimer.Mode(), rb::Timer::ModeOff);
    EXPECT_EQ(sheet->MissingDestTimer.Mode(), rb::Timer::ModeOff);
    // With one player the host's chooser is never called, so FakeHost records no offered list.
    EXPECT_EQ(host->offered.size(), 0u) << "no chooser for one player";
}

// With two players the host is asked; FakeHost returns offered.at(chosen), so chosen = 1 takes the
// second entry, which the test expects to be "Pod B".
TEST_F(SyncSheetTest, PlayerModeAsksWhichOfSeveralPlayers) {
    temp.MakeFolder("My Notes");
    OpenNotes("My Notes");
    MakePlayer("Pod A");
    MakePlayer("Pod B");
    host->chosen = 1;
    NewSheet();
    EXPECT_EQ(host->choosePrompt, "Choose the iPod you want to sync:");
    EXPECT_EQ(host->offered.size(), 2u);
    ASSERT_NE(sheet->DestFolder, nullptr);
    EXPECT_EQ(sheet->DestFolder->AbsolutePath(), temp.PathOf("Pod B/Notes"));
}

// With no player mounted both timers run: the scan timer looks for a player each period and the
// blink timer toggles the question mark.
TEST_F(SyncSheetTest, PlayerModeWaitsForAPlayerToBePluggedIn) {
    temp.MakeFolder("My Notes");
    OpenNotes("My Notes");
    rb::TestClock clock;
    NewSheet();
    EXPECT_EQ(sheet->MessageText->Text(),
              "No iPod detected, please plug in your iPod to synchronize the notes.");
    EXPECT_EQ(sheet->DestinationName->Text(), "");
    EXPECT_EQ(sheet->DestPict, iPodDisk());
    EXPECT_FALSE(sheet->OkButton->Enabled());
    EXPECT_EQ(sheet->ScanTimer.Mode(), rb::Timer::ModeMultiple);
    EXPECT_EQ(sheet->MissingDestTimer.Mode(), rb::Timer::ModeMultiple);

    // One period with still no volume: the scan finds nothing and the blink shows the icon.
    clock.Advance(SyncWindow::kTimerPeriod);
    PumpPasses();
    EXPECT_EQ(sheet->DestFolder, nullptr) << "still no player";
    EXPECT_TRUE(sheet->ShowMissingIcon);

    // The volume root is added between ticks; PumpUntil leaves room for the scan to need more than
    // one pass.
    MakePlayer("Pod");
    clock.Advance(SyncWindow::kTimerPeriod);
    ASSERT_TRUE(PumpUntil([&] { return sheet->DestFolder != nullptr; }));
    EXPECT_EQ(sheet->DestFolder->AbsolutePath(), temp.PathOf("Pod/Notes"));
    EXPECT_EQ(sheet->DestinationName->Text(), "Notes");
    EXPECT_EQ(sheet->MessageText->Text(), SyncWindow::kSyncMessage());
    EXPECT_TRUE(sheet->OkButton->Enabled());
    EXPECT_FALSE(sheet->ShowMissingIcon);
    // Finding a player stops both timers and clears the icon, so nothing keeps polling once there
    // is a destination.
    EXPECT_EQ(sheet->ScanTimer.Mode(), rb::Timer::ModeOff);
    EXPECT_EQ(sheet->MissingDestTimer.Mode(), rb::Timer::ModeOff);
}

// The canvas centres its picture: a 32 by 16 picture on the 64 by 64 canvas starts at ((64-32)/2,
// (64-16)/2) = (16, 24) and ends at (47, 39).
TEST_F(SyncSheetTest, TheCanvasesDrawTheirPicturesCentred) {
    temp.MakeFolder("My Notes");
    OpenNotes("My Notes");
    NewSheet();
    const auto red = rb::NewPicture(32, 16);
    red->Graphics()->SetForeColor(rb::Color(255, 0, 0));
    red->Graphics()->FillRect(0, 0, 32, 16);
    sheet->DestPict = red;
    sheet->DestinationCanvas->Refresh();
    auto shot = rb::CaptureWindowContent(*sheet);
    ASSERT_NE(shot, nullptr);
    const auto pixel = [&](rb::Int32 x, rb::Int32 y) { return shot->Graphics()->Pixel(x, y); };
    const rb::Int32 left = sheet->DestinationCanvas->Left(), top = sheet->DestinationCanvas->Top();
    // Capture coordinates are the canvas origin plus the offset; the first and last red pixels are
    // checked, then one just left of and one just below the picture.
    EXPECT_EQ(pixel(left + 16, top + 24), rb::Color(255, 0, 0)) << "picture from (16, 24)";
    EXPECT_EQ(pixel(left + 47, top + 39), rb::Color(255, 0, 0));
    EXPECT_NE(pixel(left + 15, top + 24), rb::Color(255, 0, 0));
    EXPECT_NE(pixel(left + 16, top + 40), rb::Color(255, 0, 0));

    // With ShowMissingIcon set the canvas draws MissingDestPict instead of DestPict; a blue
    // picture the size of the canvas makes its top-left pixel blue.
    sheet->ShowMissingIcon = true;
    sheet->MissingDestPict = rb::NewPicture(64, 64);
    sheet->MissingDestPict->Graphics()->SetForeColor(rb::Color(0, 0, 255));
    sheet->MissingDestPict->Graphics()->FillRect(0, 0, 64, 64);
    sheet->DestinationCanvas->Refresh();
    shot = rb::CaptureWindowContent(*sheet);
    // `pixel` captures `shot` by reference, so it reads the new capture.
    EXPECT_EQ(pixel(left, top), rb::Color(0, 0, 255)) << "the question mark in place of the player";
}

// A folder chosen, then Cancel: the sheet closes, PodFolder stays empty and the folder's file is
// untouched, as no run begins.
TEST_F(SyncSheetTest, CancelClosesTheSheetAndChangesNothing) {
    MakePlayer("Pod");
    OpenNotes("Pod/Notes");
    temp.WriteFile("Backup/keep.txt", "mine");
    settings.PodFolder = "";
    NewSheet();
    dialogs.AnswerNextFolder(temp.ItemOf("Backup"));
    sheet->SelectFolderButton->Push();
    sheet->CancelButton->Push();
    EXPECT_TRUE(sheet->Closed());
    EXPECT_EQ(settings.PodFolder, "");
    EXPECT_EQ(testsupport::ReadFile(temp.PathOf("Backup/keep.txt")), "mine");
}

// In backup mode PodFolder is written when Sync is pressed, before the caution dialog is answered;
// answer 2 is Cancel, so the folder's contents are left alone.
TEST_F(SyncSheetTest, SyncRemembersABackupFolderEvenWhenTheWarningIsDeclined) {
    MakePlayer("Pod");
    OpenNotes("Pod/Notes");
    temp.WriteFile("Backup/keep.txt", "mine");
    NewSheet();
    dialogs.AnswerNextFolder(temp.ItemOf("Backup"));
    sheet->SelectFolderButton->Push();
    dialogs.AnswerNext(2); // Cancel in the caution dialog
    ASSERT_TRUE(RunSync());
    EXPECT_EQ(settings.PodFolder, temp.ItemOf("Backup")->GetSaveInfo());
    // The stored save info must resolve back to the same path through rb::GetFolderItem.
    EXPECT_EQ(rb::GetFolderItem(settings.PodFolder)->AbsolutePath(), temp.PathOf("Backup"));
    EXPECT_EQ(testsupport::ReadFile(temp.PathOf("Backup/keep.txt")), "mine");

    // Player mode stores nothing.
    settings.PodFolder = "";
    temp.MakeFolder("My Notes");
    OpenNotes("My Notes");
    // Disk-folder notes give player mode, whose destination is the player's Notes folder; a
    // declined run there must store no PodFolder.
    NewSheet();
    dialogs.AnswerNext(2);
    ASSERT_TRUE(RunSync());
    EXPECT_EQ(settings.PodFolder, "");
}

// StartHeldRun holds the dialogs, so the run stops at its caution dialog (Pod/Notes holds old.txt)
// and the sheet can be inspected mid-run.
TEST_F(SyncSheetTest, TheRunningSheetShowsTheWheelAndRefusesToCloseWithABeep) {
    temp.MakeFolder("My Notes");
    OpenNotes("My Notes");
    MakePlayer("Pod");
    temp.WriteFile("Pod/Notes/old.txt", "old");
    NewSheet();
    ASSERT_TRUE(StartHeldRun()) << "the caution dialog";
    EXPECT_TRUE(sheet->Running());
    EXPECT_EQ(sheet->MessageText->Text(), "Sync in progress.");
    EXPECT_TRUE(sheet->SyncWheel->Visible());
    EXPECT_FALSE(sheet->SelectFolderButton->Enabled());
    EXPECT_FALSE(sheet->CancelButton->Enabled());
    EXPECT_FALSE(sheet->OkButton->Enabled());

    // Close and the close box each beep and leave the sheet open; the disabled Sync button adds no
    // run and no beep, hence two beeps, not three.
    sheet->Close();
    rb::testinput::ClickCloseBox(*sheet);
    sheet->OkButton->Push(); // no second run
    PumpPasses();
    EXPECT_FALSE(sheet->Closed());
    EXPECT_EQ(dialogs.Count(Kind::Beep), 2u);

    // Answering OK (0) lets the held run go on to its end, which closes the sheet.
    dialogs.AnswerNext(0);
    ASSERT_TRUE(PumpUntil([&] { return sheet->Closed(); }));
    EXPECT_FALSE(sheet->Running());
    // The caution dialog was the only message dialog: no failure was reported.
    EXPECT_EQ(dialogs.Count(Kind::MessageDialog), 1u);
}

// While a run waits on its dialog, Quit is refused with one beep.
TEST_F(SyncSheetTest, QuittingIsRefusedWhileTheRunLasts) {
    temp.MakeFolder("My Notes");
    OpenNotes("My Notes");
    MakePlayer("Pod");
    temp.WriteFile("Pod/Notes/old.txt", "old");
    NewSheet();
    ASSERT_TRUE(StartHeldRun());
    app.Quit();
    EXPECT_FALSE(app.Quitting());
    EXPECT_EQ(dialogs.Count(Kind::Beep), 1u);
    dialogs.AnswerNext(0);
    ASSERT_TRUE(PumpUntil([&] { return sheet->Closed(); }));

    // Once the run is over nothing holds the quit back.
    app.Quit();
    // Once the sheet has closed, a second Quit goes through.
    EXPECT_TRUE(app.Quitting());
}

// Cancel closes a player-mode sheet whose scan timer was running; both timers must be off after
// it.
TEST_F(SyncSheetTest, ClosingTheSheetStopsItsTimers) {
    temp.MakeFolder("My Notes");
    OpenNotes("My Notes");
    rb::TestClock clock;
    NewSheet();
    ASSERT_EQ(sheet->ScanTimer.Mode(), rb::Timer::ModeMultiple);
    sheet->CancelButton->Push();
    ASSERT_TRUE(sheet->Closed());
    EXPECT_EQ(sheet->ScanTimer.Mode(), rb::Timer::ModeOff);
    EXPECT_EQ(sheet->MissingDestTimer.Mode(), rb::Timer::ModeOff);

    // A player plugged in after the close is not taken by the closed sheet.
    MakePlayer("Pod");
    // A period after the close must not reach the sheet: the new volume is not taken and the icon
    // is not toggled.
    clock.Advance(SyncWindow::kTimerPeriod);
    PumpPasses();
    EXPECT_EQ(sheet->DestFolder, nullptr);
    EXPECT_FALSE(sheet->ShowMissingIcon);
}

} // namespace

// --- Keys ----------------------------------------------------------------------------------

// By keys alone: Return on a focused Cancel closes the sheet and starts no mirror;
// Escape on the run's warning ends the run, and either way the window beneath is active
// again with the keyboard on the control that had it.
class SyncSheetKeysTest : public SyncSheetTest {
protected:
    // A focusable button on the host lets tests check that the keyboard comes back to it; the
    // remembered Backup folder holds keep.txt, so a run would first show the caution dialog.
    void SetUp() override {
        SyncSheetTest::SetUp();
        hostButton->SetName("HostButton");
        hostButton->SetBounds(20, 20, 100, 24);
        host->window->AddControl(hostButton);
        ASSERT_TRUE(PumpUntil([&] { return host->window->IsActive(); }));
        MakePlayer("Pod");
        OpenNotes("Pod/Notes");
        temp.WriteFile("Backup/keep.txt", "mine");
        settings.PodFolder = temp.ItemOf("Backup")->GetSaveInfo();
    }
    // Shows a new sheet on the host with the keyboard on the host's button, presses
    // Return with `focus` focused in it, and waits until the sheet has gone.
    void ReturnOn(const rb::Ref<rb::PushButton> SyncWindow::*focus) {
        // The host button gets focus before the sheet opens; KeyboardBackOnTheHost expects it to
        // have the keyboard again afterwards.
        hostButton->SetFocus();
        NewSheet();
        testsupport::ModalSteps steps;
        // ShowModalWithin runs the sheet modally, so the keys are sent from a step that waits
        // until the sheet is active.
        steps.Then([&] { return sheet->IsActive(); },
                   [&] {
                       // Moved there by Tab, as a user does.
                       for (int i = 0; i < 8 && !((*sheet).*focus)->HasFocus(); ++i)
                           rb::testinput::KeyPress(*sheet, "\t");
                       // At most eight Tabs are tried; this check fails the test before Return
                       // would go to another control.
                       EXPECT_TRUE(((*sheet).*focus)->HasFocus());
                       rb::testinput::KeyPress(*sheet, "\r");
                   });
        sheet->ShowModalWithin(host->window.get());
        EXPECT_TRUE(steps.Done());
        // The limit of 20000, as in RunSync, leaves time for a run to finish when Return started
        // one.
        ASSERT_TRUE(PumpUntil([&] { return sheet->Closed(); }, 20000));
    }
    // True once the host window is active again with focus back on hostButton.
    bool KeyboardBackOnTheHost() {
        return PumpUntil([&] { return host->window->IsActive() && hostButton->HasFocus(); });
    }

    const rb::Ref<rb::PushButton> hostButton = rb::New<rb::PushButton>();
};

// Return on a focused Cancel presses Cancel, not the default Sync button; with no caution dialog,
// no run began.
TEST_F(SyncSheetKeysTest, ReturnOnCancelStartsNoMirror) {
    ReturnOn(&SyncWindow::CancelButton);
    EXPECT_EQ(dialogs.Count(Kind::MessageDialog), 0u) << "no warning, so no run";
    EXPECT_EQ(testsupport::ReadFile(temp.PathOf("Backup/keep.txt")), "mine");
    EXPECT_TRUE(KeyboardBackOnTheHost());
}

// Dialogs are shown as real widget dialogs here, and DialogAnswer presses Escape when the caution
// dialog opens, so keep.txt survives and focus still returns to the host.
TEST_F(SyncSheetKeysTest, EscapeOnTheWarningLeavesTheWindowBeneathWithTheKeyboard) {
    const testsupport::WidgetDialogsInPlace widgetDialogs;
    testsupport::DialogAnswer escape(rb::DialogTest::DialogOpen,
                                     [] { rb::DialogTest::PressEscape(); });
    ReturnOn(&SyncWindow::OkButton);
    EXPECT_EQ(testsupport::ReadFile(temp.PathOf("Backup/keep.txt")), "mine");
    EXPECT_TRUE(KeyboardBackOnTheHost());
}

// Space on a focused Select Folder opens the chooser; after it picks `other`, an enabled control
// of the sheet must have focus, and Escape then ends the sheet.
TEST_F(SyncSheetKeysTest, AfterTheFolderChooserTheSheetHasTheKeyboard) {
    const std::string other = temp.MakeFolder("Other");
    const testsupport::WidgetDialogsInPlace widgetDialogs;
    hostButton->SetFocus();
    NewSheet();
    bool sheetHasKeyboard = false;
    testsupport::ModalSteps steps;
    steps.Then([&] { return sheet->IsActive(); },
               [&] {
                   sheet->SelectFolderButton->SetFocus();
                   // `choose` lives only inside this step, so only the chooser opened here is
                   // answered.
                   const testsupport::DialogAnswer choose(
                       rb::DialogTest::DialogOpen, [&] { rb::DialogTest::ChooseFolder(other); });
                   rb::testinput::KeyPress(*sheet, " "); // the chooser waits in here
                   sheetHasKeyboard = PumpUntil([&] {
                       return sheet->IsActive() && sheet->Focus() && sheet->Focus()->Enabled();
                   });
                   rb::testinput::KeyPress(*sheet, "\x1b");
               });
    sheet->ShowModalWithin(host->window.get());
    EXPECT_TRUE(steps.Done());
    EXPECT_NE(sheet->DestFolder, nullptr) << "a folder was chosen"; // which: the chooser's own
    EXPECT_TRUE(sheetHasKeyboard);
    EXPECT_TRUE(KeyboardBackOnTheHost());
}
