// scriblet-test: own process (it forks: a child of a process whose Qt threads run may hang)
// Signals as real systems send them: systemd stops a session with SIGTERM and SIGHUP
// right after it, a user may send a burst, or two signals a moment apart. They are one request: the
// note typed into is written, the settings too, whole, no temporary file is left, and the run ends
// with status 0. The signals come from the shell's own kill, run in a process of its own while the
// whole application runs in a forked child: on the player "Road" on a tmpfs, or on a
// notes folder on the disk.
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/PlayerLaunch.h"
#include "app/SignalSender.h"
#include "rbframework/Application.h"

namespace {

using apptest::ExpectSettingsWhole;
using apptest::kTermThenHup;
using apptest::PlayerLaunch;
using apptest::SettingsFolder;
using apptest::SignalSender;
using apptest::TemporaryFilesIn;

const apptest::PlayerSetup kShoppingTyped = {
    {{"Shopping.txt", "<TITLE>Shopping</TITLE>\nMilk"}}, {}, "Shopping", " KEEP"};

enum class Source { Player, Disk };

struct BurstCase {
    const char* name;
    Source source;
    const char* script;
};

void PrintTo(const BurstCase& c, std::ostream* os) { *os << c.name; }

constexpr const char* kTenInABurst =
    "for s in TERM HUP TERM HUP INT TERM HUP TERM HUP TERM; do kill -$s $P; done";
constexpr const char* kTwoApart = "kill -TERM $P; sleep 0.05; kill -HUP $P";

class SignalsTogether : public ::testing::TestWithParam<BurstCase> {};

TEST_P(SignalsTogether, AreOneQuitThatWritesEverythingAndEndsWithZero) {
    ::signal(SIGHUP, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    const BurstCase& c = GetParam();
    // A notes folder on the disk, where every write waits for the disk; made here, so
    // that it goes however the child ends.
    char pattern[] = "/var/tmp/scriblet-desk-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string desk = pattern;
    struct Remove {
        const std::string& folder;
        ~Remove() { std::filesystem::remove_all(folder); }
    } remove{desk};
    std::unique_ptr<SignalSender> sender;
    EXPECT_CHILD_PASSES(apptest::LaunchInChild(
        kShoppingTyped,
        [&](PlayerLaunch& l) {
            if (c.source == Source::Disk) {
                mainwindowtest::WriteFileAt(desk + "/Recipes.txt", "<TITLE>Recipes</TITLE>\nSoup");
                l.Window().mPodName.clear();
                l.Window().InitPodNotes(rb::New<rb::FolderItem>(desk));
                ASSERT_EQ(l.OpenFolder(), desk);
                l.ClickRow("Recipes");
                l.User().TypeIntoEditor(" KEEP");
                ASSERT_EQ(l.Text(), "Soup KEEP");
            }
            sender = std::make_unique<SignalSender>(c.script);
        },
        [&](PlayerLaunch& l) {
            // The program lives on until every signal was sent, after its run too.
            EXPECT_EQ(sender->Wait(), 0);
            if (c.source == Source::Disk) {
                EXPECT_NE(testsupport::ReadFile(desk + "/Recipes.txt").find("Soup KEEP"),
                          std::string::npos);
                EXPECT_EQ(TemporaryFilesIn(desk), std::vector<std::string>{});
            }
            EXPECT_NE(l.Note("Shopping.txt").find("Milk KEEP"), std::string::npos)
                << l.Note("Shopping.txt");
            ExpectSettingsWhole(c.source == Source::Disk);
            EXPECT_EQ(TemporaryFilesIn(l.road), std::vector<std::string>{});
            EXPECT_EQ(TemporaryFilesIn(SettingsFolder()), std::vector<std::string>{});
            EXPECT_TRUE(l.Messages().empty()) << ::testing::PrintToString(l.Messages());
        }));
}

INSTANTIATE_TEST_SUITE_P(
    Bursts, SignalsTogether,
    ::testing::Values(BurstCase{"PlayerTermThenHup", Source::Player, kTermThenHup},
                      BurstCase{"DiskTermThenHup", Source::Disk, kTermThenHup},
                      BurstCase{"PlayerTenInABurst", Source::Player, kTenInABurst},
                      BurstCase{"DiskTenInABurst", Source::Disk, kTenInABurst},
                      BurstCase{"PlayerTwo50msApart", Source::Player, kTwoApart},
                      BurstCase{"DiskTwo50msApart", Source::Disk, kTwoApart}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
