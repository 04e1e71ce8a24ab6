// The folder commands: Choose Folder… offering other players first, then a disk folder
// with a warning about what it holds; Store Notes in My Computer… making a new notes
// folder; the note being edited written before the source changes, and a write that
// fails keeping the window on its source.
#include <filesystem>

#include <gtest/gtest.h>

#include "controls/BigIconList.h"
#include "main_window/ChooseSourceWin.h"
#include "main_window/FitTextBevelButton.h"
#include "main_window/MainWindowFixture.h"
#include "main_window/WindowMenus.h"
#include "rbframework/PushButton.h"
#include "rbframework/TestInput.h"
#include "support/DialogAnswer.h"
#include "update_check/ModalSteps.h"

namespace {

using mainwindowtest::MainWindowTest;
using mainwindowtest::WrittenNote;
using Kind = testsupport::RecordingDialogService::Kind;
using testsupport::ModalSteps;
using testsupport::ReadFile;
using testsupport::ShownWindow;

// These are the indices of the buttons a queued dialog answer presses: action (OK, Discard),
// alternate ("Select a folder") and cancel.
constexpr int kAction = 0, kAlternate = 1, kCancel = 2;

class FoldersTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        app.mWin = window; // the folder checks know the open notes folder through it
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        // The app's window reference is cleared only after the base teardown has closed the
        // window.
        app.mWin = nullptr;
    }
    // The disk folder "My Notes" (Shopping.txt, "Milk") open at start-up.
    void StartWithNotes() {
        temp.WriteFile("My Notes/Shopping.txt", "Milk");
        RememberFolder("My Notes");
        Start();
        ASSERT_NE(window->Scriblet, nullptr);
    }
    bool ChooseFolderCommand() {
        // Returns whether the menu command ran, as the menu helper reports it.
        return mainwindowtest::WindowMenus(*window).Choose("FileMenu", "MENUFileOpen");
    }
    // Needs an open Scriblet, so it is only called once a source is known to be open.
    rb::String OpenFolder() const { return window->Scriblet->FolderItem()->AbsolutePath(); }
};

// A disk folder is open and the player "Road" is mounted, so Choose Folder asks about the player
// first. OK opens its Notes folder.
TEST_F(FoldersTest, AnotherPlayerIsOfferedFirstAndOpensOnOk) {
    StartWithNotes();
    const std::string road = AddPlayer("Road");
    dialogs.AnswerNext(kAction);
    ASSERT_TRUE(ChooseFolderCommand());
    const auto& question = dialogs.Last(Kind::MessageDialog);
    EXPECT_EQ(question.dialog.Message, "iPod \u201cRoad\u201d detected!");
    EXPECT_EQ(question.dialog.Explanation, "Do you want to edit its notes?");
    EXPECT_EQ(question.dialog.ActionButton.Caption, "OK");
    EXPECT_TRUE(question.dialog.AlternateActionButton.Visible);
    EXPECT_EQ(question.dialog.AlternateActionButton.Caption, "Select a folder");
    EXPECT_FALSE(question.dialog.CancelButton.Visible);
    EXPECT_FALSE(question.sheet) << "application-modal";
    EXPECT_EQ(window->mPodName, "Road");
    EXPECT_EQ(OpenFolder(), road + "/Notes");
    // The database path comes from the player root: for root R it is
    // R/iPod_Control/iTunes/iTunesDB.
    EXPECT_EQ(window->iPodDBFile->AbsolutePath(), road + "/iPod_Control/iTunes/iTunesDB");
    // With a player open the item reads "Choose Folder…"; a disk folder gives "Change Folder…"
    // instead.
    EXPECT_EQ(MENUFileOpen()->Text(), "Choose Folder\u2026");

    // Now the only player is the open one: straight to the folder chooser.
    dialogs.Clear();
    // Road is already open, so no other player is left to offer.
    ChooseFolderCommand();
    EXPECT_EQ(dialogs.Count(Kind::MessageDialog), 0u);
    EXPECT_EQ(dialogs.Count(Kind::SelectFolder), 1u);
}

// With two players mounted, the question names neither of them. OK then shows the source chooser,
// where row 1 is Road, as the opened folder confirms.
TEST_F(FoldersTest, SeveralPlayersAreNamedByNoneAndOkLeadsToTheChooser) {
    StartWithNotes();
    AddPlayer("Field");
    const std::string road = AddPlayer("Road");
    ModalSteps steps;
    // The step waits until the chooser window is shown, then picks row 1 and pushes OK, all while
    // the modal chooser runs.
    steps.Then([] { return ShownWindow<ChooseSourceWin>() != nullptr; },
               [] {
                   const auto chooser = ShownWindow<ChooseSourceWin>();
                   chooser->SourceList->SetListIndex(1);
                   chooser->OkButton->Push();
               });
    dialogs.AnswerNext(kAction);
    window->SelectPodFolder();
    // Done() confirms the chooser actually appeared and was answered.
    EXPECT_TRUE(steps.Done());
    EXPECT_EQ(dialogs.Last(Kind::MessageDialog).dialog.Message, "iPod detected!");
    EXPECT_EQ(OpenFolder(), road + "/Notes");
}

TEST_F(FoldersTest, SelectAFolderChoosesADiskFolderWithAWarningForWhatItHolds) {
    StartWithNotes();
    AddPlayer("Road");
    // "Full" holds 2 files and 1 folder, and "Hidden" holds only a dot-file. "Empty" holds
    // nothing, so it gets no warning.
    temp.WriteFile("Full/a.txt");
    temp.WriteFile("Full/b.txt");
    temp.MakeFolder("Full/Sub");
    temp.WriteFile("Hidden/.secret");
    temp.MakeFolder("Empty");
    struct Case {
        const char* folder;
        const char* messageEnd; // nullptr: no warning
    };
    const Case cases[] = {
        {"Full", "containing 1 folder and 2 files as the source for your Scriblet."},
        {"Hidden", "containing 1 file as the source for your Scriblet. (invisible)"},
        {"Empty", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        dialogs.Clear();
        // Answers are queued in the order they are asked: the player question, then the folder,
        // then the warning if there is one.
        dialogs.AnswerNext(kAlternate); // "Select a folder"
        dialogs.AnswerNextFolder(temp.ItemOf(c.folder));
        if (c.messageEnd)
            dialogs.AnswerNext(kAction);
        window->SelectPodFolder();
        ASSERT_EQ(dialogs.Count(Kind::SelectFolder), 1u);
        EXPECT_EQ(dialogs.Last(Kind::SelectFolder).message, "Select a folder for your Scriblet");
        // The player question is always one of the dialogs; a warning makes it two.
        EXPECT_EQ(dialogs.Count(Kind::MessageDialog), c.messageEnd ? 2u : 1u);
        if (c.messageEnd) {
            const auto& warning = dialogs.Last(Kind::MessageDialog);
            const rb::String message = warning.dialog.Message;
            // Only the start and the end of the warning are pinned. The count phrase comes from
            // c.messageEnd, e.g. "1 folder and 2 files" for Full.
            EXPECT_EQ(message.rfind("WARNING! You have chosen the folder \u201c" +
                                        std::string(c.folder) + "\u201d ",
                                    0),
                      0u);
            EXPECT_EQ(message.substr(message.size() - std::string(c.messageEnd).size()),
                      c.messageEnd);
            EXPECT_EQ(warning.dialog.IconKind, rb::MessageDialog::Icon::Caution);
            EXPECT_TRUE(warning.sheet);
            EXPECT_EQ(warning.dialog.CancelButton.Caption, "Cancel");
            EXPECT_EQ(warning.dialog.Explanation,
                      "Any action the Scriblet application will perform on its contents (such "
                      "as modifying, adding or deleting files or folders) will be reflected "
                      "PERMANENTLY on your hard disk and cannot be undone. ");
        }
        EXPECT_EQ(OpenFolder(), temp.PathOf(c.folder));
        EXPECT_EQ(window->mPodName, "");
        // For a disk folder F the database path is F/iTunesDB, whether or not that file exists.
        EXPECT_EQ(window->iPodDBFile->AbsolutePath(), temp.PathOf(c.folder) + "/iTunesDB")
            << "the database inside, though it does not exist";
        EXPECT_EQ(MENUFileOpen()->Text(), "Change Folder\u2026");
    }
}

TEST_F(FoldersTest, CancelledOrRefusedChoicesKeepTheSource) {
    StartWithNotes();
    temp.WriteFile("Full/a.txt");
    // The warning cancelled.
    dialogs.AnswerNextFolder(temp.ItemOf("Full"));
    // No player is mounted here, so the folder chooser comes first and the warning for Full is
    // answered Cancel.
    dialogs.AnswerNext(kCancel);
    window->SelectPodFolder();
    EXPECT_EQ(OpenFolder(), temp.PathOf("My Notes"));
    // The chooser cancelled.
    window->SelectPodFolder();
    EXPECT_EQ(OpenFolder(), temp.PathOf("My Notes"));
    // The open folder again: refused by the folder checks, which say so.
    dialogs.Clear();
    // Choosing the folder already open is refused with a message, and the source stays as it was.
    dialogs.AnswerNextFolder(temp.ItemOf("My Notes"));
    window->SelectPodFolder();
    ASSERT_EQ(dialogs.Count(Kind::MessageDialog), 1u);
    EXPECT_EQ(dialogs.Last(Kind::MessageDialog).dialog.Message,
              "The item \u201cMy Notes\u201d is already in use.");
    EXPECT_EQ(OpenFolder(), temp.PathOf("My Notes"));
    // A warning that could not be shown counts as Cancel.
    dialogs.AnswerNextFolder(temp.ItemOf("Full"));
    dialogs.AnswerNext(-1);
    window->SelectPodFolder();
    EXPECT_EQ(OpenFolder(), temp.PathOf("My Notes"));
}

TEST_F(FoldersTest, StoreNotesMakesANewEmptyNotesFolderEachTime) {
    Start(); // no source: the warning pane with its button
    temp.MakeFolder("Place");
    dialogs.AnswerNextFolder(temp.ItemOf("Place"));
    // The button is shown on the pane seen when there is no source. Clicking it asks for a
    // location and makes "Scriblet Folder" inside it.
    testsupport::ClickOn(*window, *window->StoreNotesButton);
    EXPECT_EQ(dialogs.Last(Kind::SelectFolder).message,
              "Select a location for the folder of your Scriblet");
    ASSERT_NE(window->Scriblet, nullptr);
    EXPECT_EQ(OpenFolder(), temp.PathOf("Place/Scriblet Folder"));
    EXPECT_TRUE(std::filesystem::is_directory(OpenFolder()));
    EXPECT_EQ(List().ListCount(), 0);
    // A folder made this way has no database path at all, unlike a chosen disk folder.
    EXPECT_EQ(window->iPodDBFile, nullptr) << "no music database";
    EXPECT_EQ(window->mPodName, "");
    EXPECT_EQ(dialogs.Count(Kind::MessageDialog), 0u) << "no warning on this path";

    // Again at the same place (the button hides once a source is open).
    dialogs.AnswerNextFolder(temp.ItemOf("Place"));
    window->SelectPodFolderLocation();
    // "Scriblet Folder" is taken now, so the new folder gets the name "Scriblet Folder 1".
    EXPECT_EQ(OpenFolder(), temp.PathOf("Place/Scriblet Folder 1"));
    window->SelectPodFolderLocation(); // cancelled
    EXPECT_EQ(OpenFolder(), temp.PathOf("Place/Scriblet Folder 1"));
}

// A later chooser opens on the place only when the notes folder was made there and kept.
TEST_F(FoldersTest, TheLocationIsRememberedOnlyWhereTheNotesFolderWasMadeAndKept) {
    // An unsaved edit to a locked note makes the write fail. The discard question is then answered
    // with Cancel, so the source stays and no location is remembered.
    StartWithNotes();
    List().SetListIndex(0);
    TypeIntoEditor(", eggs");
    const auto note = temp.ItemOf("My Notes/Shopping.txt");
    ASSERT_TRUE(note->SetLocked(true));
    temp.MakeFolder("Declined");
    dialogs.AnswerNextFolder(temp.ItemOf("Declined"));
    window->SelectPodFolderLocation(); // Cancel, the Discard question's default
    EXPECT_EQ(OpenFolder(), temp.PathOf("My Notes"));
    EXPECT_TRUE(dialogs.Accepted().empty()) << "the user kept the note instead";
    ASSERT_TRUE(note->SetLocked(false));

    temp.MakeFolder("Gone");
    const rb::Ref<rb::FolderItem> gone = temp.ItemOf("Gone");
    // The item is taken while the folder exists and then the folder is removed, so the chooser
    // hands back a location that is no longer there.
    std::filesystem::remove_all(temp.PathOf("Gone"));
    dialogs.Clear();
    dialogs.AnswerNextFolder(gone);
    window->SelectPodFolderLocation();
    EXPECT_EQ(OpenFolder(), temp.PathOf("My Notes"));
    EXPECT_EQ(dialogs.Messages(),
              std::vector<rb::String>{
                  "The folder of your Scriblet could not be made in \u201cGone\u201d."})
        << "the failure is told";
    EXPECT_TRUE(dialogs.Accepted().empty()) << "no notes folder was made there";

    temp.MakeFolder("Place");
    dialogs.AnswerNextFolder(temp.ItemOf("Place"));
    window->SelectPodFolderLocation();
    EXPECT_EQ(OpenFolder(), temp.PathOf("Place/Scriblet Folder"));
    ASSERT_EQ(dialogs.Accepted().size(), 1u);
    // Accepted() holds the chosen location, not the notes folder made inside it.
    EXPECT_EQ(dialogs.Accepted().front()->NativePath(), temp.PathOf("Place"));
}

// --- The note being edited -----------------------------------------------------------------------

TEST_F(FoldersTest, TheNoteBeingEditedIsWrittenBeforeAnotherSourceOpens) {
    StartWithNotes();
    temp.MakeFolder("Other");
    List().SetListIndex(0);
    // The typed text is unsaved when the source changes, so it has to be written to the old folder
    // first.
    TypeIntoEditor(", eggs");
    dialogs.AnswerNextFolder(temp.ItemOf("Other"));
    window->SelectPodFolder();
    EXPECT_EQ(OpenFolder(), temp.PathOf("Other"));
    EXPECT_EQ(ReadFile(temp.PathOf("My Notes/Shopping.txt")),
              WrittenNote("Shopping.txt", "Milk, eggs"));
}

// The note is locked, so its write fails along three routes: the player, a disk folder and a new
// notes folder. Each one leaves the source and its fields unchanged.
TEST_F(FoldersTest, AWriteThatFailsKeepsTheSourceAndItsFields) {
    StartWithNotes();
    const std::string road = AddPlayer("Road");
    temp.MakeFolder("Other");
    List().SetListIndex(0);
    TypeIntoEditor(", eggs");
    const auto note = temp.ItemOf("My Notes/Shopping.txt");
    ASSERT_TRUE(note->SetLocked(true));
    const rb::Ref<rb::FolderItem> database = window->iPodDBFile;

    // The queued OK picks the player. The discard question that follows gets no queued answer, so
    // it falls to Cancel.
    dialogs.AnswerNext(kAction); // the player; then Cancel, the question's default
    window->SelectPodFolder();
    EXPECT_EQ(OpenFolder(), temp.PathOf("My Notes"));
    EXPECT_EQ(window->mPodName, "") << "the source's fields as they were";
    EXPECT_EQ(window->iPodDBFile, database);

    dialogs.AnswerNext(kAlternate);
    dialogs.AnswerNextFolder(temp.ItemOf("Other"));
    window->SelectPodFolder();
    EXPECT_EQ(OpenFolder(), temp.PathOf("My Notes"));
    dialogs.AnswerNextFolder(temp.ItemOf("Other"));
    window->SelectPodFolderLocation();
    EXPECT_EQ(OpenFolder(), temp.PathOf("My Notes"));
    EXPECT_FALSE(testsupport::PathExists(temp.PathOf("Other/Scriblet Folder")))
        << "nothing made for a source that does not open";
    note->SetLocked(false);
    EXPECT_EQ(Editor().Text(), "Milk, eggs") << "the text kept for the user";
}

// The player is open and its note has unsaved typing. Then its Notes folder is removed, so the
// write has nowhere to go.
TEST_F(FoldersTest, ChangesWhosePlayerIsGoneAreAskedAboutOnceTheFolderIsChosen) {
    const std::string road = AddPlayer("Road");
    mainwindowtest::WriteFileAt(road + "/Notes/Shopping.txt", "Milk");
    Start();
    ASSERT_EQ(window->mPodName, "Road");
    List().SetListIndex(0);
    TypeIntoEditor("!");
    std::filesystem::remove_all(road + "/Notes"); // the player goes
    temp.MakeFolder("Other");
    const std::vector<rb::String> asked{"Lost connection to the iPod.\n\nThe changes to this "
                                        "note could not be saved. Discard them?"};
    dialogs.Clear();
    dialogs.AnswerNextFolder(temp.ItemOf("Other"));
    // The chooser comes first and only then the discard question, which falls to Cancel.
    window->SelectPodFolder(); // Cancel, the question's default
    EXPECT_EQ(dialogs.Messages(), asked);
    EXPECT_EQ(dialogs.Count(Kind::SelectFolder), 1u) << "asked once the folder was chosen";
    EXPECT_EQ(OpenFolder(), road + "/Notes") << "the window stays on the note";
    EXPECT_EQ(Editor().Text(), "Milk!");
    testsupport::PumpPasses();

    dialogs.Clear();
    dialogs.AnswerNextFolder(temp.ItemOf("Other"));
    // Discard drops the typed text and lets the chosen folder open.
    dialogs.AnswerNext(kAction); // Discard
    window->SelectPodFolder();
    EXPECT_EQ(OpenFolder(), temp.PathOf("Other"));
    EXPECT_EQ(dialogs.Messages(), asked) << "nothing more told";
    // After Discard, the removed Notes folder is not made again.
    EXPECT_FALSE(testsupport::PathExists(road + "/Notes")) << "nothing written where it was";

    // The folder opened then goes in its turn: that loss is told.
    mainwindowtest::WriteFileAt(temp.PathOf("Other") + "/Ideas.txt", "Shed");
    // FillList rereads the folder so Ideas.txt gets a row. Selecting that row after the folder is
    // removed then reports the loss.
    window->FillList();
    std::filesystem::remove_all(temp.PathOf("Other"));
    List().SetListIndex(RowOf("Ideas.txt"));
    EXPECT_EQ(dialogs.Messages().back(),
              "Lost connection to the main folder.\n\nIt may have been moved or deleted.");
}

} // namespace

// By keys alone, with the program's own folder chooser: Tab reaches the button, Space
// opens the chooser, and once a folder is chosen the button hides and the keyboard is
// in the new notes tree of the active window.
TEST_F(FoldersTest, StoreNotesByKeysLeavesTheKeyboardInTheNewTree) {
    Start();
    temp.MakeFolder("Place");
    const testsupport::WidgetDialogsInPlace widgetDialogs;
    // Presses Tab at most ten times and stops as soon as the button has focus.
    for (int tabs = 0; tabs < 10 && !window->StoreNotesButton->HasFocus(); ++tabs)
        rb::testinput::KeyPress(*window, "\t");
    ASSERT_TRUE(window->StoreNotesButton->HasFocus()) << "Tab reaches the button";
    {
        // The answer chooses Place when the dialog opens. The braces end its scope before the
        // checks run.
        const testsupport::DialogAnswer choose(rb::DialogTest::DialogOpen, [&] {
            rb::DialogTest::ChooseFolder(temp.PathOf("Place"));
        });
        rb::testinput::KeyPress(*window, " ");
    }
    // Which folder Qt's chooser hands over when loaded is its own affair.
    EXPECT_EQ(std::filesystem::path(OpenFolder()).filename(), "Scriblet Folder");
    EXPECT_FALSE(window->StoreNotesButton->Visible());
    // Focus is checked after pumping, since the window has to be active again after the chooser
    // closes.
    EXPECT_TRUE(testsupport::PumpUntil([&] {
        return window->IsActive() && window->Focus() == &List();
    })) << "the keyboard is on "
        << (window->Focus() ? window->Focus()->Name() : rb::String("nothing"));
}
