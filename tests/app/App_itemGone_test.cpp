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
#include "main_window/myList.h"
#include "mbs/DragItemMBS.h"
#include "mbs/DragTest.h"
#include "mbs/SystemMBS.h"
#include "preferences/PrefsWindow.h"
#include "rbframework/EditField.h"
#include "rbframework/Timer.h"
#include "rbframework/WidgetDialogs.h"
#include "support/DialogAnswer.h"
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

// The one box that gives nothing up, with the caution icon of the question asked about
// the same loss.
void ExpectToldKept(const PlayerLaunch& l, const Loss& c) {
    const std::vector<rb::String> told = l.Messages();
    ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
    EXPECT_TRUE(l.Questions().empty()) << "nothing asked";
    const testsupport::RecordingDialogService::Record& box = l.dialogs->Records().back();
    EXPECT_EQ(box.kind, testsupport::RecordingDialogService::Kind::MessageDialog);
    EXPECT_EQ(box.dialog.IconKind, rb::MessageDialog::Icon::Caution);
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

            // Found again on the same road with the same text: told no more.
            if (way.keyboardInTree) {
                l.Window().NoteEditField->SetFocus();
                ASSERT_TRUE(l.KeyboardInEditor());
            }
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

// The program's own boxes over the launch, each answered by its first button as soon as
// it shows, their texts kept; and the desktop making the main window active as a box
// goes (openbox does), before the window the box gives the keyboard back to.
class BoxesAnswered {
public:
    explicit BoxesAnswered(MainWindow& window) {
        timer_.SetPeriod(5);
        timer_.Action = [this, &window](rb::Timer&) {
            if (!rb::DialogTest::DialogOpen())
                return;
            texts.push_back(rb::DialogTest::OpenDialogText());
            rb::DialogTest::PressButton(0);
            // Bounded: a train of boxes ends, and the test tells of it.
            if (texts.size() < 5)
                window.Show();
        };
        timer_.SetMode(rb::Timer::ModeMultiple);
    }
    std::vector<rb::String> texts;

private:
    testsupport::WidgetDialogsInPlace widgets_;
    rb::Timer timer_;
};

// A link command given by keys on the palette (Return on Edit Link or Add Link, Space
// on Remove Link) on an unedited note whose file went: one box, the loss and that the
// link was not written; the boxes, the palette and the main window taking the keyboard
// after it tell nothing more. The row goes, the row below opens, and the palette shows
// no link of the gone note.
TEST(ItemGone, ALinkCommandByKeysOnALostNoteIsToldInOneBox) {
    std::vector<std::pair<std::string, std::string>> notes = kNotes;
    notes[2].second = "<TITLE>Shopping</TITLE>\nMilk, see <A HREF=\"/Todo.txt\">todo</A> now";
    struct Command {
        const char* name;
        rb::Int32 start, length; // the editor's selection
        const char* key;
        bool shiftTabFirst; // from Edit Link to Remove Link
    };
    for (const Command& c :
         {Command{"Edit Link", 11, 0, "\r", false}, Command{"Remove Link", 11, 0, " ", true},
          Command{"Add Link", 0, 4, "\r", false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_CHILD_PASSES(
            apptest::LaunchInChild({notes, {}, "Shopping", ""}, [&](PlayerLaunch& l) {
                l.User().TypeIntoEditor("");
                SplitField& editor = *l.Window().NoteEditField;
                editor.SetSelStart(c.start);
                editor.SetSelLength(c.length);
                l.Window().ToggleLinkWin();
                const rb::Ref<LinkWindow> palette = LinkWindow::Palette();
                ASSERT_NE(palette, nullptr);
                ASSERT_TRUE(testsupport::PumpUntil([&] { return palette->IsActive(); }));
                if (c.shiftTabFirst)
                    rb::testinput::KeyPress(*palette, "\t", rb::testinput::Shift);
                const BoxesAnswered boxes(l.Window());

                std::filesystem::remove(l.NotePath("Shopping.txt"));
                rb::testinput::KeyPress(*palette, c.key);
                ASSERT_TRUE(testsupport::PumpUntil(
                    [&] { return l.Selected() == "Todo" && !rb::DialogTest::DialogOpen(); }));
                testsupport::PumpPasses(20);
                EXPECT_EQ(boxes.texts, std::vector<rb::String>{rb::String(kNoteLost) +
                                                               "\n\nThe link was not written."});
                EXPECT_EQ(l.RowOf("Shopping"), -1) << "the lost row went";
                EXPECT_EQ(l.Text(), "Call mum");
                EXPECT_EQ(palette->mShownLink, nullptr) << "no link of the gone note";
                EXPECT_FALSE(palette->EditLinkButton->Enabled());
                EXPECT_FALSE(std::filesystem::exists(l.NotePath("Shopping.txt")));
                l.app->Quit();
            }));
    }
}

// Commands on the note's own path with its changes unwritable (its file read-only): a
// rename ended by a click on another row's name, and a drag of its row into a folder.
// No leave: one box, that the changes stay in the editor, and no question; the row keeps
// its name and place and stays selected, and the text stays.
TEST(ItemGone, ARenameOrAMoveOfTheNoteWithChangesHeldShowsOneBox) {
    struct Gesture {
        const char* name;
        void (*go)(PlayerLaunch& l);
    };
    const Gesture gestures[] = {
        {"rename ended by a click on another row",
         [](PlayerLaunch& l) {
             rb::testinput::KeyPress(l.Window(), "\r");
             ASSERT_TRUE(l.List().Editing);
             l.List().ActiveCell()->SetText("Groceries");
             l.ClickRow("Todo");
             ASSERT_TRUE(testsupport::PumpUntil([&] { return !l.List().Wait(); }));
         }},
        {"drag into a folder",
         [](PlayerLaunch& l) {
             auto row = rb::New<mbs::DragItemMBS>();
             row->Create();
             row->AddFlavorDataAsString(1, mbs::OSTypeFromStringMBS("NtRw"),
                                        std::to_string(l.RowOf("Shopping")) + ";0", true);
             mbs::DragTest::SimulatedDrag drag(row);
             const auto [x, y] = l.User().RowPoint(l.RowOf("Lists"), 60);
             ASSERT_TRUE(drag.MoveTo(l.Window(), x, y));
             EXPECT_FALSE(drag.Drop());
         }},
    };
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(g.name);
        EXPECT_CHILD_PASSES(
            apptest::LaunchInChild({kNotes, {}, "Shopping", "!"}, [&](PlayerLaunch& l) {
                ASSERT_EQ(::chmod(l.NotePath("Shopping.txt").c_str(), 0444), 0);
                l.List().SetFocus(); // told as the keyboard leaves the note: once for this text
                ASSERT_TRUE(testsupport::PumpUntil([&] { return l.Messages().size() == 1; }));
                testsupport::PumpPasses();
                l.dialogs->Clear();
                g.go(l);
                testsupport::PumpPasses();
                ExpectToldKept(l, kLosses[2]);
                EXPECT_EQ(l.Text(), "Milk!");
                EXPECT_EQ(l.Selected(), "Shopping");
                EXPECT_NE(l.RowOf("Shopping"), -1);
                EXPECT_TRUE(std::filesystem::exists(l.NotePath("Shopping.txt")));
                l.dialogs->AnswerNext(kDiscard);
                l.app->Quit();
            }));
    }
}

// One of our boxes is up with the changes held (Save Now's box that they stay, or the
// question of a click on another row; the file read-only), and meanwhile the file is made
// writable, the keyboard leaves the editor and a timer closes the window: the close is
// refused (nothing is given up) and nothing is written under the box.
TEST(ItemGone, UnderOurBoxNothingIsGivenUpNorWritten) {
    struct Box {
        const char* name;
        void (*show)(PlayerLaunch& l);
    };
    const Box boxes[] = {
        {"Save Now's box",
         [](PlayerLaunch& l) {
             EXPECT_TRUE(
                 mainwindowtest::WindowMenus(l.Window()).Choose("FileMenu", "MenuFileSave"));
         }},
        {"a leave's question", [](PlayerLaunch& l) { l.ClickRow("Todo"); }},
    };
    for (const Box& box : boxes) {
        SCOPED_TRACE(box.name);
        EXPECT_CHILD_PASSES(
            apptest::LaunchInChild({kNotes, {}, "Shopping", "!"}, [&](PlayerLaunch& l) {
                const std::string file = l.NotePath("Shopping.txt");
                ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
                bool closedUnder = true;
                std::string underTheBox;
                rb::Timer meanwhile;
                meanwhile.SetPeriod(1);
                meanwhile.Action = [&](rb::Timer& t) {
                    if (l.dialogs->Waiting() == 0)
                        return;
                    t.SetMode(rb::Timer::ModeOff);
                    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
                    l.List().SetFocus();
                    l.Window().Close();
                    closedUnder = l.Window().Closed();
                    testsupport::PumpPasses();
                    underTheBox = l.Note("Shopping.txt");
                    l.dialogs->AnswerNext(kCancel);
                };
                meanwhile.SetMode(rb::Timer::ModeMultiple);
                l.dialogs->Hold(true);
                box.show(l);
                l.dialogs->Hold(false);
                EXPECT_EQ(l.dialogs->TimedOut(), 0);
                EXPECT_FALSE(closedUnder) << "the close refused";
                EXPECT_EQ(underTheBox, kNotes[2].second) << "nothing written under the box";
                EXPECT_EQ(l.Text(), "Milk!");
                EXPECT_EQ(l.Selected(), "Shopping");
                l.app->Quit(); // written now, and the program quits
                EXPECT_TRUE(l.app->Quitting());
            }));
    }
}

} // namespace
