// The windows that serve the main window, opened by the application's commands with a
// notes folder open in the real main window: each one works on that window's notes
// and editor through the interface the window implements (the preferences window, the
// sync sheet, the link palette and its add-link sheet).
#include <gtest/gtest.h>

#include "app/AppWindowsFixture.h"
#include "links/AddLinkWindow.h"
#include "links/LinkWindow.h"
#include "main_window/MainWindowFixture.h"
#include "menus/MainMenu.h"
#include "preferences/PrefsWindow.h"
#include "rbframework/ListBox.h"
#include "rbframework/MenuBar.h"
#include "rbframework/MenuItem.h"
#include "rbframework/PushButton.h"
#include "rbframework/TestInput.h"
#include "sync/SyncWindow.h"
#include "update_check/ModalSteps.h"

namespace {

using mainwindowtest::WrittenNote;
using testsupport::ModalSteps;
using testsupport::PumpUntil;
using testsupport::ReadFile;
using testsupport::ShownWindow;

class AppWindowsTest : public appwindowstest::AppWindowsTest {
protected:
    // The size of every character of the editor's text.
    rb::Int32 EditorTextSize() {
        Editor().SelectAll();
        const rb::Int32 size = Editor().SelTextSize();
        Editor().SetSelStart(0);
        return size;
    }
};

TEST_F(AppWindowsTest, PreferencesEditsTheOpenNotesAndTheNoteInTheEditor) {
    OpenNote("Walk");
    ASSERT_EQ(window->NotesList->theHeader->Caption(), "Road Trip");
    Choose("AppPreferences");
    const rb::Ref<PrefsWindow> prefs = app.mPrefsWin;
    ASSERT_NE(prefs, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return prefs->IsActive(); }));

    // The iPod page edits the main window's notes folder.
    prefs->iPodButton->SetSelected(true);
    EXPECT_TRUE(prefs->NotesTitleField->Enabled());
    EXPECT_TRUE(prefs->ScribletModeCheckBox->Enabled());
    EXPECT_EQ(prefs->NotesTitleField->Text(), "Road Trip");
    prefs->NotesTitleField->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return prefs->NotesTitleField->rb::RectControl::HasFocus(); }));
    prefs->NotesTitleField->SetText("Beach", false);
    rb::testinput::KeyPress(*prefs, "\x03"); // Enter
    EXPECT_EQ(ReadFile(temp.PathOf("My Notes/Preferences")), "<TITLE>Beach</TITLE>\n");
    EXPECT_EQ(window->NotesList->theHeader->Caption(), "Beach");

    // A new size reaches the note in the editor at once.
    prefs->GeneralButton->SetSelected(true);
    ASSERT_NE(EditorTextSize(), 24);
    prefs->SizeField1->SetText("24");
    EXPECT_EQ(app.NoteFontSize, 24);
    EXPECT_EQ(Editor().DefaultTextSize(), 24);
    EXPECT_EQ(EditorTextSize(), 24);
    EXPECT_EQ(Editor().Text(), "Go fetch it");
    EXPECT_TRUE(dialogs.Records().empty());
}

TEST_F(AppWindowsTest, TheSyncSheetShowsTheOpenNotesAsItsSource) {
    OpenNote("Walk");
    rb::Ref<SyncWindow> sheet;
    ModalSteps steps;
    steps.Then([&] { return (sheet = ShownWindow<SyncWindow>()) != nullptr; },
               [&] {
                   EXPECT_EQ(sheet->SourceName->Text(), "My Notes");
                   sheet->CancelButton->Push();
               });
    EXPECT_TRUE(Choose("MENUFileSync"));
    EXPECT_TRUE(steps.Done());
    EXPECT_FALSE(steps.TimedOut());
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->Closed());
}

TEST_F(AppWindowsTest, TheLinkPaletteAndItsSheetLinkTheNoteInTheEditor) {
    const rb::Ref<LinkWindow> palette = PaletteOverWalk();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->LinkText->Text(), "fetch");

    ModalSteps steps;
    steps.Then([] { return ShownWindow<AddLinkWindow>() != nullptr; },
               [&] {
                   const rb::Ref<AddLinkWindow> sheet = ShownWindow<AddLinkWindow>();
                   rb::ListBox& rows = *sheet->PodNotesList;
                   for (rb::Int32 row = 0; row < rows.ListCount(); ++row)
                       if (rows.Cell(row, 0) == "Errands")
                           rows.SetListIndex(row);
                   sheet->OkButton->Push();
               });
    palette->AddLinkButton->Push();
    EXPECT_TRUE(steps.Done());
    EXPECT_FALSE(steps.TimedOut());
    EXPECT_EQ(ReadFile(temp.PathOf("My Notes/Walk.txt")),
              WrittenNote("Walk", "Go <A HREF=\"/Errands\">fetch</A> it"));
    EXPECT_EQ(palette->LinkedNote->Text(), "/Errands");
}

} // namespace
