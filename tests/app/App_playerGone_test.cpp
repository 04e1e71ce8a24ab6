// scriblet-test: own process (it forks: a child of a process whose Qt threads run may hang)
// The whole application with a player unplugged under a note typed into, and another
// notes source known (a disk folder used before). The player "Road" is a tmpfs in a
// private mount namespace, unplugged by a lazy unmount (as a yanked cable) and plugged
// back as a new tmpfs with the same files. A menu looked into finds nothing; a quit asks
// whether to discard the typed text, and Cancel keeps it with the window as it was; the
// quit after the player came back writes it. A command given after the unplug tells the
// loss and what it could not do in one box. Skipped where the machine allows no private
// mounts; the parent never starts the platform.
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/PlayerLaunch.h"
#include "main_window/WindowMenus.h"
#include "main_window/iPodWarning.h"
#include "rbframework/Keyboard.h"
#include "support/RunLoopPump.h"

namespace {

using apptest::kDiscard;
using apptest::kDiscardQuestion;
using apptest::PlayerLaunch;
using mainwindowtest::WrittenNote;

const rb::String kLoss = "Lost connection to the iPod.\n\n";

// The player Road (Shopping and Ideas), Shopping selected and ", eggs" typed at its end.
const apptest::PlayerSetup kRoad{{{"Shopping.txt", "<TITLE>Shopping</TITLE>\nMilk"},
                                  {"Ideas.txt", "<TITLE>Ideas</TITLE>\nA shed"}},
                                 {},
                                 "Shopping",
                                 ", eggs"};

using Launch = PlayerLaunch;

// The window as it was before the loss: the player's tree, Shopping's row, the typed
// text in the editor, no warning pane; Desk untouched.
void ExpectKept(const Launch& l) {
    EXPECT_EQ(l.Text(), "Milk, eggs");
    EXPECT_EQ(l.OpenFolder(), l.road + "/Notes") << "no other source opened";
    EXPECT_FALSE(l.Window().PodWarning->Visible());
    EXPECT_EQ(l.Selected(), "Shopping");
    l.ExpectDeskUntouched();
}

testsupport::ChildResult LaunchInChild(const std::function<void(Launch&)>& whileRunning,
                                       const std::function<void(Launch&)>& afterRun) {
    return apptest::LaunchInChild(kRoad, whileRunning, afterRun);
}

// File > Quit, as a mouse user quits.
void QuitFromTheMenu(MainWindow& window) {
    mainwindowtest::WindowMenus menus(window);
    ASSERT_TRUE(menus.Choose("FileMenu", "FileQuit"));
}

TEST(PlayerGone, AMenuOpenedKeepsTheTextAndFileQuitAsks) {
    for (const bool replugged : {false, true}) {
        SCOPED_TRACE(replugged ? "plugged back before the second quit" : "still unplugged");
        EXPECT_CHILD_PASSES(LaunchInChild(
            [replugged](Launch& l) {
                l.Unplug();
                // The user looks into the Edit menu, which offers to undo the typing,
                // and closes it.
                EXPECT_TRUE(
                    mainwindowtest::WindowMenus(l.Window()).Enabled("EditMenu", "EditUndo"));
                EXPECT_EQ(l.Messages(), std::vector<rb::String>{});
                ExpectKept(l);

                QuitFromTheMenu(l.Window()); // Cancel, the question's default
                EXPECT_EQ(l.Messages(), std::vector<rb::String>{kLoss + kDiscardQuestion});
                EXPECT_FALSE(l.Window().Closed());
                ExpectKept(l);
                EXPECT_TRUE(l.KeyboardInEditor());

                if (replugged) {
                    l.Plug();
                } else {
                    l.dialogs->AnswerNext(kDiscard);
                }
                QuitFromTheMenu(l.Window()); // ends the run
            },
            [replugged](Launch& l) {
                if (replugged) {
                    EXPECT_EQ(l.Messages().size(), 1u) << "written: nothing asked";
                    EXPECT_EQ(l.Note("Shopping.txt"), WrittenNote("Shopping", "Milk, eggs"));
                } else {
                    EXPECT_EQ(l.Messages().size(), 2u) << "asked again";
                    l.ExpectNothingWhereItWas();
                }
            }));
    }
}

// A command given after the unplug: one box, the loss and what could not be done;
// nothing made, nothing deleted. Rename and Delete leave the note open; New Note and New
// Folder ask about the changes the editor holds, and Cancel (the default) keeps them
// with the tree's rows as they were. Escape (the changes given up) and a followed link
// (none held) leave the note: the window recovers and opens the other source.
struct Command {
    const char* name;
    apptest::PlayerSetup setup;
    void (*give)(Launch& l);
    rb::String told; // after the loss
    bool recovers;
};

void PrintTo(const Command& c, std::ostream* os) { *os << c.name; }

class CommandTest : public ::testing::TestWithParam<Command> {};

const rb::String kLinked = "<TITLE>Shopping</TITLE>\nMilk, see <A HREF=\"/Ideas.txt\">ideas</A>";

// A click with Ctrl held on the "e" of "ideas", the link.
void CtrlClickTheLink(Launch& l) { l.CtrlClickCharacter(12); }

const Command kCommands[] = {
    {"Rename",
     {kRoad.notes, {}, "Ideas", ""},
     [](Launch& l) {
         rb::testinput::KeyPress(l.Window(), "\r"); // the selected row's name, editable
         ASSERT_NE(l.List().ActiveCell(), nullptr);
         l.List().ActiveCell()->SetText("Plans");
         l.List().SetFocus(); // the edit ends; the rename follows
         EXPECT_TRUE(testsupport::PumpUntil([&] { return !l.Messages().empty(); }));
         EXPECT_EQ(l.List().Cell(l.List().ListIndex(), 0), "Ideas");
     },
     "\u201cIdeas\u201d could not be renamed.",
     false},
    {"Delete",
     {kRoad.notes, {}, "Shopping", ""},
     [](Launch& l) { rb::testinput::KeyPress(l.Window(), "\x08"); },
     "\u201cShopping\u201d could not be deleted.",
     false},
    {"NewNote", kRoad,
     [](Launch& l) {
         EXPECT_TRUE(
             mainwindowtest::WindowMenus(l.Window()).Choose("MenuNotes", "MenuNotesNewNote"));
     },
     "The note could not be made.\n\n" + kDiscardQuestion, false},
    {"NewFolder", kRoad,
     [](Launch& l) {
         EXPECT_TRUE(
             mainwindowtest::WindowMenus(l.Window()).Choose("MenuNotes", "MenuNotesNewFolder"));
     },
     "The folder could not be made.\n\n" + kDiscardQuestion, false},
    {"Escape", kRoad, [](Launch& l) { rb::testinput::KeyPress(l.Window(), "\x1b"); },
     "The changes to this note were discarded.", true},
    {"FollowALink",
     {{{"Shopping.txt", kLinked}, {"Ideas.txt", "<TITLE>Ideas</TITLE>\nA shed"}},
      {},
      "Shopping",
      ""},
     [](Launch& l) {
         l.User().TypeIntoEditor("");
         CtrlClickTheLink(l);
     },
     "The link could not be followed.",
     true},
};

INSTANTIATE_TEST_SUITE_P(PlayerGone, CommandTest, ::testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(CommandTest, TellsTheLossAndWhatCouldNotBeDoneInOneBox) {
    const Command& c = GetParam();
    EXPECT_CHILD_PASSES(apptest::LaunchInChild(c.setup, [&c](Launch& l) {
        const std::vector<rb::String> rows = l.User().Rows();
        const rb::String text = l.Text();
        l.Unplug();
        c.give(l);
        testsupport::PumpPasses();
        EXPECT_EQ(l.Messages(), std::vector<rb::String>{kLoss + c.told});
        l.ExpectDeskUntouched();
        l.ExpectNothingWhereItWas();
        if (c.recovers) {
            EXPECT_EQ(l.OpenFolder(), l.desk) << "recovered: the other source is open";
        } else {
            EXPECT_EQ(l.OpenFolder(), l.road + "/Notes") << "no other source opened";
            EXPECT_EQ(l.User().Rows(), rows) << "the tree's rows stay";
            EXPECT_EQ(l.Text(), text) << "the note stays in the editor";
        }
        // What is held is asked about once more, and goes.
        l.dialogs->AnswerNext(kDiscard);
        l.app->Quit();
        EXPECT_TRUE(l.app->Quitting());
    }));
}

} // namespace
