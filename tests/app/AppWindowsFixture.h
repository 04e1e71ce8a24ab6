#pragma once
// The fixture of the tests of the windows that serve the main window: the application
// as the launch leaves it, with a notes folder ("My Notes": Walk, Errands/Shop, and its
// notes title "Road Trip") open in the real main window, shown and active; the windows
// the application keeps are closed after each test.
#include <gtest/gtest.h>

#include "links/LinkWindow.h"
#include "main_window/MainWindowFixture.h"
#include "menus/MainMenu.h"
#include "preferences/PrefsWindow.h"
#include "rbframework/MenuItem.h"

namespace appwindowstest {

class AppWindowsTest : public mainwindowtest::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        app.ResetToDefaults(); // as the launch does
        ApplicationAddMenuHandlers();
        temp.WriteFile("My Notes/Walk.txt", "<TITLE>Walk</TITLE>\nGo fetch it");
        temp.WriteFile("My Notes/Errands/Shop.txt", "<TITLE>Shop</TITLE>\nMilk");
        temp.WriteFile("My Notes/Preferences", "<TITLE>Road Trip</TITLE>\n");
        RememberFolder("My Notes");
        app.mWin = window;
        Start();
    }
    void TearDown() override {
        if (app.mPrefsWin)
            app.mPrefsWin->Close();
        if (app.mLinkWin)
            app.mLinkWin->Close();
        MainWindowTest::TearDown();
        app.mWin = nullptr;
    }

    // A click on the note's row, which opens it in the editor.
    void OpenNote(const rb::String& row) {
        ClickRowText(RowOf(row));
        ASSERT_TRUE(mainwindowtest::PumpUntil(
            [&] { return Editor().CurrentPodNote && Editor().CurrentPodNote->Name() == row; }));
    }
    static bool Choose(const char* item) { return rb::ChooseMenuItem(MainMenu()->FindItem(item)); }
    // The link palette, opened over the note Walk with "fetch" selected in the editor;
    // nil when it did not open.
    rb::Ref<LinkWindow> PaletteOverWalk() {
        OpenNote("Walk");
        Choose("MENUNotesShowLinksEditor");
        const rb::Ref<LinkWindow> palette = app.mLinkWin;
        EXPECT_NE(palette, nullptr);
        Editor().SetSelStart(3);
        Editor().SetSelLength(5);
        return palette;
    }
};

} // namespace appwindowstest
