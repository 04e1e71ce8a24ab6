// The player page: it loads the open notes source's settings file, writes each change
// to it at once, stores the notes title on Enter and on the loss of focus, and keeps
// to the source it shows: reloaded at each activation, a title typed for one source
// stored to that source, a failed write reported with the stored value shown again,
// a title the file cannot hold refused, a title typed before the close kept.
#include <gtest/gtest.h>

#include "preferences/PrefsFixture.h"
#include "rbframework/FolderItem.h"
#include "rbframework/TestInput.h"
#include "rbframework/Text.h"

namespace {

using prefstest::PrefsWindowTest;
using Kind = testsupport::RecordingDialogService::Kind;
namespace input = rb::testinput;

const std::string kNotesOnlyLine = "<meta name=\"NotesOnly\" content=\"true\">\n";
const std::string kNowPlayingLine = "<meta name=\"NowPlaying\" content=\"false\">\n";
const rb::String kEnter = "\x03";

class PlayerPageTest : public PrefsWindowTest {
protected:
    // The window on the player page, shown.
    void ShowPlayerPage() {
        // ShowPlayerPage opens no notes source, so a test that needs the page enabled must call
        // OpenNotes before it.
        NewWindow(PrefsWindow::kPlayerPage);
        ShowWindow();
    }
    // Types `text` into the title field, which takes the focus first.
    void TypeTitle(const rb::String& text) {
        window->NotesTitleField->SetFocus();
        // The focus can arrive only after events are pumped, so this waits for it; a key sent
        // earlier would go to whichever control had the keyboard before.
        ASSERT_TRUE(testsupport::PumpUntil(
            [&] { return window->NotesTitleField->rb::RectControl::HasFocus(); }));
        // The caret goes to the end, so the typed text is added to what the field already shows:
        // "Old" plus "er" gives "Older".
        window->NotesTitleField->SetSelStart(rb::Len(window->NotesTitleField->Text()));
        // One KeyPress per character, so each goes through the window's key handling as a user's
        // key would.
        for (char c : text)
            input::KeyPress(*window, rb::String(1, c));
    }
    // A change of the title as the user makes it, without the focus moving.
    void EditTitle(const rb::String& text) { window->NotesTitleField->SetText(text, false); }
};

// No OpenNotes here, so the page has no source to load from.
TEST_F(PlayerPageTest, WithoutANotesSourceThePageIsDisabledAndEmpty) {
    ShowPlayerPage();
    for (const rb::Ref<rb::RectControl>& control : std::vector<rb::Ref<rb::RectControl>>{
             window->ScribletModeCheckBox, window->ScribletNowPlayingCheckBox,
             window->NotesTitleField})
        EXPECT_FALSE(control->Enabled()) << control->Name();
    EXPECT_FALSE(window->ScribletModeCheckBox->Value());
    EXPECT_FALSE(window->ScribletNowPlayingCheckBox->Value());
    EXPECT_EQ(window->NotesTitleField->Text(), "");
    // A click on the disabled box must neither check it nor raise any dialog.
    ClickOn(window->ScribletModeCheckBox);
    EXPECT_FALSE(window->ScribletModeCheckBox->Value());
    EXPECT_TRUE(dialogs.Records().empty());
}

// The parsing rules: "TRUE" in upper case counts as on, while "yes", a NowPlaying of "true", and
// free text with no TITLE element all leave the boxes off and the title empty.
TEST_F(PlayerPageTest, ThePageShowsWhatTheSettingsFileHolds) {
    struct Case {
        const char* name;
        std::string contents;
        bool notesOnly, neverNowPlaying;
        const char* title;
    };
    for (const Case& c : {
             Case{"no file", "", false, false, ""},
             Case{"all three",
                  kNowPlayingLine +
                      "<meta name=\"NotesOnly\" content=\"TRUE\">\n<TITLE>Trips</TITLE>\n",
                  true, true, "Trips"},
             Case{"other values",
                  "<meta name=\"NotesOnly\" content=\"yes\">\n<meta name=\"NowPlaying\" "
                  "content=\"true\">\nfree text\n",
                  false, false, ""},
         }) {
        SCOPED_TRACE(c.name);
        // Each case opens its own source named after the case, so one case's file cannot reach the
        // next.
        OpenNotes(std::string("Notes-") + c.name, c.contents);
        NewWindow(PrefsWindow::kPlayerPage);
        EXPECT_TRUE(window->ScribletModeCheckBox->Enabled());
        EXPECT_TRUE(window->ScribletNowPlayingCheckBox->Enabled());
        EXPECT_TRUE(window->NotesTitleField->Enabled());
        EXPECT_EQ(window->ScribletModeCheckBox->Value(), c.notesOnly);
        EXPECT_EQ(window->ScribletNowPlayingCheckBox->Value(), c.neverNowPlaying);
        EXPECT_EQ(window->NotesTitleField->Text(), c.title);
        // Loading the stored title must not mark the field Edited, because a close stores an
        // edited title.
        EXPECT_FALSE(window->NotesTitleField->Edited);
        // Loading the page leaves the file exactly as it was.
        EXPECT_EQ(SettingsFile(std::string("Notes-") + c.name), c.contents);
        // The close lets the next case build a new window on its own source.
        window->Close();
    }
}

TEST_F(PlayerPageTest, EachBoxWritesItsLineToTheSettingsFile) {
    OpenNotes("Notes");
    ShowPlayerPage();
    // Each click rewrites the whole file. NotesOnly always comes before NowPlaying, whatever the
    // click order, and unchecking both leaves nothing in the file.
    ClickOn(window->ScribletNowPlayingCheckBox);
    EXPECT_EQ(SettingsFile("Notes"), kNowPlayingLine);
    ClickOn(window->ScribletModeCheckBox);
    EXPECT_EQ(SettingsFile("Notes"), kNotesOnlyLine + kNowPlayingLine);
    ClickOn(window->ScribletNowPlayingCheckBox);
    EXPECT_EQ(SettingsFile("Notes"), kNotesOnlyLine);
    ClickOn(window->ScribletModeCheckBox);
    EXPECT_EQ(SettingsFile("Notes"), "");
    EXPECT_TRUE(dialogs.Records().empty());
}

TEST_F(PlayerPageTest, EnterStoresAnEditedTitleAndPutsItOnTheNotesHeader) {
    OpenNotes("Work");
    ShowPlayerPage();
    // Enter with the field never focused, and Enter after focusing it and typing nothing, must
    // both store nothing. The source's Preferences file is not even created.
    input::KeyPress(*window, kEnter);
    TypeTitle("");
    input::KeyPress(*window, kEnter);
    EXPECT_FALSE(rb::FolderItem(temp.PathOf("Work/Preferences")).Exists())
        << "nothing edited, nothing stored";

    TypeTitle("Trips");
    input::KeyPress(*window, kEnter);
    EXPECT_EQ(window->NotesTitleField->Text(), "Trips") << "Enter enters nothing";
    // The title is stored as a TITLE element, and host->headers records each title put on the
    // notes header, so one entry means one update.
    EXPECT_EQ(SettingsFile("Work"), "<TITLE>Trips</TITLE>\n");
    EXPECT_EQ(host->headers, std::vector<rb::String>{"Trips"});

    // The folder's own name is stored as no title: the header shows the default.
    window->NotesTitleField->SetText("", true);
    // The field was cleared first, so the typed text is the whole title. "work" is the folder
    // "Work" apart from case, so it is stored as no title. The TITLE line goes, and the header
    // falls back to "Notes", while the field keeps what was typed.
    TypeTitle("work");
    input::KeyPress(*window, kEnter);
    EXPECT_EQ(SettingsFile("Work"), "");
    EXPECT_EQ(host->headers.back(), "Notes");
    EXPECT_EQ(window->NotesTitleField->Text(), "work");
}

TEST_F(PlayerPageTest, LeavingTheFieldStoresAnEditedTitle) {
    OpenNotes("Notes", "<TITLE>Old</TITLE>\n");
    ShowPlayerPage();
    TypeTitle("er");
    // Tab takes the focus out of the single-line field, and that loss of focus stores the title
    // without Enter.
    input::KeyPress(*window, "\t"); // the focus moves on
    EXPECT_EQ(SettingsFile("Notes"), "<TITLE>Older</TITLE>\n");
    EXPECT_EQ(host->headers, std::vector<rb::String>{"Older"});
}

TEST_F(PlayerPageTest, AWriteThatFailsIsReportedAndTheStoredValueShowsAgain) {
    OpenNotes("Notes", "<TITLE>Trips</TITLE>\n");
    ShowPlayerPage();
    // With the settings file locked, every write below fails. Each failure adds one message, and
    // the control returns to what the file holds.
    ASSERT_TRUE(temp.ItemOf("Notes/Preferences")->SetLocked(true));

    ClickOn(window->ScribletModeCheckBox);
    EXPECT_EQ(dialogs.Messages(),
              std::vector<rb::String>{"Can't write to the iPod's preferences file."});
    EXPECT_FALSE(window->ScribletModeCheckBox->Value());

    ClickOn(window->ScribletNowPlayingCheckBox);
    // One message per failed write: the title's failure below makes three.
    EXPECT_EQ(dialogs.Messages().size(), 2u);
    EXPECT_FALSE(window->ScribletNowPlayingCheckBox->Value());

    TypeTitle(" abroad");
    input::KeyPress(*window, kEnter);
    EXPECT_EQ(dialogs.Messages().size(), 3u);
    // The field drops " abroad", shows the stored "Trips" again and is no longer Edited, and no
    // header update is made.
    EXPECT_EQ(window->NotesTitleField->Text(), "Trips");
    EXPECT_FALSE(window->NotesTitleField->Edited);
    EXPECT_TRUE(host->headers.empty());
    EXPECT_EQ(SettingsFile("Notes"), "<TITLE>Trips</TITLE>\n");
}

TEST_F(PlayerPageTest, ATitleWithMarkupIsRefusedWithABeep) {
    OpenNotes("Notes", "<TITLE>Trips</TITLE>\n");
    ShowPlayerPage();
    // Each title holds a '<' or a '>'. It is refused with one beep rather than a message, and the
    // field returns to the stored title.
    for (const char* typed : {"<b>", "a > b", "x</TITLE>"}) {
        SCOPED_TRACE(typed);
        // Cleared on each pass, so the count of one beep belongs to this title alone.
        dialogs.Clear();
        window->NotesTitleField->SetText("", true);
        TypeTitle(typed);
        input::KeyPress(*window, kEnter);
        EXPECT_EQ(dialogs.Count(Kind::Beep), 1u);
        EXPECT_EQ(window->NotesTitleField->Text(), "Trips");
        EXPECT_EQ(SettingsFile("Notes"), "<TITLE>Trips</TITLE>\n");
    }
    EXPECT_TRUE(host->headers.empty());
}

TEST_F(PlayerPageTest, EachActivationLoadsThePageFromTheSourceOpenThen) {
    const rb::Ref<ScribletClass> first = OpenNotes("First", kNotesOnlyLine);
    ShowPlayerPage();
    ASSERT_TRUE(window->ScribletModeCheckBox->Value());

    // A second source opened while the window stays up. Reactivate reloads all three controls from
    // its file, so nothing from the first source carries over.
    OpenNotes("Second", kNowPlayingLine + "<TITLE>Two</TITLE>\n");
    Reactivate();
    EXPECT_FALSE(window->ScribletModeCheckBox->Value());
    EXPECT_TRUE(window->ScribletNowPlayingCheckBox->Value());
    EXPECT_EQ(window->NotesTitleField->Text(), "Two");
    ClickOn(window->ScribletModeCheckBox);
    // The click writes only to the source now shown, and the new NotesOnly line goes in before the
    // lines already there.
    EXPECT_EQ(SettingsFile("Second"), kNotesOnlyLine + kNowPlayingLine + "<TITLE>Two</TITLE>\n");
    EXPECT_EQ(SettingsFile("First"), kNotesOnlyLine) << "the first source is not touched";

    // The source goes away: the page is disabled at the next activation.
    host->root = nullptr;
    // With host->root cleared, the reactivation disables and empties the page. The last source's
    // file stays as it was.
    Reactivate();
    EXPECT_FALSE(window->ScribletModeCheckBox->Enabled());
    EXPECT_FALSE(window->ScribletModeCheckBox->Value());
    EXPECT_EQ(window->NotesTitleField->Text(), "");
    EXPECT_EQ(SettingsFile("Second"), kNotesOnlyLine + kNowPlayingLine + "<TITLE>Two</TITLE>\n");
}

// The folder's own name is stored as no title; the field keeps it while the file says
// so, and shows what the file holds once that changes.
TEST_F(PlayerPageTest, ATitleThatIsTheFolderNameStaysInTheFieldAtTheNextActivation) {
    OpenNotes("Work", "<TITLE>Trips</TITLE>\n");
    ShowPlayerPage();
    window->NotesTitleField->SetText("", true);
    TypeTitle("work");
    input::KeyPress(*window, kEnter);
    ASSERT_EQ(SettingsFile("Work"), "");
    // The file now holds no title, yet the field keeps "work" rather than going blank.
    Reactivate();
    EXPECT_EQ(window->NotesTitleField->Text(), "work");
    EXPECT_EQ(SettingsFile("Work"), "");

    // Once the file changes outside the window, the next activation shows its title instead.
    temp.WriteFile("Work/Preferences", "<TITLE>Later</TITLE>\n");
    Reactivate();
    EXPECT_EQ(window->NotesTitleField->Text(), "Later");
}

TEST_F(PlayerPageTest, ATitleTypedForOneSourceIsStoredToItBeforeTheNext) {
    OpenNotes("First");
    ShowPlayerPage();
    // EditTitle neither moves the focus nor presses Enter, so only the change of source can store
    // this title.
    EditTitle("One");
    OpenNotes("Second", "<TITLE>Two</TITLE>\n");
    Reactivate();
    EXPECT_EQ(SettingsFile("First"), "<TITLE>One</TITLE>\n");
    EXPECT_EQ(SettingsFile("Second"), "<TITLE>Two</TITLE>\n");
    EXPECT_EQ(window->NotesTitleField->Text(), "Two");
    // A title stored for a source that is no longer open does not update the header.
    EXPECT_TRUE(host->headers.empty()) << "the header shows the second source";
}

TEST_F(PlayerPageTest, ATitleTypedAndNotStoredIsStoredWhenTheWindowCloses) {
    OpenNotes("Notes");
    NewWindow(PrefsWindow::kPlayerPage);
    EditTitle("Trips");
    // The window was never shown. Closing it still stores the edited title and updates the header.
    window->Close();
    EXPECT_EQ(SettingsFile("Notes"), "<TITLE>Trips</TITLE>\n");
    EXPECT_EQ(host->headers, std::vector<rb::String>{"Trips"});

    // Stored already: the close writes nothing more.
    NewWindow(PrefsWindow::kPlayerPage);
    ShowWindow();
    TypeTitle("!");
    input::KeyPress(*window, kEnter);
    ASSERT_EQ(SettingsFile("Notes"), "<TITLE>Trips!</TITLE>\n");
    // Enter has already stored "Trips!" and cleared Edited. The file is now locked, so any write
    // by the close would fail and show a message.
    ASSERT_TRUE(temp.ItemOf("Notes/Preferences")->SetLocked(true));
    window->Close();
    EXPECT_TRUE(dialogs.Messages().empty());
}

} // namespace
