// scriblet-test: own process (it forks: a child of a process whose Qt threads run may hang)
// The whole application with a note's own file (or the folder it lies in) gone while its
// player stays: deleted or moved away behind the program's back, as a file manager or a
// second sync tool does. Whichever way the user leaves the note (a click on another row,
// another window), text typed into it is never dropped where the loss is found: the user
// is told, the text stays in the editor with the keyboard in it, and no other row is
// selected; the next leave writes the note if its file is back at its place and
// otherwise gives the text up and opens the row clicked. A click that finds the loss
// opens the row clicked, never the one that moved up into its place.
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/PlayerLaunch.h"

namespace {

using apptest::kLeaveAgain;
using apptest::PlayerLaunch;
using mainwindowtest::WriteFileAt;
using mainwindowtest::WrittenNote;

// Rows, in the list's order: Ideas, Lists (Books), Shopping, Todo, Travel. The lost
// rows lie above Todo, the row clicked, and Travel lies below it.
const std::vector<std::pair<std::string, std::string>> kNotes = {
    {"Ideas.txt", "<TITLE>Ideas</TITLE>\nA shed"},
    {"Lists/Books.txt", "<TITLE>Books</TITLE>\nDune"},
    {"Shopping.txt", "<TITLE>Shopping</TITLE>\nMilk"},
    {"Todo.txt", "<TITLE>Todo</TITLE>\nCall mum"},
    {"Travel.txt", "<TITLE>Travel</TITLE>\nRome"},
};

// What goes, and how it comes back.
struct Loss {
    const char* name;
    const char* row;  // the note's row
    const char* file; // its file under Notes
    const char* body; // its text as read
    std::vector<rb::String> opened;
    void (*lose)(PlayerLaunch& l);
    void (*putBack)(PlayerLaunch& l);
    const char* told;
};

void PrintTo(const Loss& c, std::ostream* os) { *os << c.name; }

const char* const kNoteLost = "Lost connection to the note file.\n\nIt may have been moved or "
                              "deleted.";

const Loss kLosses[] = {
    {"NoteFileDeleted",
     "Shopping",
     "Shopping.txt",
     "Milk",
     {},
     [](PlayerLaunch& l) { std::filesystem::remove(l.NotePath("Shopping.txt")); },
     [](PlayerLaunch& l) {
         WriteFileAt(l.NotePath("Shopping.txt"), "<TITLE>Shopping</TITLE>\nMilk");
     },
     kNoteLost},
    {"NoteFileMoved",
     "Shopping",
     "Shopping.txt",
     "Milk",
     {},
     [](PlayerLaunch& l) {
         std::filesystem::rename(l.NotePath("Shopping.txt"), l.road + "/Shopping.txt");
     },
     [](PlayerLaunch& l) {
         std::filesystem::rename(l.road + "/Shopping.txt", l.NotePath("Shopping.txt"));
     },
     kNoteLost},
    {"FolderDeleted",
     "Books",
     "Lists/Books.txt",
     "Dune",
     {"Lists"},
     [](PlayerLaunch& l) { std::filesystem::remove_all(l.NotePath("Lists")); },
     [](PlayerLaunch& l) {
         WriteFileAt(l.NotePath("Lists/Books.txt"), "<TITLE>Books</TITLE>\nDune");
     },
     "Lost connection to the folder containing the note.\n\nIt may have been moved or "
     "deleted."},
};

// How the user leaves the note the first time.
struct Leave {
    const char* name;
    void (*leave)(PlayerLaunch& l);
};

void PrintTo(const Leave& c, std::ostream* os) { *os << c.name; }

const Leave kLeaves[] = {
    {"ClickOnAnotherRow", [](PlayerLaunch& l) { l.ClickRow("Todo"); }},
    {"AnotherWindow", [](PlayerLaunch& l) { l.SwitchAwayAndBack(); }},
};

apptest::PlayerSetup Edited(const Loss& loss) { return {kNotes, loss.opened, loss.row, "!"}; }

// Ends the run; a quit refused over changes still kept is repeated.
void Quit(PlayerLaunch& l) {
    l.app->Quit();
    if (!l.app->Quitting())
        l.app->Quit();
}

// Todo, the row clicked, is the one open.
void ExpectTodoOpen(const PlayerLaunch& l) {
    EXPECT_EQ(l.Selected(), "Todo");
    EXPECT_EQ(l.Text(), "Call mum");
}

class EditedItemGoneTest : public ::testing::TestWithParam<std::tuple<Loss, Leave>> {
protected:
    const Loss& loss() const { return std::get<0>(GetParam()); }
    const Leave& leave() const { return std::get<1>(GetParam()); }
};

INSTANTIATE_TEST_SUITE_P(ItemGone, EditedItemGoneTest,
                         ::testing::Combine(::testing::ValuesIn(kLosses),
                                            ::testing::ValuesIn(kLeaves)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

TEST_P(EditedItemGoneTest, TellsKeepsTheTextWithTheKeyboardAndTheNextClickOpensTheRowClicked) {
    const Loss& c = loss();
    const Leave& way = leave();
    EXPECT_CHILD_PASSES(apptest::LaunchInChild(Edited(c), [&c, &way](PlayerLaunch& l) {
        const rb::String kept = rb::String(c.body) + "!";
        c.lose(l);
        way.leave(l);
        EXPECT_EQ(l.Messages(), std::vector<rb::String>{rb::String(c.told) + "\n\n" + kLeaveAgain});
        EXPECT_EQ(l.Text(), kept);
        EXPECT_EQ(l.Selected(), c.row) << "no other row selected";
        EXPECT_TRUE(l.KeyboardInEditor());

        // The user goes on typing: an edit of the note, which the next click asks about.
        rb::testinput::KeyPress(l.Window(), "x");
        EXPECT_EQ(l.Text(), kept + "x");
        l.ClickRow("Todo");
        EXPECT_EQ(l.Messages().size(), 2u) << "asked again";
        EXPECT_EQ(l.Text(), kept + "x");
        EXPECT_EQ(l.Selected(), c.row);
        EXPECT_TRUE(l.KeyboardInEditor());

        l.ClickRow("Todo");
        EXPECT_EQ(l.Messages().size(), 2u) << "given up without a word";
        ExpectTodoOpen(l);
        EXPECT_EQ(l.RowOf(c.row), -1) << "the lost row went";
        EXPECT_FALSE(std::filesystem::exists(l.NotePath(c.file))) << "nothing re-created";
        l.app->Quit();
        EXPECT_TRUE(l.app->Quitting()) << "nothing left to ask about";
    }));
}

TEST_P(EditedItemGoneTest, TheFileBackBeforeTheNextClickTakesTheText) {
    const Loss& c = loss();
    const Leave& way = leave();
    EXPECT_CHILD_PASSES(apptest::LaunchInChild(Edited(c), [&c, &way](PlayerLaunch& l) {
        c.lose(l);
        way.leave(l);
        ASSERT_EQ(l.Messages().size(), 1u);
        EXPECT_TRUE(l.KeyboardInEditor());

        c.putBack(l);
        l.ClickRow("Todo");
        EXPECT_EQ(l.Note(c.file), WrittenNote(c.row, rb::String(c.body) + "!"));
        ExpectTodoOpen(l);
        EXPECT_EQ(l.Messages().size(), 1u);
        l.app->Quit();
    }));
}

class EditedItemGoneOnceTest : public ::testing::TestWithParam<Loss> {};

INSTANTIATE_TEST_SUITE_P(ItemGone, EditedItemGoneOnceTest, ::testing::ValuesIn(kLosses),
                         [](const auto& info) { return std::string(info.param.name); });

// Told once, the next click with the same text gives the changes up and opens the row
// clicked; nothing is written anywhere.
TEST_P(EditedItemGoneOnceTest, TheSecondClickGivesTheTextUpAndOpensTheRowClicked) {
    const Loss& c = GetParam();
    EXPECT_CHILD_PASSES(apptest::LaunchInChild(Edited(c), [&c](PlayerLaunch& l) {
        c.lose(l);
        l.ClickRow("Todo");
        ASSERT_EQ(l.Messages().size(), 1u);
        EXPECT_EQ(l.Selected(), c.row);
        l.ClickRow("Todo");
        EXPECT_EQ(l.Messages().size(), 1u) << "given up without a word";
        ExpectTodoOpen(l);
        EXPECT_EQ(l.RowOf(c.row), -1) << "the lost row went";
        EXPECT_FALSE(std::filesystem::exists(l.NotePath(c.file))) << "nothing re-created";
        l.app->Quit();
        EXPECT_TRUE(l.app->Quitting()) << "nothing left to ask about";
    }));
}

// Delete on the lost note's row (the user took the keyboard to the list by Tab): one box,
// the loss, that the note could not be deleted and that leaving discards the changes;
// the rows and the text stay.
TEST_P(EditedItemGoneOnceTest, DeleteOnTheLostRowTellsItCouldNotBeDeleted) {
    const Loss& c = GetParam();
    EXPECT_CHILD_PASSES(apptest::LaunchInChild(Edited(c), [&c](PlayerLaunch& l) {
        l.Window().AcceptTabs = false; // Tab takes the keyboard to the list
        c.lose(l);
        rb::testinput::KeyPress(l.Window(), "\t");
        ASSERT_TRUE(testsupport::PumpUntil([&] { return l.List().HasFocus; }));
        ASSERT_EQ(l.Messages().size(), 1u) << "told as the keyboard left the note";
        const std::vector<rb::String> rows = l.User().Rows();
        rb::testinput::KeyPress(l.Window(), "\x08");
        ASSERT_EQ(l.Messages().size(), 2u);
        EXPECT_EQ(l.Messages().back(), rb::String(c.told) + "\n\n\u201c" + c.row +
                                           "\u201d could not be deleted.\n\n" + kLeaveAgain);
        EXPECT_EQ(l.User().Rows(), rows);
        EXPECT_EQ(l.Text(), rb::String(c.body) + "!");
        EXPECT_FALSE(std::filesystem::exists(l.NotePath(c.file))) << "nothing re-created";
        Quit(l);
    }));
}

class UneditedItemGoneTest : public ::testing::TestWithParam<Loss> {};

INSTANTIATE_TEST_SUITE_P(ItemGone, UneditedItemGoneTest, ::testing::ValuesIn(kLosses),
                         [](const auto& info) { return std::string(info.param.name); });

// The editor holds the keyboard (the user clicked into the note to read it): its loss
// is found as the click on another row takes the keyboard, before that row is selected.
TEST_P(UneditedItemGoneTest, AClickOnAnotherRowOpensThatRow) {
    const Loss& c = GetParam();
    const apptest::PlayerSetup setup{kNotes, c.opened, c.row, ""};
    EXPECT_CHILD_PASSES(apptest::LaunchInChild(setup, [&c](PlayerLaunch& l) {
        l.User().TypeIntoEditor("");
        c.lose(l);
        l.ClickRow("Todo");
        EXPECT_EQ(l.Messages(), std::vector<rb::String>{c.told});
        ExpectTodoOpen(l);
        EXPECT_EQ(l.RowOf(c.row), -1) << "the lost row went";
        Quit(l);
    }));
}

} // namespace
