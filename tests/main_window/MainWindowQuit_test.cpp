// Quitting with changes to the note that cannot be written (the player or the notes
// folder gone, the note's file or its folder gone, a write that fails): the first quit
// (or close of the window) is refused with a message and the text stays in the editor;
// a second quit with the same text goes on; an edit in between refuses again; a player
// back in between takes the text. With nothing unsaved nothing is told. Leaving the
// note for another row after the player went is refused the same way.
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "carbon/Windows.h"
#include "main_window/MainWindowFixture.h"
#include "main_window/iPodWarning.h"
#include "rbframework/Clock.h"
#include "support/FileSizeLimit.h"

namespace {

using mainwindowtest::MainWindowTest;
using mainwindowtest::WriteFileAt;
using mainwindowtest::WrittenNote;
using testsupport::ReadFile;

const rb::String kUnsaved =
    "The changes to this note could not be saved. Quit again to discard them.";
const rb::String kUnsavedAtClose =
    "The changes to this note could not be saved. Close again to discard them.";
const rb::String kUnsavedAtLeave =
    "The changes to this note could not be saved. Leave the note again to discard them.";

class QuitUnsavedTest : public MainWindowTest {
public:
    // The notes on a player "Road" (or in the disk folder "My Notes"): Shopping and
    // Ideas at the top, Books in the folder Lists; the note `row` selected and typed into.
    void EditANote(bool onPlayer, const rb::String& row) {
        if (onPlayer) {
            root = AddPlayer("Road") + "/Notes";
        } else {
            RememberFolder("My Notes");
            root = temp.PathOf("My Notes");
        }
        WriteFileAt(root + "/Shopping.txt", "<TITLE>Shopping</TITLE>\nMilk");
        WriteFileAt(root + "/Ideas.txt", "<TITLE>Ideas</TITLE>\nA shed");
        WriteFileAt(root + "/Lists/Books.txt", "<TITLE>Books</TITLE>\nDune");
        Start();
        ASSERT_NE(window->Scriblet, nullptr);
        note = root + (row == "Books" ? "/Lists/" : "/") + row + ".txt";
        if (row == "Books")
            List().SetExpanded(RowOf("Lists"), true);
        List().SetListIndex(RowOf(row));
        typed = Editor().Text() + ", eggs";
        TypeIntoEditor(", eggs");
        ASSERT_EQ(Editor().Text(), typed);
        dialogs.Clear();
    }
    // The player's folder goes, as an unplugged player.
    void RemovePlayer() {
        rb::testhooks::ClearExtraVolumes();
        std::filesystem::rename(temp.PathOf("Road"), temp.PathOf("Road aside"));
    }
    void BringPlayerBack() {
        std::filesystem::rename(temp.PathOf("Road aside"), temp.PathOf("Road"));
        rb::testhooks::AddVolumeRoot(temp.PathOf("Road"));
    }
    // A quit the window refuses: the application goes on, the window stays with the
    // text in its editor and its modified mark.
    void ExpectRefused() {
        EXPECT_FALSE(app.Quitting());
        EXPECT_FALSE(window->Closed());
        EXPECT_EQ(Editor().Text(), typed) << "the text stays for the user";
        EXPECT_TRUE(carbon::IsWindowModified(window.get()));
    }

    std::string root; // the notes folder
    std::string note; // the note typed into
    rb::String typed; // the note's text as typed
};

// What makes the note's changes unwritable, and what the first quit tells before the
// line on the changes.
struct Loss {
    const char* name;
    bool onPlayer;
    const char* row;
    void (*lose)(QuitUnsavedTest&);
    const char* told;
    bool closeBox; // the first attempt closes the window instead of quitting
};

void PrintTo(const Loss& c, std::ostream* os) { *os << c.name; }

class LossTest : public QuitUnsavedTest, public ::testing::WithParamInterface<Loss> {};

const Loss kLosses[] = {
    {"PlayerUnplugged", true, "Shopping", [](QuitUnsavedTest& t) { t.RemovePlayer(); },
     "Lost connection to the iPod.", false},
    {"NotesFolderDeleted", false, "Shopping",
     [](QuitUnsavedTest& t) { std::filesystem::remove_all(t.root); },
     "Lost connection to the main folder.\n\nIt may have been moved or deleted.", true},
    {"NoteFileDeleted", false, "Shopping",
     [](QuitUnsavedTest& t) { std::filesystem::remove(t.root + "/Shopping.txt"); },
     "Lost connection to the note file.\n\nIt may have been moved or deleted.", false},
    {"NotesFolderOfTheNoteDeleted", true, "Books",
     [](QuitUnsavedTest& t) { std::filesystem::remove_all(t.root + "/Lists"); },
     "Lost connection to the folder containing the note.\n\nIt may have been moved or deleted.",
     true},
};

INSTANTIATE_TEST_SUITE_P(Quit, LossTest, ::testing::ValuesIn(kLosses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(LossTest, IsToldAtTheFirstQuitAndTheSecondQuitEnds) {
    const Loss& c = GetParam();
    EditANote(c.onPlayer, c.row);
    const std::vector<rb::String> rows = Rows();
    c.lose(*this);

    if (c.closeBox)
        window->Close();
    else
        app.Quit();
    // The line on the changes names the gesture.
    EXPECT_EQ(dialogs.Messages(),
              std::vector<rb::String>{rb::String(c.told) + "\n\n" +
                                      (c.closeBox ? kUnsavedAtClose : kUnsaved)});
    ExpectRefused();
    EXPECT_EQ(Rows(), rows) << "no recovery at a quit";

    app.Quit();
    EXPECT_TRUE(app.Quitting()) << "the second quit goes on";
    EXPECT_EQ(dialogs.Messages().size(), 1u) << "and tells nothing more";
    EXPECT_EQ(ReadFile(note).find("eggs"), std::string::npos)
        << "nothing written, nothing made where the note was";
}

// A write the disk refuses: the note tells its failure, the quit adds the line on the
// changes; the second quit tries the write once more (told again) and goes on.
struct Refusal {
    const char* name;
    // Makes the write fail while it lives.
    std::function<std::shared_ptr<void>(const std::string& note)> refuse;
};

void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class RefusalTest : public QuitUnsavedTest, public ::testing::WithParamInterface<Refusal> {};

const Refusal kRefusals[] = {
    {"LockedNote",
     [](const std::string& note) -> std::shared_ptr<void> {
         const auto file = rb::New<rb::FolderItem>(note);
         EXPECT_TRUE(file->SetLocked(true));
         return std::shared_ptr<void>(nullptr, [file](void*) { file->SetLocked(false); });
     }},
    {"FullDisk",
     [](const std::string&) -> std::shared_ptr<void> {
         return std::make_shared<testsupport::FileSizeLimit>(8);
     }},
};

INSTANTIATE_TEST_SUITE_P(Quit, RefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(RefusalTest, IsToldAtTheFirstQuitAndTheSecondQuitEnds) {
    EditANote(false, "Shopping");
    const std::string before = ReadFile(note);
    {
        const std::shared_ptr<void> refused = GetParam().refuse(note);
        app.Quit();
    }
    ASSERT_EQ(dialogs.Messages().size(), 2u);
    EXPECT_NE(dialogs.Messages()[0], kUnsaved) << "the failure, told by the note";
    EXPECT_EQ(dialogs.Messages()[1], kUnsaved);
    ExpectRefused();
    EXPECT_EQ(ReadFile(note), before);

    {
        const std::shared_ptr<void> refused = GetParam().refuse(note);
        app.Quit();
    }
    EXPECT_TRUE(app.Quitting()) << "the second quit goes on";
    EXPECT_EQ(dialogs.Messages().size(), 3u) << "after the failure told once more";
    EXPECT_EQ(ReadFile(note), before);
}

TEST_F(QuitUnsavedTest, AnEditAfterARefusedQuitRefusesTheNextQuitAgain) {
    EditANote(true, "Shopping");
    RemovePlayer();
    app.Quit();
    ASSERT_EQ(dialogs.Messages().size(), 1u);

    TypeIntoEditor("!");
    typed += "!";
    app.Quit();
    EXPECT_EQ(dialogs.Messages().size(), 2u) << "told again";
    ExpectRefused();

    app.Quit();
    EXPECT_TRUE(app.Quitting());
    EXPECT_EQ(dialogs.Messages().size(), 2u);
}

TEST_F(QuitUnsavedTest, APlayerBackAfterARefusedQuitTakesTheTextAtTheNextQuit) {
    EditANote(true, "Shopping");
    RemovePlayer();
    app.Quit();
    ASSERT_FALSE(app.Quitting());
    BringPlayerBack();
    app.Quit();
    EXPECT_TRUE(app.Quitting());
    EXPECT_EQ(ReadFile(note), WrittenNote("Shopping", "Milk, eggs"));
    EXPECT_EQ(dialogs.Messages().size(), 1u);
}

// Shopping typed into, the player unplugged, then a click on Ideas: the loss and the
// changes told, the window as it was (Shopping's row, the text in the editor, the
// player's tree, no warning pane), as no other source is known.
class ClickedAwayTest : public QuitUnsavedTest {
protected:
    void SetUp() override {
        QuitUnsavedTest::SetUp();
        EditANote(true, "Shopping");
        rows = Rows();
        RemovePlayer();
        ClickRowText(RowOf("Ideas"));
        ASSERT_EQ(dialogs.Messages(),
                  std::vector<rb::String>{"Lost connection to the iPod.\n\n" + kUnsavedAtLeave});
        ASSERT_NE(window->Scriblet, nullptr);
        ASSERT_EQ(Editor().Text(), typed);
        ASSERT_EQ(List().ListIndex(), RowOf("Shopping"));
        ASSERT_FALSE(window->PodWarning->Visible());
        ASSERT_EQ(Rows(), rows);
    }
    std::vector<rb::String> rows;
};

TEST_F(ClickedAwayTest, AQuitIsTheNextLeaveAndGivesTheChangesUp) {
    app.Quit();
    EXPECT_TRUE(app.Quitting());
    EXPECT_EQ(dialogs.Messages().size(), 1u) << "nothing more told";
    EXPECT_FALSE(testsupport::PathExists(note)) << "nothing made where the player was";
    EXPECT_EQ(ReadFile(temp.PathOf("Road aside") + "/Notes/Shopping.txt"),
              "<TITLE>Shopping</TITLE>\nMilk");
}

TEST_F(ClickedAwayTest, AnEditAfterTheClickAsksAgainAtTheNextClick) {
    TypeIntoEditor("!");
    typed += "!";
    ClickRowText(RowOf("Ideas"));
    EXPECT_EQ(dialogs.Messages().size(), 2u) << "told again";
    EXPECT_EQ(Editor().Text(), typed);
    EXPECT_NE(window->Scriblet, nullptr);

    ClickRowText(RowOf("Ideas")); // given up: the recovery finds no source
    EXPECT_EQ(window->Scriblet, nullptr);
    EXPECT_TRUE(window->PodWarning->Visible());
    EXPECT_FALSE(carbon::IsWindowModified(window.get()));
    app.Quit();
    EXPECT_TRUE(app.Quitting()) << "nothing left to tell";
    EXPECT_EQ(dialogs.Messages().size(), 2u) << "the loss told with the changes, not again";
}

TEST_F(ClickedAwayTest, ThePlayerBackBeforeTheNextClickTakesTheTextIntoItsOwnNote) {
    BringPlayerBack();
    ClickRowText(RowOf("Ideas"));
    EXPECT_EQ(ReadFile(note), WrittenNote("Shopping", "Milk, eggs"));
    EXPECT_EQ(ReadFile(root + "/Ideas.txt"), "<TITLE>Ideas</TITLE>\nA shed");
    EXPECT_EQ(Editor().Text(), "A shed");
    app.Quit();
    EXPECT_TRUE(app.Quitting());
    EXPECT_EQ(dialogs.Messages().size(), 1u) << "nothing more told";
}

// By keys alone: Tab takes the keyboard to the list, which finds the loss and tells
// it; the next key that moves the selection is the next leave, not a part of the Tab.
TEST_F(QuitUnsavedTest, TabToTheListTellsAndTheNextRowKeyGivesTheChangesUp) {
    EditANote(true, "Shopping");
    RemovePlayer();
    rb::testinput::KeyPress(*window, "\t");
    EXPECT_EQ(dialogs.Messages(),
              std::vector<rb::String>{"Lost connection to the iPod.\n\n" + kUnsavedAtLeave});
    EXPECT_EQ(window->Focus(), &List());
    EXPECT_EQ(Editor().Text(), typed);
    testsupport::PumpPasses();

    rb::testinput::KeyPress(*window, "\x1e"); // Up
    EXPECT_EQ(window->Scriblet, nullptr) << "given up; no other source known";
    EXPECT_TRUE(window->PodWarning->Visible());
    EXPECT_EQ(dialogs.Messages().size(), 1u);
}

// Enter finds the loss and tells it, the keyboard staying in the editor: the click on
// another row that comes later is the next leave.
TEST_F(QuitUnsavedTest, EnterTellsAndALaterClickGivesTheChangesUp) {
    EditANote(true, "Shopping");
    RemovePlayer();
    rb::testinput::KeyPress(*window, "\x03");
    EXPECT_EQ(dialogs.Messages(),
              std::vector<rb::String>{"Lost connection to the iPod.\n\n" + kUnsavedAtLeave});
    EXPECT_EQ(window->Focus(), &Editor());
    testsupport::PumpPasses();

    ClickRowText(RowOf("Ideas"));
    EXPECT_EQ(window->Scriblet, nullptr) << "given up; no other source known";
    EXPECT_EQ(dialogs.Messages().size(), 1u);
}

// Escape drops the changes on purpose: one box tells the loss and that they went.
TEST_F(QuitUnsavedTest, EscapeAfterThePlayerWentDropsTheChangesAndTellsTheLoss) {
    EditANote(true, "Shopping");
    RemovePlayer();
    rb::testinput::KeyPress(*window, "\x1b");
    EXPECT_EQ(dialogs.Messages(),
              std::vector<rb::String>{"Lost connection to the iPod.\n\nThe changes to this note "
                                      "were discarded."});
    EXPECT_EQ(window->Scriblet, nullptr);
    app.Quit();
    EXPECT_TRUE(app.Quitting()) << "nothing left unsaved";
}

// New Note is a leave too: the first tells, the window stays; the next gives the
// changes up and looks for a source again.
TEST_F(QuitUnsavedTest, NewNoteAfterThePlayerWentTellsFirstAndGivesUpNext) {
    rb::TestClock clock; // the pause between two requests to add
    EditANote(true, "Shopping");
    const std::vector<rb::String> rows = Rows();
    RemovePlayer();
    window->MenuNotesNewNote_Action();
    EXPECT_EQ(dialogs.Messages(),
              std::vector<rb::String>{"Lost connection to the iPod.\n\nThe note could not be "
                                      "made.\n\n" +
                                      kUnsavedAtLeave});
    EXPECT_EQ(Editor().Text(), typed);
    EXPECT_EQ(Rows(), rows);
    EXPECT_FALSE(window->PodWarning->Visible());

    clock.Advance(1000);
    window->MenuNotesNewNote_Action();
    EXPECT_EQ(window->Scriblet, nullptr) << "no other source known";
    EXPECT_TRUE(window->PodWarning->Visible());
    EXPECT_EQ(dialogs.Messages().size(), 1u) << ::testing::PrintToString(dialogs.Messages());
    EXPECT_FALSE(testsupport::PathExists(note));
}

TEST_F(QuitUnsavedTest, ALossAfterTheNoteWasWrittenIsNotToldAtAQuit) {
    EditANote(true, "Shopping");
    rb::testinput::KeyPress(*window, "\x03"); // Enter writes the note
    ASSERT_EQ(ReadFile(note), WrittenNote("Shopping", "Milk, eggs"));
    RemovePlayer();
    app.Quit();
    EXPECT_TRUE(app.Quitting());
    EXPECT_TRUE(dialogs.Records().empty());
}

} // namespace
