// Adding and deleting items of the notes tree: where New Note and New Folder put the
// item and what they select, one item for two quick requests; the delete sheets for
// notes and folders, the cases deleted without a question, and what a delete leaves
// when the disk refuses it.
#include <filesystem>

#include <gtest/gtest.h>

#include "controls/MetalButton.h"
#include "main_window/SampleTreeFixture.h"
#include "main_window/WindowMenus.h"
#include "main_window/iPodWarning.h"
#include "rbframework/Clock.h"
#include "rbframework/Keyboard.h"
#include "support/ImmutableAttribute.h"
#include "update_check/ModalSteps.h"

namespace {

using mainwindowtest::WrittenNote;
using Kind = testsupport::RecordingDialogService::Kind;
using testsupport::PathExists;
using testsupport::ReadFile;
using testsupport::SetImmutable;

// kNotShown is the answer for a sheet that could not be shown; the delete must then behave as on
// Cancel.
constexpr int kAction = 0, kCancel = 2, kNotShown = -1;
const rb::String kBackspace = "\x08";
// Both keys reach the same delete path; TheDeleteKeyAsksAsBackspaceDoes compares their sheets.
const rb::String kDeleteKey = "\x7f"; // forward delete

// The sample tree under a clock that moves only when told.
class ItemsTest : public mainwindowtest::SampleTreeTest {
protected:
    // Focus goes to the list after the index is set, so the key presses that follow land on the
    // list and mean delete.
    void Select(const rb::String& row) {
        List().SetListIndex(RowOf(row));
        List().SetFocus();
    }
    // A second add within the second after the last one is taken for it again.
    void NextSecond() { clock.Advance(1000); }

    rb::TestClock clock;
};

// --- Adding ------------------------------------------------------------------------------------

TEST_F(ItemsTest, TwoQuickRequestsMakeOneNoteWhichTheEditorThenShows) {
    // Two clicks with the clock stopped fall within the same second, so only Note.txt is made.
    testsupport::ClickOn(*window, *window->AddNoteButton);
    testsupport::ClickOn(*window, *window->AddNoteButton);
    EXPECT_EQ(ReadFile(Notes("Note.txt")), WrittenNote("Note", ""));
    EXPECT_FALSE(PathExists(Notes("Note 1.txt"))) << "the second click within the second";
    EXPECT_EQ(List().ListIndex(), RowOf("Note"));
    EXPECT_EQ(window->CurrentPodNote()->FolderItem()->AbsolutePath(), Notes("Note.txt"));
    EXPECT_TRUE(Editor().Enabled());
    EXPECT_EQ(Editor().Text(), "");
    EXPECT_EQ(window->Focus(), &Editor());

    NextSecond();
    // A second later a new file is needed. Note 1.txt is made and keeps the title "Note".
    testsupport::ClickOn(*window, *window->AddNoteButton);
    EXPECT_EQ(ReadFile(Notes("Note 1.txt")), WrittenNote("Note", ""))
        << "a unique file, the same title";
}

TEST_F(ItemsTest, NewItemsGoBesideTheSelectedNoteIntoTheSelectedFolderOrToTheTop) {
    struct Case {
        const char* selected; // "" for none
        bool folder;
        const char* made;
    };
    // Books.txt lies in Lists, so a new note goes beside it into Lists. Selecting folder Recipes
    // puts the item inside it. With nothing selected, or a top-level note such as A.txt, the item
    // goes to the top.
    const Case cases[] = {
        {"Books.txt", false, "Lists/Note.txt"},
        {"Recipes", false, "Recipes/Note.txt"},
        {"", false, "Note.txt"},
        {"Recipes", true, "Recipes/Folder"},
        {"A.txt", true, "Folder"},
    };
    // Lists is opened so Books.txt has a row to select.
    List().SetExpanded(RowOf("Lists"), true);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.selected) + " -> " + c.made);
        // Each case a second apart, so no add is taken for the one before it.
        NextSecond();
        List().SetListIndex(*c.selected ? RowOf(c.selected) : -1);
        ASSERT_TRUE(mainwindowtest::WindowMenus(*window).Choose(
            "MenuNotes", c.folder ? "MenuNotesNewFolder" : "MenuNotesNewNote"));
        EXPECT_TRUE(PathExists(Notes(c.made)));
        const rb::Ref<ScribletInterface> current = window->CurrentPodNote();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->FolderItem()->AbsolutePath(), Notes(c.made)) << "selected";
        EXPECT_EQ(List().ListIndex() >= 0, true);
    }
    EXPECT_TRUE(List().Expanded(RowOf("Recipes"))) << "opened to show what went in";
}

TEST_F(ItemsTest, TheNoteBeingEditedIsWrittenFirstAndAGoneRootLooksForASource) {
    Select("A.txt");
    // Unsaved text. The add below must write it before making the folder, so A.txt ends as "a!".
    TypeIntoEditor("!");
    window->AddiPodItem(ScribletInterface::kTypeFolder);
    EXPECT_EQ(ReadFile(Notes("A.txt")), WrittenNote("A.txt", "a!"));

    NextSecond();
    // The whole notes root goes. The next add finds nothing to open, shows the player warning and
    // does not recreate the folder.
    std::filesystem::remove_all(temp.PathOf("My Notes"));
    window->AddiPodItem(ScribletInterface::kTypeNote);
    EXPECT_EQ(window->Scriblet, nullptr) << "nothing left to open";
    EXPECT_TRUE(window->PodWarning->Visible());
    EXPECT_FALSE(PathExists(temp.PathOf("My Notes"))) << "nothing made";
}

// A row whose item is gone goes when it is touched; the current item is then the one the
// list really has selected (the notes root when none is), so New Note and New Folder
// still add.
TEST_F(ItemsTest, AfterALostRowGoesNewItemsGoWhereTheSelectionIs) {
    struct Case {
        const char* name;
        const char* removed;  // from the notes folder
        const char* selected; // before the loss; "" for none
        const char* clicked;  // the row the user then clicks; "" for none
        const char* gone;     // the row that goes with it
        const char* stays;    // a lost row that stays until touched; "" for none
    };
    const Case cases[] = {
        {"a note clicked with no row selected", "Z.txt", "", "Z.txt", "Z.txt", ""},
        {"a note of a lost folder clicked", "Lists", "", "Books.txt", "Lists", ""},
        // Left without a word (the list held the keyboard), Lists stays until touched.
        {"a lost folder clicked while a note of it is selected", "Lists", "Books.txt", "Old", "Old",
         "Lists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the files the last one removed, and drops the Note.txt it made.
        // InitPod then reads the list again from the disk.
        temp.WriteFile("My Notes/Lists/Books.txt", "Dune");
        temp.WriteFile("My Notes/Lists/Old/Letters.txt", "Dear");
        temp.WriteFile("My Notes/Z.txt", "z");
        std::filesystem::remove_all(Notes("Note.txt"));
        window->InitPod();
        List().SetExpanded(RowOf("Lists"), true);
        if (*c.selected)
            ClickRowText(RowOf(c.selected));
        // Removed after the selection, so the rows still show items that are gone until one is
        // clicked.
        std::filesystem::remove_all(Notes(c.removed));
        ClickRowText(RowOf(c.clicked));
        // RowOf gives -1 when no row shows that name.
        EXPECT_EQ(RowOf(c.gone), -1);
        if (*c.stays) {
            EXPECT_NE(RowOf(c.stays), -1);
        }
        const rb::Int32 row = List().ListIndex();
        // With no row selected, the current item is the notes root held in Scriblet.
        const rb::Ref<ScribletInterface> selected =
            row < 0 ? rb::Ref<ScribletInterface>(window->Scriblet) : List().ItemOf(row);
        EXPECT_EQ(window->CurrentPodNote(), selected);

        NextSecond();
        // Nothing selected, so the note goes to the top as Note.txt whatever the case left
        // selected.
        List().SetListIndex(-1);
        testsupport::ClickOn(*window, *window->AddNoteButton);
        EXPECT_TRUE(PathExists(Notes("Note.txt")));
        ASSERT_NE(window->CurrentPodNote(), nullptr);
        EXPECT_EQ(window->CurrentPodNote()->Name(), "Note");
        // Moves the clock on so the next case's add is not swallowed as a repeat.
        NextSecond();
    }
}

// --- Deleting ----------------------------------------------------------------------------------

TEST_F(ItemsTest, DeletingANoteAsksInASheetAndTheNextRowIsSelected) {
    Select("Z.txt");
    // Queued before the key, since the sheet is answered when it appears.
    dialogs.AnswerNext(kAction);
    rb::testinput::KeyPress(*window, kBackspace);
    const auto& sheet = dialogs.Last(Kind::MessageDialog);
    EXPECT_TRUE(sheet.sheet);
    EXPECT_EQ(sheet.dialog.Message, "Delete this note?");
    EXPECT_EQ(sheet.dialog.Explanation, "This action cannot be undone.");
    EXPECT_EQ(sheet.dialog.ActionButton.Caption, "Delete");
    EXPECT_FALSE(sheet.dialog.ActionButton.Default) << "Return never deletes";
    EXPECT_TRUE(sheet.dialog.CancelButton.Default);
    EXPECT_TRUE(sheet.dialog.CancelButton.Visible);
    EXPECT_TRUE(sheet.dialog.CancelButton.Cancel);
    EXPECT_EQ(sheet.dialog.CancelButton.Caption, "Cancel");
    EXPECT_FALSE(sheet.dialog.AlternateActionButton.Visible);
    EXPECT_EQ(sheet.dialog.IconKind, rb::MessageDialog::Icon::Note);
    EXPECT_FALSE(PathExists(Notes("Z.txt")));
    EXPECT_EQ(Rows(), (std::vector<rb::String>{"A.txt", "Lists", "Recipes"}));
    // Z.txt was the last row, so the selection falls to Recipes, now last.
    EXPECT_EQ(List().ListIndex(), RowOf("Recipes")) << "the new last row";

    dialogs.AnswerNext(kAction);
    Select("A.txt");
    rb::testinput::KeyPress(*window, kBackspace);
    // A.txt was first. Its place is taken by Lists, which becomes the current item.
    EXPECT_EQ(List().ListIndex(), RowOf("Lists")) << "the row that moved up";
    EXPECT_EQ(window->CurrentPodNote()->Name(), "Lists");
}

// The Delete key asks what Backspace asks, Cancel first, and deletes on the action.
TEST_F(ItemsTest, TheDeleteKeyAsksAsBackspaceDoes) {
    Select("Z.txt");
    dialogs.AnswerNext(kCancel);
    rb::testinput::KeyPress(*window, kBackspace);
    ASSERT_EQ(dialogs.Count(Kind::MessageDialog), 1u);
    // Copied, so the Delete key's sheet can be checked against it field by field.
    const rb::MessageDialog byBackspace = dialogs.Last(Kind::MessageDialog).dialog;

    dialogs.AnswerNext(kCancel);
    rb::testinput::KeyPress(*window, kDeleteKey);
    ASSERT_EQ(dialogs.Count(Kind::MessageDialog), 2u);
    const auto& sheet = dialogs.Last(Kind::MessageDialog);
    EXPECT_TRUE(sheet.sheet);
    EXPECT_EQ(sheet.dialog.Message, byBackspace.Message);
    EXPECT_EQ(sheet.dialog.Explanation, byBackspace.Explanation);
    EXPECT_EQ(sheet.dialog.ActionButton.Caption, "Delete");
    EXPECT_TRUE(sheet.dialog.CancelButton.Default) << "Return never deletes";
    EXPECT_TRUE(PathExists(Notes("Z.txt")));
    EXPECT_EQ(List().ListIndex(), RowOf("Z.txt"));

    // Z.txt is still selected and the list still focused from the cancelled tries, so no Select is
    // needed.
    dialogs.AnswerNext(kAction);
    rb::testinput::KeyPress(*window, kDeleteKey);
    EXPECT_FALSE(PathExists(Notes("Z.txt")));
}

TEST_F(ItemsTest, CancelOrASheetThatCannotBeShownDeletesNothing) {
    // Either answer must leave the file and its selection as they were.
    for (int answer : {kCancel, kNotShown}) {
        SCOPED_TRACE(answer);
        Select("Z.txt");
        dialogs.AnswerNext(answer);
        rb::testinput::KeyPress(*window, kBackspace);
        EXPECT_TRUE(PathExists(Notes("Z.txt")));
        EXPECT_EQ(List().ListIndex(), RowOf("Z.txt"));
    }
    // A sheet was recorded for both answers, including the one that was not shown.
    EXPECT_EQ(dialogs.Count(Kind::MessageDialog), 2u);
}

TEST_F(ItemsTest, OptionOrAnEmptyNoteReadWithoutErrorIsDeletedWithoutAQuestion) {
    Select("Z.txt");
    // With Option held the note goes at once, with no sheet.
    rb::testinput::KeyPress(*window, kBackspace, rb::testinput::Option);
    EXPECT_FALSE(PathExists(Notes("Z.txt")));

    // A new note is empty and read without error, so Backspace deletes it without asking.
    window->AddiPodItem(ScribletInterface::kTypeNote); // an empty note, selected
    Select("Note");
    rb::testinput::KeyPress(*window, kBackspace);
    EXPECT_FALSE(PathExists(Notes("Note.txt")));
    EXPECT_EQ(dialogs.Count(Kind::MessageDialog), 0u);
}

TEST_F(ItemsTest, ANoteThatCouldNotBeReadShowsEmptyButIsAskedAbout) {
    // The note reader fails on these bytes, as the one MsgBox below shows.
    temp.WriteFile("My Notes/Broken.txt", std::string("\xFE\xFF\xD8\0", 4));
    // The file is written after the list was built, so the list is read again to get its row.
    List().UpdateList(false);
    Select("Broken.txt");
    ASSERT_EQ(Editor().Text(), "");
    ASSERT_EQ(dialogs.Count(Kind::MsgBox), 1u) << "the read error";
    dialogs.AnswerNext(kCancel);
    rb::testinput::KeyPress(*window, kBackspace);
    // The editor shows nothing, yet the sheet is still asked: only an empty note read without
    // error skips it.
    EXPECT_EQ(dialogs.Count(Kind::MessageDialog), 1u);
    EXPECT_TRUE(PathExists(Notes("Broken.txt")));
}

TEST_F(ItemsTest, AFolderSheetSaysWhatTheFolderHolds) {
    temp.MakeFolder("My Notes/Empty");
    // Only direct contents are counted. Mixed holds folder Sub and file one.txt, which makes "1
    // folder and 1 file"; deep.txt inside Sub is not counted.
    temp.WriteFile("My Notes/Mixed/Sub/deep.txt");
    temp.WriteFile("My Notes/Mixed/one.txt");
    // Dot files count as files. The three give "3 files" and the line is marked "(invisible)".
    temp.WriteFile("My Notes/Hidden/.a");
    temp.WriteFile("My Notes/Hidden/.b");
    temp.WriteFile("My Notes/Hidden/.c");
    temp.MakeFolder("My Notes/Two/x");
    temp.MakeFolder("My Notes/Two/y");
    List().UpdateList(false);
    struct Case {
        const char* folder;
        const char* firstLine; // "" for none
    };
    const Case cases[] = {
        {"Empty", ""},
        {"Mixed", "This folder contains 1 folder and 1 file that will be PERMANENTLY deleted "
                  "from your hard disk."},
        {"Hidden", "This folder contains 3 files that will be PERMANENTLY deleted from your "
                   "hard disk. (invisible)"},
        {"Two", "This folder contains 2 folders that will be PERMANENTLY deleted from your "
                "hard disk."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        Select(c.folder);
        dialogs.AnswerNext(kAction);
        rb::testinput::KeyPress(*window, kBackspace);
        const auto& sheet = dialogs.Last(Kind::MessageDialog);
        EXPECT_EQ(sheet.dialog.Message, "Delete this folder and all its contents?");
        const std::string firstLine = c.firstLine;
        EXPECT_EQ(sheet.dialog.Explanation,
                  (firstLine.empty() ? "" : firstLine + "\n") + "This action cannot be undone.");
        // Caution is used when the folder holds anything, Note when it is empty.
        EXPECT_EQ(sheet.dialog.IconKind, firstLine.empty() ? rb::MessageDialog::Icon::Note
                                                           : rb::MessageDialog::Icon::Caution);
        EXPECT_FALSE(PathExists(Notes(c.folder))) << "deleted with everything in it";
    }
}

TEST_F(ItemsTest, AnOpenFolderGoesWithItsRows) {
    List().SetExpanded(RowOf("Lists"), true);
    // Old's row is shown only once Lists is open. Deleting Lists must take the rows of both opened
    // levels with it.
    List().SetExpanded(RowOf("Old"), true);
    Select("Lists");
    rb::testinput::KeyPress(*window, kBackspace, rb::testinput::Option);
    EXPECT_EQ(Rows(), (std::vector<rb::String>{"A.txt", "Recipes", "Z.txt"}));
    EXPECT_FALSE(PathExists(Notes("Lists")));
}

TEST_F(ItemsTest, BackspaceWithNoRowSelectedDoesNothing) {
    List().SetListIndex(-1);
    List().SetFocus();
    rb::testinput::KeyPress(*window, kBackspace);
    // With no row selected nothing is offered, since the notes folder itself is never a delete
    // target.
    EXPECT_TRUE(dialogs.Records().empty()) << "the notes folder itself is never offered";
    // The four top-level rows all stay.
    EXPECT_EQ(List().ListCount(), 4);
}

TEST_F(ItemsTest, EditDeleteInTheMenuBarDeletesTheSelectedRowOnly) {
    mainwindowtest::WindowMenus menus(*window);
    List().SetListIndex(-1);
    List().SetFocus();
    // The item may be disabled with no row selected; if it can be chosen, it must still offer
    // nothing.
    if (menus.Enabled("EditMenu", "EditClear")) {
        ASSERT_TRUE(menus.Choose("EditMenu", "EditClear"));
        EXPECT_TRUE(dialogs.Records().empty()) << "no row selected: nothing offered";
    }
    Select("A.txt");
    EXPECT_TRUE(menus.Enabled("EditMenu", "EditClear"));
    dialogs.AnswerNext(kAction);
    ASSERT_TRUE(menus.Choose("EditMenu", "EditClear"));
    EXPECT_EQ(dialogs.Last(Kind::MessageDialog).dialog.Message, "Delete this note?");
    EXPECT_FALSE(PathExists(Notes("A.txt")));
}

TEST_F(ItemsTest, ADeleteTheDiskRefusesIsToldAndTheRowsShowWhatIsLeft) {
    // A file the disk will not remove makes the folder's delete fail partway.
    const std::string stuck = temp.WriteFile("My Notes/Recipes/Stuck.txt", "x");
    if (!SetImmutable(stuck, true))
        GTEST_SKIP() << "the immutable attribute cannot be set here";
    Select("Recipes");
    // Option skips the sheet, so the only message recorded is the failure.
    rb::testinput::KeyPress(*window, kBackspace, rb::testinput::Option);
    // Cleared at once, so the temporary folder can be removed afterwards.
    SetImmutable(stuck, false);
    EXPECT_EQ(dialogs.Messages(),
              std::vector<rb::String>{
                  "\u201cRecipes\u201d could not be deleted. The list shows what is left of it."});
    EXPECT_TRUE(PathExists(stuck));
    // The rows are read again from the disk. Recipes is still there because Stuck.txt kept it.
    EXPECT_EQ(Rows(), (std::vector<rb::String>{"A.txt", "Lists", "Recipes", "Z.txt"}))
        << "read again from the disk";
    EXPECT_EQ(List().ListIndex(), RowOf("Recipes")) << "the folder stays selected";
}

// The player's notes are not on the computer's disk: the sheet says where they go.
class PlayerItemsTest : public mainwindowtest::MainWindowTest {};

TEST_F(PlayerItemsTest, AFolderOnThePlayerIsSaidToBeDeletedFromTheiPod) {
    const std::string road = AddPlayer("Road");
    // Notes on the player live under its Notes folder, which Start opens as the source.
    mainwindowtest::WriteFileAt(road + "/Notes/Trips/Rome.txt", "x");
    Start();
    // Shows the player, not a disk folder, was opened as the source.
    ASSERT_EQ(window->mPodName, "Road");
    List().SetListIndex(RowOf("Trips"));
    List().SetFocus();
    dialogs.AnswerNext(kCancel);
    rb::testinput::KeyPress(*window, kBackspace);
    // The count line names the iPod, where a disk folder's names the hard disk.
    EXPECT_EQ(dialogs.Last(Kind::MessageDialog).dialog.Explanation,
              "This folder contains 1 file that will be PERMANENTLY deleted from the iPod.\n"
              "This action cannot be undone.");
    EXPECT_TRUE(PathExists(road + "/Notes/Trips/Rome.txt")) << "cancelled";
}

} // namespace
