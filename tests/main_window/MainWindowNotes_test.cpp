// The note in the editor: loaded when the list's selection changes (a note enabled, a
// folder or the root empty and disabled), written back on focus loss, Enter, Save and
// whenever the user leaves it, also by a selection the program makes; a failed write
// keeps the user on the note; Escape reloads; Tab; the modified mark; rows relabelled
// by the item's id; the first note drawn in the user's font and size.
#include <vector>

#include <gtest/gtest.h>

#include "carbon/Windows.h"
#include "controls/BigIconList.h"
#include "editing/UndoStack.h"
#include "main_window/ChooseSourceWin.h"
#include "main_window/MainWindowFixture.h"
#include "rbframework/Fonts.h"
#include "rbframework/Graphics.h"
#include "rbframework/MenuItem.h"
#include "rbframework/Picture.h"
#include "rbframework/PushButton.h"
#include "rbframework/StaticText.h"
#include "rbframework/WindowCapture.h"
#include "rbframework/WindowTitleBar.h"
#include "update_check/ModalSteps.h"

namespace {

using mainwindowtest::MainWindowTest;
using mainwindowtest::WrittenNote;
using testsupport::PumpUntil;
using testsupport::ReadFile;

// A disk notes folder "My Notes": Shopping and Ideas at the top, folders Lists (with
// Books) and Recipes (with Soup), opened at start-up.
class NotesTest : public MainWindowTest {
protected:
    // Writes the four notes before Start so the list opens with them. Each file is a TITLE line
    // and then the body, and the editor shows only the body, as "Milk". If the root was not
    // loaded, the ASSERT ends SetUp and gtest skips the test body.
    void SetUp() override {
        MainWindowTest::SetUp();
        shopping = temp.WriteFile("My Notes/Shopping.txt", "<TITLE>Shopping</TITLE>\nMilk");
        ideas = temp.WriteFile("My Notes/Ideas.txt", "<TITLE>Ideas</TITLE>\nA shed");
        books = temp.WriteFile("My Notes/Lists/Books.txt", "<TITLE>Books</TITLE>\nDune");
        soup = temp.WriteFile("My Notes/Recipes/Soup.txt", "<TITLE>Soup</TITLE>\nLeeks");
        // Start opens the folder remembered here, so this must come before Start.
        RememberFolder("My Notes");
        Start();
        ASSERT_NE(window->Scriblet, nullptr);
    }
    // Counts the loads the list's selection changes cause.
    void CountChanges() {
        // Replaces the list's Change handler with one that counts and then forwards to the
        // window's own handler, so selections behave as before. Installed after the first
        // selection, only later changes are counted.
        List().Change = [this] {
            ++changes;
            window->NotesList_ListChange(List());
        };
    }

    // Paths returned by WriteFile, read back with ReadFile to see whether and how a note was
    // written.
    std::string shopping, ideas, books, soup;
    // Stays 0 unless CountChanges was called.
    int changes = 0;
};

TEST_F(NotesTest, ANoteIsLoadedAndEnabledAFolderOrTheRootEmptyAndDisabled) {
    // The list gets the focus first, so the focus check below is about a focused list.
    List().SetFocus();
    List().SetListIndex(RowOf("Shopping"));
    EXPECT_EQ(Editor().Text(), "Milk");
    EXPECT_TRUE(Editor().Enabled());
    EXPECT_EQ(window->CurrentPodNote()->Name(), "Shopping");
    EXPECT_EQ(window->LastNotesListPosition, RowOf("Shopping"));
    EXPECT_TRUE(List().HasFocus) << "a selection in the focused list leaves the focus there";

    // Lists is a folder row, so the editor is emptied and disabled.
    List().SetListIndex(RowOf("Lists"));
    EXPECT_EQ(Editor().Text(), "");
    EXPECT_FALSE(Editor().Enabled());

    // A note selected by the program while the editor holds the focus keeps it there;
    // a folder takes it into the list.
    List().SetListIndex(RowOf("Ideas"));
    // Ideas is loaded first, so moving to Shopping is a real change made while the editor holds
    // the focus.
    Editor().SetFocus();
    List().SetListIndex(RowOf("Shopping"));
    EXPECT_EQ(window->Focus(), &Editor());
    List().SetListIndex(RowOf("Lists"));
    EXPECT_TRUE(List().HasFocus);

    // -1 selects no row; the window falls back to Scriblet, the root, and the stored position
    // follows to -1.
    List().SetListIndex(-1);
    EXPECT_EQ(window->CurrentPodNote(), window->Scriblet) << "no row: the root";
    EXPECT_EQ(window->LastNotesListPosition, -1);
    EXPECT_FALSE(Editor().Enabled());
}

TEST_F(NotesTest, EnterSavesAndTypesNothingReturnTypesALineBreakAndSavesNothing) {
    List().SetListIndex(RowOf("Shopping"));
    TypeIntoEditor(", eggs");
    // Typing sets the window's modified mark, shown as the "*" after the title.
    EXPECT_TRUE(carbon::IsWindowModified(window.get()));
    EXPECT_EQ(rb::ShownWindowTitle(*window), "My Notes*");
    // "\r" is Return: it adds a line break, giving "Milk, eggs\n", and the file keeps its old
    // content.
    rb::testinput::KeyPress(*window, "\r");
    EXPECT_EQ(Editor().Text(), "Milk, eggs\n");
    EXPECT_EQ(ReadFile(shopping), "<TITLE>Shopping</TITLE>\nMilk") << "Return saves nothing";

    // "\x03" is Enter: it writes the text as it stands, trailing line break included, and clears
    // the mark.
    rb::testinput::KeyPress(*window, "\x03");
    EXPECT_EQ(Editor().Text(), "Milk, eggs\n") << "Enter types nothing";
    EXPECT_EQ(ReadFile(shopping), WrittenNote("Shopping", "Milk, eggs\n"));
    EXPECT_FALSE(carbon::IsWindowModified(window.get()));
    EXPECT_EQ(rb::ShownWindowTitle(*window), "My Notes");
    EXPECT_EQ(window->Focus(), &Editor());
}

TEST_F(NotesTest, CollectingWritesAnEditedNoteOrAForcedOneAndNeverAFolder) {
    List().SetListIndex(RowOf("Shopping"));
    // CollectNote(force) returns true only when it wrote. Unforced, an unedited note is not
    // written.
    EXPECT_FALSE(window->CollectNote(false)) << "unedited";
    EXPECT_EQ(ReadFile(shopping), "<TITLE>Shopping</TITLE>\nMilk");
    EXPECT_TRUE(window->CollectNote(true));
    EXPECT_EQ(ReadFile(shopping), WrittenNote("Shopping", "Milk"));

    // Setting Collecting by hand stands for a collection already running. It is reset at once so
    // the later calls are not refused for the same reason.
    window->Collecting = true;
    EXPECT_FALSE(window->CollectNote(true)) << "a collection while another runs";
    window->Collecting = false;

    List().SetListIndex(RowOf("Lists"));
    EXPECT_FALSE(window->CollectNote(true));
    List().SetListIndex(-1);
    EXPECT_FALSE(window->CollectNote(true));
    // None of these refusals puts up a message.
    EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(NotesTest, LeavingTheNoteForAnotherRowWritesIt) {
    List().SetListIndex(RowOf("Shopping"));
    TypeIntoEditor(", eggs");
    ClickRowText(RowOf("Ideas"));
    EXPECT_EQ(ReadFile(shopping), WrittenNote("Shopping", "Milk, eggs"));
    EXPECT_EQ(Editor().Text(), "A shed");
    EXPECT_FALSE(window->us->hasUndo()) << "the undo stack is emptied at every selection change";
}

// A selection the program makes (a click below the last row, on a row's picture, a
// followed link) reaches the note in the editor before anything replaces it.
TEST_F(NotesTest, ASelectionMadeByTheProgramWritesTheNoteFirst) {
    // Each case is a selection the program makes rather than a click on a row.
    struct Case {
        const char* name;
        std::function<void()> select;
    };
    const Case cases[] = {
        {"no row", [this] { List().SetListIndex(-1); }},
        {"a note shown",
         [this] {
             // Books sits inside the folder Lists, so ShowNote has to reach a row the list may not
             // be showing.
             auto folder =
                 std::dynamic_pointer_cast<ScribletClass>(window->Scriblet->ItemByName("Lists"));
             ASSERT_NE(folder, nullptr);
             EXPECT_TRUE(List().ShowNote(folder->ItemByName("Books")));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores Shopping's file on every pass. Without it the second case would start from
        // "Milk, eggs" and type "Milk, eggs, eggs".
        temp.WriteFile("My Notes/Shopping.txt", "<TITLE>Shopping</TITLE>\nMilk");
        List().SetListIndex(RowOf("Shopping"));
        TypeIntoEditor(", eggs");
        c.select();
        EXPECT_EQ(ReadFile(shopping), WrittenNote("Shopping", "Milk, eggs"));
        EXPECT_FALSE(carbon::IsWindowModified(window.get()));
    }
}

TEST_F(NotesTest, AClickBelowTheLastRowKeepsTheTyping) {
    List().SetListIndex(RowOf("Shopping"));
    TypeIntoEditor(", eggs");
    myList& list = List();
    // Clicks 60 pixels in from the list's left edge and 30 above its bottom; the next check proves
    // that no row was hit.
    rb::testinput::Click(*window, list.Left() + 60, list.Top() + list.Height() - 30);
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(ReadFile(shopping), WrittenNote("Shopping", "Milk, eggs"));
    EXPECT_EQ(window->CurrentPodNote(), window->Scriblet);
}

TEST_F(NotesTest, AWriteThatFailsKeepsTheUserOnTheNote) {
    List().SetListIndex(RowOf("Shopping"));
    TypeIntoEditor(", eggs");
    const auto file = rb::New<rb::FolderItem>(shopping);
    // A locked file makes the write fail.
    ASSERT_TRUE(file->SetLocked(true));
    CountChanges();
    // Taken before the click, so the check can prove the selection came back to this same row.
    const rb::Int32 row = RowOf("Shopping");

    ClickRowText(RowOf("Ideas"));
    EXPECT_EQ(dialogs.Records().size(), 1u) << "the failure, shown once";
    EXPECT_EQ(List().ListIndex(), row) << "the selection is put back";
    // The single change is the click itself; putting the selection back raises none of its own.
    EXPECT_EQ(changes, 1) << "and raises no further change";
    EXPECT_EQ(Editor().Text(), "Milk, eggs");
    EXPECT_TRUE(Editor().Enabled());
    EXPECT_EQ(window->CurrentPodNote()->Name(), "Shopping");
    EXPECT_TRUE(carbon::IsWindowModified(window.get()));

    // The program's selections and a new source are refused the same way.
    testsupport::PumpPasses();
    dialogs.Clear();
    List().SetListIndex(-1);
    EXPECT_EQ(List().ListIndex(), row);
    EXPECT_EQ(dialogs.Records().size(), 1u);
    // Still false although the text is edited, because the write still fails.
    EXPECT_FALSE(window->CollectNote(false));
    EXPECT_EQ(List().Cell(row, 0), "Shopping");
    EXPECT_TRUE(carbon::IsWindowModified(window.get()));
    testsupport::PumpPasses();
    temp.MakeFolder("Other");
    // Refused: Scriblet stays at My Notes and the typed text stays in the editor.
    window->InitPodNotes(temp.ItemOf("Other"));
    EXPECT_EQ(window->Scriblet->FolderItem()->AbsolutePath(), temp.PathOf("My Notes"));
    EXPECT_EQ(Editor().Text(), "Milk, eggs");

    // Once the note may be written, leaving it writes it.
    testsupport::PumpPasses();
    file->SetLocked(false);
    ClickRowText(RowOf("Ideas"));
    EXPECT_EQ(ReadFile(shopping), WrittenNote("Shopping", "Milk, eggs"));
    EXPECT_EQ(Editor().Text(), "A shed");
}

TEST_F(NotesTest, OpeningAnotherSourceWritesTheNoteAndLeavesNothingToUndo) {
    List().SetListIndex(RowOf("Shopping"));
    TypeIntoEditor(", eggs");
    // This file has no TITLE line; its row shows the file name, "Note.txt".
    temp.WriteFile("Other/Note.txt", "other");
    window->InitPodNotes(temp.ItemOf("Other"));
    EXPECT_EQ(ReadFile(shopping), WrittenNote("Shopping", "Milk, eggs"));
    EXPECT_EQ(Editor().Text(), "");
    EXPECT_FALSE(window->us->hasUndo()) << "nothing of the note that went can be undone";
    EXPECT_EQ(Rows(), std::vector<rb::String>{"Note.txt"});
}

TEST_F(NotesTest, EscapeReadsTheNoteAgainDroppingTheEditsAndTheUndo) {
    List().SetListIndex(RowOf("Shopping"));
    TypeIntoEditor(", eggs");
    ASSERT_TRUE(window->us->hasUndo());
    rb::testinput::KeyPress(*window, "\x1B");
    EXPECT_EQ(Editor().Text(), "Milk");
    EXPECT_FALSE(window->us->hasUndo());
    EXPECT_EQ(ReadFile(shopping), "<TITLE>Shopping</TITLE>\nMilk") << "nothing written";
    EXPECT_FALSE(carbon::IsWindowModified(window.get()));
}

TEST_F(NotesTest, TabTypesATabOrMovesTheFocusToTheListAsTheSettingAndOptionSay) {
    struct Case {
        bool acceptTabs;
        rb::UInt32 modifiers;
        bool typesTab;
    };
    // typesTab is true when AcceptTabs and "a modifier held" differ. For example, AcceptTabs false
    // with Option types a tab, while AcceptTabs true with Option moves the focus.
    for (const Case c :
         {Case{false, rb::testinput::None, false}, Case{false, rb::testinput::Option, true},
          Case{true, rb::testinput::None, true}, Case{true, rb::testinput::Option, false},
          // Ctrl as well: window managers take Alt+Tab.
          Case{false, rb::testinput::Command, true}, Case{true, rb::testinput::Command, false}}) {
        SCOPED_TRACE(testing::Message()
                     << "AcceptTabs " << c.acceptTabs << ", modifiers " << c.modifiers);
        window->AcceptTabs = c.acceptTabs;
        // On the first pass nothing has been typed yet.
        rb::testinput::KeyPress(*window, "\x1B"); // what the last case typed goes
        // Leaving the row first makes selecting Shopping a change again, so the rewritten file is
        // loaded.
        List().SetListIndex(-1);
        temp.WriteFile("My Notes/Shopping.txt", "<TITLE>Shopping</TITLE>\nMilk");
        List().SetListIndex(RowOf("Shopping"));
        TypeIntoEditor("!");
        rb::testinput::KeyPress(*window, "\t", c.modifiers);
        if (c.typesTab) {
            EXPECT_EQ(Editor().Text(), "Milk!\t");
            EXPECT_EQ(window->Focus(), &Editor());
        } else {
            EXPECT_EQ(Editor().Text(), "Milk!");
            EXPECT_TRUE(List().HasFocus);
            // The tab moved the focus to the list, and that focus loss wrote the note.
            EXPECT_EQ(ReadFile(shopping), WrittenNote("Shopping", "Milk!"))
                << "saved by the focus loss";
        }
    }
}

TEST_F(NotesTest, TheRowRelabelledAfterAWriteIsTheNotesOwnWhereverItMoved) {
    // Recipes is opened so that Soup has a row.
    List().SetExpanded(RowOf("Recipes"), true);
    List().SetListIndex(RowOf("Soup"));
    const rb::Int32 before = RowOf("Soup");
    // A folder above opens: the note's row moves down.
    List().SetExpanded(RowOf("Lists"), true);
    ASSERT_NE(RowOf("Soup"), before);
    // Labels taken after the move. After the write they must match, so the row relabelled is
    // Soup's own by id, not whatever now sits at its old index.
    const std::vector<rb::String> rows = Rows();
    TypeIntoEditor(" soup");
    rb::testinput::KeyPress(*window, "\x03");
    EXPECT_EQ(ReadFile(soup), WrittenNote("Soup", "Leeks soup"));
    EXPECT_EQ(Rows(), rows) << "no other row took the note's name";
}

// A lost row clicked goes, and no other row opens in its place; reached by keys, its
// neighbour opens.
TEST_F(NotesTest, ANoteRemovedBehindTheWindowsBackIsReportedAndItsRowGoes) {
    // Two passes: first a selection by keys, then a click.
    for (const bool clicked : {false, true}) {
        SCOPED_TRACE(clicked ? "clicked" : "by keys");
        testsupport::PumpPasses(); // no press of an earlier pass counts
        dialogs.Clear();
        // Puts back the Ideas file the previous pass removed, and FillList rebuilds the rows so
        // that Ideas has a row again.
        mainwindowtest::WriteFileAt(ideas, "<TITLE>Ideas</TITLE>\nA shed");
        window->FillList();
        List().SetListIndex(RowOf("Shopping"));
        // Removed only after the list was built, so the list still shows a row for a file that is
        // gone.
        std::filesystem::remove(ideas);
        if (clicked) {
            ClickRowText(RowOf("Ideas"));
        } else {
            List().SetFocus();
            List().SetListIndex(RowOf("Ideas"));
        }
        EXPECT_EQ(dialogs.Messages(),
                  std::vector<rb::String>{
                      "Lost connection to the note file.\n\nIt may have been moved or deleted."});
        EXPECT_EQ(RowOf("Ideas"), -1);
        const rb::Ref<ScribletInterface> shown = window->CurrentPodNote();
        if (clicked) {
            EXPECT_EQ(List().ListIndex(), -1);
            EXPECT_EQ(shown, window->Scriblet);
            EXPECT_FALSE(Editor().Enabled());
            // A click leaves no row selected, so the neighbour checks below do not apply.
            continue;
        }
        // The neighbour the removal selected is loaded, not emptied after it.
        ASSERT_GE(List().ListIndex(), 0);
        // Ids are compared because the neighbour may be a note or a folder.
        EXPECT_EQ(shown->id(), List().ItemOf(List().ListIndex())->id());
        // A folder neighbour leaves the editor disabled, so only a note is checked for text.
        if (shown->Type() == ScribletInterface::kTypeNote) {
            EXPECT_TRUE(Editor().Enabled());
            EXPECT_NE(Editor().Text(), "");
        }
    }
}

TEST_F(NotesTest, TheMenusFollowTheEditorAndTheUndoStack) {
    List().SetListIndex(RowOf("Shopping"));
    // Menu states are computed again before each group of checks.
    rb::EnableMenuItems();
    EXPECT_FALSE(MenuFileSave()->Enabled());
    EXPECT_TRUE(MENUFilePrint()->Enabled());
    EXPECT_EQ(EditUndo()->Text(), "Can't Undo");
    TypeIntoEditor("!");
    rb::EnableMenuItems();
    EXPECT_TRUE(MenuFileSave()->Enabled());
    EXPECT_TRUE(EditUndo()->Enabled());
    // Undo takes back the "!", and Save then writes "Milk" in the written form.
    EXPECT_TRUE(rb::ChooseMenuItem(EditUndo()));
    EXPECT_EQ(Editor().Text(), "Milk");
    EXPECT_TRUE(rb::ChooseMenuItem(MenuFileSave()));
    EXPECT_EQ(ReadFile(shopping), WrittenNote("Shopping", "Milk"));
    List().SetListIndex(RowOf("Lists"));
    rb::EnableMenuItems();
    EXPECT_FALSE(MENUFilePrint()->Enabled());
    EXPECT_EQ(EditUndo()->Text(), "Can't Undo");
}

TEST_F(NotesTest, TheSyncSheetHasTheNoteWrittenAndAsksWithItsOwnPrompt) {
    List().SetListIndex(RowOf("Shopping"));
    TypeIntoEditor(", eggs");
    // Writes the edited note without the selection changing.
    window->SyncCollectNote();
    EXPECT_EQ(ReadFile(shopping), WrittenNote("Shopping", "Milk, eggs"));

    const std::vector<rb::Ref<rb::FolderItem>> players{temp.ItemOf("My Notes/Lists"),
                                                       temp.ItemOf("My Notes/Recipes")};
    testsupport::ModalSteps steps;
    // When the chooser window appears, the step checks its prompt, clears its selection and
    // presses OK.
    steps.Then([] { return testsupport::ShownWindow<ChooseSourceWin>() != nullptr; },
               [] {
                   const auto chooser = testsupport::ShownWindow<ChooseSourceWin>();
                   EXPECT_EQ(chooser->PromptText->Text(), "Mirror which player?");
                   chooser->SourceList->SetListIndex(-1);
                   chooser->OkButton->Push();
               });
    // With no row chosen, the first player in the list is returned.
    EXPECT_EQ(window->SyncChoosePlayer(players, "Mirror which player?"), players.front())
        << "closed without a choice: the first";
    // Fails if the chooser never appeared and so its step never ran.
    EXPECT_TRUE(steps.Done());
}

// The editor opens empty with the user's font and size, and the first note it shows
// is drawn in them: as it is once the font is given again over the note's text.
TEST_F(MainWindowTest, TheFirstNoteShowsInTheUsersFontAndSize) {
    temp.WriteFile("My Notes/Walk.txt", "<TITLE>Walk</TITLE>\nGo to the\n\nWg hill\n");
    RememberFolder("My Notes");
    // Set before Start, so the editor opens with them.
    app.NoteFont = "Serif";
    app.NoteFontSize = 22;
    Start();
    List().SetFocus();
    List().SetListIndex(RowOf("Walk"));
    ASSERT_EQ(Editor().Text(), "Go to the\n\nWg hill\n");
    // Pumps passes, captures the window and collects the 200 by 150 pixels from the editor's
    // top-left corner. If the capture fails it returns an empty vector, which the assert below
    // rejects.
    const auto editorPixels = [&] {
        testsupport::PumpPasses();
        const rb::Ref<rb::Picture> shot = rb::CaptureWindowContent(*window);
        std::vector<rb::Color> out;
        if (!shot)
            return out;
        const auto g = shot->Graphics();
        for (rb::Int32 y = Editor().Top(); y < Editor().Top() + 150; ++y)
            for (rb::Int32 x = Editor().Left(); x < Editor().Left() + 200; ++x)
                out.push_back(g->Pixel(x, y));
        return out;
    };
    const std::vector<rb::Color> first = editorPixels();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(Editor().TextFont(), rb::InstalledFontFamily("Serif"));
    EXPECT_EQ(Editor().TextSize(), 22);
    EXPECT_EQ(Editor().SelTextSize(), 22);

    // Drawing the same text at 12 and then at 22 again checks two things. The size visibly changes
    // the pixels, and the first load already drew at 22.
    Editor().SetDefaultTextSize(12);
    const std::vector<rb::Color> smaller = editorPixels();
    Editor().SetDefaultTextSize(22);
    EXPECT_NE(smaller, first) << "the size shows at all";
    EXPECT_EQ(editorPixels(), first);
}

} // namespace
