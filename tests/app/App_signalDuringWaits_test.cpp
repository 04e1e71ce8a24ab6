// scriblet-test: own process (it forks: a child of a process whose Qt threads run may hang)
// systemd's SIGTERM and SIGHUP while the program waits on something that must end
// first: a mirror onto the player (stopped midway it would leave the player partly
// emptied) and the Page Setup dialog. The pair is one request, which waits for the
// mirror's end or the dialog's answer, then quits: the note written, status 0. The whole
// application runs in a forked child with the player "Road" on a tmpfs.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/PlayerLaunch.h"
#include "app/SignalSender.h"
#include "menus/MainMenu.h"
#include "rbframework/MenuBar.h"
#include "rbframework/MenuItem.h"
#include "rbframework/PrinterSetup.h"
#include "settings/BrontalPrefs.h"
#include "sync/SyncWindow.h"
#include "update_check/ModalSteps.h"

namespace {

using apptest::kTermThenHup;
using apptest::PlayerLaunch;
using apptest::SignalSender;
using testsupport::ModalSteps;

const apptest::PlayerSetup kShoppingTyped = {
    {{"Shopping.txt", "<TITLE>Shopping</TITLE>\nMilk"}}, {}, "Shopping", " KEEP"};

void SignalsAsTheSystemDefaults() {
    ::signal(SIGHUP, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
}

bool Choose(const char* item) { return rb::ChooseMenuItem(MainMenu()->FindItem(item)); }

constexpr int kDeskNotes = 300;

std::string DeskNoteName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "Trip %03d.txt", i);
    return name;
}

TEST(SignalsDuringAWait, APairDuringAMirrorOntoThePlayerQuitsOnceTheMirrorIsWhole) {
    SignalsAsTheSystemDefaults();
    std::unique_ptr<SignalSender> sender;
    EXPECT_CHILD_PASSES(apptest::LaunchInChild(
        kShoppingTyped,
        [&](PlayerLaunch& l) {
            // Many notes on the disk side, the one typed into among them.
            for (int i = 0; i < kDeskNotes; ++i)
                mainwindowtest::WriteFileAt(l.desk + "/" + DeskNoteName(i),
                                            "<TITLE>N</TITLE>\nBody " + std::to_string(i));
            l.Window().mPodName.clear();
            l.Window().InitPodNotes(rb::New<rb::FolderItem>(l.desk));
            l.ClickRow("Recipes");
            l.User().TypeIntoEditor(" KEEP");

            rb::Ref<SyncWindow> sheet;
            ModalSteps steps(60000);
            steps
                .Then(
                    [&] {
                        return (sheet = testsupport::ShownWindow<SyncWindow>()) &&
                               sheet->OkButton->Enabled();
                    },
                    [&] { testsupport::ClickOn(*sheet, *sheet->OkButton); })
                // The destination emptied, the copy begun.
                .Then(
                    [&] {
                        return sheet->Running() &&
                               !std::filesystem::exists(l.NotePath("Shopping.txt"));
                    },
                    [&] { sender = std::make_unique<SignalSender>(kTermThenHup); });
            l.dialogs->AnswerNext(0); // the caution about the player's notes: OK
            EXPECT_TRUE(Choose("MENUFileSync"));
            EXPECT_TRUE(steps.Done());
            EXPECT_FALSE(steps.TimedOut());
        },
        [&](PlayerLaunch& l) {
            ASSERT_NE(sender, nullptr);
            EXPECT_EQ(sender->Wait(), 0);
            // The destination whole: every note of the source, the one typed into with
            // its text.
            for (int i = 0; i < kDeskNotes; ++i)
                EXPECT_EQ(l.Note(DeskNoteName(i)),
                          testsupport::ReadFile(l.desk + "/" + DeskNoteName(i)))
                    << DeskNoteName(i);
            EXPECT_NE(l.Note("Recipes.txt").find("Soup KEEP"), std::string::npos);
            EXPECT_NE(testsupport::ReadFile(l.desk + "/Recipes.txt").find("Soup KEEP"),
                      std::string::npos);
            EXPECT_FALSE(std::filesystem::exists(l.NotePath("Shopping.txt")));
        }));
}

TEST(SignalsDuringAWait, APairDuringPageSetupQuitsOnceItIsAnswered) {
    SignalsAsTheSystemDefaults();
    std::unique_ptr<SignalSender> sender;
    EXPECT_CHILD_PASSES(apptest::LaunchInChild(
        kShoppingTyped,
        [&](PlayerLaunch& l) {
            ModalSteps steps;
            steps
                .Then([] { return rb::PrinterSetupTest::DialogOpen(); },
                      [&] {
                          sender = std::make_unique<SignalSender>(kTermThenHup);
                          EXPECT_EQ(sender->Wait(), 0);
                      })
                // The pair's turns of the loop come and go under the dialog.
                .Then([] { return true; }, [] {})
                .Then([] { return true; },
                      [&] {
                          EXPECT_FALSE(l.app->Quitting()) << "no quit under the dialog";
                          EXPECT_TRUE(rb::PrinterSetupTest::DialogOpen());
                          EXPECT_TRUE(rb::PrinterSetupTest::ChooseOrientation(true));
                          EXPECT_TRUE(rb::PrinterSetupTest::Confirm());
                      });
            EXPECT_FALSE(Choose("MENUFilePageSetup"));
            EXPECT_TRUE(steps.Done());
            EXPECT_FALSE(l.app->pageSetupSettings.empty()) << "the choice is taken";
        },
        [&](PlayerLaunch& l) {
            EXPECT_NE(l.Note("Shopping.txt").find("Milk KEEP"), std::string::npos);
            const auto file = rb::New<rb::FolderItem>(std::string(::getenv("XDG_CONFIG_HOME")) +
                                                      "/Zerbino/Scriblet/Preferences");
            EXPECT_EQ(BrontalPrefs(file, "100").getStrValue("pageSetupSettings"),
                      l.app->pageSetupSettings);
        }));
}

} // namespace
