// Quitting with changes to the note that cannot be written (the player or the notes
// folder gone, the note's file or its folder gone, a write that fails): each quit (or
// close of the window) asks, in one box, whether to discard them. Cancel (the default)
// refuses the quit with the text in the editor; Discard goes on. A player back in
// between takes the text. With nothing unsaved nothing is asked. Leaving the note for
// another row after the player went asks the same way.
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
#include "support/FileSizeLimit.h"

namespace {

using mainwindowtest::MainWindowTest;
using mainwindowtest::WriteFileAt;
using mainwindowtest::WrittenNote;
using testsupport::ReadFile;
using Kind = testsupport::RecordingDialogService::Kind;

const rb::String kAsked = "The changes to this note could not be saved. Discard them?";
const rb::String kKept = "The changes to this note could not be saved. They stay in the editor.";
// The question's answers.
constexpr int kDiscard = 0;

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

TEST_P(LossTest, EachQuitAsksAndDiscardGoesOn) {
    const Loss& c = GetParam();
    EditANote(c.onPlayer, c.row);
    const std::vector<rb::String> rows = Rows();
    c.lose(*this);

    if (c.closeBox)
        window->Close();
    else
        app.Quit();
    EXPECT_EQ(dialogs.Messages(), std::vector<rb::String>{rb::String(c.told) + "\n\n" + kAsked});
    const auto& question = dialogs.Last(Kind::MessageDialog).dialog;
    EXPECT_EQ(question.ActionButton.Caption, "Discard");
    EXPECT_TRUE(question.CancelButton.Default) << "Return and Enter never discard";
    ExpectRefused();
    EXPECT_EQ(Rows(), rows) << "no recovery at a quit";
    testsupport::PumpPasses();

    dialogs.AnswerNext(kDiscard);
    app.Quit();
    EXPECT_TRUE(app.Quitting()) << "Discard goes on";
    EXPECT_EQ(dialogs.Messages().size(), 2u) << "asked again, once";
    EXPECT_EQ(ReadFile(note).find("eggs"), std::string::npos)
        << "nothing written, nothing made where the note was";
}

// A write the disk refuses: the quit asks in one box that says why (the note's own
// report, never a box of its own besides); Discard goes on without writing.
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

TEST_P(RefusalTest, TheQuitAsksInOneBoxWithTheFailure) {
    EditANote(false, "Shopping");
    const std::string before = ReadFile(note);
    {
        const std::shared_ptr<void> refused = GetParam().refuse(note);
        app.Quit();
    }
    ASSERT_EQ(dialogs.Messages().size(), 1u) << ::testing::PrintToString(dialogs.Messages());
    const rb::String asked = dialogs.Messages()[0];
    ASSERT_GT(asked.size(), kAsked.size() + 2) << "the failure, then the question";
    EXPECT_EQ(asked.substr(asked.size() - kAsked.size()), kAsked);
    ExpectRefused();
    EXPECT_EQ(ReadFile(note), before);
    testsupport::PumpPasses();

    dialogs.AnswerNext(kDiscard);
    {
        const std::shared_ptr<void> refused = GetParam().refuse(note);
        app.Quit();
    }
    EXPECT_TRUE(app.Quitting()) << "Discard goes on";
    EXPECT_EQ(dialogs.Messages().size(), 2u) << "asked once more, in one box";
    EXPECT_EQ(ReadFile(note), before);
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

// Shopping typed into, the player unplugged, then a click on Ideas: the question, and
// Cancel leaves the window as it was (Shopping's row, the text in the editor with the
// keyboard, the player's tree, no warning pane).
class ClickedAwayTest : public QuitUnsavedTest {
protected:
    void SetUp() override {
        QuitUnsavedTest::SetUp();
        EditANote(true, "Shopping");
        rows = Rows();
        RemovePlayer();
        List().SetFocus();
        ClickRowText(RowOf("Ideas"));
        ASSERT_EQ(dialogs.Messages(),
                  std::vector<rb::String>{"Lost connection to the iPod.\n\n" + kAsked});
        ASSERT_NE(window->Scriblet, nullptr);
        ASSERT_EQ(Editor().Text(), typed);
        ASSERT_EQ(List().ListIndex(), RowOf("Shopping"));
        ASSERT_FALSE(window->PodWarning->Visible());
        ASSERT_EQ(Rows(), rows);
        ASSERT_EQ(window->Focus(), &Editor());
        testsupport::PumpPasses(); // the gesture is over
    }
    std::vector<rb::String> rows;
};

TEST_F(ClickedAwayTest, AQuitAsksAgain) {
    app.Quit();
    EXPECT_FALSE(app.Quitting());
    EXPECT_EQ(dialogs.Messages().size(), 2u);
    testsupport::PumpPasses();
    dialogs.AnswerNext(kDiscard);
    app.Quit();
    EXPECT_TRUE(app.Quitting());
    EXPECT_FALSE(testsupport::PathExists(note)) << "nothing made where the player was";
    EXPECT_EQ(ReadFile(temp.PathOf("Road aside") + "/Notes/Shopping.txt"),
              "<TITLE>Shopping</TITLE>\nMilk");
}

TEST_F(ClickedAwayTest, DiscardAtTheNextClickGivesTheChangesUpAndRecovers) {
    dialogs.AnswerNext(kDiscard);
    ClickRowText(RowOf("Ideas"));
    EXPECT_EQ(dialogs.Messages().size(), 2u) << "the loss told with the question, not again"
                                             << ::testing::PrintToString(dialogs.Messages());
    EXPECT_EQ(window->Scriblet, nullptr) << "no other source known";
    EXPECT_TRUE(window->PodWarning->Visible());
    EXPECT_FALSE(carbon::IsWindowModified(window.get()));
    app.Quit();
    EXPECT_TRUE(app.Quitting()) << "nothing left to ask about";
}

TEST_F(ClickedAwayTest, ThePlayerBackBeforeTheNextClickTakesTheTextIntoItsOwnNote) {
    BringPlayerBack();
    ClickRowText(RowOf("Ideas"));
    EXPECT_EQ(ReadFile(note), WrittenNote("Shopping", "Milk, eggs"));
    EXPECT_EQ(ReadFile(root + "/Ideas.txt"), "<TITLE>Ideas</TITLE>\nA shed");
    EXPECT_EQ(Editor().Text(), "A shed");
    app.Quit();
    EXPECT_TRUE(app.Quitting());
    EXPECT_EQ(dialogs.Messages().size(), 1u)
        << "nothing more told" << ::testing::PrintToString(dialogs.Messages());
}

// By keys alone: Tab takes the keyboard to the list, which finds the loss and tells
// that the changes stay; the key that then moves the selection asks.
TEST_F(QuitUnsavedTest, TabToTheListTellsAndTheNextRowKeyAsks) {
    EditANote(true, "Shopping");
    RemovePlayer();
    rb::testinput::KeyPress(*window, "\t");
    testsupport::PumpPasses();
    EXPECT_EQ(dialogs.Messages(),
              std::vector<rb::String>{"Lost connection to the iPod.\n\n" + kKept});
    EXPECT_EQ(window->Focus(), &List());
    EXPECT_EQ(Editor().Text(), typed);

    rb::testinput::KeyPress(*window, "\x1e"); // Up; Cancel, the default
    EXPECT_EQ(dialogs.Messages().size(), 2u) << "asked once";
    EXPECT_EQ(dialogs.Messages().back(), "Lost connection to the iPod.\n\n" + kAsked);
    EXPECT_EQ(List().ListIndex(), RowOf("Shopping"));
    EXPECT_EQ(window->Focus(), &Editor());
    testsupport::PumpPasses();

    dialogs.AnswerNext(kDiscard);
    List().SetFocus();
    rb::testinput::KeyPress(*window, "\x1e");
    EXPECT_EQ(window->Scriblet, nullptr) << "given up; no other source known";
    EXPECT_TRUE(window->PodWarning->Visible());
    EXPECT_EQ(dialogs.Messages().size(), 3u);
}

// Enter finds the loss and tells it, the keyboard staying in the editor; Enter again
// with the same text tells no more; a later click asks.
TEST_F(QuitUnsavedTest, EnterTellsOnceAndALaterClickAsks) {
    EditANote(true, "Shopping");
    RemovePlayer();
    rb::testinput::KeyPress(*window, "\x03");
    rb::testinput::KeyPress(*window, "\x03");
    EXPECT_EQ(dialogs.Messages(),
              std::vector<rb::String>{"Lost connection to the iPod.\n\n" + kKept});
    EXPECT_EQ(window->Focus(), &Editor());
    testsupport::PumpPasses();

    dialogs.AnswerNext(kDiscard);
    List().SetFocus();
    ClickRowText(RowOf("Ideas"));
    EXPECT_EQ(dialogs.Messages().size(), 2u);
    EXPECT_EQ(window->Scriblet, nullptr) << "given up; no other source known";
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

// New Note meets the loss: one box, the loss, that the note could not be made, and the
// question. Cancel keeps everything; Discard gives the changes up and recovers.
TEST_F(QuitUnsavedTest, NewNoteAfterThePlayerWentAsksAndMakesNothing) {
    EditANote(true, "Shopping");
    const std::vector<rb::String> rows = Rows();
    RemovePlayer();
    const rb::String asked =
        "Lost connection to the iPod.\n\nThe note could not be made.\n\n" + kAsked;
    window->MenuNotesNewNote_Action();
    EXPECT_EQ(dialogs.Messages(), std::vector<rb::String>{asked});
    EXPECT_EQ(Editor().Text(), typed);
    EXPECT_EQ(Rows(), rows);
    EXPECT_FALSE(window->PodWarning->Visible());
    testsupport::PumpPasses();

    dialogs.AnswerNext(kDiscard);
    window->MenuNotesNewNote_Action();
    EXPECT_EQ(dialogs.Messages(), (std::vector<rb::String>{asked, asked})) << "no second box";
    EXPECT_EQ(window->Scriblet, nullptr) << "no other source known";
    EXPECT_TRUE(window->PodWarning->Visible());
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
