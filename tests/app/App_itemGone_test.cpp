// scriblet-test: own process (it forks: a child of a process whose Qt threads run may hang)
// The whole application with the changes typed into a note made unwritable behind the
// program's back (its file or its folder deleted as a file manager does, the player
// unplugged, the file made read-only), found without leaving the note: a window opened
// over it, another window, Save Now, a click on its own row or on a folder's triangle.
// One box tells what failed and that the changes stay in the editor, once for the same
// text; nothing is given up. A letter then typed in the tree, and the next leave, ask.
// Besides: a click on a lost row opens no neighbour; an unedited lost note gives way to
// the row clicked; Delete on the lost row is no leave.
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "app/PlayerLaunch.h"
#include "editing/SplitField.h"
#include "links/LinkWindow.h"
#include "main_window/WindowMenus.h"
#include "preferences/PrefsWindow.h"
#include "support/RunLoopPump.h"

namespace {

using apptest::kCancel;
using apptest::kDiscard;
using apptest::kKeptLine;
using apptest::PlayerLaunch;

// Rows, in the list's order: Ideas, Lists (Books), Shopping, Todo, Travel.
const std::vector<std::pair<std::string, std::string>> kNotes = {
    {"Ideas.txt", "<TITLE>Ideas</TITLE>\nA shed"},
    {"Lists/Books.txt", "<TITLE>Books</TITLE>\nDune"},
    {"Shopping.txt", "<TITLE>Shopping</TITLE>\nMilk"},
    {"Todo.txt", "<TITLE>Todo</TITLE>\nCall mum"},
    {"Travel.txt", "<TITLE>Travel</TITLE>\nRome"},
};

const char* const kNoteLost = "Lost connection to the note file.\n\nIt may have been moved or "
                              "deleted.";

// What makes Shopping's changes unwritable; `told` is what failed ("" for the write's own
// report).
struct Loss {
    const char* name;
    void (*lose)(PlayerLaunch& l);
    const char* told;
};

void PrintTo(const Loss& c, std::ostream* os) { *os << c.name; }

const Loss kLosses[] = {
    {"NoteFileDeleted",
     [](PlayerLaunch& l) { std::filesystem::remove(l.NotePath("Shopping.txt")); }, kNoteLost},
    {"PlayerUnplugged", [](PlayerLaunch& l) { l.Unplug(); }, "Lost connection to the iPod."},
    {"NoteFileReadOnly",
     [](PlayerLaunch& l) { ASSERT_EQ(::chmod(l.NotePath("Shopping.txt").c_str(), 0444), 0); }, ""},
};

// The one box that gives nothing up.
void ExpectToldKept(const PlayerLaunch& l, const Loss& c) {
    const std::vector<rb::String> told = l.Messages();
    ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
    EXPECT_TRUE(l.Questions().empty()) << "nothing asked";
    if (*c.told) {
        EXPECT_EQ(told.front(), rb::String(c.told) + "\n\n" + kKeptLine);
    } else {
        ASSERT_GT(told.front().size(), kKeptLine.size() + 2);
        EXPECT_EQ(told.front().substr(told.front().size() - kKeptLine.size()), kKeptLine);
    }
}

// A way the changes are found unwritable without a leave; `keyboardInTree` whether the
// gesture leaves the keyboard in the tree.
struct Finding {
    const char* name;
    void (*find)(PlayerLaunch& l);
    bool keyboardInTree;
};

void PrintTo(const Finding& c, std::ostream* os) { *os << c.name; }

const Finding kFindings[] = {
    {"PreferencesOpened",
     [](PlayerLaunch& l) {
         l.app->AppPreferences_Action(); // as its menu item does
         ASSERT_TRUE(testsupport::PumpUntil(
             [&] { return l.app->mPrefsWin && l.app->mPrefsWin->Visible(); }));
         testsupport::PumpPasses();
         l.app->mPrefsWin->Close();
         l.Window().Show();
         ASSERT_TRUE(testsupport::PumpUntil([&] { return l.Window().IsActive(); }));
     },
     false},
    {"AnotherWindow", [](PlayerLaunch& l) { l.SwitchAwayAndBack(); }, false},
    {"SaveNow",
     [](PlayerLaunch& l) {
         EXPECT_TRUE(mainwindowtest::WindowMenus(l.Window()).Choose("FileMenu", "MenuFileSave"));
     },
     false},
    {"ClickOnItsOwnRow", [](PlayerLaunch& l) { l.ClickRow("Shopping"); }, true},
    {"ClickOnAFoldersTriangle", [](PlayerLaunch& l) { l.ClickTriangle("Lists"); }, true},
};

class FoundTest : public ::testing::TestWithParam<std::tuple<Loss, Finding>> {};

INSTANTIATE_TEST_SUITE_P(ItemGone, FoundTest,
                         ::testing::Combine(::testing::ValuesIn(kLosses),
                                            ::testing::ValuesIn(kFindings)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

TEST_P(FoundTest, ToldOnceNothingGivenUpThenALetterInTheTreeAndTheNextLeaveAsk) {
    const Loss& c = std::get<0>(GetParam());
    const Finding& way = std::get<1>(GetParam());
    EXPECT_CHILD_PASSES(
        apptest::LaunchInChild({kNotes, {}, "Shopping", "!"}, [&c, &way](PlayerLaunch& l) {
            c.lose(l);
            way.find(l);
            // Told once the gesture is over.
            EXPECT_TRUE(testsupport::PumpUntil([&] { return !l.Messages().empty(); }));
            ExpectToldKept(l, c);
            EXPECT_EQ(l.Text(), "Milk!");
            EXPECT_EQ(l.Selected(), "Shopping");
            EXPECT_EQ(l.OpenFolder(), l.road + "/Notes");
            if (way.keyboardInTree)
                EXPECT_TRUE(l.List().HasFocus) << "the keyboard where the click put it";
            else
                EXPECT_TRUE(l.KeyboardInEditor());

            // Found again with the same text: told no more.
            if (!way.keyboardInTree)
                way.find(l);
            l.List().SetFocus();
            testsupport::PumpPasses();
            EXPECT_EQ(l.Messages().size(), 1u) << "told once";

            rb::testinput::KeyPress(l.Window(), "t"); // Todo, by type-ahead
            EXPECT_TRUE(testsupport::PumpUntil([&] { return !l.Questions().empty(); }));
            l.ExpectAsked(c.told);
            EXPECT_EQ(l.Text(), "Milk!") << "Cancel, the default";
            EXPECT_EQ(l.Selected(), "Shopping");
            EXPECT_TRUE(l.KeyboardInEditor());
            testsupport::PumpPasses(); // the gesture is over

            l.dialogs->Clear();
            l.dialogs->AnswerNext(kDiscard);
            l.ClickRow("Todo");
            l.ExpectAsked(c.told);
            if (std::string(c.name) == "PlayerUnplugged") {
                EXPECT_EQ(l.OpenFolder(), l.desk);
            } else {
                EXPECT_EQ(l.Selected(), "Todo");
                EXPECT_EQ(l.Text(), "Call mum");
            }
            l.app->Quit();
            EXPECT_TRUE(l.app->Quitting());
        }));
}

// Shopping typed into; its file and Todo's both gone; a click on Todo, on its name or its
// picture: Discard opens no row (Todo went too), never Travel, the row that moved up.
TEST(ItemGone, DiscardOnAClickedRowThatWentTooOpensNoRow) {
    for (const bool picture : {false, true}) {
        SCOPED_TRACE(picture ? "picture" : "name");
        EXPECT_CHILD_PASSES(
            apptest::LaunchInChild({kNotes, {}, "Shopping", "!"}, [picture](PlayerLaunch& l) {
                std::filesystem::remove(l.NotePath("Shopping.txt"));
                std::filesystem::remove(l.NotePath("Todo.txt"));
                l.dialogs->AnswerNext(kDiscard);
                if (picture)
                    l.ClickRowPicture("Todo");
                else
                    l.ClickRow("Todo");
                testsupport::PumpPasses();
                l.ExpectAsked(kNoteLost);
                EXPECT_EQ(l.Messages().size(), 2u) << "the question, then Todo's loss";
                EXPECT_EQ(l.Messages().back(), kNoteLost);
                EXPECT_EQ(l.Selected(), "") << "no row";
                EXPECT_EQ(l.RowOf("Shopping"), -1);
                EXPECT_EQ(l.RowOf("Todo"), -1);
                EXPECT_NE(l.RowOf("Travel"), -1);
                EXPECT_FALSE(std::filesystem::exists(l.NotePath("Shopping.txt")));
                l.app->Quit();
                EXPECT_TRUE(l.app->Quitting());
            }));
    }
}

// Delete on the lost note's row (the keyboard taken to the tree by Tab, which told the
// loss): no leave; one box with the loss, that the note could not be deleted and that
// the changes stay; the rows and the text stay.
TEST(ItemGone, DeleteOnTheLostRowTellsItCouldNotBeDeletedAndKeepsTheChanges) {
    EXPECT_CHILD_PASSES(apptest::LaunchInChild({kNotes, {}, "Shopping", "!"}, [](PlayerLaunch& l) {
        l.Window().AcceptTabs = false; // Tab takes the keyboard to the list
        std::filesystem::remove(l.NotePath("Shopping.txt"));
        rb::testinput::KeyPress(l.Window(), "\t");
        ASSERT_TRUE(testsupport::PumpUntil([&] { return l.List().HasFocus; }));
        testsupport::PumpPasses();
        ASSERT_EQ(l.Messages(), std::vector<rb::String>{rb::String(kNoteLost) + "\n\n" + kKeptLine})
            << "told as the keyboard left the note";
        const std::vector<rb::String> rows = l.User().Rows();
        rb::testinput::KeyPress(l.Window(), "\x08");
        ASSERT_EQ(l.Messages().size(), 2u);
        EXPECT_EQ(l.Messages().back(), rb::String(kNoteLost) +
                                           "\n\n\u201cShopping\u201d could not be deleted.\n\n" +
                                           kKeptLine);
        EXPECT_EQ(l.User().Rows(), rows);
        EXPECT_EQ(l.Text(), "Milk!");
        EXPECT_TRUE(l.Questions().empty());
        l.dialogs->AnswerNext(kDiscard);
        l.app->Quit();
    }));
}

// Add, Edit and Remove Link on a note whose file went, the palette open (its activation
// wrote the note): one box, the loss and that the link was not written, never that the
// note is no longer open; no sheet, nothing written, and the window recovers from the
// loss without telling it again.
TEST(ItemGone, ALinkCommandOnALostNoteSaysTheLinkWasNotWritten) {
    std::vector<std::pair<std::string, std::string>> notes = kNotes;
    notes[2].second = "<TITLE>Shopping</TITLE>\nMilk, see <A HREF=\"/Todo.txt\">todo</A> now";
    enum class Command { Add, Edit, Remove };
    for (const Command command : {Command::Add, Command::Edit, Command::Remove}) {
        const bool inLink = command != Command::Add;
        SCOPED_TRACE(command == Command::Add    ? "Add Link"
                     : command == Command::Edit ? "Edit Link"
                                                : "Remove Link");
        EXPECT_CHILD_PASSES(
            apptest::LaunchInChild({notes, {}, "Shopping", "!"}, [&](PlayerLaunch& l) {
                l.Window().ToggleLinkWin();
                const rb::Ref<LinkWindow> palette = LinkWindow::Palette();
                ASSERT_NE(palette, nullptr);
                l.Window().Show();
                ASSERT_TRUE(testsupport::PumpUntil([&] { return l.Window().IsActive(); }));
                l.User().TypeIntoEditor("");
                SplitField& editor = *l.Window().NoteEditField;
                editor.SetSelStart(inLink ? 11 : 0); // in the link, or "Milk"
                editor.SetSelLength(inLink ? 0 : 4);
                testsupport::PumpPasses();
                l.dialogs->Clear();

                std::filesystem::remove(l.NotePath("Shopping.txt"));
                (command == Command::Add    ? palette->AddLinkButton
                 : command == Command::Edit ? palette->EditLinkButton
                                            : palette->RemoveLinkButton)
                    ->Push();
                testsupport::PumpPasses();
                EXPECT_EQ(l.Messages(), std::vector<rb::String>{rb::String(kNoteLost) +
                                                                "\n\nThe link was not written."});
                EXPECT_EQ(l.RowOf("Shopping"), -1) << "the lost row went";
                EXPECT_FALSE(std::filesystem::exists(l.NotePath("Shopping.txt")));
                l.Window().Show();
                l.User().TypeIntoEditor("");
                testsupport::PumpPasses();
                EXPECT_EQ(l.Messages().size(), 1u) << "told once";
                l.app->Quit();
            }));
    }
}

// The editor holds the keyboard over an unedited note whose file went: its loss is found
// as the click on another row takes the keyboard, and that row opens.
TEST(ItemGone, AnUneditedLostNoteGivesWayToTheRowClicked) {
    EXPECT_CHILD_PASSES(apptest::LaunchInChild({kNotes, {}, "Shopping", ""}, [](PlayerLaunch& l) {
        l.User().TypeIntoEditor("");
        std::filesystem::remove(l.NotePath("Shopping.txt"));
        l.ClickRow("Todo");
        testsupport::PumpPasses();
        EXPECT_EQ(l.Messages(), std::vector<rb::String>{kNoteLost});
        EXPECT_EQ(l.Selected(), "Todo");
        EXPECT_EQ(l.Text(), "Call mum");
        EXPECT_EQ(l.RowOf("Shopping"), -1) << "the lost row went";
        l.app->Quit();
        EXPECT_TRUE(l.app->Quitting());
    }));
}

} // namespace
