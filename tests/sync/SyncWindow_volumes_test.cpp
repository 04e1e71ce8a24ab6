// scriblet-test: own process (it forks: a child of a process whose Qt threads run may hang)
// Mirror runs onto and from a player that is a real mounted file system: a tmpfs in a
// private mount namespace, found by the sheet through the system's mount table like a
// plugged-in player. A full player and a player mounted read-only fail the run, which
// reports it and leaves the source whole. Each test runs in a child process (skipped
// where the machine allows no private mounts); the parent never starts the platform.
#include <sys/mount.h>

#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "sync/SyncFixture.h"

namespace {

using synctest::FakeHost;
using synctest::MakePlayerAt;
using synctest::Snapshot;
using synctest::Visible;
using synctest::WriteFileAt;
using synctest::WriteNotesTree;
using testsupport::ReadFile;

// Inside the child: the platform, the file types and the sheet's neighbours.
struct ChildWorld {
    ChildWorld() {
        testsupport::EnsureEventLoop();
        iPodTypes::Initialize();
        host->window->Show();
    }
    // Opens `notes`, fills a sheet, presses Sync and waits for the run to end.
    rb::Ref<SyncWindow> Run(const std::string& notes,
                            const rb::Ref<rb::FolderItem>& destination = nullptr) {
        host->root = rb::New<ScribletClass>(rb::New<rb::FolderItem>(notes), nullptr);
        auto sheet = rb::New<SyncWindow>();
        sheet->Init(host);
        if (destination) {
            dialogs.AnswerNextFolder(destination);
            sheet->SelectFolderButton->Push();
        }
        EXPECT_NE(sheet->DestFolder, nullptr);
        dialogs.AnswerNext(0); // the caution, if shown: OK, past its default Cancel
        sheet->OkButton->Push();
        EXPECT_TRUE(testsupport::PumpUntil([&] { return sheet->Closed(); }, 20000));
        dialogs.ForgetAnswers();
        return sheet;
    }

    AppSettings settings;
    testsupport::RecordingDialogService dialogs;
    rb::Ref<FakeHost> host = rb::New<FakeHost>();
};

// The disk folder "My Notes" of the tests that put it on a player.
class SyncOnVolumes : public testsupport::TempFolderTest {
protected:
    const std::string notes = temp.PathOf("My Notes");
};

TEST_F(SyncOnVolumes, ADiskFolderGoesOntoAMountedPlayer) {
    WriteNotesTree(notes);
    const auto source = Snapshot(notes);
    EXPECT_CHILD_PASSES(testsupport::RunWithPrivateTmpfs([&](const std::string& mountPoint) {
        ChildWorld world;
        MakePlayerAt(mountPoint);
        WriteFileAt(mountPoint + "/Notes/Old.txt", "from before");
        const auto sheet = world.Run(notes);
        EXPECT_EQ(sheet->SyncMode, SyncWindow::kPlayerMode);
        EXPECT_EQ(sheet->DestFolder->AbsolutePath(), mountPoint + "/Notes");
        EXPECT_EQ(world.dialogs.Messages().size(), 1u) << "the caution dialog only";
        EXPECT_EQ(Snapshot(mountPoint + "/Notes"), Visible(source));
        EXPECT_EQ(ReadFile(mountPoint + "/iPod_Control/iTunes/iTunesDB"), "mhbd database");
    }));
    EXPECT_EQ(Snapshot(notes), source);
}

TEST_F(SyncOnVolumes, AMountedPlayerIsBackedUpWithItsDatabase) {
    temp.WriteFile("Backup/old.txt", "old");
    const std::string backup = temp.PathOf("Backup");
    EXPECT_CHILD_PASSES(testsupport::RunWithPrivateTmpfs([&](const std::string& mountPoint) {
        ChildWorld world;
        MakePlayerAt(mountPoint, "the player's music");
        WriteNotesTree(mountPoint + "/Notes");
        const auto source = Snapshot(mountPoint);
        world.host->database =
            rb::New<rb::FolderItem>(mountPoint + "/iPod_Control/iTunes/iTunesDB");
        const auto sheet = world.Run(mountPoint + "/Notes", rb::New<rb::FolderItem>(backup));
        EXPECT_EQ(sheet->SyncMode, SyncWindow::kBackupMode);
        auto expected = Visible(Snapshot(mountPoint + "/Notes"));
        expected["iTunesDB"] = "the player's music";
        EXPECT_EQ(Snapshot(backup), expected);
        EXPECT_EQ(Snapshot(mountPoint), source);
    }));
}

TEST_F(SyncOnVolumes, AFullPlayerFailsTheRunAndTheSourceStaysWhole) {
    for (int i = 0; i < 40; ++i)
        temp.WriteFile("My Notes/Note " + std::to_string(i) + ".txt", std::string(3000, 'n'));
    const auto source = Snapshot(notes);
    EXPECT_CHILD_PASSES(testsupport::RunWithPrivateTmpfs(
        [&](const std::string& mountPoint) {
            ChildWorld world;
            MakePlayerAt(mountPoint);
            world.Run(notes);
            EXPECT_EQ(world.dialogs.Messages(), std::vector<rb::String>{"Sync failed."});
            EXPECT_LT(Snapshot(mountPoint + "/Notes").size(), source.size());
        },
        "size=64k"));
    EXPECT_EQ(Snapshot(notes), source);
}

TEST_F(SyncOnVolumes, APlayerMountedReadOnlyFailsTheRunAndKeepsItsNotes) {
    WriteNotesTree(notes);
    const auto source = Snapshot(notes);
    EXPECT_CHILD_PASSES(testsupport::RunWithPrivateTmpfs([&](const std::string& mountPoint) {
        MakePlayerAt(mountPoint);
        WriteFileAt(mountPoint + "/Notes/Mine.txt", "the player's own");
        ASSERT_EQ(::mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr),
                  0);
        ChildWorld world;
        world.Run(notes);
        EXPECT_EQ(world.dialogs.Messages().size(), 2u) << "the caution dialog, then the failure";
        EXPECT_EQ(world.dialogs.Last(testsupport::RecordingDialogService::Kind::MsgBox).message,
                  "Sync failed.");
        EXPECT_EQ(ReadFile(mountPoint + "/Notes/Mine.txt"), "the player's own");
    }));
    EXPECT_EQ(Snapshot(notes), source);
}

} // namespace
