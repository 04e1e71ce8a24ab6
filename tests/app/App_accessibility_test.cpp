// What a screen reader finds in each of the program's windows, opened as the user opens
// them: the window is a frame or a dialog named by its title, and every control a user
// can act on says what it is, has a name and, for a button, can be pressed.
#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppWindowsFixture.h"
#include "app/CreditsWindow.h"
#include "app/ZerbinoAbout.h"
#include "links/AddLinkWindow.h"
#include "links/ItunesDbBuilder.h"
#include "links/LinkMusicContainer.h"
#include "links/LinkWindow.h"
#include "main_window/ChooseSourceWin.h"
#include "main_window/MainWindowFixture.h"
#include "main_window/iPodWarning.h"
#include "preferences/PrefButton.h"
#include "preferences/PrefsWindow.h"
#include "rbframework/AccessibilityProbe.h"
#include "rbframework/CheckBox.h"
#include "rbframework/EditField.h"
#include "rbframework/MenuItem.h"
#include "rbframework/PopupMenu.h"
#include "rbframework/PushButton.h"
#include "rbframework/TestInput.h"
#include "sync/SyncWindow.h"
#include "update_check/ModalSteps.h"
#include "update_check/UpdateResultsDisplay.h"
#include "update_check/VersionCheckDisableWD.h"
#include "update_check/VersionCheckResultsWD.h"

namespace {

using rb::String;
using rb::testhooks::AccessibleNode;
using CreditsWin = class CreditsWindow;
using DisabledWindow = class VersionCheckDisableWD;
using ResultsWindow = class VersionCheckResultsWD;
using testsupport::ModalSteps;
using testsupport::PumpUntil;
using testsupport::ShownWindow;

// The roles of what a user acts on.
bool ActedOn(const String& role) {
    static const std::set<String> roles = {
        "Button",      "PushButton", "ButtonMenu",   "ButtonDropDown", "CheckBox",
        "RadioButton", "ComboBox",   "EditableText", "SpinBox",        "Slider",
        "List",        "Tree",       "Table",        "PageTab",        "Link"};
    return roles.count(role) > 0;
}

bool IsButton(const String& role) {
    return role == "Button" || role == "PushButton" || role == "ButtonMenu" ||
           role == "ButtonDropDown";
}

bool HasShortcutIn(const rb::testhooks::ReadNode& item) {
    if (item.name.find('\t') != String::npos)
        return true;
    for (const String& keys : item.keyBindings)
        if (!keys.empty() && item.name.find(keys) != String::npos)
            return true;
    return false;
}

// What a screen reader would miss in `window`: `faults`, one line each, for a window
// or a control without its role, a window without its title, a button that cannot be
// pressed, a pop-up menu that does not give both its value and its label, an image
// nobody named, a menu item that reads its shortcut as part of its name; `unnamed` for
// a control a user acts on that has no name, or one whose name another of the window's
// controls has too.
struct Findings {
    String faults;
    String unnamed;
};

Findings Inspect(rb::Window& window) {
    std::ostringstream faults, unnamed;
    const std::vector<AccessibleNode> tree = rb::testhooks::AccessibleTree(window);
    if (tree.empty())
        return {"no accessible window", ""};
    const AccessibleNode& root = tree.front();
    if (root.role != "Window" && root.role != "Dialog")
        faults << "the window's role is " << root.role << "\n";
    if (root.name.empty() && !window.Title().empty())
        faults << "the window is not named by its title\n";
    const std::vector<rb::testhooks::ReadNode> read = rb::testhooks::ReadTree(window);
    EXPECT_EQ(read.size(), tree.size()) << "both walks reach the same nodes";
    std::map<String, int> actedOnNames;
    for (std::size_t i = 1; i < tree.size() && i < read.size(); ++i) {
        const AccessibleNode& node = tree[i];
        const rb::testhooks::ReadNode& more = read[i];
        const String where = "#" + std::to_string(i) + " " + node.role + " \"" + node.name + "\"";
        // Menus are read while closed too (a reader lists the menu bar's items).
        if (node.role == "MenuItem" && HasShortcutIn(more))
            faults << where << ": its shortcut read as part of its name\n";
        if (!node.visible)
            continue;
        if (node.role == "Graphic" && node.name.empty())
            faults << where << ": an image without a name\n";
        if (node.role == "ComboBox" && node.enabled) {
            if (more.value.empty() || node.name != more.value)
                faults << where << ": a pop-up not named by its value \"" << more.value << "\"\n";
            if (more.labelledBy.empty())
                faults << where << ": a pop-up without its label\n";
        }
        // A tab is named by its page's title, which the page's one list may take too.
        if (ActedOn(node.role) && node.role != "PageTab" && !node.name.empty())
            ++actedOnNames[node.name];
        if (!node.enabled)
            continue;
        if (node.role.empty() || node.role == "NoRole")
            faults << where << ": no role\n";
        else if (node.role == "Window" || node.role == "Border")
            faults << where << ": read as a window (AT-SPI's frame)\n";
        else if (IsButton(node.role) && !node.HasAction("Press"))
            faults << where << ": cannot be pressed\n";
        if (ActedOn(node.role) && node.name.empty())
            unnamed << where << ": no name\n";
    }
    for (const auto& [name, count] : actedOnNames)
        if (count > 1)
            unnamed << count << " controls named \"" << name << "\"\n";
    return {faults.str(), unnamed.str()};
}

void ExpectFound(rb::Window& window) {
    const Findings found = Inspect(window);
    EXPECT_EQ(found.faults, "") << window.Title();
    EXPECT_EQ(found.unnamed, "") << window.Title();
}

// Whether a reader finds `text` whole as the name of a text in the window.
bool Readable(rb::Window& window, const String& text) {
    for (const rb::testhooks::ReadNode& node : rb::testhooks::ReadTree(window))
        if (node.visible && node.role == "StaticText" && node.name == text)
            return true;
    return false;
}

class AccessibilityTest : public appwindowstest::AppWindowsTest {
protected:
    void TearDown() override {
        for (rb::Int32 i = rb::WindowCount() - 1; i >= 0; --i)
            if (auto disabled = std::dynamic_pointer_cast<DisabledWindow>(rb::WindowAt(i)))
                disabled->VersCheckDisableWDokBTN->Push();
        AppWindowsTest::TearDown();
    }

    // Runs `inspect` on the window of type W once the call `open` (which waits while
    // the window is shown) has shown it; then closes it with `close`.
    template <class W>
    void WhileShown(const std::function<void()>& open, const std::function<void(W&)>& inspect,
                    const std::function<void(W&)>& close) {
        rb::Ref<W> shown;
        ModalSteps steps;
        steps.Then([&] { return (shown = ShownWindow<W>()) != nullptr; },
                   [&] {
                       inspect(*shown);
                       close(*shown);
                   });
        open();
        EXPECT_TRUE(steps.Done());
        EXPECT_FALSE(steps.TimedOut());
    }
};

TEST_F(AccessibilityTest, TheMainWindowWithItsRenameField) {
    ExpectFound(*window);
    EXPECT_EQ(rb::testhooks::Describe(*window).role, "Window");

    // The field in which a row is renamed is found while it is open.
    const auto editors = [&] {
        std::vector<AccessibleNode> found;
        for (const AccessibleNode& node : rb::testhooks::AccessibleTree(*window))
            if (node.role == "EditableText" && node.visible)
                found.push_back(node);
        return found;
    };
    const std::size_t before = editors().size();
    List().EditCell(RowOf("Walk"), 0);
    ASSERT_NE(List().ActiveCell(), nullptr);
    EXPECT_EQ(editors().size(), before + 1);
    ExpectFound(*window);
    rb::testinput::KeyPress(*window, "\x1b");
    EXPECT_TRUE(PumpUntil([&] { return List().ActiveCell() == nullptr; }));
    EXPECT_EQ(editors().size(), before);
}

// A menu item is read by its text; its shortcut is announced as the item's key binding,
// also while the item is disabled.
TEST_F(AccessibilityTest, AMenuItemsShortcutIsItsKeyBindingNotPartOfItsName) {
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        MenuFileSave()->SetEnabled(enabled);
        int found = 0;
        for (const rb::testhooks::ReadNode& node : rb::testhooks::ReadTree(*window)) {
            if (node.role != "MenuItem" || node.name != "Save Now")
                continue;
            ++found;
            EXPECT_EQ(node.enabled, enabled);
            EXPECT_EQ(node.keyBindings, std::vector<String>{"Ctrl+S"});
        }
        EXPECT_EQ(found, 1) << "the File menu's Save Now in the window's menu bar";
    }
}

// The Font pop-up reads as a desktop combo box does: its value as its name, and the
// label beside it through the labelled-by relation, which the label gives back.
TEST_F(AccessibilityTest, TheFontPopUpGivesItsValueAndItsLabel) {
    Choose("AppPreferences");
    const rb::Ref<PrefsWindow> prefs = app.mPrefsWin;
    ASSERT_NE(prefs, nullptr);
    ASSERT_GE(prefs->FontPop->ListIndex(), 0);
    const String font = prefs->FontPop->Text();
    const rb::testhooks::ReadNode pop = rb::testhooks::Read(*prefs->FontPop);
    EXPECT_EQ(pop.role, "ComboBox");
    EXPECT_EQ(pop.name, font);
    EXPECT_EQ(pop.value, font);
    EXPECT_EQ(pop.labelledBy, std::vector<String>{PrefsWindow::kFontCaption()});
    const rb::testhooks::ReadNode label = rb::testhooks::Read(*prefs->DefaultFontCaption);
    EXPECT_EQ(label.name, PrefsWindow::kFontCaption());
    EXPECT_EQ(label.labelFor, std::vector<String>{font});
}

TEST_F(AccessibilityTest, ThePreferencesOnEveryPageWithTheirPaneButtons) {
    Choose("AppPreferences");
    const rb::Ref<PrefsWindow> prefs = app.mPrefsWin;
    ASSERT_NE(prefs, nullptr);
    // From the General page shown at first, each press changes the page.
    for (PrefButton* pane :
         {prefs->iPodButton.get(), prefs->UpdatesButton.get(), prefs->GeneralButton.get()}) {
        SCOPED_TRACE(pane->caption);
        const AccessibleNode node = rb::testhooks::Describe(*pane);
        EXPECT_EQ(node.role, "Button");
        EXPECT_EQ(node.name, pane->caption);
        const std::vector<AccessibleNode> tree = rb::testhooks::AccessibleTree(*prefs);
        EXPECT_TRUE(std::any_of(tree.begin(), tree.end(), [&](const AccessibleNode& n) {
            return n.role == "Button" && n.name == pane->caption;
        })) << "reached from the window, over the picture behind it";
        ASSERT_TRUE(rb::testhooks::DoAccessibleAction(*pane, "Press"));
        EXPECT_TRUE(PumpUntil([&] { return pane->selected(); })) << "pressed as by a click";
        testsupport::PumpPasses(); // the whole click
        EXPECT_EQ(prefs->Title(), pane->caption);
        EXPECT_EQ(rb::testhooks::Describe(*prefs).name, pane->caption);
        ExpectFound(*prefs);
    }
}

TEST_F(AccessibilityTest, TheSyncSheet) {
    WhileShown<SyncWindow>([] { Choose("MENUFileSync"); },
                           [](SyncWindow& sheet) {
                               EXPECT_EQ(rb::testhooks::Describe(sheet).role, "Dialog");
                               ExpectFound(sheet);
                           },
                           [](SyncWindow& sheet) { sheet.CancelButton->Push(); });
}

TEST_F(AccessibilityTest, TheLinkPaletteAndItsSheet) {
    const rb::Ref<LinkWindow> palette = PaletteOverWalk();
    ASSERT_NE(palette, nullptr);
    ExpectFound(*palette);
    WhileShown<AddLinkWindow>([&] { palette->AddLinkButton->Push(); },
                              [](AddLinkWindow& sheet) { ExpectFound(sheet); },
                              [](AddLinkWindow& sheet) { sheet.CancelButton->Push(); });
}

TEST_F(AccessibilityTest, TheAddLinkSheetInMusicMode) {
    using namespace dbtest;
    temp.WriteFile(
        "My Notes/iTunesDB",
        Root(Section(1, dbtest::List("mhlt", 1, Track(1, 1000, false, Text(1, u"Tide")))) +
             Section(2, dbtest::List("mhlp", 1, Playlist(Text(1, u"Library") + Entry(1))))));
    window->iPodDBFile = temp.ItemOf("My Notes/iTunesDB");
    const rb::Ref<LinkWindow> palette = PaletteOverWalk();
    ASSERT_NE(palette, nullptr);
    WhileShown<AddLinkWindow>([&] { palette->AddLinkButton->Push(); },
                              [](AddLinkWindow& sheet) {
                                  sheet.LinkModePop->SetListIndex(AddLinkWindow::kMusicMode);
                                  ASSERT_NE(sheet.lmc, nullptr);
                                  ASSERT_EQ(sheet.lmc->TracksList->ListCount(), 1);
                                  ExpectFound(sheet);
                                  // Its caption is shown on two lines.
                                  EXPECT_EQ(rb::testhooks::Describe(*sheet.lmc->NowPlayingBox).name,
                                            "Continue displaying the note text while playing");
                              },
                              [](AddLinkWindow& sheet) { sheet.CancelButton->Push(); });
}

TEST_F(AccessibilityTest, TheAboutBoxAndTheCredits) {
    EXPECT_FALSE(app.AppleAbout_Action());
    const rb::Ref<ZerbinoAbout> about = ShownWindow<ZerbinoAbout>();
    ASSERT_NE(about, nullptr);
    ExpectFound(*about);
    // The "Credits…" line opens the credits: a button to a screen reader, which
    // presses it as the user does.
    const AccessibleNode credits = rb::testhooks::Describe(*about->CreditsButton);
    EXPECT_EQ(credits.role, "Button");
    EXPECT_EQ(credits.name, "Credits\u2026");
    ModalSteps steps;
    steps.Then([] { return ShownWindow<CreditsWin>() != nullptr; },
               [] {
                   const rb::Ref<CreditsWin> shown = ShownWindow<CreditsWin>();
                   ExpectFound(*shown);
                   shown->Close();
               });
    ASSERT_TRUE(rb::testhooks::DoAccessibleAction(*about->CreditsButton, "Press"));
    EXPECT_TRUE(PumpUntil([&] { return steps.Done(); }));
    EXPECT_FALSE(steps.TimedOut());
    about->Close();
}

TEST_F(AccessibilityTest, TheSourceChooser) {
    const std::vector<rb::Ref<rb::FolderItem>> sources = {
        rb::New<rb::FolderItem>(temp.MakeFolder("Road")),
        rb::New<rb::FolderItem>(temp.MakeFolder("Field"))};
    WhileShown<ChooseSourceWin>([&] { iPodModule::ChooseSource(sources, ""); },
                                [](ChooseSourceWin& chooser) { ExpectFound(chooser); },
                                [](ChooseSourceWin& chooser) { chooser.Close(); });
}

// Closed, a window leaves what a screen reader lists of the application, though the
// program may still hold its object (the preferences window until its Close handler).
TEST_F(AccessibilityTest, ClosedPreferencesAndSourceChooserAreNoLongerListed) {
    const auto windows = [] {
        std::multiset<std::pair<String, String>> listed;
        for (const AccessibleNode& w : rb::testhooks::ApplicationWindows())
            listed.emplace(w.role, w.name);
        return listed;
    };
    testsupport::PumpPasses();
    const auto before = windows();

    Choose("AppPreferences");
    const rb::Ref<PrefsWindow> prefs = app.mPrefsWin; // held on, as a screen reader may
    ASSERT_NE(prefs, nullptr);
    ASSERT_NE(windows(), before);
    rb::testinput::ClickCloseBox(*prefs);
    ASSERT_TRUE(prefs->Closed());
    EXPECT_TRUE(PumpUntil([&] { return windows() == before; })) << "the preferences";

    const std::vector<rb::Ref<rb::FolderItem>> sources = {
        rb::New<rb::FolderItem>(temp.MakeFolder("Road")),
        rb::New<rb::FolderItem>(temp.MakeFolder("Field"))};
    WhileShown<ChooseSourceWin>([&] { iPodModule::ChooseSource(sources, ""); },
                                [](ChooseSourceWin&) {},
                                [](ChooseSourceWin& chooser) { chooser.OkButton->Push(); });
    EXPECT_TRUE(PumpUntil([&] { return windows() == before; })) << "the source chooser";
}

TEST_F(AccessibilityTest, TheUpdateCheckWindows) {
    WhileShown<ResultsWindow>(
        [] {
            UpdateResultsWindow().ShowModal("Scriblet 2.1 is available", "What is new",
                                            "https://example.com/scriblet", true);
        },
        [](ResultsWindow& results) { ExpectFound(results); },
        [](ResultsWindow& results) { results.VersChecResWDcancBTN->Push(); });
    WhileShown<DisabledWindow>(
        [] { VersionCheckDisableWD()->ShowModal(); },
        [](DisabledWindow& disabled) { ExpectFound(disabled); },
        [](DisabledWindow& disabled) { disabled.VersCheckDisableWDokBTN->Push(); });
}

// With no notes source open the window shows its warning pane over an empty list: what
// the pane says is read as text, and the empty list and its strip still have names.
class NoSourceAccessibilityTest : public mainwindowtest::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        app.ResetToDefaults();
        app.mWin = window;
        Start();
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        app.mWin = nullptr;
    }
};

TEST_F(NoSourceAccessibilityTest, TheWarningPaneIsReadAndEveryControlNamed) {
    ASSERT_EQ(window->Scriblet, nullptr);
    ASSERT_TRUE(window->PodWarning->Visible());
    ExpectFound(*window);
    for (const String& text :
         {iPodWarning::kPlugMessage(), iPodWarning::kPlugTip(), iPodWarning::kChooseFolderTip()})
        EXPECT_TRUE(Readable(*window, text)) << text;
}

} // namespace
