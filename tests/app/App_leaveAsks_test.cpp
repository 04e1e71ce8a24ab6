// scriblet-test: own process (it forks: a child of a process whose Qt threads run may hang)
// The whole application, a note typed into, then its changes made unwritable: its file
// deleted, its folder deleted, the player unplugged, or its file made read-only. Every
// way of leaving the note asks one question, what failed and "Discard them?", with
// "Discard" and "Cancel". Cancel: nothing is done, the text, the row and the window stay
// and the keyboard is back in the editor. Discard: the text is given up and the leave
// goes on (the row clicked opens, the command runs, the window closes or the program
// quits); a command the loss keeps from being done says so in the same box. Nothing is
// ever written where the note was. The player "Road" is a tmpfs in a private mount
// namespace; the disk folder "Desk" is the other source known.
#include <sys/mount.h>
#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "app/PlayerLaunch.h"
#include "main_window/WindowMenus.h"
#include "mbs/DragItemMBS.h"
#include "rbframework/Keyboard.h"
#include "support/RunLoopPump.h"

namespace {

using apptest::kCancel;
using apptest::kDiscard;
using apptest::PlayerLaunch;

// Rows: Ideas, Lists (Books), Shopping, Todo, Travel. Shopping and Books link to Todo,
// the row every click aims at; Todo lies below the lost rows.
const std::vector<std::pair<std::string, std::string>> kNotes = {
    {"Ideas.txt", "<TITLE>Ideas</TITLE>\nA shed"},
    {"Lists/Books.txt", "<TITLE>Books</TITLE>\nDune, see <A HREF=\"/Todo.txt\">todo</A> now"},
    {"Shopping.txt", "<TITLE>Shopping</TITLE>\nMilk, see <A HREF=\"/Todo.txt\">todo</A> now"},
    {"Todo.txt", "<TITLE>Todo</TITLE>\nCall mum"},
    {"Travel.txt", "<TITLE>Travel</TITLE>\nRome"},
};

// What makes the changes unwritable.
enum class Kind { FileDeleted, FolderDeleted, Unplugged, ReadOnly };

struct Loss {
    const char* name;
    Kind kind;
    const char* row;  // the note typed into
    const char* file; // its file under Notes
    std::vector<rb::String> opened;
    const char* failed; // what the question says failed; "" for the write's own report
};

void PrintTo(const Loss& c, std::ostream* os) { *os << c.name; }

const Loss kLosses[] = {
    {"NoteFileDeleted",
     Kind::FileDeleted,
     "Shopping",
     "Shopping.txt",
     {},
     "Lost connection to the note file.\n\nIt may have been moved or deleted."},
    {"NotesFolderDeleted",
     Kind::FolderDeleted,
     "Books",
     "Lists/Books.txt",
     {"Lists"},
     "Lost connection to the folder containing the note.\n\nIt may have been moved or "
     "deleted."},
    {"PlayerUnplugged",
     Kind::Unplugged,
     "Shopping",
     "Shopping.txt",
     {},
     "Lost connection to the iPod."},
    {"NoteFileReadOnly", Kind::ReadOnly, "Shopping", "Shopping.txt", {}, ""},
};

void Lose(const Loss& c, PlayerLaunch& l) {
    switch (c.kind) {
    case Kind::FileDeleted:
        std::filesystem::remove(l.NotePath(c.file));
        break;
    case Kind::FolderDeleted:
        std::filesystem::remove_all(l.NotePath("Lists"));
        break;
    case Kind::Unplugged:
        l.Unplug();
        break;
    case Kind::ReadOnly:
        ASSERT_EQ(::chmod(l.NotePath(c.file).c_str(), 0444), 0);
        break;
    }
}

// The note's file as it was before the typing, or none where it went.
void ExpectNothingWritten(const Loss& c, const PlayerLaunch& l) {
    switch (c.kind) {
    case Kind::Unplugged:
        l.ExpectNothingWhereItWas();
        break;
    case Kind::ReadOnly:
        EXPECT_EQ(l.Note(c.file), kNotes[2].second);
        break;
    default:
        EXPECT_FALSE(std::filesystem::exists(l.NotePath(c.file))) << "nothing re-created";
    }
    l.ExpectDeskUntouched();
}

// Todo, the row aimed at, is open.
void ExpectTodoOpen(const PlayerLaunch& l) {
    EXPECT_EQ(l.Selected(), "Todo");
    EXPECT_EQ(l.Text(), "Call mum");
}

// A click with Ctrl held on the link's third character ("d" of "todo").
void CtrlClickTheLink(PlayerLaunch& l) { l.CtrlClickCharacter(12); }

// A second player, "Bike", beside Road.
std::string Bike(const PlayerLaunch& l) { return l.road.substr(0, l.road.rfind('/')) + "/Bike"; }

// A press on Todo's picture moved four pixels, then released: a drag of its row.
void DragTodo(PlayerLaunch& l) {
    const auto [x, y] = l.User().RowPoint(l.RowOf("Todo"), 24);
    l.List().SetFocus();
    rb::testinput::MouseDown(l.Window(), x, y);
    rb::testinput::MouseMove(l.Window(), x + 4, y);
    rb::testinput::MouseUp(l.Window(), x + 4, y);
}

// A way of leaving the note. `go` leaves (the answer to the question scripted before);
// `undone` is what the question says the command could not do, by loss; `extraBoxes`
// the other message boxes on the way (the chosen folder's warning); `ends` whether
// Discard ends the run; `wentOn` checks what Discard went on to do.
struct Road {
    const char* name;
    void (*go)(PlayerLaunch& l);
    rb::String (*undone)(const Loss& c);
    int extraBoxes;
    bool ends;
    void (*wentOn)(const Loss& c, PlayerLaunch& l);
};

void PrintTo(const Road& c, std::ostream* os) { *os << c.name; }

rb::String NothingUndone(const Loss&) { return {}; }

// The row clicked opens, or the other source where the player went.
void TodoOpens(const Loss& c, PlayerLaunch& l) {
    if (c.kind == Kind::Unplugged) {
        EXPECT_EQ(l.OpenFolder(), l.desk) << "the remembered folder opens";
        return;
    }
    ExpectTodoOpen(l);
    if (c.kind != Kind::ReadOnly) {
        EXPECT_EQ(l.RowOf(c.row), -1) << "the lost row went";
    }
}

// New Note and New Folder: nothing is made where the folder or the player went.
void ChooseNew(PlayerLaunch& l, const char* item) {
    EXPECT_TRUE(mainwindowtest::WindowMenus(l.Window()).Choose("MenuNotes", item));
}

rb::String NotMadeWhereLost(const Loss& c, const char* sentence) {
    return c.kind == Kind::FolderDeleted || c.kind == Kind::Unplugged ? sentence : "";
}

void ExpectMadeUnlessLost(const Loss& c, PlayerLaunch& l, const char* row, bool made) {
    switch (c.kind) {
    case Kind::Unplugged:
        EXPECT_EQ(l.OpenFolder(), l.desk);
        break;
    case Kind::FolderDeleted:
        EXPECT_EQ(l.RowOf("Lists"), -1) << "the lost folder's row went";
        EXPECT_EQ(l.RowOf(row), -1) << "nothing made";
        break;
    default:
        EXPECT_EQ(l.Selected(), row) << "the new item";
        EXPECT_TRUE(made) << row << " made on disk";
    }
}

const Road kRoads[] = {
    {"ClickOnAnotherRowsName", [](PlayerLaunch& l) { l.ClickRow("Todo"); }, NothingUndone, 0, false,
     TodoOpens},
    {"ClickOnAnotherRowsPicture", [](PlayerLaunch& l) { l.ClickRowPicture("Todo"); }, NothingUndone,
     0, false, TodoOpens},
    {"DragFromAnotherRowsPicture", DragTodo, NothingUndone, 0, false, TodoOpens},
    {"LetterTypedInTheTree", [](PlayerLaunch& l) { l.TypeInTree("t"); }, NothingUndone, 0, false,
     TodoOpens},
    {"NewNote", [](PlayerLaunch& l) { ChooseNew(l, "MenuNotesNewNote"); },
     [](const Loss& c) { return NotMadeWhereLost(c, "The note could not be made."); }, 0, false,
     [](const Loss& c, PlayerLaunch& l) {
         ExpectMadeUnlessLost(c, l, "Note", std::filesystem::exists(l.NotePath("Note.txt")));
     }},
    {"CtrlClickOnANoteLink", CtrlClickTheLink,
     [](const Loss& c) -> rb::String {
         return c.kind == Kind::Unplugged ? "The link could not be followed." : "";
     },
     0, false, TodoOpens},
    {"ChooseFolder",
     [](PlayerLaunch& l) {
         EXPECT_TRUE(mainwindowtest::WindowMenus(l.Window()).Choose("FileMenu", "MENUFileOpen"));
     },
     NothingUndone, 1, false,
     [](const Loss&, PlayerLaunch& l) { EXPECT_EQ(l.OpenFolder(), l.desk); }},
    {"ArrowKeyInTheTree", [](PlayerLaunch& l) { rb::testinput::KeyPress(l.Window(), "\x1f"); },
     NothingUndone, 0, false,
     [](const Loss& c, PlayerLaunch& l) {
         if (c.kind == Kind::Unplugged) {
             EXPECT_EQ(l.OpenFolder(), l.desk);
             return;
         }
         // The row below opens: Todo below Shopping, Shopping below Books.
         EXPECT_EQ(l.Selected(), c.kind == Kind::FolderDeleted ? "Shopping" : "Todo");
     }},
    {"NewFolder", [](PlayerLaunch& l) { ChooseNew(l, "MenuNotesNewFolder"); },
     [](const Loss& c) { return NotMadeWhereLost(c, "The folder could not be made."); }, 0, false,
     [](const Loss& c, PlayerLaunch& l) {
         ExpectMadeUnlessLost(c, l, "Folder", std::filesystem::is_directory(l.NotePath("Folder")));
     }},
    {"AnotherPlayerOpened",
     [](PlayerLaunch& l) {
         EXPECT_TRUE(mainwindowtest::WindowMenus(l.Window()).Choose("FileMenu", "MENUFileOpen"));
     },
     NothingUndone, 1, false,
     [](const Loss&, PlayerLaunch& l) { EXPECT_EQ(l.OpenFolder(), Bike(l) + "/Notes"); }},
    {"Close", [](PlayerLaunch& l) { l.Window().Close(); }, NothingUndone, 0, true, nullptr},
    {"Quit", [](PlayerLaunch& l) { l.app->Quit(); }, NothingUndone, 0, true, nullptr},
};

// What the road needs before it: the keyboard in the tree for a letter (the way there
// tells the loss once, a box of its own), the folder and the folder warning's answer for
// Choose Folder.
void Prepare(const Road& road, PlayerLaunch& l, int answer) {
    const std::string name = road.name;
    if (name == "LetterTypedInTheTree" || name == "ArrowKeyInTheTree") {
        l.List().SetFocus();
        testsupport::PumpPasses();
        l.dialogs->Clear();
    }
    if (name == "ChooseFolder") {
        l.dialogs->AnswerNextFolder(rb::New<rb::FolderItem>(l.desk));
        l.dialogs->AnswerNext(0); // the warning about what the folder holds: OK
    }
    if (name == "AnotherPlayerOpened") {
        const std::string bike = Bike(l);
        if (!std::filesystem::exists(bike + "/iPod_Control")) {
            std::filesystem::create_directories(bike);
            ASSERT_EQ(::mount("tmpfs", bike.c_str(), "tmpfs", 0, "size=1m"), 0);
            mainwindowtest::MakePlayerAt(bike);
        }
        l.dialogs->AnswerNext(0); // "iPod detected": OK, open it
    }
    l.dialogs->AnswerNext(answer);
}

class LeaveTest : public ::testing::TestWithParam<std::tuple<Loss, Road>> {};

INSTANTIATE_TEST_SUITE_P(LeaveAsks, LeaveTest,
                         ::testing::Combine(::testing::ValuesIn(kLosses),
                                            ::testing::ValuesIn(kRoads)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

TEST_P(LeaveTest, CancelKeepsEverythingAndDiscardGoesOn) {
    const Loss& c = std::get<0>(GetParam());
    const Road& road = std::get<1>(GetParam());
    const apptest::PlayerSetup setup{kNotes, c.opened, c.row, "!"};
    int drags = 0; // drags started, none dropped
    mbs::InstallDragStarter([&drags](mbs::DragItemMBS&) {
        ++drags;
        return false;
    });
    EXPECT_CHILD_PASSES(apptest::LaunchInChild(
        setup,
        [&](PlayerLaunch& l) {
            const rb::String kept = l.Text();
            const std::vector<rb::String> rows = l.User().Rows();
            Lose(c, l);

            Prepare(road, l, kCancel);
            road.go(l);
            testsupport::PumpPasses();
            l.ExpectAsked(c.failed, road.undone(c));
            EXPECT_EQ(l.Messages().size(), 1u + road.extraBoxes) << "one box";
            EXPECT_EQ(l.Text(), kept) << "Cancel keeps the text";
            EXPECT_EQ(l.Selected(), c.row) << "and the row";
            EXPECT_EQ(l.User().Rows(), rows) << "nothing carried out";
            EXPECT_EQ(l.OpenFolder(), l.road + "/Notes") << "no other source";
            EXPECT_EQ(drags, 0) << "no drag";
            EXPECT_FALSE(l.Window().Closed());
            EXPECT_FALSE(l.app->Quitting());
            EXPECT_TRUE(l.KeyboardInEditor());

            l.dialogs->Clear();
            Prepare(road, l, kDiscard);
            road.go(l);
            if (road.ends)
                return; // the window closed, the program quits
            testsupport::PumpPasses();
            l.ExpectAsked(c.failed, road.undone(c));
            EXPECT_EQ(l.Messages().size(), 1u + road.extraBoxes) << "no second box";
            road.wentOn(c, l);
            l.app->Quit();
            EXPECT_TRUE(l.app->Quitting()) << "nothing left to ask about";
        },
        [&](PlayerLaunch& l) {
            EXPECT_TRUE(l.Window().Closed());
            ExpectNothingWritten(c, l);
        }));
    mbs::InstallDragStarter(nullptr);
}

// The cause gone before the leave (the file back, the player plugged in again, the
// file writable again): the note is written and the leave goes on without a word.
TEST(LeaveAsks, TheNoteWritableAgainBeforeTheLeaveIsWrittenWithoutABox) {
    for (const Loss& c : kLosses) {
        SCOPED_TRACE(c.name);
        const apptest::PlayerSetup setup{kNotes, c.opened, c.row, "!"};
        const std::string body = rb::String(c.kind == Kind::FolderDeleted ? "Dune" : "Milk") +
                                 ", see <A HREF=\"/Todo.txt\">todo</A> now!";
        EXPECT_CHILD_PASSES(apptest::LaunchInChild(setup, [&](PlayerLaunch& l) {
            Lose(c, l);
            switch (c.kind) {
            case Kind::Unplugged:
                l.Plug();
                break;
            case Kind::ReadOnly:
                ASSERT_EQ(::chmod(l.NotePath(c.file).c_str(), 0644), 0);
                break;
            default:
                for (const auto& [path, contents] : kNotes)
                    if (path == c.file)
                        mainwindowtest::WriteFileAt(l.NotePath(path), contents);
            }
            l.ClickRow("Todo");
            EXPECT_EQ(l.Messages(), std::vector<rb::String>{});
            EXPECT_EQ(l.Note(c.file), mainwindowtest::WrittenNote(c.row, body));
            ExpectTodoOpen(l);
            l.app->Quit();
        }));
    }
}

} // namespace
