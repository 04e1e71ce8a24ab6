// The add and edit link sheet: the notes tree and the note and folder targets it
// builds (and refuses), finding an edited link's target, the two modes, and how it
// ends (OK, Cancel, a double click), over a stand-in for the main window.
#include <filesystem>

#include "links/LinkHostStandIn.h"
#include "links/LinkMusicContainer.h"
#include "links/MusicBrowserFixture.h"
#include "notes_store/myRowData.h"
#include "rbframework/AccessibilityProbe.h"
#include "rbframework/Exceptions.h"
#include "rbframework/TestInput.h"
#include "window_bases/WindowExtensions.h"

namespace {

using linktest::ModalSteps;
using linktest::PumpUntil;
using testsupport::RecordingDialogService;
using Kind = RecordingDialogService::Kind;

// Fixture for the add and edit link sheet. It keeps the sheet under test in `sheet`, so that the
// helpers and the teardown all act on the sheet most recently made by NewSheet.
class SheetTest : public linktest::LinkTest {
protected:
    void TearDown() override {
        // Only a sheet still open is closed. This covers a test that ends or fails while the sheet
        // is up, and it happens before the base fixture's own teardown runs.
        if (sheet && !sheet->Closed())
            sheet->Close();
        LinkTest::TearDown();
    }

    // A sheet for `link` (nil: a new link), prepared as the palette prepares one.
    rb::Ref<AddLinkWindow> NewSheet(const rb::Ref<iPodLink>& link = nullptr) {
        // Each call replaces `sheet`. A test that makes a second sheet leaves the first one to its
        // own earlier OK, Cancel or Close.
        sheet = rb::New<AddLinkWindow>();
        // The host is set before InitWin because InitWin already consults it. For example, an
        // edited music link checks host->database there, so the tests set host->database before
        // calling NewSheet.
        sheet->mWin = host;
        sheet->InitWin(link);
        return sheet;
    }
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        // Each row is written as two spaces per depth level and then its first cell. A "Books" row
        // at depth 1 under "Lists" becomes "  Books", so a whole expected tree can be compared as
        // one vector.
        for (rb::Int32 row = 0; row < sheet->PodNotesList->ListCount(); ++row)
            rows.push_back(std::string(sheet->PodNotesList->RowDepth(row) * 2, ' ') +
                           sheet->PodNotesList->Cell(row, 0));
        return rows;
    }
    rb::Int32 RowOf(const std::string& text) const {
        // The cell text is matched exactly, and the first match wins. For notes this is the title,
        // not the file name: "a>b.txt" titled Greater is found as "Greater".
        for (rb::Int32 row = 0; row < sheet->PodNotesList->ListCount(); ++row)
            if (sheet->PodNotesList->Cell(row, 0) == text)
                return row;
        // A missing row is recorded as a test failure and gives -1, the same index the list
        // reports when nothing is selected.
        ADD_FAILURE() << "no row " << text;
        return -1;
    }
    rb::Ref<ScribletInterface> SelectedItem() const {
        // The item behind the list's current index, so tests can compare ids instead of display
        // texts.
        return sheet->Rows().ItemOf(sheet->PodNotesList->ListIndex());
    }

    // The first link of a note holding `element` (a link element), loaded as the
    // editor loads it.
    rb::Ref<iPodLink> LinkOf(const std::string& element) {
        // The owner note is made in the notes source itself, so its "Owner" row appears in the
        // tree of any sheet built from this link. The expected rows of the edited-note-link test
        // start with it.
        const rb::Ref<iPodNote> owner = Open("Owner.txt", "<TITLE>Owner</TITLE>\n" + element);
        EXPECT_EQ(owner->Links.size(), 1u);
        // An owner with no parsed link gives nil after the failed expectation, and NewSheet then
        // treats that as a new link.
        return owner->Links.empty() ? nullptr : owner->Links.front();
    }

    // The library of the music browser's tests, as the source's music database.
    void WriteMusicDatabase() {
        // The database is written under a "Pod" folder laid out as a player. host->database points
        // at the resulting <Pod>/iPod_Control/iTunes/iTunesDB.
        const std::string pod = temp.MakeFolder("Pod");
        host->database = rb::New<rb::FolderItem>(
            gpodtest::WriteDatabase(pod, musictest::LibraryTracks(), musictest::LibraryPlaylists())
                .databasePath);
    }

    rb::Ref<AddLinkWindow> sheet;
};

// --- The tree and the targets ------------------------------------------------------------

TEST_F(SheetTest, TheTreeShowsTheSourceLazilyAndTheSelectedRowIsTheTarget) {
    // One note at the top level and one in a folder. The folder row starts closed, so "Books" is
    // not listed until "Lists" is expanded.
    MakeNote("Shopping.txt", "<TITLE>Shopping</TITLE>\nMilk");
    MakeNote("Lists/Books.txt", "<TITLE>Books</TITLE>\nDune");
    NewSheet();
    EXPECT_EQ(rb::testhooks::AccessibleName(*sheet->PodNotesList), "Notes and folders");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Lists", "Shopping"}));
    EXPECT_EQ(sheet->ChosenLink, "");
    EXPECT_EQ(sheet->LinkInfo->Text(), "No link selected");

    // A file added since the fill shows when its folder opens: each opening reads it.
    MakeNote("Lists/Atlas.txt", "<TITLE>Atlas</TITLE>\n");
    // Atlas was written after the sheet filled its tree, but expanding the folder reads the folder
    // again, so Atlas is listed before Books in the expanded rows.
    sheet->PodNotesList->SetExpanded(RowOf("Lists"), true);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Lists", "  Atlas", "  Books", "Shopping"}));
    ASSERT_TRUE(sheet->Rows().RowDataOf(RowOf("Books")));
    EXPECT_EQ(sheet->Rows().RowDataOf(RowOf("Books"))->Indent, 1);

    sheet->PodNotesList->SetListIndex(RowOf("Books"));
    // The link is built from the path under the notes root, not from the row's text. Books.txt in
    // Lists gives HREF="/Lists/Books.txt".
    EXPECT_EQ(sheet->ChosenLink, "HREF=\"/Lists/Books.txt\""); // the file's name, not the title
    EXPECT_EQ(sheet->LinkInfo->Text(), "Link to the note: \u201C/Lists/Books.txt\u201D");
    sheet->PodNotesList->SetListIndex(RowOf("Lists"));
    EXPECT_EQ(sheet->ChosenLink, "HREF=\"/Lists\"");
    EXPECT_EQ(sheet->LinkInfo->Text(), "Link to the folder: \u201C/Lists\u201D");

    // Closing a folder takes its rows (and the selection in them) away.
    sheet->PodNotesList->SetListIndex(RowOf("Atlas"));
    // Atlas was selected, and collapsing its folder removes that row. The selection goes with it,
    // so ChosenLink falls back to empty.
    sheet->PodNotesList->SetExpanded(RowOf("Lists"), false);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Lists", "Shopping"}));
    EXPECT_EQ(sheet->ChosenLink, "");
}

// With no notes and no selection, OK still closes the sheet and chooses nothing.
TEST_F(SheetTest, AnEmptySourceGivesNoRowsAndOkChoosesNothing) {
    NewSheet();
    EXPECT_EQ(sheet->PodNotesList->ListCount(), 0);
    EXPECT_EQ(sheet->LinkInfo->Text(), "No link selected");
    sheet->OkButton->Push();
    EXPECT_TRUE(sheet->Closed());
    EXPECT_EQ(sheet->ChosenLink, "");
}

TEST_F(SheetTest, ARefusedTargetIsToldAndTheSheetStaysOpen) {
    // The file's name contains '>', and the sheet refuses it as a target. The row is still listed
    // under its title, but selecting it leaves ChosenLink empty and explains why in LinkInfo.
    MakeNote("a>b.txt", "<TITLE>Greater</TITLE>\n");
    NewSheet();
    sheet->PodNotesList->SetListIndex(RowOf("Greater"));
    EXPECT_EQ(sheet->ChosenLink, "");
    EXPECT_NE(sheet->LinkInfo->Text().find("\u201CGreater\u201D cannot be the target of a link"),
              std::string::npos);

    // OK with a refused target shows one message box and keeps the sheet open. The message must
    // begin with the refusal text, which is why the test checks that find returns position 0.
    sheet->OkButton->Push();
    EXPECT_FALSE(sheet->Closed());
    ASSERT_EQ(dialogs.Count(Kind::MsgBox), 1u);
    EXPECT_EQ(dialogs.Last(Kind::MsgBox)
                  .message.find("\u201CGreater\u201D cannot be the target of a link"),
              0u);
    EXPECT_EQ(sheet->ChosenLink, "");
}

// --- Finding an edited link's target ----------------------------------------------------------

TEST_F(SheetTest, AnEditedNoteLinkOpensTheFoldersAboveItsTargetAndSelectsIt) {
    // Two levels of folders sit above the target, and an unrelated sibling sits beside Projects.
    // Opening the sheet must expand exactly the folders on the target's path.
    MakeNote("Work/Projects/Plan.txt", "<TITLE>Plan</TITLE>\n");
    MakeNote("Work/Other.txt", "<TITLE>Other</TITLE>\n");
    NewSheet(LinkOf("<A HREF=\"/Work/Projects/Plan.txt\">the plan</A>"));
    EXPECT_EQ(Rows(),
              (std::vector<std::string>{"Owner", "Work", "  Other", "  Projects", "    Plan"}));
    ASSERT_TRUE(SelectedItem());
    EXPECT_EQ(SelectedItem()->id(), Item("Work/Projects/Plan.txt")->id());
    EXPECT_EQ(sheet->LinkInfo->Text(), "Link to the note: \u201C/Work/Projects/Plan.txt\u201D");
    EXPECT_EQ(sheet->ChosenLink, "HREF=\"/Work/Projects/Plan.txt\"");
    EXPECT_EQ(sheet->LinkText->Text(), "Link to");
    EXPECT_EQ(dialogs.Count(Kind::Beep), 0u);
}

// Two folders of one level may have names that compare equal (here: differ only in
// case); the folders above the target are found by id.
TEST_F(SheetTest, ShowNoteFindsTheFoldersAboveTheTargetByIdNotByName) {
    // "Lists" and "lists" are two folders. Searching by name could open the wrong one, so the test
    // checks both that the selected item is the target by id and that the first folder stayed
    // closed.
    MakeNote("Lists/A.txt", "<TITLE>A</TITLE>\n");
    MakeNote("lists/B.txt", "<TITLE>B</TITLE>\n");
    NewSheet();
    const rb::Ref<ScribletInterface> target = Item("lists/B.txt");
    ASSERT_TRUE(sheet->ShowNote(target));
    ASSERT_TRUE(SelectedItem());
    EXPECT_EQ(SelectedItem()->id(), target->id());
    EXPECT_FALSE(sheet->PodNotesList->Expanded(0)); // "Lists" stays closed
}

// A note link to a path that does not exist gives one beep and "Link not found", with no message
// box and no selection.
TEST_F(SheetTest, AnEditedLinkWhoseTargetIsMissingBeepsAndSaysSo) {
    NewSheet(LinkOf("<A HREF=\"/Gone/Note.txt\">gone</A>"));
    EXPECT_EQ(dialogs.Count(Kind::Beep), 1u);
    EXPECT_EQ(sheet->LinkText->Text(), "Link not found");
    EXPECT_EQ(sheet->PodNotesList->ListIndex(), -1);
    EXPECT_EQ(sheet->ChosenLink, "");
    EXPECT_EQ(dialogs.Count(Kind::MsgBox), 0u);
}

// The notes root has no row: its link is found with nothing selected, so OK does not
// turn it into a link to another item.
TEST_F(SheetTest, AnEditedLinkToTheNotesRootSelectsNoRow) {
    // There is at least one row, so staying at index -1 shows that nothing was selected, rather
    // than that the tree is empty.
    MakeNote("First.txt", "<TITLE>First</TITLE>\n");
    NewSheet(LinkOf("<A HREF=\"/\">home</A>"));
    EXPECT_EQ(sheet->PodNotesList->ListIndex(), -1);
    EXPECT_EQ(dialogs.Count(Kind::Beep), 0u);
    EXPECT_EQ(sheet->LinkText->Text(), "Link to");
    sheet->OkButton->Push();
    EXPECT_EQ(sheet->ChosenLink, "");
}

// An empty HREF produces no dialog records of any kind, neither a beep nor a message. The sheet
// opens as for a new link.
TEST_F(SheetTest, AnEditedLinkThatDoesNotParsePreselectsNothingSilently) {
    MakeNote("First.txt", "<TITLE>First</TITLE>\n");
    NewSheet(LinkOf("<A HREF=\"\">empty</A>"));
    EXPECT_EQ(sheet->PodNotesList->ListIndex(), -1);
    EXPECT_EQ(dialogs.Records().size(), 0u);
    EXPECT_EQ(sheet->LinkText->Text(), "Link to");
}

TEST_F(SheetTest, AnEditedMusicLinkWithoutADatabaseStaysInNoteMode) {
    // Two passes: the host has no database at all, or it names a file that does not exist. Both
    // must refuse music mode in the same way. dialogs.Clear resets the counts between passes, and
    // Close ends each pass's sheet.
    for (const bool known : {false, true}) {
        SCOPED_TRACE(known ? "a file that does not exist" : "no file");
        dialogs.Clear();
        host->database = known ? temp.ItemOf("Missing/iTunesDB") : nullptr;
        NewSheet(LinkOf("<A HREF=\"ipod:music?artist=Marlowe\">song</A>"));
        EXPECT_EQ(dialogs.Count(Kind::Beep), 1u);
        ASSERT_EQ(dialogs.Count(Kind::MsgBox), 1u);
        EXPECT_EQ(dialogs.Last(Kind::MsgBox).message, AddLinkWindow::kNoMusicDatabase());
        EXPECT_EQ(sheet->LinkText->Text(), "Link to");
        EXPECT_EQ(sheet->LinkModePop->ListIndex(), AddLinkWindow::kNoteMode);
        EXPECT_EQ(sheet->Width(), AddLinkWindow::kNoteWidth);
        EXPECT_FALSE(sheet->lmc);
        sheet->Close();
    }
}

TEST_F(SheetTest, AnEditedMusicLinkOpensInMusicModeOnItsMusic) {
    // With a real database, the edited music link opens the sheet at music size. The link's artist
    // and album are chosen in the browser's combo lists.
    WriteMusicDatabase();
    NewSheet(LinkOf("<A HREF=\"ipod:music?artist=Marlowe&album=Harbour\">song</A>"));
    EXPECT_EQ(sheet->LinkModePop->ListIndex(), AddLinkWindow::kMusicMode);
    EXPECT_EQ(sheet->Width(), AddLinkWindow::kMusicWidth);
    EXPECT_EQ(sheet->Height(), AddLinkWindow::kMusicHeight);
    ASSERT_TRUE(sheet->lmc);
    EXPECT_EQ(musictest::Chosen(*sheet->lmc->ArtistsComboList), "Marlowe");
    EXPECT_EQ(musictest::Chosen(*sheet->lmc->AlbumsComboList), "Harbour");
    EXPECT_EQ(dialogs.Count(Kind::Beep), 0u);
    sheet->OkButton->Push();
    EXPECT_EQ(sheet->ChosenLink, "HREF=\"ipod:music?artist=Marlowe&album=Harbour\"");

    // Music the database does not hold: the browser as it could go, and said so.
    dialogs.Clear();
    // The artist is absent from the written library. The sheet still opens in music mode, but it
    // beeps and says "Link not found".
    NewSheet(LinkOf("<A HREF=\"ipod:music?artist=Nobody\">song</A>"));
    EXPECT_EQ(sheet->LinkModePop->ListIndex(), AddLinkWindow::kMusicMode);
    EXPECT_EQ(dialogs.Count(Kind::Beep), 1u);
    EXPECT_EQ(sheet->LinkText->Text(), "Link not found");
}

// Shown for a music link, the sheet has the keyboard on the list that shows the link's
// music, so that a screen reader's first words are that music, not "OK".
TEST_F(SheetTest, AnEditedMusicLinkOpensWithTheKeyboardOnTheListShowingItsMusic) {
    WriteMusicDatabase();
    struct Case {
        const char* link;
        const char* list;
    };
    // Each link kind maps to the list expected to hold the focus: a song to TracksList, an artist
    // with an album to AlbumsComboList, and a genre to GenresComboList.
    for (const Case c : {Case{"ipod:music?song=Lighthouse", "TracksList"},
                         Case{"ipod:music?artist=Marlowe&album=Harbour", "AlbumsComboList"},
                         Case{"ipod:music?genre=Ambient", "GenresComboList"}}) {
        SCOPED_TRACE(c.link);
        NewSheet(LinkOf(std::string("<A HREF=\"") + c.link + "\">song</A>"));
        ASSERT_EQ(dialogs.Count(Kind::Beep), 0u);
        // The initial value "nothing" makes a step that never ran, or a sheet with no focus, show
        // up in the comparison below.
        rb::String focused = "nothing";
        ModalSteps steps;
        // The step runs once the modal sheet is active, while ShowModalWithin is blocking. Pushing
        // Cancel inside it ends the modal loop, so ShowModalWithin can return.
        steps.Then([&] { return sheet->IsActive(); },
                   [&] {
                       PumpUntil(
                           [&] { return sheet->Focus() && sheet->Focus()->Name() == c.list; });
                       if (sheet->Focus())
                           focused = sheet->Focus()->Name();
                       sheet->CancelButton->Push();
                   });
        sheet->ShowModalWithin(host.get());
        EXPECT_TRUE(steps.Done());
        EXPECT_EQ(focused, c.list);
    }
}

// --- Modes ----------------------------------------------------------------------------------

TEST_F(SheetTest, MusicWithoutADatabaseIsRefusedAndTheSheetStaysInNoteMode) {
    // Asking for music mode with no database gives one beep and one message. The pop-up goes back
    // to note mode, and the note-mode size and tree stay as they were.
    MakeNote("First.txt", "<TITLE>First</TITLE>\n");
    NewSheet();
    sheet->LinkModePop->SetListIndex(AddLinkWindow::kMusicMode);
    EXPECT_EQ(dialogs.Count(Kind::Beep), 1u);
    ASSERT_EQ(dialogs.Count(Kind::MsgBox), 1u);
    EXPECT_EQ(dialogs.Last(Kind::MsgBox).message, AddLinkWindow::kNoMusicDatabase());
    EXPECT_EQ(sheet->LinkModePop->ListIndex(), AddLinkWindow::kNoteMode);
    EXPECT_EQ(sheet->Width(), AddLinkWindow::kNoteWidth);
    EXPECT_EQ(sheet->Height(), AddLinkWindow::kNoteHeight);
    EXPECT_TRUE(sheet->PodNotesList->Visible());
    EXPECT_FALSE(sheet->lmc);
}

TEST_F(SheetTest, EachEntryIntoMusicModeMakesANewBrowserAndTheTreeKeepsItsState) {
    WriteMusicDatabase();
    MakeNote("Lists/Books.txt", "<TITLE>Books</TITLE>\n");
    // The tree's state is set up before switching modes: Lists is expanded and Books is selected.
    // The rows and ChosenLink checked after returning to note mode show that this state survived.
    NewSheet();
    sheet->PodNotesList->SetExpanded(RowOf("Lists"), true);
    sheet->PodNotesList->SetListIndex(RowOf("Books"));

    struct Place {
        rb::Int32 left, top, width;
        bool operator==(const Place&) const = default;
    };
    // Left, top and width are enough to compare the layout of each control after a mode change.
    const auto place = [](const rb::RectControl& c) { return Place{c.Left(), c.Top(), c.Width()}; };

    sheet->LinkModePop->SetListIndex(AddLinkWindow::kMusicMode);
    const rb::Ref<LinkMusicContainer> first = sheet->lmc;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Left(), AddLinkWindow::kBrowserLeft);
    EXPECT_EQ(first->Top(), AddLinkWindow::kBrowserTop);
    // The browser is filled from the written database as soon as music mode is entered, so its
    // playlist list already holds rows.
    EXPECT_EQ(first->PlaylistsList->ListCount(), 5);
    EXPECT_FALSE(sheet->PodNotesList->Visible());
    EXPECT_FALSE(sheet->LinkInfo->Visible());
    // These are the music-mode positions. Cancel's left edge is 92 to the left of OK's (568
    // against 660), with both buttons 80 wide.
    EXPECT_EQ(place(*sheet->OkButton), (Place{660, 420, 80}));
    EXPECT_EQ(place(*sheet->CancelButton), (Place{568, 420, 80}));
    EXPECT_EQ(place(*sheet->Separator1), (Place{20, 400, 720}));
    EXPECT_EQ(place(*sheet->LinkModePop), (Place{113, 12, 140}));

    sheet->LinkModePop->SetListIndex(AddLinkWindow::kNoteMode);
    EXPECT_FALSE(sheet->lmc);
    // Leaving music mode removes the browser from the sheet and clears lmc. A later entry has to
    // build a new one, as the inequality at the end of the test checks.
    EXPECT_EQ(first->TrueWindow(), nullptr); // it left the sheet
    EXPECT_EQ(sheet->Width(), AddLinkWindow::kNoteWidth);
    EXPECT_EQ(place(*sheet->OkButton), (Place{266, 326, 80}));
    EXPECT_TRUE(sheet->PodNotesList->Visible());
    EXPECT_TRUE(sheet->LinkInfo->Visible());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Lists", "  Books"}));
    EXPECT_EQ(sheet->ChosenLink, "HREF=\"/Lists/Books.txt\"");

    sheet->LinkModePop->SetListIndex(AddLinkWindow::kMusicMode);
    ASSERT_TRUE(sheet->lmc);
    EXPECT_NE(sheet->lmc, first);
}

// --- Shown over its host --------------------------------------------------------------------

TEST_F(SheetTest, TheShownSheetHangsCentredOnItsHostInBothModesAndEnds) {
    WriteMusicDatabase();
    MakeNote("First.txt", "<TITLE>First</TITLE>\n");
    // Room on the screen for either size, centred.
    const rb::Ref<rb::Screen> screen = WindowExtensions::CurrentScreen(*host);
    ASSERT_TRUE(screen);
    // The host is made 20 wider than the music sheet and placed at the screen's left edge.
    // Centring then never reaches the screen's edges, so both sizes can be centred exactly.
    ASSERT_GE(screen->AvailableWidth(), AddLinkWindow::kMusicWidth + 20);
    host->SetWidth(AddLinkWindow::kMusicWidth + 20);
    host->SetLeft(screen->AvailableLeft());
    testsupport::PumpPasses(); // the move settles
    NewSheet();
    // The check uses integer centring. With the host 20 wider than the music sheet, the music
    // sheet's Left is host Left + 10, and its Top equals the host's Top.
    const auto centredOnHost = [&] {
        return sheet->Left() == host->Left() + (host->Width() - sheet->Width()) / 2 &&
               sheet->Top() == host->Top();
    };
    ModalSteps steps;
    steps.Then([&] { return sheet->Visible(); },
               [&] {
                   EXPECT_TRUE(centredOnHost());
                   sheet->LinkModePop->SetListIndex(AddLinkWindow::kMusicMode);
                   EXPECT_TRUE(centredOnHost());
                   sheet->LinkModePop->SetListIndex(AddLinkWindow::kNoteMode);
                   EXPECT_TRUE(centredOnHost());
                   // A double click on a row chooses it and closes the sheet, at the
                   // second press: its release finds no window to go to.
                   const rb::Int32 y = 1 + sheet->PodNotesList->RowHeight() / 2;
                   // The second press chooses the row and closes the sheet. The release that
                   // follows then has no window, so the runtime exception is expected and is
                   // checked only for a closed sheet.
                   try {
                       rb::testinput::DoubleClick(*sheet, sheet->PodNotesList->Left() + 60,
                                                  sheet->PodNotesList->Top() + y);
                   } catch (const rb::RuntimeException&) {
                       EXPECT_TRUE(sheet->Closed());
                   }
               });
    sheet->ShowModalWithin(host.get());
    EXPECT_TRUE(steps.Done());
    EXPECT_FALSE(steps.TimedOut());
    EXPECT_TRUE(sheet->Closed());
    EXPECT_EQ(sheet->ChosenLink, "HREF=\"/First.txt\"");
}

TEST_F(SheetTest, AMusicSheetWiderThanItsHostAtAScreenEdgeStaysOnTheScreen) {
    WriteMusicDatabase();
    const rb::Ref<rb::Screen> screen = WindowExtensions::CurrentScreen(*host);
    ASSERT_TRUE(screen);
    const rb::Int32 screenLeft = screen->AvailableLeft();
    const rb::Int32 screenRight = screenLeft + screen->AvailableWidth();
    // The host is 300 narrower than the music sheet, so centring would overhang the host by 150 on
    // each side. At a screen edge, that overhang would fall off the screen.
    const rb::Int32 hostWidth = AddLinkWindow::kMusicWidth - 300;
    ASSERT_GE(screen->AvailableWidth(), AddLinkWindow::kMusicWidth);
    const struct {
        const char* edge;
        rb::Int32 hostLeft;
        rb::Int32 sheetLeft;
    } cases[] = {
        {"left", screenLeft, screenLeft},
        {"right", screenRight - hostWidth, screenRight - AddLinkWindow::kMusicWidth},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edge);
        host->SetWidth(hostWidth);
        host->SetLeft(c.hostLeft);
        testsupport::PumpPasses();
        NewSheet();
        sheet->LinkModePop->SetListIndex(AddLinkWindow::kMusicMode);
        EXPECT_EQ(sheet->Left(), c.sheetLeft);
        EXPECT_EQ(sheet->Top(), host->Top());
        sheet->Close();
    }
}

TEST_F(SheetTest, CancelChoosesNothingAndOkInMusicModeTakesTheBrowsersLink) {
    WriteMusicDatabase();
    MakeNote("First.txt", "<TITLE>First</TITLE>\n");

    NewSheet();
    sheet->PodNotesList->SetListIndex(0);
    EXPECT_EQ(sheet->ChosenLink, "HREF=\"/First.txt\"");
    // Cancel clears ChosenLink even after a row selection has filled it, so the caller sees no
    // link.
    sheet->CancelButton->Push();
    EXPECT_TRUE(sheet->Closed());
    EXPECT_EQ(sheet->ChosenLink, "");

    NewSheet();
    sheet->LinkModePop->SetListIndex(AddLinkWindow::kMusicMode);
    // The browser is switched to its combo tab before an artist is chosen there. OK in music mode
    // then copies the browser's own ChosenLink as it stands.
    sheet->lmc->DataPanel->SetValue(LinkMusicContainer::kComboTab);
    musictest::Choose(*sheet->lmc->ArtistsComboList, "Marlowe");
    const rb::String browsers = sheet->lmc->ChosenLink;
    EXPECT_EQ(browsers, "HREF=\"ipod:music?artist=Marlowe\"");
    sheet->OkButton->Push();
    EXPECT_EQ(sheet->ChosenLink, browsers);
}

} // namespace
