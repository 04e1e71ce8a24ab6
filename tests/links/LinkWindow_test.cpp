// The link editor palette over a stand-in for the main window: opening and placing it,
// following the editor's selection, and its three commands through the sheet, down to
// the note file.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "links/LinkHostStandIn.h"
#include "links/LinkMusicContainer.h"
#include "links/MusicBrowserFixture.h"
#include "rbframework/AccessibilityProbe.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "rbframework/TestInput.h"
#include "rbframework/WidgetDialogs.h"
#include "support/DialogAnswer.h"

namespace {

using linktest::ModalSteps;
using linktest::PumpUntil;
using linktest::ShownWindow;
using linktest::Written;
using testsupport::PumpPasses;
using testsupport::RecordingDialogService;
using Kind = RecordingDialogService::Kind;

class PaletteTest : public linktest::LinkTest {
protected:
    // What the palette shows, as the tests compare it.
    struct Shown {
        rb::String text;
        bool underlined = false;
        rb::String label;
        rb::String target;
        const char* icon = "none"; // "music", "folder", "note"
        bool remove = false, edit = false, add = false;
        bool operator==(const Shown&) const = default;
    };
    Shown Showing(const LinkWindow& p) const {
        const char* icon = !p.LinkIcon                   ? "none"
                           : p.LinkIcon == p.mMusicIcon  ? "music"
                           : p.LinkIcon == p.mFolderIcon ? "folder"
                           : p.LinkIcon == p.mNoteIcon   ? "note"
                                                         : "other";
        return {p.LinkText->Text(),
                p.LinkText->Underline(),
                p.LinkedNoteLabel->Text(),
                p.LinkedNote->Text(),
                icon,
                p.RemoveLinkButton->Enabled(),
                p.EditLinkButton->Enabled(),
                p.AddLinkButton->Enabled()};
    }

    // Pushes `button` of the palette and, inside the sheet it opens, runs `inSheet`.
    // False when no sheet came.
    bool WithSheet(rb::PushButton& button, const std::function<void(AddLinkWindow&)>& inSheet) {
        ModalSteps steps;
        steps.Then(
            [] {
                const rb::Ref<AddLinkWindow> sheet = ShownWindow<AddLinkWindow>();
                return sheet && sheet->IsActive();
            },
            [&] {
                const rb::Ref<AddLinkWindow> sheet = ShownWindow<AddLinkWindow>();
                EXPECT_FALSE(LinkWindow::Palette()->Visible()); // hidden once the sheet is active
                inSheet(*sheet);
            });
        button.Push();
        EXPECT_FALSE(steps.TimedOut());
        return steps.Done();
    }
    // Selects the sheet's row showing `text` (folders opened by the caller).
    static void ChooseRow(AddLinkWindow& sheet, const rb::String& text) {
        const rb::Int32 row = sheet.PodNotesList->ListCount();
        for (rb::Int32 r = 0; r < row; ++r)
            if (sheet.PodNotesList->Cell(r, 0) == text) {
                sheet.PodNotesList->SetListIndex(r);
                return;
            }
        ADD_FAILURE() << "no row " << text;
    }
};

// --- Opening, placing, closing ------------------------------------------------------------

TEST_F(PaletteTest, AtItsFirstOpeningThePaletteStandsLeftOfTheHostWindow) {
    struct Case {
        rb::Int32 hostLeft, left;
    };
    for (const Case c : {Case{600, 600 - 408 - 5}, Case{100, 0}}) {
        SCOPED_TRACE(c.hostLeft);
        settings.ResetToDefaults();
        host->SetLeft(c.hostLeft);
        const rb::Ref<LinkWindow> palette = OpenPalette();
        EXPECT_EQ(palette->Left(), c.left);
        EXPECT_EQ(palette->Top(), host->Top());
        EXPECT_EQ(palette->Width(), LinkWindow::kWidth);
        EXPECT_EQ(palette->Height(), LinkWindow::kHeight);
        EXPECT_TRUE(palette->Visible());
        EXPECT_EQ(palette->Title(), "Link Editor");
        LinkWindow::Toggle(host);
        EXPECT_FALSE(LinkWindow::Palette());
        EXPECT_TRUE(palette->Closed());
    }
}

TEST_F(PaletteTest, ClosingStoresTheFrameAndTheNextOpeningTakesItBack) {
    rb::Ref<LinkWindow> palette = OpenPalette();
    palette->SetBounds(150, 180, 500, 300); // only the width can change
    EXPECT_EQ(palette->Height(), LinkWindow::kHeight);
    rb::testinput::ClickCloseBox(*palette);
    ASSERT_TRUE(PumpUntil([&] { return palette->Closed(); }));
    EXPECT_FALSE(LinkWindow::Palette());
    EXPECT_EQ(settings.LinkWinLeft, 150);
    EXPECT_EQ(settings.LinkWinTop, 180);
    EXPECT_EQ(settings.LinkWinWidth, 500);
    EXPECT_EQ(settings.LinkWinHeight, LinkWindow::kHeight);

    host->SetLeft(700); // no longer decides
    palette = OpenPalette();
    EXPECT_EQ(palette->Left(), 150);
    EXPECT_EQ(palette->Top(), 180);
    EXPECT_EQ(palette->Width(), 500);
    EXPECT_EQ(palette->Height(), LinkWindow::kHeight);
}

// The palette is of this application: above its windows, not above every other
// application's.
TEST_F(PaletteTest, ThePaletteIsAFloatingWindowWithItsButtonsOffUntilItShowsSomething) {
    auto palette = rb::New<LinkWindow>();
    EXPECT_EQ(palette->FrameType(), rb::Window::Frame::Floating);
    EXPECT_FALSE(palette->AddLinkButton->Enabled());
    EXPECT_FALSE(palette->EditLinkButton->Enabled());
    EXPECT_FALSE(palette->RemoveLinkButton->Enabled());
    EXPECT_EQ(palette->MaxHeight(), LinkWindow::kHeight);
    EXPECT_EQ(palette->MinWidth(), LinkWindow::kWidth);
    palette->Close();
}

// The help names the keys a Linux keyboard has, as the preferences' tip does.
TEST_F(PaletteTest, TheHelpNamesTheKeysThatFollowALink) {
    auto palette = rb::New<LinkWindow>();
    const rb::String help = palette->StaticText1->Text();
    EXPECT_NE(help.find("(Hold down the Ctrl (or Alt) key while clicking on a link to navigate "
                        "to the linked item)"),
              rb::String::npos)
        << help;
    EXPECT_EQ(help.find("Option"), rb::String::npos);
    EXPECT_EQ(help.find("\u2325"), rb::String::npos);
    palette->Close();
}

// --- Following the editor ----------------------------------------------------------------

TEST_F(PaletteTest, WithoutALinkThePaletteOffersTheSelectedTextOnOneLine) {
    Open("Walk.txt", "<TITLE>Walk</TITLE>\nGo  fetch the milk\nand bread");
    const rb::Ref<LinkWindow> palette = OpenPalette();
    struct Case {
        const char* name;
        rb::Int32 start, length;
        const char* text;
    };
    const Case cases[] = {
        {"blanks around a word", 3, 7, "fetch"},
        {"blanks only", 2, 2, ""},
        {"an insertion point", 4, 0, ""},
        {"two lines", 13, 9, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.start, c.length);
        const bool offered = *c.text != 0;
        EXPECT_EQ(Showing(*palette), (Shown{c.text, false, "", "", "none", false, false, offered}));
    }
}

// "Text to link:" has room for a few lines: a text that needs more shows the whole lines
// that fit, the last ending with an ellipsis, never a line cut through its middle. A
// screen reader reads it whole; a wider palette shows more of it.
TEST_F(PaletteTest, ATextToLinkTooLongForItsPlaceShowsTheWholeLinesThatFit) {
    struct Case {
        const char* name;
        rb::String text;
    };
    rb::String words;
    for (int i = 0; i < 40; ++i)
        words += (i ? " word" : "word") + std::to_string(i);
    const Case cases[] = {
        {"words", words},
        {"one word longer than a line", rb::String(300, 'x')},
    };
    const rb::Ref<LinkWindow> palette = OpenPalette();
    const auto measure = rb::NewPicture(1, 1)->Graphics();
    measure->SetTextFont(palette->LinkText->TextFont());
    measure->SetTextSize(palette->LinkText->TextSize());
    ASSERT_GT(measure->TextHeight(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open("Long.txt", "<TITLE>Long</TITLE>\n" + c.text);
        palette->SetWidth(LinkWindow::kWidth);
        Select(0, static_cast<rb::Int32>(c.text.size()));
        ASSERT_TRUE(palette->AddLinkButton->Enabled()) << "offered";

        const auto check = [&]() -> rb::String {
            const rb::String shown = palette->LinkText->Text();
            const std::vector<rb::String> lines = rb::Split(shown, "\r");
            EXPECT_GT(lines.size(), 1u);
            EXPECT_LE(static_cast<rb::Int32>(lines.size()) * measure->TextHeight(),
                      palette->LinkText->Height())
                << "only whole lines";
            for (const rb::String& line : lines)
                EXPECT_LE(measure->StringWidth(line), palette->LinkText->Width()) << line;
            EXPECT_TRUE(shown.ends_with("\u2026")) << shown;
            // What is shown is the text's beginning, the line breaks in place of blanks.
            rb::String begun = rb::Join(lines, c.text.find(' ') == rb::String::npos ? "" : " ");
            begun.resize(begun.size() - std::string_view("\u2026").size());
            EXPECT_TRUE(c.text.starts_with(begun)) << begun;
            EXPECT_EQ(palette->LinkText->AccessibleName(), c.text);
            return begun;
        };
        const rb::String narrow = check();
        palette->SetWidth(LinkWindow::kWidth + 200);
        const rb::String wide = check();
        EXPECT_GT(wide.size(), narrow.size());
    }
}

// A screen reader reads the linked text and the target with the labels beside them.
TEST_F(PaletteTest, TheTextToLinkAndTheTargetAreReadWithTheirLabels) {
    Open("Walk.txt", "<TITLE>Walk</TITLE>\n<A HREF=\"ipod:music?song=Tide\">tide</A> end");
    const rb::Ref<LinkWindow> palette = OpenPalette();
    Select(1, 0);
    ASSERT_EQ(palette->LinkText->Text(), "tide");
    using rb::testhooks::Read;
    using Names = std::vector<rb::String>;
    EXPECT_EQ(Read(*palette->LinkText).labelledBy, Names{"Text to link:"});
    EXPECT_EQ(Read(*palette->LinkTextLabel).labelFor, Names{"tide"});
    EXPECT_EQ(Read(*palette->LinkedNote).labelledBy, Names{"Linked music:"});
    EXPECT_EQ(Read(*palette->LinkedNoteLabel).labelFor, Names{"Play the song \u201CTide\u201D"});
}

TEST_F(PaletteTest, WithALinkThePaletteShowsItsTargetLabelAndIcon) {
    MakeNote("Errands/Shop.txt", "<TITLE>Shop</TITLE>\n");
    Open("Walk.txt", "<TITLE>Walk</TITLE>\n"
                     "<A HREF=\"ipod:music?song=Tide\">tide</A> "
                     "<A HREF=\"/Errands\">errands</A> "
                     "<A HREF=\"/Errands/Shop.txt\">shop</A> "
                     "<A HREF=\"/Errands/Gone\\:d.txt\">gone</A> "
                     "<B HREF=\"x\">bold</B> end");
    const rb::Ref<LinkWindow> palette = OpenPalette();
    struct Case {
        const char* name;
        rb::Int32 at; // the insertion point
        Shown shown;
    };
    const Case cases[] = {
        {"music",
         1,
         {"tide", true, "Linked music:", "Play the song \u201CTide\u201D", "music", true, true,
          false}},
        {"folder", 7, {"errands", true, "Linked folder:", "/Errands", "folder", true, true, false}},
        {"note",
         15,
         {"shop", true, "Linked note:", "/Errands/Shop.txt", "note", true, true, false}},
        {"missing note",
         21,
         {"gone", true, "Linked note:", "/Errands/Gone:d.txt", "note", true, true, false}},
        // An element that is no link: the palette shows what it showed.
        {"not a link",
         26,
         {"gone", true, "Linked note:", "/Errands/Gone:d.txt", "note", true, true, false}},
        {"off every link", 29, {"", false, "", "", "none", false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.at, 0);
        EXPECT_EQ(Showing(*palette), c.shown);
    }
}

TEST_F(PaletteTest, OpenedOverALinkThePaletteShowsItAtOnce) {
    Open("Walk.txt", "<TITLE>Walk</TITLE>\nsee <A HREF=\"ipod:music?artist=Marlowe\">him</A>");
    Select(5, 1);
    const rb::Ref<LinkWindow> palette = OpenPalette();
    EXPECT_EQ(
        Showing(*palette),
        (Shown{"him", true, "Linked music:", "Play the songs of the artist \u201CMarlowe\u201D ",
               "music", true, true, false}));
}

// Add Link needs a note of an open source in the editor: with a folder current (its
// text still in the field) or no source, it is off.
TEST_F(PaletteTest, AddLinkIsOffWithoutANoteOfAnOpenSourceInTheEditor) {
    MakeNote("Errands/Shop.txt", "<TITLE>Shop</TITLE>\n");
    Open("Walk.txt", "<TITLE>Walk</TITLE>\nGo fetch");
    const rb::Ref<LinkWindow> palette = OpenPalette();
    Select(3, 5);
    EXPECT_TRUE(palette->AddLinkButton->Enabled());

    host->editor->CurrentPodNote = Item("Errands");
    Select(3, 4);
    EXPECT_EQ(palette->LinkText->Text(), "fetc");
    EXPECT_FALSE(palette->AddLinkButton->Enabled());

    host->Load(Item("Walk.txt"));
    host->root = nullptr;
    Select(3, 5);
    EXPECT_FALSE(palette->AddLinkButton->Enabled());
}

// --- Add, Edit, Remove ----------------------------------------------------------------------

TEST_F(PaletteTest, AddLinkToANoteWritesTheElementAndShowsTheNewLink) {
    MakeNote("Errands/Shop.txt", "<TITLE>Shop</TITLE>\n");
    Open("Walk.txt", "<TITLE>Walk</TITLE>\nGo fetch it");
    const rb::Ref<LinkWindow> palette = OpenPalette();
    Select(3, 5);
    ASSERT_TRUE(WithSheet(*palette->AddLinkButton, [](AddLinkWindow& sheet) {
        EXPECT_EQ(sheet.Title(), "Add Link");
        sheet.PodNotesList->SetExpanded(0, true);
        ChooseRow(sheet, "Shop");
        sheet.OkButton->Push();
    }));
    EXPECT_EQ(NoteFile("Walk.txt"),
              Written("Walk", "Go <A HREF=\"/Errands/Shop.txt\">fetch</A> it"));
    EXPECT_TRUE(palette->Visible());
    EXPECT_EQ(Showing(*palette), (Shown{"fetch", true, "Linked note:", "/Errands/Shop.txt", "note",
                                        true, true, false}));
    EXPECT_EQ(host->editor->CurrentSelLink(), palette->mShownLink);
    EXPECT_EQ(host->collected, (std::vector<bool>{true}));
}

TEST_F(PaletteTest, AddLinkCancelledChangesNothing) {
    MakeNote("Shop.txt", "<TITLE>Shop</TITLE>\n");
    Open("Walk.txt", "<TITLE>Walk</TITLE>\nGo fetch it");
    const rb::Ref<LinkWindow> palette = OpenPalette();
    Select(3, 5);
    const Shown before = Showing(*palette);
    ASSERT_TRUE(WithSheet(*palette->AddLinkButton, [](AddLinkWindow& sheet) {
        ChooseRow(sheet, "Shop");
        sheet.CancelButton->Push();
    }));
    EXPECT_EQ(NoteFile("Walk.txt"), "<TITLE>Walk</TITLE>\nGo fetch it");
    EXPECT_EQ(Showing(*palette), before);
    EXPECT_TRUE(host->collected.empty());
}

TEST_F(PaletteTest, AddLinkToMusicWritesTheBrowsersLink) {
    const std::string pod = temp.MakeFolder("Pod");
    host->database = rb::New<rb::FolderItem>(
        gpodtest::WriteDatabase(pod, musictest::LibraryTracks(), musictest::LibraryPlaylists())
            .databasePath);
    Open("Walk.txt", "<TITLE>Walk</TITLE>\nplay Marlowe now");
    const rb::Ref<LinkWindow> palette = OpenPalette();
    Select(5, 7);
    rb::String browsers;
    ASSERT_TRUE(WithSheet(*palette->AddLinkButton, [&](AddLinkWindow& sheet) {
        sheet.LinkModePop->SetListIndex(AddLinkWindow::kMusicMode);
        sheet.lmc->DataPanel->SetValue(LinkMusicContainer::kComboTab);
        musictest::Choose(*sheet.lmc->ArtistsComboList, "Marlowe");
        browsers = sheet.lmc->ChosenLink;
        sheet.OkButton->Push();
    }));
    EXPECT_EQ(browsers, "HREF=\"ipod:music?artist=Marlowe\"");
    EXPECT_EQ(NoteFile("Walk.txt"), Written("Walk", "play <A " + browsers + ">Marlowe</A> now"));
    EXPECT_EQ(Showing(*palette).label, "Linked music:");
}

TEST_F(PaletteTest, EditLinkReplacesTheTargetAndKeepsTheLinkedText) {
    MakeNote("Shop.txt", "<TITLE>Shop</TITLE>\n");
    MakeNote("Errands/Bank.txt", "<TITLE>Bank</TITLE>\n");
    Open("Walk.txt", "<TITLE>Walk</TITLE>\nGo <A HREF=\"/Shop.txt\">fetch</A> it");
    const rb::Ref<LinkWindow> palette = OpenPalette();
    Select(4, 0);
    ASSERT_TRUE(WithSheet(*palette->EditLinkButton, [](AddLinkWindow& sheet) {
        EXPECT_EQ(sheet.Title(), "Edit Link");
        ASSERT_GE(sheet.PodNotesList->ListIndex(), 0);
        EXPECT_EQ(sheet.PodNotesList->Cell(sheet.PodNotesList->ListIndex(), 0),
                  "Shop");                   // the link's target
        sheet.PodNotesList->SetListIndex(0); // "Errands"
        sheet.OkButton->Push();
    }));
    EXPECT_EQ(NoteFile("Walk.txt"), Written("Walk", "Go <A HREF=\"/Errands\">fetch</A> it"));
    EXPECT_EQ(Showing(*palette),
              (Shown{"fetch", true, "Linked folder:", "/Errands", "folder", true, true, false}));
    EXPECT_EQ(host->collected, (std::vector<bool>{true}));
}

TEST_F(PaletteTest, RemoveLinkKeepsTheTextAndOffersItForANewLink) {
    Open("Walk.txt", "<TITLE>Walk</TITLE>\nGo <A HREF=\"/Shop.txt\">fetch</A> it");
    const rb::Ref<LinkWindow> palette = OpenPalette();
    Select(3, 5);
    palette->RemoveLinkButton->Push();
    EXPECT_EQ(NoteFile("Walk.txt"), Written("Walk", "Go fetch it"));
    EXPECT_EQ(Showing(*palette), (Shown{"fetch", false, "", "", "none", false, false, true}));
    EXPECT_EQ(dialogs.Count(Kind::MsgBox), 0u);
}

// By keys alone: Return on the focused Add Link opens the sheet, whose tree opens a
// folder on Right so that a note inside it is linked; Cancel focused and Return in Edit
// Link changes nothing; after Remove Link by Space the keyboard stays on an enabled
// button of the palette.
TEST_F(PaletteTest, TheKeyboardAloneLinksANoteInAFolderCancelsAndRemoves) {
    namespace input = rb::testinput;
    MakeNote("Errands/Shop.txt", "<TITLE>Shop</TITLE>\n");
    Open("Walk.txt", "<TITLE>Walk</TITLE>\nGo fetch it");
    const rb::Ref<LinkWindow> palette = OpenPalette();
    Select(3, 5);
    const auto keysInSheet = [&](const std::function<void(AddLinkWindow&)>& keys) {
        ModalSteps steps;
        steps.Then(
            [] {
                const rb::Ref<AddLinkWindow> sheet = ShownWindow<AddLinkWindow>();
                return sheet && sheet->IsActive();
            },
            [&] { keys(*ShownWindow<AddLinkWindow>()); });
        input::KeyPress(*palette, "\r");
        EXPECT_TRUE(steps.Done());
    };

    palette->AddLinkButton->SetFocus();
    keysInSheet([](AddLinkWindow& sheet) {
        ASSERT_TRUE(sheet.PodNotesList->HasFocus());
        sheet.PodNotesList->SetListIndex(0);     // "Errands"
        for (const char* key : {"\x1d", "\x1f"}) // Right, Down
            input::KeyPress(sheet, key);
        ASSERT_EQ(sheet.PodNotesList->Cell(sheet.PodNotesList->ListIndex(), 0), "Shop");
        input::KeyPress(sheet, "\r");
    });
    const std::string linked = Written("Walk", "Go <A HREF=\"/Errands/Shop.txt\">fetch</A> it");
    EXPECT_EQ(NoteFile("Walk.txt"), linked);

    ASSERT_TRUE(
        PumpUntil([&] { return palette->Visible() && palette->EditLinkButton->Enabled(); }));
    palette->EditLinkButton->SetFocus();
    keysInSheet([](AddLinkWindow& sheet) {
        sheet.PodNotesList->SetListIndex(0);
        for (int i = 0; i < 12 && !sheet.CancelButton->HasFocus(); ++i)
            input::KeyPress(sheet, "\t"); // the user's way to Cancel
        ASSERT_TRUE(sheet.CancelButton->HasFocus());
        input::KeyPress(sheet, "\r");
    });
    EXPECT_EQ(NoteFile("Walk.txt"), linked) << "Cancel took Return";

    ASSERT_TRUE(PumpUntil([&] { return palette->Visible(); }));
    palette->RemoveLinkButton->SetFocus();
    input::KeyPress(*palette, " ");
    EXPECT_EQ(NoteFile("Walk.txt"), Written("Walk", "Go fetch it"));
    EXPECT_TRUE(PumpUntil([&] {
        const rb::RectControl* focus = palette->Focus();
        return focus && focus->Enabled() && focus == palette->AddLinkButton.get();
    })) << "the keyboard is on "
        << (palette->Focus() ? palette->Focus()->Name() : "nothing");
}

// --- The keyboard --------------------------------------------------------------------------

// The palette never gives the keyboard first to Remove Link, whose Return removes a link
// for good: opened, it is on Add Link when that is on, else on Edit Link. With none of
// its buttons on the palette shows without taking it, and takes it neither when a button
// comes on later; the user turning to the palette finds it on Edit Link then.
TEST_F(PaletteTest, OpenedThePaletteTakesTheKeyboardOnAddOrEditNeverOnRemove) {
    namespace input = rb::testinput;
    MakeNote("Shop.txt", "<TITLE>Shop</TITLE>\n");
    struct Case {
        const char* name;
        rb::Int32 start, length;
        const char* focus; // "" for none: the keyboard stays in the editor
    };
    const Case cases[] = {
        {"a caret in a link", 4, 0, "EditLinkButton"},
        {"a word outside every link", 12, 2, "AddLinkButton"},
        {"a caret outside every link", 12, 0, ""},
    };
    const auto focused = [](rb::Window& w) { return w.Focus() ? w.Focus()->Name() : "nothing"; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open("Walk.txt", "<TITLE>Walk</TITLE>\nGo <A HREF=\"/Shop.txt\">fetch</A> it now");
        host->editor->SetFocus();
        Select(c.start, c.length);
        ASSERT_TRUE(
            PumpUntil([&] { return host->IsActive() && host->Focus() == host->editor.get(); }));
        const rb::Ref<LinkWindow> palette = OpenPalette();
        if (*c.focus) {
            EXPECT_TRUE(PumpUntil([&] { return palette->IsActive(); }));
            EXPECT_EQ(focused(*palette), c.focus);
        } else {
            PumpPasses();
            EXPECT_TRUE(palette->Visible());
            EXPECT_TRUE(PumpUntil([&] {
                return host->IsActive() && host->Focus() == host->editor.get() &&
                       !palette->IsActive();
            })) << "the keyboard is in "
                << (palette->IsActive() ? "the palette" : "neither");

            Select(4, 0); // into the link
            PumpPasses();
            EXPECT_TRUE(host->IsActive() && host->Focus() == host->editor.get());
            palette->Show(); // the user turns to it
            EXPECT_TRUE(PumpUntil([&] { return palette->IsActive(); }));
            EXPECT_EQ(focused(*palette), "EditLinkButton");
        }
        LinkWindow::Toggle(host);
    }
}

// Shown again after a sheet the palette takes the keyboard as when opened; Remove Link
// that leaves none of its buttons on, and Escape, give it back to the editor. The palette
// stays open.
TEST_F(PaletteTest, AfterASheetOrRemoveAndOnEscapeTheKeyboardGoesWhereItCanAct) {
    namespace input = rb::testinput;
    MakeNote("Shop.txt", "<TITLE>Shop</TITLE>\n");
    Open("Walk.txt", "<TITLE>Walk</TITLE>\nGo fetch it");
    host->editor->SetFocus();
    Select(3, 5);
    const rb::Ref<LinkWindow> palette = OpenPalette();
    ASSERT_TRUE(PumpUntil([&] { return palette->IsActive(); }));
    const auto keyboardOn = [&](rb::RectControl& control) {
        return PumpUntil([&] { return control.TrueWindow()->IsActive() && control.HasFocus(); });
    };

    ASSERT_TRUE(WithSheet(*palette->AddLinkButton,
                          [](AddLinkWindow& sheet) { sheet.CancelButton->Push(); }));
    EXPECT_TRUE(keyboardOn(*palette->AddLinkButton)) << "cancelled: Add again";
    ASSERT_TRUE(WithSheet(*palette->AddLinkButton, [](AddLinkWindow& sheet) {
        ChooseRow(sheet, "Shop");
        sheet.OkButton->Push();
    }));
    EXPECT_TRUE(keyboardOn(*palette->EditLinkButton)) << "linked: Edit";

    input::KeyPress(*palette, "\x1b");
    EXPECT_TRUE(keyboardOn(*host->editor)) << "Escape";
    EXPECT_TRUE(palette->Visible());

    Select(4, 0); // a caret in the link: nothing to link once it has gone
    palette->Show();
    ASSERT_TRUE(keyboardOn(*palette->EditLinkButton));
    palette->RemoveLinkButton->SetFocus();
    input::KeyPress(*palette, " ");
    EXPECT_EQ(NoteFile("Walk.txt"), Written("Walk", "Go fetch it"));
    EXPECT_TRUE(keyboardOn(*host->editor)) << "removed, nothing left to press";
    EXPECT_TRUE(palette->Visible());
}

// "Link not found." over the palette (its link gone from the note meanwhile) leaves
// nothing to press once the box closes: the palette is never left active without a
// control to act on, and the keyboard goes back to the editor.
TEST_F(PaletteTest, AfterLinkNotFoundThePaletteGivesTheKeyboardBack) {
    namespace input = rb::testinput;
    MakeNote("Shop.txt", "<TITLE>Shop</TITLE>\n");
    const rb::Ref<iPodNote> note =
        Open("Walk.txt", "<TITLE>Walk</TITLE>\nGo <A HREF=\"/Shop.txt\">fetch</A> it");
    host->editor->SetFocus();
    Select(4, 0);
    const rb::Ref<LinkWindow> palette = OpenPalette();
    ASSERT_TRUE(PumpUntil([&] { return palette->IsActive(); }));
    note->Links.clear();
    palette->RemoveLinkButton->SetFocus();

    const testsupport::WidgetDialogsInPlace widgetDialogs;
    rb::String told;
    testsupport::DialogAnswer ok(rb::DialogTest::DialogOpen, [&] {
        told = rb::DialogTest::OpenDialogText();
        rb::DialogTest::PressButton(0);
    });
    input::KeyPress(*palette, " ");
    EXPECT_EQ(told, "Link not found.");
    for (int pass = 0; pass < 10; ++pass) {
        PumpPasses(1);
        const rb::RectControl* focus = palette->Focus();
        EXPECT_FALSE(palette->IsActive() && !(focus && focus->Enabled())) << "pass " << pass;
    }
    EXPECT_TRUE(PumpUntil([&] { return host->IsActive() && host->Focus() == host->editor.get(); }));
}

// The editor's current link may be another element than the one the palette shows (an
// element that is no link leaves the palette as it was): Edit and Remove take the
// shown one.
TEST_F(PaletteTest, EditAndRemoveActOnTheLinkThePaletteShows) {
    MakeNote("Shop.txt", "<TITLE>Shop</TITLE>\n");
    const std::string body = "<A HREF=\"/Shop.txt\">shop</A><B HREF=\"x\">bold</B>";
    Open("Walk.txt", "<TITLE>Walk</TITLE>\n" + body);
    const rb::Ref<LinkWindow> palette = OpenPalette();
    Select(1, 0); // in the link
    Select(6, 0); // in the other element
    ASSERT_EQ(host->editor->CurrentSelLink()->Tag, "B");
    ASSERT_EQ(palette->LinkText->Text(), "shop");

    ASSERT_TRUE(WithSheet(*palette->EditLinkButton, [](AddLinkWindow& sheet) {
        const rb::Int32 row = sheet.PodNotesList->ListIndex();
        EXPECT_TRUE(row >= 0 &&
                    sheet.PodNotesList->Cell(row, 0) == "Shop"); // the shown link's target
        sheet.CancelButton->Push();
    }));
    palette->RemoveLinkButton->Push();
    EXPECT_EQ(NoteFile("Walk.txt"), Written("Walk", "shop<B HREF=\"x\">bold</B>"));
}

// While the sheet is up the note may stop being the editor's (the window loaded
// another), or its file go (the host tells that loss, never that the note is no longer
// open, for it is): the link goes nowhere, and the user is told.
TEST_F(PaletteTest, ALinkForANoteThatIsNoLongerInTheEditorIsNotWritten) {
    MakeNote("Shop.txt", "<TITLE>Shop</TITLE>\n");
    const std::string other = "<TITLE>Other</TITLE>\nanother note";
    MakeNote("Other.txt", other);
    struct Case {
        const char* name;
        bool deleteFile;
    };
    for (const Case c :
         {Case{"another note loaded", false}, Case{"the note's file deleted", true}}) {
        SCOPED_TRACE(c.name);
        dialogs.Clear();
        Open("Walk.txt", "<TITLE>Walk</TITLE>\nGo fetch it");
        const rb::Ref<LinkWindow> palette = OpenPalette();
        Select(3, 5);
        ASSERT_TRUE(WithSheet(*palette->AddLinkButton, [&](AddLinkWindow& sheet) {
            ChooseRow(sheet, "Shop");
            if (c.deleteFile)
                std::filesystem::remove(notesPath + "/Walk.txt");
            else
                host->Load(Item("Other.txt"));
            sheet.OkButton->Push();
        }));
        ASSERT_EQ(dialogs.Count(Kind::MsgBox), 1u);
        EXPECT_EQ(dialogs.Last(Kind::MsgBox).message,
                  c.deleteFile ? linktest::StandInHost::kNoteLostNotWritten
                               : "The link was not written: the note \u201CWalk\u201D is no "
                                 "longer open in the editor.");
        EXPECT_EQ(NoteFile("Other.txt"), other);
        EXPECT_EQ(NoteFile("Walk.txt"), c.deleteFile ? "" : "<TITLE>Walk</TITLE>\nGo fetch it");
        EXPECT_TRUE(host->collected.empty());
        LinkWindow::Toggle(host);
    }
}

} // namespace
