// The main window as a window: its kind, frame and controls with their texts; its
// start-up from the settings; its close (close box, File > Close, quit) storing the
// source, frame and list width, writing the note being edited first and stopping its
// timers; the postponed close; the limits between the list pane and the editor.
#include <vector>

#include <gtest/gtest.h>

#include "carbon/Windows.h"
#include "controls/MetalButton.h"
#include "controls/MetalMenu.h"
#include "controls/NotifyTimer.h"
#include "editing/UndoStack.h"
#include "main_window/FitTextBevelButton.h"
#include "main_window/MainWindowFixture.h"
#include "main_window/iPodWarning.h"
#include "rbframework/AccessibilityProbe.h"
#include "rbframework/Fonts.h"
#include "rbframework/Locale.h"
#include "rbframework/MenuItem.h"
#include "rbframework/MenuTestHooks.h"
#include "rbframework/Screen.h"
#include "rbframework/Timer.h"
#include "rbframework/WindowTitleBar.h"
#include "utilities/GraphicModule.h"
#include "window_bases/DragWin.h"
#include "window_bases/MenuWindow.h"
#include "window_bases/WindowMenuItem.h"

namespace {

using mainwindowtest::MainWindowTest;
using mainwindowtest::WrittenNote;
using testsupport::PumpUntil;
using testsupport::ReadFile;

// Expected frame of a control and its four edge locks, in the order the initialisers below give
// them: left, top, width, height, then lockLeft, lockTop, lockRight, lockBottom.
struct Placed {
    rb::Int32 left, top, width, height;
    bool lockLeft, lockTop, lockRight, lockBottom;
};

// The right and bottom locks are always compared; the left and top locks only when the opposite
// lock is set. For example, AddNoteButton {…, false, false, false, true} has its top lock checked
// (bottom is set) but not its left lock (right is not).
void ExpectPlaced(const rb::RectControl& control, const Placed& p) {
    // Names the control in any failure message below.
    SCOPED_TRACE(control.Name());
    EXPECT_EQ(control.Left(), p.left);
    EXPECT_EQ(control.Top(), p.top);
    EXPECT_EQ(control.Width(), p.width);
    EXPECT_EQ(control.Height(), p.height);
    EXPECT_EQ(control.LockRight(), p.lockRight);
    EXPECT_EQ(control.LockBottom(), p.lockBottom);
    // Locked to neither edge of a direction, the first lock plays no part.
    if (p.lockRight) {
        EXPECT_EQ(control.LockLeft(), p.lockLeft);
    }
    if (p.lockBottom) {
        EXPECT_EQ(control.LockTop(), p.lockTop);
    }
}

TEST_F(MainWindowTest, AMetalWindowOfTheDesignedSizeWithItsControlsInOrder) {
    EXPECT_NE(std::dynamic_pointer_cast<DragWin>(window), nullptr);
    EXPECT_EQ(window->Title(), "Scriblet");
    EXPECT_EQ(window->FrameType(), rb::Window::Frame::Metal);
    EXPECT_EQ(window->PlacementKind(), rb::Window::Placement::MainScreen);
    EXPECT_EQ(window->Width(), 619);
    EXPECT_EQ(window->Height(), 491);
    EXPECT_EQ(window->MinWidth(), 300);
    EXPECT_EQ(window->MinHeight(), 300);
    EXPECT_TRUE(window->Resizable());
    EXPECT_FALSE(window->Visible()) << "made hidden";
    EXPECT_EQ(window->Scriblet, nullptr);
    // Nothing exists before the window is started: no source, no "us", no database file, and the
    // scan timer is off.
    EXPECT_EQ(window->us, nullptr);
    EXPECT_EQ(window->iPodDBFile, nullptr);
    EXPECT_EQ(window->ScanTimer->Mode(), rb::Timer::ModeOff);
    // The 1000 ms period is the poll interval that the source tests step through with the test
    // clock.
    EXPECT_EQ(window->ScanTimer->Period(), 1000);

    // The order includes theHeader and theList, the list pane's own controls, right after
    // NotesList.
    const std::vector<rb::String> order{
        "NoteEditField", "PodWarning",    "StoreNotesButton", "NotesList",  "theHeader",
        "theList",       "AddNoteButton", "AddFolderButton",  "ActionMenu", "ShowLinksButton"};
    ASSERT_EQ(window->ControlCount(), static_cast<rb::Int32>(order.size()));
    for (rb::Int32 i = 0; i < window->ControlCount(); ++i)
        EXPECT_EQ(window->Control(i)->Name(), order[static_cast<std::size_t>(i)]);
    // The editor starts at x = 166, right where the 166-pixel-wide list pane ends.
    ExpectPlaced(*window->NoteEditField, {166, 5, 453, 449, true, true, true, true});
    ExpectPlaced(*window->PodWarning, {167, 7, 438, 447, true, true, true, true});
    ExpectPlaced(*window->NotesList, {0, 5, 166, 449, false, true, false, true});
    ExpectPlaced(*window->AddNoteButton, {10, 459, 50, 21, false, false, false, true});
    ExpectPlaced(*window->AddFolderButton, {72, 459, 50, 21, false, false, false, true});
    ExpectPlaced(*window->ActionMenu, {475, 459, 48, 21, false, false, true, true});
    ExpectPlaced(*window->ShowLinksButton, {535, 459, 48, 21, false, false, true, true});
    EXPECT_FALSE(window->PodWarning->Visible());
    // The warning pane sits inside the editor and is hidden until there is no source.
    EXPECT_EQ(window->PodWarning->Parent(), window->NoteEditField.get());
    EXPECT_EQ(window->StoreNotesButton->Parent(), window->PodWarning.get()) << "until it opens";

    const std::pair<MetalButton*, rb::String> bar[] = {
        {window->AddNoteButton.get(), "Add a new note at the currently selected level."},
        {window->AddFolderButton.get(), "Add a new folder at the currently selected level."},
        {window->ActionMenu.get(), "Show the \u201cAction\u201d menu."},
        {window->ShowLinksButton.get(), "Open/Close the Link Editor window."},
    };
    for (const auto& [button, tag] : bar) {
        EXPECT_EQ(button->HelpTag(), tag);
        EXPECT_EQ(button->Skin, MetalButton::kSkinSolidMetal);
        EXPECT_EQ(button->Caption(), "");
        EXPECT_NE(button->Icon(), nullptr);
    }

    // Open moves the store button out of the warning pane and fits it to its caption.
    window->Open();
    // The button leaves the pane, fitted to its caption with its right edge kept.
    const FitTextBevelButton& store = *window->StoreNotesButton;
    EXPECT_EQ(store.Parent(), nullptr);
    EXPECT_EQ(store.Caption(), "Store Notes in My Computer\u2026");
    // The right edge is kept at 584 while the width comes from the caption. The left edge
    // therefore moves with the text's width.
    EXPECT_EQ(store.Left() + store.Width(), 584);
    // Width is the caption's width in SmallSystem plus 20 pixels.
    EXPECT_EQ(store.Width(), GraphicModule::TextWidth(store.Caption(), "SmallSystem", 0) + 20);
    // The editor's 300-pixel minimum is the limit enforced by the splitter test below.
    EXPECT_EQ(window->NoteEditField->MinWidth, 300);
    EXPECT_EQ(window->NotesList->MinWidth(), 16);
    EXPECT_EQ(window->NotesList->SplitterWidth, 1);
    ASSERT_NE(window->ActionMenu->Menu, nullptr);
    // Five menu items, with a separator at index 3.
    EXPECT_EQ(window->ActionMenu->ItemsCount(), 5);
    EXPECT_EQ(window->ActionMenu->ItemText(1), "Choose Folder\u2026");
    EXPECT_TRUE(window->ActionMenu->Menu->Item(3)->IsSeparator());
    EXPECT_FALSE(window->ActionMenu->DrawMenuArrow());
}

// Screen readers read the notes list with the notes title above it, its label, and know
// the editor by the note it holds, "Note" while it holds none; both follow changes.
TEST_F(MainWindowTest, TheListIsLabelledByTheNotesTitleAndTheEditorNamedByItsNote) {
    temp.WriteFile("My Notes/Walk.txt", "<TITLE>Walk</TITLE>\nGo");
    // The Preferences file's title becomes the notes title, which labels the list for screen
    // readers.
    temp.WriteFile("My Notes/Preferences", "<TITLE>Road Trip</TITLE>\n");
    RememberFolder("My Notes");
    Start();
    using rb::testhooks::AccessibleName;
    using Names = std::vector<rb::String>;
    EXPECT_EQ(AccessibleName(List()), "Notes and folders");
    EXPECT_EQ(rb::testhooks::Read(List()).labelledBy, Names{"Road Trip"});
    EXPECT_EQ(AccessibleName(*window->NotesList->theHeader), "Road Trip");
    EXPECT_EQ(AccessibleName(Editor()), "Note");
    ClickRowText(RowOf("Walk"));
    // Selecting a row may take event passes before the editor holds the note instead of the
    // source.
    ASSERT_TRUE(PumpUntil([&] { return Editor().CurrentPodNote != window->Scriblet; }));
    EXPECT_EQ(AccessibleName(Editor()), "Walk");

    // A new notes title relabels the header and the list but leaves the editor's name alone.
    window->PrefsShowNotesTitle("Beach");
    EXPECT_EQ(window->NotesList->theHeader->Caption(), "Beach");
    EXPECT_EQ(rb::testhooks::Read(List()).labelledBy, Names{"Beach"});
    EXPECT_EQ(AccessibleName(Editor()), "Walk");
    // With no row selected, the editor is back to "Note".
    List().SetListIndex(-1);
    EXPECT_EQ(AccessibleName(Editor()), "Note");
}

TEST_F(MainWindowTest, TheTextsHaveTheirDefaultsAndTwoShareOne) {
    EXPECT_EQ(MainWindow::kLostIpodConnection(), "Lost connection to the iPod.");
    EXPECT_EQ(MainWindow::kLostItemExplanation(), MainWindow::kLostFolderExplanation());
    // The backslash before the second question mark stops the three question marks from forming a
    // trigraph in the literal.
    EXPECT_EQ(MainWindow::kIpodDetectedMessage(), "iPod \u201c<?\?\?>\u201d detected!");
    EXPECT_EQ(MainWindow::kImportMusicDbExplanation(), "This action cannot be undone.");
    // The carriage return sits right after the first sentence, so find returns that sentence's
    // length.
    EXPECT_EQ(MainWindow::kImportMusicDbMessage().find('\r'),
              rb::String("There is a music database currently "
                         "associated with the notes in \u201c<FLDR>\u201d.")
                  .size());
    // Only the folder explanation's key is translated. The item explanation keeps its default,
    // showing the two texts are separate keys that merely share a default.
    rb::InstallTranslations({{"MainWindow.kLostFolderExplanation", "Vielleicht verschoben."}});
    EXPECT_EQ(MainWindow::kLostFolderExplanation(), "Vielleicht verschoben.");
    EXPECT_EQ(MainWindow::kLostItemExplanation(), "It may have been moved or deleted.")
        << "a key of its own";
    // The empty table removes the translation so later tests see the default texts.
    rb::InstallTranslations({});
}

// --- Start-up -----------------------------------------------------------------------------------

TEST_F(MainWindowTest, WithoutSettingsTheDesignedFrameStaysAndTheEditorTakesTheUsersFont) {
    // PrefsFound stays false, so the width and splitter values are ignored while the font, size
    // and tab setting still apply.
    app.NoteFont = "Lucida Grande";
    app.NoteFontSize = 15;
    app.AcceptTabs = true;
    app.winWidth = 700;
    app.SplitterValue = 200;
    Start();
    EXPECT_EQ(window->Width(), 619);
    EXPECT_EQ(window->NotesList->Width(), 166);
    const rb::Ref<rb::Screen> screen = rb::ScreenAt(0);
    // Within 2 pixels, since halving odd widths rounds.
    EXPECT_NEAR(window->Left() + window->Width() / 2, screen->Left() + screen->Width() / 2, 2)
        << "centred";
    EXPECT_NE(window->us, nullptr);
    EXPECT_EQ(List().NoteWindow, window.get());
    EXPECT_EQ(Editor().DefaultTextFont(), rb::InstalledFontFamily("Lucida Grande"));
    EXPECT_EQ(Editor().DefaultTextSize(), 15);
    EXPECT_TRUE(window->AcceptTabs);
}

TEST_F(MainWindowTest, ASavedFrameAndListWidthApplyAndOneOffTheScreensIsBroughtBack) {
    // With PrefsFound set, the saved frame replaces the designed one and centring.
    app.PrefsFound = true;
    app.winLeft = 30;
    app.winTop = 70;
    app.winWidth = 700;
    app.winHeight = 400;
    app.SplitterValue = 210;
    Start();
    EXPECT_EQ(window->Left(), 30) << "shown where it was saved, not centred";
    EXPECT_EQ(window->Top(), 70);
    EXPECT_EQ(window->Width(), 700);
    EXPECT_EQ(window->Height(), 400);
    EXPECT_EQ(window->NotesList->Width(), 210);
    EXPECT_EQ(Editor().Left(), 210) << "the editor follows the pane";
    // The editor fills the rest: 700 - 210 = 490.
    EXPECT_EQ(Editor().Width(), 700 - 210);
    window->Close();

    app.winLeft = 50000;
    app.winTop = -3000;
    // The first window is closed, so a new one is made for the off-screen frame.
    window = rb::New<MainWindow>();
    Start();
    const rb::Ref<rb::Screen> screen = rb::ScreenAt(0);
    // Brought back: the left edge ends at least 20 pixels short of the screen's right edge, and
    // the top lies at least 21 pixels below the available top. The width is kept.
    EXPECT_LE(window->Left(), screen->Left() + screen->Width() - 20);
    EXPECT_GE(window->Top(), screen->AvailableTop() + 21);
    EXPECT_EQ(window->Width(), 700);
}

TEST_F(MainWindowTest, TheListPaneAndTheWindowKeepTheEditorItsMinimumWidth) {
    Start();
    // 600 would leave the editor under 300, so the pane stops at 619 - 300 = 319.
    window->NotesList->SetSplitter(600, 0);
    EXPECT_EQ(window->NotesList->Width(), 619 - 300) << "from the first step on";
    window->NotesList->SetSplitter(250, 0);
    // The window's minimum width tracks the pane: 250 + 300 = 550.
    EXPECT_EQ(window->MinWidth(), 250 + 300) << "no narrower than the pane and the editor";
    // Asking for 400 is clamped to that minimum of 550.
    window->SetWidth(400);
    EXPECT_EQ(window->Width(), 550);
    window->SetWidth(800);
    // At width 800 the pane can grow only to 800 - 300 = 500.
    window->NotesList->SetSplitter(700, 0);
    EXPECT_EQ(window->NotesList->Width(), 800 - 300)
        << "the pane stops 300 pixels from the right edge";
    EXPECT_EQ(Editor().Width(), 300);
    // A request of 2 is raised to the pane's 16-pixel minimum, and the list itself is hidden.
    window->NotesList->SetSplitter(2, 0);
    EXPECT_EQ(window->NotesList->Width(), 16);
    EXPECT_FALSE(window->NotesList->theList->Visible()) << "collapsed to its grip";
}

// --- Shutdown -----------------------------------------------------------------------------------

TEST_F(MainWindowTest, TheCloseBoxStoresTheFrameListWidthAndPlayerAndQuits) {
    AddPlayer("Road");
    // These stored values must be replaced where the close knows better and kept where it does
    // not.
    app.iPodName = "Old";
    app.PodFolder = "kept";
    app.LastSourceWasFolder = true;
    Start();
    window->SetBounds(120, 130, 610, 410);
    window->NotesList->SetSplitter(205, 0);
    rb::testinput::ClickCloseBox(*window);
    ASSERT_TRUE(PumpUntil([&] { return window->Closed(); }));
    EXPECT_EQ(app.winLeft, 120);
    EXPECT_EQ(app.winTop, 130);
    EXPECT_EQ(app.winWidth, 610);
    EXPECT_EQ(app.winHeight, 410);
    EXPECT_EQ(app.SplitterValue, 205);
    // The open player replaces the old name and clears the folder flag; PodFolder is left as it
    // was.
    EXPECT_EQ(app.iPodName, "Road");
    EXPECT_FALSE(app.LastSourceWasFolder);
    EXPECT_EQ(app.PodFolder, "kept");
    EXPECT_TRUE(app.Quitting());
    // The closed window is no longer the list's note window.
    EXPECT_EQ(List().NoteWindow, nullptr);
}

TEST_F(MainWindowTest, QuittingWithADiskFolderStoresItAndWithNothingOpenKeepsTheLastSource) {
    RememberFolder("My Notes");
    app.iPodName = "Road";
    Start();
    ASSERT_NE(window->Scriblet, nullptr);
    // PodFolder is emptied so the close has to write the open folder back itself.
    app.PodFolder.clear();
    window->Close();
    EXPECT_EQ(rb::GetFolderItem(app.PodFolder)->AbsolutePath(), temp.PathOf("My Notes"));
    EXPECT_TRUE(app.LastSourceWasFolder);
    EXPECT_EQ(app.iPodName, "Road");

    // A later window with nothing to open (the folder has gone) keeps the last source.
    std::filesystem::remove_all(temp.PathOf("My Notes"));
    const rb::String saved = app.PodFolder;
    auto other = rb::New<MainWindow>();
    // The folder is gone, so this window opens nothing. Its close must then leave the stored
    // source untouched.
    other->InitWin();
    EXPECT_EQ(other->Scriblet, nullptr);
    other->Close();
    EXPECT_EQ(app.PodFolder, saved);
    EXPECT_TRUE(app.LastSourceWasFolder);
    EXPECT_EQ(app.iPodName, "Road");
}

TEST_F(MainWindowTest, FileCloseClosesTheWindowInFront) {
    Start();
    // A width differing from the designed 619 shows that File > Close stores the frame.
    window->SetWidth(632);
    EXPECT_FALSE(rb::ChooseMenuItem(MainMenu()->FindItem("MENUFileClose")))
        << "the handler answers false: the command goes on";
    EXPECT_TRUE(window->Closed());
    EXPECT_EQ(app.winWidth, 632);
    EXPECT_TRUE(app.Quitting());
    const rb::Ref<WindowMenuItem> menu = MenuWindow::WindowMenu();
    ASSERT_NE(menu, nullptr);
    // The closed window is removed from the Window menu.
    EXPECT_FALSE(menu->IsRegistered(*window));
}

TEST_F(MainWindowTest, AnOpenCellEditorPostponesTheCloseByThirtyMilliseconds) {
    temp.WriteFile("My Notes/Shopping.txt", "Milk");
    RememberFolder("My Notes");
    Start();
    List().SetListIndex(0);
    List().SetFocus();
    // Return on the selected row starts editing its cell.
    rb::testinput::KeyPress(*window, "\r");
    ASSERT_TRUE(List().Editing);
    // The first close is refused while the cell editor is open. A 30 ms one-shot timer retries it.
    window->Close();
    EXPECT_FALSE(window->Closed()) << "refused once";
    ASSERT_NE(window->nt, nullptr);
    EXPECT_EQ(window->nt->Period(), 30);
    EXPECT_EQ(window->nt->Mode(), rb::Timer::ModeSingle);
    EXPECT_FALSE(List().Editing) << "the list took the focus, which ended the edit";
    // The retry closes the window and then drops the timer.
    ASSERT_TRUE(PumpUntil([&] { return window->Closed(); }));
    EXPECT_EQ(window->nt, nullptr);
    EXPECT_TRUE(app.Quitting());
}

TEST_F(MainWindowTest, TheWindowsTimersStopWhenItCloses) {
    Start(); // no source: the scan timer polls
    ASSERT_EQ(window->ScanTimer->Mode(), rb::Timer::ModeMultiple);
    window->Close();
    EXPECT_EQ(window->ScanTimer->Mode(), rb::Timer::ModeOff);
    ASSERT_NE(Editor().mTimer, nullptr);
    EXPECT_EQ(Editor().mTimer->Mode(), rb::Timer::ModeOff) << "the editor's Option-key poll";
    // A player mounted now is not opened by a closed window.
    AddPlayer("Road");
    testsupport::PumpPasses();
    EXPECT_EQ(window->Scriblet, nullptr);
}

// A disk folder with the note Shopping.txt ("Milk") open, the note selected and typed
// into; the note's path.
class QuitTest : public MainWindowTest {
protected:
    // Returns the note's path after typing ", eggs" into the note selected at row 0.
    std::string EditANote() {
        const std::string note = temp.WriteFile("My Notes/Shopping.txt", "Milk");
        RememberFolder("My Notes");
        Start();
        List().SetListIndex(0);
        TypeIntoEditor(", eggs");
        return note;
    }
};

TEST_F(QuitTest, QuittingWritesTheNoteBeingEditedFirst) {
    const std::string note = EditANote();
    app.Quit();
    EXPECT_TRUE(app.Quitting());
    // The written file uses the note format with the file name as its title.
    EXPECT_EQ(ReadFile(note), WrittenNote("Shopping.txt", "Milk, eggs"));
    EXPECT_TRUE(dialogs.Messages().empty()) << "nothing asked during the quit";
}

TEST_F(QuitTest, AWriteThatFailsDuringTheQuitIsAskedAboutAndCancelCancelsIt) {
    const std::string note = EditANote();
    // A locked note refuses the write.
    const auto file = rb::New<rb::FolderItem>(note);
    // Locking the file makes the write during the quit fail.
    ASSERT_TRUE(file->SetLocked(true));
    app.Quit(); // Cancel, the question's default
    // Unlocked as soon as the quit returns, before any ASSERT can end the test with the file still
    // locked.
    file->SetLocked(false);
    EXPECT_FALSE(app.Quitting()) << "the quit is cancelled";
    EXPECT_FALSE(window->Closed());
    EXPECT_EQ(Editor().Text(), "Milk, eggs") << "the text stays for the user to copy";
    // One dialog carries both the failure text and the question.
    ASSERT_EQ(dialogs.Records().size(), 1u) << "the failure and the question in one box";
    const rb::String asked = dialogs.Messages()[0];
    const rb::String question = "The changes to this note could not be saved. Discard them?";
    ASSERT_GT(asked.size(), question.size());
    // The question ends the message; the failure text comes before it.
    EXPECT_EQ(asked.substr(asked.size() - question.size()), question);
    EXPECT_EQ(ReadFile(note), "Milk");
    // The unsaved text also leaves the window marked as modified.
    EXPECT_TRUE(carbon::IsWindowModified(window.get()));
}

} // namespace
