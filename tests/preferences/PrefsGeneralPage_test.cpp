// The General page: the font pop-up and size box load from the settings and store
// what the user picks or types, the Tab box and the iconized-window size, each change
// handed on to the note editor through the host.
#include <limits>

#include <gtest/gtest.h>

#include "preferences/PrefsFixture.h"
#include "rbframework/Fonts.h"
#include "rbframework/TestInput.h"
#include "rbframework/Text.h"

namespace {

using prefstest::PrefsWindowTest;
namespace input = rb::testinput;

// Every test in this file is skipped on systems with fewer than two font families, since the tests
// pick entry 1 or the last entry and need it to differ from entry 0.
class GeneralPageTest : public PrefsWindowTest {
protected:
    void SetUp() override {
        PrefsWindowTest::SetUp();
        if (rb::FontCount() < 2)
            GTEST_SKIP() << "needs two installed font families";
    }
};

// The last family is chosen so that a match can't come from simply defaulting to entry 0.
TEST_F(GeneralPageTest, TheFontPopUpListsTheSystemsFontsWithTheEditorsFontChosen) {
    const rb::Int32 chosen = rb::FontCount() - 1;
    settings.NoteFont = rb::Uppercase(rb::Font(chosen)); // compared without regard to case
    NewWindow();
    ASSERT_EQ(window->FontPop->ListCount(), rb::FontCount());
    for (rb::Int32 i = 0; i < rb::FontCount(); ++i)
        EXPECT_EQ(window->FontPop->List(i), rb::Font(i));
    EXPECT_EQ(window->FontPop->ListIndex(), chosen);
    EXPECT_EQ(settings.NoteFont, rb::Uppercase(rb::Font(chosen))) << "loading stores nothing";
    window->Close();

    // Stored with the foundry suffix some font lists add, it names its family.
    settings.NoteFont = rb::Font(chosen) + " [UKWN]";
    NewWindow();
    EXPECT_EQ(window->FontPop->ListIndex(), chosen);
    EXPECT_EQ(settings.NoteFont, rb::Font(chosen) + " [UKWN]");
    window->Close();

    // A font this system lacks: the face the editor falls back on shows, the setting
    // keeps its name.
    settings.NoteFont = "No Such Font Family";
    NewWindow();
    EXPECT_EQ(window->FontPop->Text(), rb::InstalledFontFamily("No Such Font Family"));
    EXPECT_EQ(settings.NoteFont, "No Such Font Family");
    // None of the three windows applied anything: loading the page never calls the host.
    EXPECT_EQ(host->applied, 0);
}

TEST_F(GeneralPageTest, PickingAFontStoresItAndAppliesItToTheEditor) {
    settings.NoteFont = rb::Font(0);
    NewWindow();
    // Choosing an entry from code counts as a pick: it stores the name and applies once.
    window->FontPop->SetListIndex(1);
    EXPECT_EQ(settings.NoteFont, rb::Font(1));
    EXPECT_EQ(host->applied, 1);
}

// entry is the list index the box selects. A size with no matching entry, including a negative
// one, gives -1, while the text still shows the number as stored.
TEST_F(GeneralPageTest, TheSizeBoxShowsTheStoredSizeAndChoosesItsEntryWhenListed) {
    struct Case {
        rb::Int32 size;
        const char* text;
        rb::Int32 entry;
    };
    for (const Case& c : {Case{13, "13", 4}, Case{9, "9", 0}, Case{72, "72", 10},
                          Case{16, "16", -1}, Case{-3, "-3", -1}}) {
        SCOPED_TRACE(c.text);
        settings.NoteFontSize = c.size;
        NewWindow();
        EXPECT_EQ(window->SizeField1->Text(), c.text);
        EXPECT_EQ(window->SizeField1->ListIndex(), c.entry);
        EXPECT_EQ(settings.NoteFontSize, c.size);
        window->Close();
    }
    EXPECT_EQ(host->applied, 0);
}

TEST_F(GeneralPageTest, EachChangeOfTheSizeStoresItsLeadingNumber) {
    NewWindow();
    struct Case {
        const char* text;
        rb::Int32 stored;
    };
    int applied = 0;
    // Each SetText stores the leading integer and applies once, even when there is none ("abc" and
    // "" store 0). Leading spaces are skipped, a fraction is cut at the point, and numbers beyond
    // Int32 clamp to its limits.
    for (const Case& c :
         {Case{"12abc", 12}, Case{"abc", 0}, Case{"", 0}, Case{"-5", -5}, Case{"18.9", 18},
          Case{"  24", 24}, Case{"99999999999", std::numeric_limits<rb::Int32>::max()},
          Case{"-99999999999", std::numeric_limits<rb::Int32>::min()}}) {
        SCOPED_TRACE(c.text);
        window->SizeField1->SetText(c.text);
        EXPECT_EQ(settings.NoteFontSize, c.stored);
        EXPECT_EQ(host->applied, ++applied);
    }
    // Choosing entry 7 goes through the same path and stores 24, replacing the clamped minimum.
    window->SizeField1->SetListIndex(7);
    EXPECT_EQ(settings.NoteFontSize, 24);
}

TEST_F(GeneralPageTest, TypingASizeStoresItKeystrokeByKeystroke) {
    NewWindow();
    ShowWindow();
    window->SizeField1->SetFocus();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return window->SizeField1->HasFocus(); }));
    // Emptying the box first stores 0, so the typed digits build the number from nothing: "2"
    // stores 2, then "0" makes "20".
    window->SizeField1->SetText("");
    input::KeyPress(*window, "2");
    EXPECT_EQ(settings.NoteFontSize, 2);
    input::KeyPress(*window, "0");
    EXPECT_EQ(settings.NoteFontSize, 20);
}

TEST_F(GeneralPageTest, TheTabBoxStoresItsStateAndAppliesIt) {
    NewWindow();
    ShowWindow();
    // The box starts unchecked because the fixture resets the settings to their defaults.
    EXPECT_FALSE(window->AcceptTabCheckBox->Value());
    ClickOn(window->AcceptTabCheckBox);
    EXPECT_TRUE(settings.AcceptTabs);
    EXPECT_EQ(host->applied, 1);
    ClickOn(window->AcceptTabCheckBox);
    EXPECT_FALSE(settings.AcceptTabs);
    EXPECT_EQ(host->applied, 2);
}

TEST_F(GeneralPageTest, TheRadioButtonsStoreAndShowTheIconizedWindowsSize) {
    NewWindow();
    ShowWindow();
    // Each click stores the choice immediately, before the window closes.
    ClickOn(window->BigIconizedWinRadio);
    EXPECT_TRUE(settings.IconizeBigWin);
    ClickOn(window->SmallIconizedWinRadio);
    EXPECT_FALSE(settings.IconizeBigWin);
    ClickOn(window->BigIconizedWinRadio);
    window->Close();

    // The next window opens on the stored size.
    NewWindow();
    EXPECT_TRUE(window->BigIconizedWinRadio->Value());
    EXPECT_FALSE(window->SmallIconizedWinRadio->Value());
    EXPECT_TRUE(settings.IconizeBigWin);
    // The three clicks and the reload never applied anything to the editor.
    EXPECT_EQ(host->applied, 0) << "the size is the iconized window's business";
}

TEST_F(GeneralPageTest, WithoutAHostTheSettingsAreStillStored) {
    // No host is passed; storing a setting doesn't depend on one.
    window = rb::New<PrefsWindow>();
    window->InitWithPane(0);
    window->AcceptTabCheckBox->SetValue(true);
    EXPECT_TRUE(settings.AcceptTabs);
}

} // namespace
