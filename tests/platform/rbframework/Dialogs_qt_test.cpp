// The windowed dialog service: message boxes and dialogs shown as Qt dialogs and
// answered by pressing their buttons, sheets on a window, the folder chooser, and the
// waits from the user-interface thread and from a cooperative thread.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "rbframework/AccessibilityProbe.h"
#include "rbframework/Dialogs.h"
#include "rbframework/Thread.h"
#include "rbframework/Timer.h"
#include "rbframework/WidgetDialogs.h"
#include "rbframework/Window.h"
#include "support/RunLoopPump.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

namespace {

namespace DialogTest = rb::DialogTest;
using testsupport::PumpUntil;

class WidgetDialogsTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        ASSERT_TRUE(rb::InstallWidgetDialogService());
    }
    void TearDown() override {
        DialogTest::PressEscape();
        rb::InstallDialogService(nullptr);
    }

    // Runs `answer` from the run loop as soon as a dialog is open (the modal wait of
    // the code under test drives the run loop).
    void WhenOpen(std::function<void()> answer) {
        timer.SetPeriod(0);
        timer.Action = [answer](rb::Timer& t) {
            if (!DialogTest::DialogOpen()) {
                t.SetMode(rb::Timer::ModeSingle);
                return;
            }
            answer();
        };
        timer.SetMode(rb::Timer::ModeSingle);
    }

    static rb::MessageDialog SaveDialog() {
        rb::MessageDialog d;
        d.Message = "Save changes to \"Shopping\"?";
        d.Explanation = "Your changes are lost if you don't save them.";
        d.IconKind = rb::MessageDialog::Icon::Caution;
        d.ActionButton.Caption = "Save";
        d.AlternateActionButton.Visible = true;
        d.AlternateActionButton.Caption = "Don't Save";
        d.CancelButton.Visible = true;
        return d;
    }

    rb::Timer timer;
};

TEST_F(WidgetDialogsTest, MsgBoxWaitsForItsButton) {
    EXPECT_TRUE(rb::InstallWidgetDialogService()) << "installing again changes nothing";
    std::string text;
    int modality = -1;
    WhenOpen([&] {
        text = DialogTest::OpenDialogText();
        modality = DialogTest::OpenDialogModality();
        DialogTest::PressButton(0);
    });
    rb::MsgBox("Can't read from preferences file.");
    EXPECT_EQ(text, "Can't read from preferences file.");
    EXPECT_EQ(modality, 2) << "application-modal";
    EXPECT_FALSE(DialogTest::DialogOpen());
}

TEST_F(WidgetDialogsTest, AMessageDialogAnswersThePressedButton) {
    struct Case {
        const char* name;
        std::function<void()> answer;
        int expected; // 0 action, 1 alternate, 2 cancel
    };
    const Case cases[] = {
        {"action", [] { DialogTest::PressButton(0); }, 0},
        {"alternate", [] { DialogTest::PressButton(1); }, 1},
        {"cancel", [] { DialogTest::PressButton(2); }, 2},
        {"escape is the cancel button", [] { DialogTest::PressEscape(); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rb::MessageDialog d = SaveDialog();
        std::vector<std::string> captions;
        std::string text;
        WhenOpen([&] {
            for (int i = 0; i < 3; ++i)
                captions.push_back(DialogTest::OpenDialogButton(i));
            text = DialogTest::OpenDialogText();
            c.answer();
        });
        EXPECT_EQ(d.ShowModal(), d.ButtonAt(c.expected));
        EXPECT_EQ(captions, (std::vector<std::string>{"Save", "Don't Save", "Cancel"}));
        EXPECT_EQ(text,
                  "Save changes to \"Shopping\"?\nYour changes are lost if you don't save them.");
    }

    // Texts are shown as they are, never as markup; the program's line ends ("\r")
    // break lines as "\n" does, also in a text that might have been taken for markup.
    rb::MessageDialog markup;
    markup.Message = "<b>Notes</b> & more\rof Pod";
    markup.Explanation = "Folder <i>x</i>\rsecond line\nthird";
    std::string text;
    WhenOpen([&] {
        text = DialogTest::OpenDialogText();
        DialogTest::PressButton(0);
    });
    EXPECT_EQ(markup.ShowModal(), &markup.ActionButton);
    EXPECT_EQ(text, "<b>Notes</b> & more\nof Pod\nFolder <i>x</i>\nsecond line\nthird");
    WhenOpen([&] {
        text = DialogTest::OpenDialogText();
        DialogTest::PressButton(0);
    });
    rb::MsgBox("No music database available.\rConnect your iPod.");
    EXPECT_EQ(text, "No music database available.\nConnect your iPod.");

    // A dialog without a visible button cannot be answered: it is not shown.
    rb::MessageDialog none;
    none.ActionButton.Visible = false;
    EXPECT_EQ(none.ShowModal(), nullptr);
}

TEST_F(WidgetDialogsTest, ASheetIsModalOnItsParentWindow) {
    auto window = rb::New<rb::Window>();
    window->SetTitle("Notes of Pod");
    window->Show();
    ASSERT_TRUE(PumpUntil([&] { return window->Visible(); }));

    struct Case {
        const char* name;
        rb::Window* parent;
        int modality;
        const char* parentTitle;
    };
    auto hidden = rb::New<rb::Window>();
    const Case cases[] = {
        {"within a shown window", window.get(), 1, "Notes of Pod"},
        {"no parent", nullptr, 2, ""},
        {"a parent that is not shown", hidden.get(), 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rb::MessageDialog d = SaveDialog();
        int modality = -1;
        std::string parentTitle;
        WhenOpen([&] {
            modality = DialogTest::OpenDialogModality();
            parentTitle = DialogTest::OpenDialogParentTitle();
            DialogTest::PressButton(1);
        });
        EXPECT_EQ(d.ShowModalWithin(c.parent), &d.AlternateActionButton);
        EXPECT_EQ(modality, c.modality);
        EXPECT_EQ(parentTitle, c.parentTitle);
    }
    window->Close();
    hidden->Close();
}

TEST_F(WidgetDialogsTest, ADialogFromACooperativeThreadWaitsInThatThreadOnly) {
    const rb::MessageDialog::Button* pressed = nullptr;
    bool returned = false;
    rb::MessageDialog d = SaveDialog();
    auto thread = rb::New<rb::Thread>();
    thread->Body = [&](rb::Thread&) {
        pressed = d.ShowModal();
        returned = true;
    };
    thread->Run();
    ASSERT_TRUE(PumpUntil([] { return DialogTest::DialogOpen(); }));
    EXPECT_EQ(thread->State(), rb::Thread::States::Waiting);
    // The run loop goes on meanwhile: a timer still fires.
    bool fired = false;
    rb::Timer other;
    other.SetPeriod(0);
    other.Action = [&](rb::Timer&) { fired = true; };
    other.SetMode(rb::Timer::ModeSingle);
    ASSERT_TRUE(PumpUntil([&] { return fired; }));
    EXPECT_FALSE(returned);
    ASSERT_TRUE(DialogTest::PressButton(2));
    ASSERT_TRUE(PumpUntil([&] { return returned; }));
    EXPECT_EQ(pressed, &d.CancelButton);
}

TEST_F(WidgetDialogsTest, AKilledThreadTakesItsDialogAway) {
    auto thread = rb::New<rb::Thread>();
    thread->Body = [](rb::Thread&) { rb::MsgBox("Waiting forever"); };
    thread->Run();
    ASSERT_TRUE(PumpUntil([] { return DialogTest::DialogOpen(); }));
    thread->Kill();
    EXPECT_FALSE(DialogTest::DialogOpen());
}

TEST_F(WidgetDialogsTest, TheFolderChooser) {
    testsupport::TempFolder temp;
    const std::string chosen = temp.MakeFolder("Backup");
    rb::Ref<rb::FolderItem> result;
    std::string prompt;
    WhenOpen([&] {
        prompt = DialogTest::OpenDialogText();
        DialogTest::ChooseFolder(chosen);
    });
    result = rb::SelectFolder("Choose a destination folder", temp.Item());
    EXPECT_EQ(prompt, "Choose a destination folder");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->NativePath(), chosen);

    WhenOpen([] { DialogTest::CancelFolderChoice(); });
    EXPECT_EQ(rb::SelectFolder("Choose", nullptr), nullptr);
}

// A chooser given no folder opens where the user last chose one during this run (the
// nearest folder above it that is left), else on the home folder; never on the
// program's working folder. A folder the caller gives wins.
TEST_F(WidgetDialogsTest, AFolderChooserOpensOnTheFolderLastChosenElseOnHome) {
    testsupport::TempFolder temp;
    testsupport::ScopedEnvironment env;
    const std::string home = temp.MakeFolder("home");
    env.Set("HOME", home);
    const std::string backup = temp.MakeFolder("Backup");
    const std::string deep = temp.MakeFolder("Backup/Old/Deep");
    const std::string other = temp.MakeFolder("Other");
    DialogTest::ForgetChosenFolder();

    // Each step: the folder the caller gives (nullptr: none), where the chooser is
    // expected to open, what is then chosen ("" cancels) and whether the caller takes it.
    struct Step {
        const char* name;
        rb::Ref<rb::FolderItem> initial;
        std::string opensOn;
        std::string choose;
        bool accepted = true;
    };
    const Step steps[] = {
        {"first of the run: home", nullptr, home, ""},
        {"a cancel remembers nothing", nullptr, home, backup},
        {"the folder chosen last", nullptr, backup, deep},
        {"the caller's folder wins", rb::New<rb::FolderItem>(other), other, ""},
        {"and is not remembered unless chosen", nullptr, deep, other, false},
        {"nor when the caller refused it", nullptr, deep, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        std::string shown;
        WhenOpen([&] {
            shown = DialogTest::OpenFolderChooserFolder();
            if (step.choose.empty())
                DialogTest::CancelFolderChoice();
            else
                DialogTest::ChooseFolder(step.choose);
        });
        const rb::Ref<rb::FolderItem> taken = rb::SelectFolder(
            "Choose", step.initial, [&](const rb::Ref<rb::FolderItem>&) { return step.accepted; });
        EXPECT_EQ(shown, step.opensOn);
        EXPECT_EQ(taken != nullptr, !step.choose.empty() && step.accepted);
    }

    // The folder last chosen has gone: its nearest folder that is left.
    std::filesystem::remove_all(backup + "/Old");
    std::string shown;
    WhenOpen([&] {
        shown = DialogTest::OpenFolderChooserFolder();
        DialogTest::CancelFolderChoice();
    });
    rb::SelectFolder("Choose", nullptr);
    EXPECT_EQ(shown, backup);
    DialogTest::ForgetChosenFolder();
}

// The chooser lists a folder's files by name alone: it never opens one to find its
// type, since a read of some files never returns (/proc/kmsg, a hung mount).
TEST_F(WidgetDialogsTest, TheFolderChooserTypesFilesByNameWithoutOpeningThem) {
    testsupport::TempFolder temp;
    const std::string page = temp.WriteFile("page", "<!DOCTYPE html><html><body>x</body></html>");
    const std::string blank = temp.WriteFile("blank", "");
    const std::string text = temp.WriteFile("x.txt", "plain");
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, temp.Path().c_str(), IN_OPEN), 0);

    std::map<std::string, std::string> types;
    WhenOpen([&] {
        for (const std::string& path : {page, blank, text})
            types[path] = DialogTest::OpenFolderChooserFileType(path);
        DialogTest::CancelFolderChoice();
    });
    rb::SelectFolder("Choose", temp.Item());

    std::vector<std::string> opened;
    alignas(inotify_event) char events[4096];
    for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;)
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if (event->len > 0 && !(event->mask & IN_ISDIR))
                opened.emplace_back(event->name);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    close(watch);
    EXPECT_EQ(opened, std::vector<std::string>{});
    // Its content would make "page" a web page; by its name it is any file, as "blank" is.
    EXPECT_FALSE(types[blank].empty());
    EXPECT_EQ(types[page], types[blank]);
    EXPECT_NE(types[text], types[blank]);
}

// Message boxes and message dialogs without a title of their own carry the
// application's name as the desktop shows it, not the binary's.
TEST_F(WidgetDialogsTest, MessageBoxesAreTitledWithTheApplicationsName) {
    struct Case {
        const char* name;
        std::function<void()> show;
        const char* title;
    };
    rb::MessageDialog titled = SaveDialog();
    titled.Title = "Sync";
    const Case cases[] = {
        {"a message box", [] { rb::MsgBox("Sync failed."); }, "Scriblet"},
        {"a message dialog", [] { SaveDialog().ShowModal(); }, "Scriblet"},
        {"a dialog with a title", [&] { titled.ShowModal(); }, "Sync"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string title;
        WhenOpen([&] {
            title = DialogTest::OpenDialogTitle();
            DialogTest::PressButton(0);
        });
        c.show();
        EXPECT_EQ(title, c.title);
    }
}

// A short box still shows its whole title. Beside the title a desktop draws the window's
// icon and its boxes, and some (openbox) draw minimise and maximise on every window
// whatever it asks, then cut a short box's title to "S…t"; openbox's own theme needs
// about seven lines' height of room for them. The box asks for neither of those boxes
// and is of one size, so a desktop offers no maximise.
TEST_F(WidgetDialogsTest, AShortBoxLeavesRoomForItsTitleAndOffersNoMinimiseOrMaximise) {
    auto window = rb::New<rb::Window>();
    window->SetTitle("Notes of Pod");
    window->Show();
    ASSERT_TRUE(PumpUntil([&] { return window->Visible(); }));
    rb::MessageDialog titled;
    titled.Title = "Synchronize Notes with the Player";
    titled.Message = "Gone.";
    rb::MessageDialog sheet;
    sheet.Message = "Gone.";
    struct Case {
        const char* name;
        std::function<void()> show;
    };
    const Case cases[] = {
        {"a message box", [] { rb::MsgBox("Gone."); }},
        {"a dialog with a long title", [&] { titled.ShowModal(); }},
        {"a sheet", [&] { sheet.ShowModalWithin(window.get()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogTest::DialogWindow shown;
        WhenOpen([&] {
            shown = DialogTest::OpenDialogWindow();
            DialogTest::PressButton(0);
        });
        c.show();
        ASSERT_GT(shown.titleWidth, 0);
        // The title, and five squares a title bar high for the icon and the boxes beside it.
        EXPECT_GE(shown.width, shown.titleWidth + 5 * (shown.titleLineHeight + 8));
        // Qt's own, kept: a box of one size that asks for no minimise or maximise box.
        EXPECT_TRUE(shown.fixedSize);
        EXPECT_FALSE(shown.minimizeBox);
        EXPECT_FALSE(shown.maximizeBox);
    }
    window->Close();
}

// Every box is among the windows a screen reader finds while it shows: also each one
// made right after the last went, which the heap tends to place where that one was (a
// box taken for the gone one was left out). The boxes come from an event, as the
// program's do, so each goes before the next is made.
TEST_F(WidgetDialogsTest, EveryBoxIsAmongTheWindowsAScreenReaderFinds) {
    const auto shownBoxes = [] {
        int n = 0;
        for (const rb::testhooks::AccessibleNode& w : rb::testhooks::ApplicationWindows())
            n += w.visible && (w.role == "AlertMessage" || w.role == "Dialog");
        return n;
    };
    std::vector<int> found;
    rb::UInt64 id = 0;
    rb::Timer shows;
    int left = 8;
    shows.SetPeriod(0);
    shows.Action = [&](rb::Timer& t) {
        WhenOpen([&] {
            found.push_back(shownBoxes());
            id = rb::testhooks::ModalWindowAccessibleId();
            DialogTest::PressButton(0);
        });
        if (left % 2)
            rb::MsgBox("Lost connection to the note file.");
        else
            SaveDialog().ShowModal();
        if (--left > 0)
            t.SetMode(rb::Timer::ModeSingle);
    };
    shows.SetMode(rb::Timer::ModeSingle);
    ASSERT_TRUE(PumpUntil([&] { return left == 0; }));
    EXPECT_EQ(found, std::vector<int>(8, 1));
    // The last box goes, and with it what screen readers knew of it.
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(PumpUntil([&] { return !rb::testhooks::AccessibleIdHeld(id); }));
}

} // namespace
