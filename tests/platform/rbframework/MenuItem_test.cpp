// Menus: the item tree, the menu bar on screen, the enabling pass, the dispatch of a
// choice (item, focused control, window, application, the framework's own commands),
// shortcuts typed into a window, the application-menu items' places, pop-up menus.
// Menus are opened and entries chosen through Qt's own event delivery (MenuTestHooks.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "rbframework/Application.h"
#include "rbframework/Canvas.h"
#include "rbframework/Clipboard.h"
#include "rbframework/Exceptions.h"
#include "rbframework/MenuBar.h"
#include "rbframework/MenuTestHooks.h"
#include "rbframework/PushButton.h"
#include "rbframework/RunLoop.h"
#include "rbframework/TestInput.h"
#include "rbframework/Text.h"
#include "rbframework/Thread.h"
#include "rbframework/Timer.h"
#include "rbframework/Window.h"
#include "support/HookGuard.h"
#include "support/RecordingApplication.h"
#include "support/RunLoopPump.h"

namespace {

using testsupport::PumpUntil;
namespace MenuTest = rb::MenuTest;

// An item that records its own events and can answer its Action.
class RecordingItem : public rb::MenuItem {
public:
    using rb::MenuItem::MenuItem;
    // Runs inside Event_EnableMenu, so a test can enable or disable the item during the enabling
    // pass.
    std::function<void(RecordingItem&)> onEnable;
    // Returned by Event_Action. True means the item handled the choice itself and no target of the
    // chain is asked.
    bool actionAnswer = false;
    int actions = 0;
    // Not owned. While null, the item records nothing.
    std::vector<std::string>* log = nullptr;

protected:
    // Logs before running onEnable, so the log shows the order of the pass whatever the callback
    // does to the item's state.
    void Event_EnableMenu() override {
        if (log)
            log->push_back("item " + Name() + " EnableMenu");
        if (onEnable)
            onEnable(*this);
    }
    bool Event_Action() override {
        ++actions;
        if (log)
            log->push_back("item " + Name() + " Action");
        return actionAnswer;
    }
};

// One object of the dispatch chain (a control, a window, the application) with
// handlers bound by name.
struct FakeTarget {
    explicit FakeTarget(std::string l) : label(std::move(l)) {}
    std::string label;
    std::map<std::string, bool> answers; // item name as bound -> the handler's answer
    std::function<void()> enable;
    std::vector<std::string>* log = nullptr;

    // Builds the two callbacks of a MenuTarget. The first logs the enabling pass and runs
    // `enable`. The second looks the chosen name up in `answers`, logs it as bound and returns
    // that answer. An unbound name returns false with no log line, so dispatch moves on silently.
    // Both capture this and dereference `log`, so the FakeTarget must outlive the target and have
    // `log` set first.
    rb::MenuTarget AsTarget() {
        return {[this] {
                    log->push_back(label + " EnableMenuItems");
                    if (enable)
                        enable();
                },
                [this](const rb::String& name) {
                    // TextEquals lets a handler bound as "MenuFileOpen" answer for the item named
                    // "MENUFileOpen".
                    for (const auto& [bound, answer] : answers)
                        if (rb::TextEquals(bound, name)) {
                            log->push_back(label + " " + bound);
                            return answer;
                        }
                    return false;
                }};
    }
};

// Builds a plain item with a name, a shortcut text and AutoEnable. AutoEnable defaults to true
// here because an item made in code starts with it false.
rb::Ref<rb::MenuItem> Item(const std::string& name, const std::string& text,
                           const std::string& shortcut = "", bool autoEnable = true) {
    auto item = rb::New<rb::MenuItem>(text);
    item->SetName(name);
    item->SetKeyboardShortcut(shortcut);
    item->SetAutoEnable(autoEnable);
    return item;
}

// Same as Item for the special subclasses (Quit, Apple, Prefs), always with AutoEnable on.
template <class T>
rb::Ref<T> Special(const std::string& name, const std::string& text,
                   const std::string& shortcut = "") {
    auto item = rb::New<T>(text);
    item->SetName(name);
    item->SetKeyboardShortcut(shortcut);
    item->SetAutoEnable(true);
    return item;
}

// A menu bar shaped like the program's: File, Edit, Notes, Window (with the
// application-menu items appended to it), Help.
class MenuBarTest : public testsupport::RunLoopTest {
protected:
    // Builds the bar before installing it, so the first display already holds every item. The
    // targets' log pointers are set before the host window is shown, since an enabling pass
    // dereferences them.
    void SetUp() override {
        RunLoopTest::SetUp();
        bar = rb::New<rb::MenuBar>();
        auto file = Item("FileMenu", "File");
        bar->Append(file);
        file->Append(Item("MenuFileSave", "Save Now", "Cmd+S"));
        file->Append(Item("MENUFileOpen", "Choose Folder…", "Cmd+O"));
        file->Append(Item("UntitledSeparator", "-"));
        // AutoEnable is off, so only a target's enable callback can turn Print on. The enabling
        // and disabled-entry tests rely on this.
        file->Append(Item("MENUFilePrint", "Print…", "Cmd+P", false));
        file->Append(Special<rb::QuitMenuItem>("FileQuit", "Quit", "Cmd+Q"));
        auto edit = Item("EditMenu", "Edit");
        bar->Append(edit);
        edit->Append(Item("EditUndo", "Undo", "Cmd+Z"));
        edit->Append(Item("EditRedo", "Redo", "Cmd+Shift+Z"));
        edit->Append(Item("EditCut", "Cut", "Cmd+X"));
        edit->Append(Item("EditCopy", "Copy", "Cmd+C"));
        edit->Append(Item("EditPaste", "Paste", "Cmd+V"));
        edit->Append(Item("EditClear", "Delete"));
        edit->Append(Item("EditSelectAll", "Select All", "Cmd+A"));
        // Notes and Reveal are RecordingItems. Their EnableMenu lines are the first two of every
        // enabling pass the tests compare.
        notes = rb::New<RecordingItem>("Notes");
        notes->SetName("MenuNotes");
        notes->SetAutoEnable(true);
        notes->log = &log;
        bar->Append(notes);
        reveal = rb::New<RecordingItem>("Reveal Selected Item");
        reveal->SetName("MENUNotesRevealItem");
        reveal->SetKeyboardShortcut("Cmd+R");
        reveal->log = &log; // AutoEnable false: only its own EnableMenu may enable it
        notes->Append(reveal);
        auto window = Item("WindowMenu", "Window");
        bar->Append(window);
        // A key with no modifier means Command plus the key. It is shown as Ctrl+M.
        window->Append(Item("WindowMinimizeWindow", "Minimize", "M"));
        window->Append(Item("WindowZoomWindow", "Zoom", "Control+Command+Z"));
        // The Apple and Prefs items are appended to Window, but the screen shows them in Help and
        // Edit. ApplicationMenuItemsAreShownInHelpAndEdit checks both places.
        window->Append(Special<rb::AppleMenuItem>("AppleAbout", "About Scriblet"));
        window->Append(Special<rb::AppleMenuItem>("AppSeparator1", "-"));
        window->Append(Special<rb::AppleMenuItem>("AppVisit", "Visit Zerbino Online"));
        window->Append(Special<rb::PrefsMenuItem>("AppPreferences", "Preferences…", "Cmd+,"));
        // "Option+Command1" runs the last modifier into the key and must still parse as
        // Alt+Ctrl+1.
        window->Append(Item("Window123", "Main", "Option+Command1"));
        auto help = Item("HelpMenu", "Help");
        bar->Append(help);
        help->Append(Item("HelpManual", "Online Manual"));

        rb::SetApplicationMenuBar(bar);
        // Each FakeTarget logs through this pointer without a null check, so it must be set before
        // any pass runs.
        for (FakeTarget* t : {&control, &window_, &app})
            t->log = &log;
        ASSERT_TRUE(MenuTest::ShowHostWindow());
        // Empties the host's text field, so the edit-command tests start from known contents.
        MenuTest::SetFieldText("");
    }
    void TearDown() override {
        // Closes any menu a test left open before the bar is taken away.
        MenuTest::DismissOpenMenu();
        rb::SetApplicationMenuBar(nullptr);
    }

    // The log lines since the last call.
    std::vector<std::string> Take() {
        // Swapping hands over the lines and leaves `log` empty, so each call sees only what
        // happened since the last.
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    // Opens a menu, chooses an entry, and waits for the menu to close.
    bool Choose(const std::string& menu, const std::string& entry) {
        // Short-circuits: if the menu does not open, or the entry is not found, nothing is chosen.
        // Otherwise it pumps the run loop until the menu has closed, giving up after 2000.
        if (!MenuTest::OpenMenu(menu) || !MenuTest::ChooseInOpenMenu(entry))
            return false;
        return PumpUntil([] { return !MenuTest::MenuOpen(); }, 2000);
    }

    rb::Ref<rb::MenuBar> bar;
    rb::Ref<RecordingItem> notes, reveal;
    // Declared in dispatch order, matching the vector the provider below returns.
    FakeTarget control{"control"}, window_{"window"}, app{"app"};
    std::vector<std::string> log;
    // The chain of targets; tests that replace it have the one before put back.
    testsupport::HookGuard targets{rb::InstallMenuTargetProvider, [this] {
                                       return std::vector<rb::MenuTarget>{
                                           control.AsTarget(), window_.AsTarget(), app.AsTarget()};
                                   }};
};

TEST(MenuItemTest, TheTreeOfItems) {
    auto root = rb::New<rb::MenuItem>();
    // Items made in code start with AutoEnable off, enabled and unchecked.
    EXPECT_FALSE(root->AutoEnable()) << "an item made in code";
    EXPECT_TRUE(root->Enabled());
    EXPECT_FALSE(root->Checked());
    auto a = Item("First", "A");
    auto b = Item("Second", "B");
    auto c = Item("Third", "-");
    root->Append(a);
    root->Append(c);
    root->Insert(1, b);
    ASSERT_EQ(root->Count(), 3);
    EXPECT_EQ(root->Item(0), a);
    EXPECT_EQ(root->Item(1), b);
    EXPECT_EQ(root->Item(2), c);
    EXPECT_TRUE(c->IsSeparator());
    EXPECT_EQ(b->Parent(), root.get());
    // Child compares names without case but searches one level only. FindItem searches the whole
    // subtree.
    EXPECT_EQ(root->Child("SECOND"), b) << "names are matched without case";
    EXPECT_EQ(root->Child("nothing"), nullptr);

    auto sub = Item("Sub", "Sub");
    auto deep = Item("DeepItem", "Deep");
    sub->Append(deep);
    root->Append(sub);
    EXPECT_EQ(root->Child("deepitem"), nullptr) << "Child looks at the direct children only";
    EXPECT_EQ(root->FindItem("deepitem"), deep);
    EXPECT_EQ(root->IndexOf(sub.get()), 3);

    // Appending an item that sits in another menu moves it; appending it to its own
    // menu moves it to the end.
    auto other = rb::New<rb::MenuItem>();
    // Root held a, b, c, sub. Appending b to `other` removes it from root, leaving a, c, sub.
    other->Append(b);
    EXPECT_EQ(root->Count(), 3);
    EXPECT_EQ(b->Parent(), other.get());
    // Re-appending a gives c, sub, a. Inserting it at 0 gives a, c, sub again.
    root->Append(a);
    EXPECT_EQ(root->Item(root->Count() - 1), a);
    root->Insert(0, a);
    EXPECT_EQ(root->Item(0), a);

    // After removing sub, root is a, c. A second Remove of a non-child does nothing, and Remove(0)
    // leaves just c.
    root->Remove(sub);
    EXPECT_EQ(sub->Parent(), nullptr);
    root->Remove(sub); // not a child: nothing
    root->Remove(0);
    EXPECT_EQ(root->Count(), 1);

    // With one child left, index 5, index -1, Remove(1) and Insert(3) all lie outside 0..Count.
    EXPECT_THROW(root->Item(5), rb::OutOfBoundsException);
    EXPECT_THROW(root->Item(-1), rb::OutOfBoundsException);
    EXPECT_THROW(root->Remove(1), rb::OutOfBoundsException);
    EXPECT_THROW(root->Insert(3, Item("x", "x")), rb::OutOfBoundsException);
    EXPECT_THROW(root->Append(nullptr), rb::NilObjectException);
    // Root is now inside sub, so appending sub to root would make a cycle. That append throws.
    sub->Append(root);
    EXPECT_THROW(root->Append(sub), rb::RuntimeException) << "an item cannot hold itself";
}

TEST_F(MenuBarTest, TheBarIsShownWithThePlatformsShortcuts) {
    EXPECT_EQ(MenuTest::ShownEntries("FileMenu"),
              (std::vector<rb::String>{"MenuFileSave", "MENUFileOpen", "UntitledSeparator",
                                       "MENUFilePrint", "FileQuit"}));
    // A "-" item is a separator and shows no text.
    EXPECT_EQ(MenuTest::ShownText("UntitledSeparator"), "") << "a separator shows no text";
    struct Case {
        const char* item;
        const char* shown;
    };
    const Case cases[] = {
        {"MenuFileSave", "Ctrl+S"}, // Command is Ctrl
        {"EditRedo", "Ctrl+Shift+Z"},
        {"AppPreferences", "Ctrl+,"},
        {"WindowMinimizeWindow", "Ctrl+M"},  // a key alone means Command and the key
        {"WindowZoomWindow", "Meta+Ctrl+Z"}, // Control is Meta
        {"Window123", "Ctrl+Alt+1"},         // Option is Alt; a modifier run into the key
        {"EditClear", ""},
    };
    // Each item's shortcut text goes through the same translation: Cmd to Ctrl, Control to Meta,
    // Option to Alt. An item with no shortcut shows none.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(MenuTest::ShownShortcut(c.item), c.shown);
    }

    // Changes after the bar is shown reach the screen.
    auto added = Item("HelpExtra", "Extra");
    // Inserting, changing a shortcut, disabling and removing after SetApplicationMenuBar all reach
    // the shown bar at once, with no re-install.
    bar->Child("HelpMenu")->Insert(0, added);
    EXPECT_EQ(MenuTest::ShownEntries("HelpMenu").front(), "HelpExtra");
    added->SetKeyboardShortcut("Cmd+Shift+E");
    EXPECT_EQ(MenuTest::ShownShortcut("HelpExtra"), "Ctrl+Shift+E");
    // An unparsable shortcut shows nothing on screen. KeyboardShortcut still returns the text as
    // set.
    added->SetKeyboardShortcut("Nonsense+E");
    EXPECT_EQ(MenuTest::ShownShortcut("HelpExtra"), "");
    EXPECT_EQ(added->KeyboardShortcut(), "Nonsense+E") << "the text is kept";
    added->SetEnabled(false);
    EXPECT_FALSE(MenuTest::ShownEnabled("HelpExtra"));
    bar->Child("HelpMenu")->Remove(added);
    EXPECT_EQ(MenuTest::ShownEntries("HelpMenu").front(), "HelpManual");
}

TEST_F(MenuBarTest, ApplicationMenuItemsAreShownInHelpAndEdit) {
    const std::vector<rb::String> help = MenuTest::ShownEntries("HelpMenu");
    // Help shows its own item, then a "-" the framework adds, then the three Apple items in their
    // order.
    EXPECT_EQ(help, (std::vector<rb::String>{"HelpManual", "-", "AppleAbout", "AppSeparator1",
                                             "AppVisit"}));
    const std::vector<rb::String> edit = MenuTest::ShownEntries("EditMenu");
    ASSERT_GE(edit.size(), 2u);
    EXPECT_EQ(edit[edit.size() - 2], "-");
    EXPECT_EQ(edit.back(), "AppPreferences");
    EXPECT_EQ(MenuTest::ShownEntries("WindowMenu"),
              (std::vector<rb::String>{"WindowMinimizeWindow", "WindowZoomWindow", "Window123"}));
    // For code they stay where they were appended.
    const auto window = bar->Child("WindowMenu");
    // The tree still holds all seven children of Window: Minimize, Zoom, About, Separator, Visit,
    // Preferences, Main. Only the screen moves four of them.
    EXPECT_EQ(window->Count(), 7);
    EXPECT_EQ(window->Child("appleabout")->Parent(), window.get());
    EXPECT_EQ(bar->FindItem("AppPreferences")->Parent(), window.get());

    // Choosing About in Help reaches the handlers bound to its name.
    app.answers["AppleAbout"] = false;
    ASSERT_TRUE(Choose("HelpMenu", "AppleAbout"));
    const auto lines = Take();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "app AppleAbout"), lines.end());
}

TEST_F(MenuBarTest, TheEnablingPassRunsBeforeTheMenuOpens) {
    // Reveal has AutoEnable off, so it is shown enabled only because its own EnableMenu enables
    // it.
    reveal->onEnable = [](RecordingItem& item) { item.Enable(); };
    bool printable = false;
    window_.enable = [&] { bar->FindItem("MENUFilePrint")->SetEnabled(printable); };
    control.enable = [&] { bar->FindItem("MenuFileSave")->Disable(); };
    // The pass resets Print from its AutoEnable setting rather than keeping this Enable. The
    // window callback then decides.
    bar->FindItem("MENUFilePrint")->Enable(); // stale state from code: the pass starts over

    ASSERT_TRUE(MenuTest::OpenMenu("FileMenu"));
    // The pass runs every item's EnableMenu over the whole bar, including Notes, which is not the
    // menu being opened. Then it asks control, window and application in that order.
    EXPECT_EQ(Take(), (std::vector<std::string>{"item MenuNotes EnableMenu",
                                                "item MENUNotesRevealItem EnableMenu",
                                                "control EnableMenuItems", "window EnableMenuItems",
                                                "app EnableMenuItems"}));
    EXPECT_FALSE(MenuTest::ShownEnabled("MENUFilePrint"))
        << "AutoEnable false and nobody enabled it";
    EXPECT_FALSE(MenuTest::ShownEnabled("MenuFileSave")) << "the focused control disabled it";
    EXPECT_TRUE(MenuTest::ShownEnabled("MENUFileOpen")) << "AutoEnable true";
    EXPECT_TRUE(MenuTest::ShownEnabled("FileQuit"));
    EXPECT_TRUE(MenuTest::ShownEnabled("MENUNotesRevealItem")) << "its own EnableMenu enabled it";
    MenuTest::DismissOpenMenu();

    printable = true;
    ASSERT_TRUE(MenuTest::OpenMenu("FileMenu"));
    EXPECT_TRUE(MenuTest::ShownEnabled("MENUFilePrint"));
    MenuTest::DismissOpenMenu();

    // The framework's EnableMenuItems runs the same pass.
    Take();
    printable = false;
    // Calling EnableMenuItems from code gives the same five log lines: two items and three
    // targets.
    rb::EnableMenuItems();
    EXPECT_FALSE(bar->FindItem("MENUFilePrint")->Enabled());
    EXPECT_EQ(Take().size(), 5u);
}

TEST_F(MenuBarTest, AChoiceGoesFromControlToWindowToApplicationWhileHandlersAnswerFalse) {
    struct Case {
        const char* name;
        bool control, window, app; // bound, answering false unless `answers`
        const char* answersTrue;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"all decline",
         true,
         true,
         true,
         "",
         {"control MenuFileOpen", "window MenuFileOpen", "app MenuFileOpen"}},
        {"the control handles it", true, true, true, "control", {"control MenuFileOpen"}},
        {"the window handles it",
         true,
         true,
         true,
         "window",
         {"control MenuFileOpen", "window MenuFileOpen"}},
        {"only the application binds it", false, false, true, "app", {"app MenuFileOpen"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Bound as "MenuFileOpen", the item is named "MENUFileOpen".
        control.answers.clear();
        window_.answers.clear();
        app.answers.clear();
        if (c.control)
            control.answers["MenuFileOpen"] = std::string(c.answersTrue) == "control";
        if (c.window)
            window_.answers["MenuFileOpen"] = std::string(c.answersTrue) == "window";
        if (c.app)
            app.answers["MenuFileOpen"] = std::string(c.answersTrue) == "app";
        ASSERT_TRUE(Choose("FileMenu", "MENUFileOpen"));
        std::vector<std::string> handlers;
        // The enabling-pass lines are dropped, keeping only the handlers that were asked.
        for (const std::string& line : Take())
            if (line.find("EnableMenu") == std::string::npos)
                handlers.push_back(line);
        EXPECT_EQ(handlers, c.expected);
    }
}

TEST_F(MenuBarTest, TheItemsOwnActionComesFirst) {
    // Without this, Reveal would be disabled after the pass and could not be chosen at all.
    reveal->onEnable = [](RecordingItem& item) { item.Enable(); };
    window_.answers["MENUNotesRevealItem"] = true;
    reveal->actionAnswer = true;
    ASSERT_TRUE(Choose("MenuNotes", "MENUNotesRevealItem"));
    // The item answered true, so dispatch stops there. The window's binding, though answering
    // true, is never asked.
    EXPECT_EQ(Take().back(), "item MENUNotesRevealItem Action")
        << "handled by the item: no handler runs";
    reveal->actionAnswer = false;
    ASSERT_TRUE(Choose("MenuNotes", "MENUNotesRevealItem"));
    const auto lines = Take();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "item MENUNotesRevealItem Action");
    // When the item answers false, its Action still runs first and the chain follows. The window
    // handles the choice.
    EXPECT_EQ(lines.back(), "window MENUNotesRevealItem");
}

TEST_F(MenuBarTest, ADisabledEntryCannotBeChosen) {
    // Print ends the pass disabled, so its app binding must never run. A disabled entry leaves the
    // menu open, so it is dismissed by hand.
    app.answers["MENUFilePrint"] = true;
    ASSERT_TRUE(MenuTest::OpenMenu("FileMenu"));
    ASSERT_TRUE(MenuTest::ChooseInOpenMenu("MENUFilePrint"));
    MenuTest::DismissOpenMenu();
    for (const std::string& line : Take())
        EXPECT_EQ(line.find("MENUFilePrint"), std::string::npos) << line;
}

TEST_F(MenuBarTest, ShortcutsAreMatchedAfterTheEnablingPass) {
    window_.answers["MenuFileSave"] = true;
    // "MENUFileImport" matches no item in the bar and so is never asked.
    window_.answers["MENUFileImport"] = true;
    ASSERT_TRUE(MenuTest::TypeKeys("Cmd+S"));
    // A typed shortcut runs the whole enabling pass before the matching item is dispatched, just
    // as opening a menu does.
    EXPECT_EQ(Take(), (std::vector<std::string>{"item MenuNotes EnableMenu",
                                                "item MENUNotesRevealItem EnableMenu",
                                                "control EnableMenuItems", "window EnableMenuItems",
                                                "app EnableMenuItems", "window MenuFileSave"}));

    // An item that only its handler's enabling makes available: the pass runs first,
    // so the shortcut works as soon as the handler enables it.
    reveal->onEnable = [](RecordingItem& item) { item.Enable(); };
    window_.answers["MENUNotesRevealItem"] = true;
    ASSERT_TRUE(MenuTest::TypeKeys("Cmd+R"));
    EXPECT_EQ(Take().back(), "window MENUNotesRevealItem");
    reveal->onEnable = nullptr;
    // With no onEnable, Reveal stays disabled. The last line is the pass's final "app
    // EnableMenuItems" and no handler runs.
    ASSERT_TRUE(MenuTest::TypeKeys("Cmd+R"));
    EXPECT_EQ(Take().back(), "app EnableMenuItems") << "disabled after the pass: not chosen";

    struct Case {
        const char* keys;
        const char* item; // the handler that must run; "" for none
    };
    const Case cases[] = {
        {"Cmd+Shift+Z", "EditRedo"},
        {"Cmd+M", "WindowMinimizeWindow"},
        {"Control+Cmd+Z", "WindowZoomWindow"},
        {"Option+Cmd+1", "Window123"},
        {"Cmd+,", "AppPreferences"},
        {"Cmd+Shift+S", ""}, // Shift is part of a letter's shortcut
        {"Option+S", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        app.answers = {{"EditRedo", true},
                       {"WindowMinimizeWindow", true},
                       {"WindowZoomWindow", true},
                       {"Window123", true},
                       {"AppPreferences", true}};
        // Clears what earlier cases left, so `lines` holds only this key press.
        Take();
        ASSERT_TRUE(MenuTest::TypeKeys(c.keys));
        const auto lines = Take();
        // An empty `item` string marks a case where no handler may run.
        if (*c.item)
            EXPECT_EQ(lines.back(), std::string("app ") + c.item);
        else
            EXPECT_TRUE(lines.empty());
    }
}

TEST_F(MenuBarTest, TheFrameworksEditCommandsActOnTheFocusedField) {
    rb::Clipboard().SetText("");
    MenuTest::SetFieldText("hello world");
    // Selects 5 characters from offset 6 of "hello world", that is "world". With a selection the
    // framework enables Copy.
    MenuTest::SelectInField(6, 5);

    // Enabled by the framework while the field has a selection.
    rb::EnableMenuItems();
    EXPECT_TRUE(bar->FindItem("EditCopy")->Enabled());
    ASSERT_TRUE(Choose("EditMenu", "EditCopy"));
    EXPECT_EQ(rb::Clipboard().Text(), "world");

    // Cut puts "world" on the clipboard and leaves "hello ". The paste below adds it back.
    ASSERT_TRUE(Choose("EditMenu", "EditCut"));
    EXPECT_EQ(MenuTest::FieldText(), "hello ");
    // A handler that declines still lets the framework paste (an undo-aware field
    // records the edit this way); one that handles it keeps the framework out.
    control.answers["EditPaste"] = false;
    ASSERT_TRUE(MenuTest::TypeKeys("Cmd+V"));
    EXPECT_EQ(MenuTest::FieldText(), "hello world");
    // The control's handler ran and declined, and the framework pasted anyway.
    EXPECT_EQ(Take().back(), "control EditPaste");
    control.answers["EditPaste"] = true;
    // This time the handler answers true, so the framework does not paste and the text stays
    // "hello world".
    ASSERT_TRUE(MenuTest::TypeKeys("Cmd+V"));
    EXPECT_EQ(MenuTest::FieldText(), "hello world");

    ASSERT_TRUE(MenuTest::TypeKeys("Cmd+A"));
    EXPECT_EQ(MenuTest::FieldSelectedText(), "hello world");
    // Select All then Delete empties the field. The framework's Undo, through Cmd+Z, brings back
    // "hello world".
    ASSERT_TRUE(Choose("EditMenu", "EditClear"));
    EXPECT_EQ(MenuTest::FieldText(), "");
    ASSERT_TRUE(MenuTest::TypeKeys("Cmd+Z"));
    EXPECT_EQ(MenuTest::FieldText(), "hello world");

    // A disabled Undo keeps the keys from the field's own undo.
    MenuTest::SetFieldText("abc");
    ASSERT_TRUE(MenuTest::TypeKeys("D"));
    EXPECT_EQ(MenuTest::FieldText(), "abcd");
    // Undo is disabled on every later pass. Cmd+Z then reaches neither the framework nor the
    // field, and "abcd" stays.
    window_.enable = [&] { bar->FindItem("EditUndo")->Disable(); };
    ASSERT_TRUE(MenuTest::TypeKeys("Cmd+Z"));
    EXPECT_EQ(MenuTest::FieldText(), "abcd");
}

TEST_F(MenuBarTest, ChooseMenuItemFromCode) {
    app.answers["MENUFileOpen"] = true;
    // ChooseMenuItem runs the pass first. It returns true when a target handled the item, false
    // for a disabled item or nullptr.
    EXPECT_TRUE(rb::ChooseMenuItem(bar->FindItem("MENUFileOpen")));
    EXPECT_EQ(Take().back(), "app MENUFileOpen");
    app.answers["MENUFilePrint"] = true;
    EXPECT_FALSE(rb::ChooseMenuItem(bar->FindItem("MENUFilePrint"))) << "disabled by the pass";
    EXPECT_FALSE(rb::ChooseMenuItem(nullptr));
}

class QuittingApp : public testsupport::RecordingApplication {
public:
    int cancelCloseAsked = 0;

protected:
    // Answering true cancels the quit.
    bool Event_CancelClose() override {
        ++cancelCloseAsked;
        return true; // keep the test program running
    }
};

TEST_F(MenuBarTest, QuitAsksTheApplicationAndHandlerErrorsAreReported) {
    QuittingApp application;
    // FileQuit is not bound by any target here, so the framework's quit runs and asks the
    // application once.
    ASSERT_TRUE(MenuTest::TypeKeys("Cmd+Q"));
    EXPECT_EQ(application.cancelCloseAsked, 1);
    app.answers["FileQuit"] = true;
    ASSERT_TRUE(Choose("FileMenu", "FileQuit"));
    EXPECT_EQ(application.cancelCloseAsked, 1)
        << "a handler that answers true keeps the framework's quit away";

    // Replaces the chain with one target that has no enable callback and whose handler throws. The
    // guard in the fixture puts the earlier provider back.
    rb::InstallMenuTargetProvider([] {
        return std::vector<rb::MenuTarget>{{nullptr, [](const rb::String&) -> bool {
                                                throw rb::NilObjectException("no window");
                                            }}};
    });
    // An exception from a handler reached by a key press goes to the application's error list,
    // with its message.
    ASSERT_TRUE(MenuTest::TypeKeys("Cmd+O"));
    ASSERT_EQ(application.errors.size(), 1u);
    EXPECT_EQ(application.errors[0], "no window");
    EXPECT_THROW(rb::ChooseMenuItem(bar->FindItem("MENUFileOpen")), rb::NilObjectException)
        << "from code the exception reaches the caller";
}

// The framework's own chain: a document window gets the menu bar when it is shown,
// and commands go to its focused control, the window, then the application.
class LoggingWindow : public rb::Window {
public:
    std::vector<std::string>* log = nullptr;
    std::string label = "window";

protected:
    // Dereferences `log` unchecked, so it must be set before the window takes part in a pass.
    void Event_EnableMenuItems() override { log->push_back(label + " EnableMenuItems"); }
};

class LoggingApp : public rb::Application {
public:
    std::vector<std::string>* log = nullptr;

protected:
    void Event_EnableMenuItems() override { log->push_back("app EnableMenuItems"); }
};

TEST_F(MenuBarTest, FrameworkWindowsTakeTheCommandsOfTheirMenuBar) {
    // With no provider installed, the framework builds the chain itself from the focused control,
    // the active window and the application.
    rb::InstallMenuTargetProvider(nullptr);
    MenuTest::CloseHostWindow();
    LoggingApp application;
    application.log = &log;
    // The three bindings spell the name in different case. All of them answer the item
    // "MENUFileOpen".
    application.MenuCommands().Add("MenuFileOpen", [this] {
        log.push_back("app MenuFileOpen");
        return false;
    });
    auto window = rb::New<LoggingWindow>();
    window->log = &log;
    window->MenuCommands().Add("menufileopen", [this] {
        log.push_back("window MenuFileOpen");
        return false;
    });
    auto canvas = rb::New<rb::Canvas>();
    canvas->SetAcceptFocus(true);
    canvas->SetBounds(10, 10, 50, 50);
    canvas->EnableMenuItems = [this] { log.push_back("control EnableMenuItems"); };
    canvas->MenuCommands().Add("MENUFILEOPEN", [this] {
        log.push_back("control MenuFileOpen");
        return false;
    });
    window->AddControl(canvas);
    window->Show();
    ASSERT_TRUE(PumpUntil([&] { return window->IsActive(); }));
    canvas->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return canvas->HasFocus(); }));
    EXPECT_TRUE(MenuTest::WindowHasMenuBar(*window));
    Take();

    // Every handler answers false, so all three run, in the order control, window, application,
    // after the pass.
    ASSERT_TRUE(MenuTest::TypeKeys("Cmd+O"));
    EXPECT_EQ(Take(), (std::vector<std::string>{"item MenuNotes EnableMenu",
                                                "item MENUNotesRevealItem EnableMenu",
                                                "control EnableMenuItems", "window EnableMenuItems",
                                                "app EnableMenuItems", "control MenuFileOpen",
                                                "window MenuFileOpen", "app MenuFileOpen"}));
    window->Close();
}

// A palette takes the keyboard when it opens; the commands still reach the window it
// serves: the palette's focused control and the palette first, then the document
// window without its focused control (which has not got the keyboard), then the
// application.
TEST_F(MenuBarTest, APaletteWithTheKeyboardLeavesTheCommandsToTheWindowItServes) {
    // Removing the provider hands dispatch back to the framework's own chain. The host window is
    // closed, so the framework windows become active.
    rb::InstallMenuTargetProvider(nullptr);
    MenuTest::CloseHostWindow();
    LoggingApp application;
    application.log = &log;
    const auto focusedCanvas = [this](LoggingWindow& window, const std::string& label) {
        window.log = &log;
        window.label = label;
        window.MenuCommands().Add("MenuFileOpen", [this, label] {
            log.push_back(label + " MenuFileOpen");
            // Only the document window's handler answers true. So the chain stops there, and the
            // application's handler is never reached.
            return label == "window";
        });
        auto canvas = rb::New<rb::Canvas>();
        canvas->SetAcceptFocus(true);
        canvas->SetBounds(10, 10, 50, 50);
        canvas->EnableMenuItems = [this, label] {
            log.push_back(label + " control EnableMenuItems");
        };
        window.AddControl(canvas);
        window.Show();
        ASSERT_TRUE(PumpUntil([&] { return window.IsActive(); }));
        canvas->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return canvas->HasFocus(); }));
    };
    auto document = rb::New<LoggingWindow>();
    focusedCanvas(*document, "window");
    auto palette = rb::New<LoggingWindow>();
    palette->SetFrame(rb::Window::Frame::Floating);
    focusedCanvas(*palette, "palette");
    Take();

    ASSERT_TRUE(MenuTest::TypeKeys("Cmd+O"));
    // The document's focused control is missing from the pass: only the palette's control is
    // asked. Dispatch ends at "window", which answered true.
    EXPECT_EQ(Take(), (std::vector<std::string>{
                          "item MenuNotes EnableMenu", "item MENUNotesRevealItem EnableMenu",
                          "palette control EnableMenuItems", "palette EnableMenuItems",
                          "window EnableMenuItems", "app EnableMenuItems", "palette MenuFileOpen",
                          "window MenuFileOpen"}));
    palette->Close();
    document->Close();
}

// A document window with a canvas, a button and its menu bar, driven only through
// Qt's own event delivery: the presses reach the controls in order, and choosing an
// entry of the window's own menu runs the enabling pass, then the command.
TEST_F(MenuBarTest, ClicksAndAMenuChoiceOnAFrameworkWindowArriveInOrder) {
    rb::InstallMenuTargetProvider(nullptr);
    MenuTest::CloseHostWindow();
    LoggingApp application;
    application.log = &log;
    auto window = rb::New<LoggingWindow>();
    window->log = &log;
    window->SetBounds(100, 100, 300, 200);
    window->MenuCommands().Add("MenuFileOpen", [this] {
        log.push_back("window MenuFileOpen");
        return true;
    });
    auto canvas = rb::New<rb::Canvas>();
    canvas->SetBounds(10, 10, 50, 50);
    canvas->MouseDown = [this](rb::Int32 x, rb::Int32 y) {
        log.push_back("canvas MouseDown " + std::to_string(x) + "," + std::to_string(y));
        return true;
    };
    canvas->MouseUp = [this](rb::Int32, rb::Int32) { log.push_back("canvas MouseUp"); };
    auto button = rb::New<rb::PushButton>();
    button->SetBounds(100, 10, 80, 24);
    button->Action = [this] { log.push_back("button Action"); };
    window->AddControl(canvas);
    window->AddControl(button);
    window->Show();
    ASSERT_TRUE(PumpUntil([&] { return window->IsActive(); }));
    Take();

    // The canvas starts at 10,10, so a click at 15,20 arrives at 5,10 in its own coordinates. The
    // button spans x 100 to 180 and y 10 to 34, so 120,20 presses it.
    rb::testinput::Click(*window, 15, 20);
    rb::testinput::Click(*window, 120, 20);
    EXPECT_EQ(Take(), (std::vector<std::string>{"canvas MouseDown 5,10", "canvas MouseUp",
                                                "button Action"}));

    ASSERT_TRUE(MenuTest::OpenWindowMenu(*window, "FileMenu"));
    const std::vector<std::string> opening = Take();
    EXPECT_NE(std::find(opening.begin(), opening.end(), "window EnableMenuItems"), opening.end());
    ASSERT_TRUE(MenuTest::ChooseInOpenMenu("MENUFileOpen"));
    // The chosen command is delivered through the event loop, so the test pumps until it appears.
    ASSERT_TRUE(PumpUntil([&] { return !log.empty() && log.back() == "window MenuFileOpen"; }));
    const std::vector<std::string> choosing = Take();
    EXPECT_EQ(choosing.back(), "window MenuFileOpen");
    // Exactly one dispatch: the window answered true, so the application is not asked and nothing
    // repeats.
    EXPECT_EQ(std::count(choosing.begin(), choosing.end(), "window MenuFileOpen"), 1);
    window->Close();
}

// --- Pop-up menus ------------------------------------------------------------------------

class PopUpTest : public testsupport::RunLoopTest {
protected:
    // The entries are given texts but no names, so their EnableMenu lines read "item  EnableMenu"
    // with an empty name.
    void SetUp() override {
        RunLoopTest::SetUp();
        ASSERT_TRUE(MenuTest::ShowHostWindow());
        menu = rb::New<rb::MenuItem>();
        for (const char* text : {"Reveal", "Change Folder…", "-", "Visit"}) {
            auto entry = rb::New<RecordingItem>(text);
            entry->log = &log;
            entries.push_back(entry);
            menu->Append(entry);
        }
        // "Reveal" disables itself in its own EnableMenu, so every pop-up shows it disabled.
        entries[0]->onEnable = [](RecordingItem& item) { item.Disable(); };
    }
    void TearDown() override { MenuTest::DismissOpenMenu(); }

    // Answers the pop-up from the run loop once it is open.
    void AnswerWith(std::function<void()> answer) {
        // PopUp blocks while the menu is open, so the answer must come from the run loop. The
        // zero-period single-shot timer re-arms itself until the menu is open, then runs `answer`
        // once.
        timer.SetPeriod(0);
        timer.Action = [answer](rb::Timer& t) {
            if (!MenuTest::MenuOpen()) {
                t.SetMode(rb::Timer::ModeSingle);
                return;
            }
            answer();
        };
        timer.SetMode(rb::Timer::ModeSingle);
    }

    rb::Ref<rb::MenuItem> menu;
    std::vector<rb::Ref<RecordingItem>> entries;
    std::vector<std::string> log;
    rb::Timer timer;
};

TEST_F(PopUpTest, TheChosenEntryIsReturnedAfterItsAction) {
    std::vector<rb::String> shown;
    AnswerWith([&] {
        shown = MenuTest::OpenMenuEntries();
        MenuTest::ChooseInOpenMenu("Visit");
    });
    // PopUp returns only after the chosen entry's Action has run.
    const rb::Ref<rb::MenuItem> chosen = menu->PopUp(20, 20);
    EXPECT_EQ(chosen, entries[3]);
    EXPECT_EQ(entries[3]->actions, 1);
    EXPECT_EQ(shown, (std::vector<rb::String>{"Reveal", "Change Folder…", "-", "Visit"}));
    EXPECT_EQ(log.front(), "item  EnableMenu") << "its entries' EnableMenu events ran first";
    EXPECT_FALSE(entries[0]->Enabled());
    // Entry 1 is a code-made item with AutoEnable off, yet it stays enabled. Unlike the bar, a
    // pop-up does not reset states from AutoEnable.
    EXPECT_TRUE(entries[1]->Enabled()) << "a pop-up keeps the states code gave its entries";
}

TEST_F(PopUpTest, DismissedOrDisabledGivesNothing) {
    AnswerWith([] { MenuTest::DismissOpenMenu(); });
    EXPECT_EQ(menu->PopUp(20, 20), nullptr);

    AnswerWith([] {
        // Choosing a disabled entry leaves the menu open, so it has to be dismissed. PopUp then
        // returns nullptr and Reveal's Action never runs.
        MenuTest::ChooseInOpenMenu("Reveal"); // disabled: the menu stays open
        MenuTest::DismissOpenMenu();
    });
    EXPECT_EQ(menu->PopUp(), nullptr);
    EXPECT_EQ(entries[0]->actions, 0);
    // A menu with no entries shows nothing and returns nullptr at once.
    EXPECT_EQ(rb::New<rb::MenuItem>()->PopUp(), nullptr) << "no entries: nothing to show";
}

TEST_F(PopUpTest, APopUpFromACooperativeThreadWaitsInThatThreadOnly) {
    rb::Ref<rb::MenuItem> chosen;
    bool returned = false;
    auto thread = rb::New<rb::Thread>();
    thread->Body = [&](rb::Thread&) {
        chosen = menu->PopUp(30, 30);
        returned = true;
    };
    thread->Run();
    // While the thread waits in PopUp, the main run loop keeps pumping. The thread reports Waiting
    // and has not returned.
    ASSERT_TRUE(PumpUntil([] { return MenuTest::MenuOpen(); }));
    EXPECT_EQ(thread->State(), rb::Thread::States::Waiting);
    EXPECT_FALSE(returned);
    MenuTest::ChooseInOpenMenu("Change Folder…");
    ASSERT_TRUE(PumpUntil([&] { return returned; }));
    EXPECT_EQ(chosen, entries[1]);

    // A thread killed while its pop-up is open takes the pop-up away.
    auto killed = rb::New<rb::Thread>();
    killed->Body = [&](rb::Thread&) { menu->PopUp(30, 30); };
    killed->Run();
    ASSERT_TRUE(PumpUntil([] { return MenuTest::MenuOpen(); }));
    // Killing the thread closes its pop-up. Entry 1's action count stays 1, so nothing was
    // dispatched from the killed pop-up.
    killed->Kill();
    EXPECT_TRUE(PumpUntil([] { return !MenuTest::MenuOpen(); }, 1000));
    EXPECT_EQ(entries[1]->actions, 1);
}

} // namespace
