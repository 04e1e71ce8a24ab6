// The mirror run on real folders: a player's notes backed up to a disk folder with its
// music database, a disk folder put back on a player, the caution dialog and its
// counts, a declined run, and the faults a run must not hide or cause: the note being
// edited, a destination that is or holds the source, a failed database copy, a source
// that vanishes half way, a gone player, a source that cannot be read whole, a
// destination that cannot be emptied, a destination whose final flush to the disk
// fails.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rbframework/Timer.h"
#include "support/FileSizeLimit.h"
#include "support/FlushRecorder.h"
#include "support/ImmutableAttribute.h"
#include "support/ReadOverride.h"
#include "sync/SyncFixture.h"

namespace {

using synctest::Snapshot;
using synctest::SyncTest;
using synctest::Visible;
using synctest::WriteNotesTree;
using testsupport::PathExists;
using testsupport::PumpUntil;
using testsupport::ReadFile;
using Kind = testsupport::RecordingDialogService::Kind;

const rb::String kFailed = "Sync failed.";

// The last message the user was shown; "" when none.
rb::String LastMessage(const testsupport::RecordingDialogService& dialogs) {
    const auto messages = dialogs.Messages();
    return messages.empty() ? rb::String() : messages.back();
}

using testsupport::SetImmutable;

class MirrorRunTest : public SyncTest {
protected:
    // Backup mode: the player "Pod" with the notes tree, its notes open, `folder` the
    // destination chosen with Select Folder….
    void BackUpTo(const std::string& folder) {
        MakePlayer("Pod");
        WriteNotesTree(temp.PathOf("Pod/Notes"));
        OpenNotes("Pod/Notes");
        host->database = rb::New<rb::FolderItem>(temp.PathOf("Pod/iPod_Control/iTunes/iTunesDB"));
        temp.MakeFolder(folder);
        NewSheet();
        dialogs.AnswerNextFolder(temp.ItemOf(folder));
        sheet->SelectFolderButton->Push();
        ASSERT_NE(sheet->DestFolder, nullptr);
    }
    // Player mode: the disk folder "My Notes" with the notes tree, the player "Pod".
    void PutBackOnPlayer() {
        WriteNotesTree(temp.PathOf("My Notes"));
        OpenNotes("My Notes");
        MakePlayer("Pod");
        NewSheet();
        ASSERT_NE(sheet->DestFolder, nullptr);
    }
};

TEST_F(MirrorRunTest, ABackupMirrorsThePlayersNotesAndItsDatabase) {
    temp.WriteFile("Backup/old note.txt", "old");
    temp.WriteFile("Backup/Old folder/x.txt", "x");
    temp.WriteFile("Backup/.hidden", "old hidden");
    BackUpTo("Backup");
    const auto source = Snapshot(temp.PathOf("Pod"));

    ASSERT_TRUE(RunSync());
    EXPECT_EQ(dialogs.Messages().size(), 1u) << "the caution dialog only";
    auto expected = Visible(Snapshot(temp.PathOf("Pod/Notes")));
    expected["iTunesDB"] = "mhbd database";
    EXPECT_EQ(Snapshot(temp.PathOf("Backup")), expected)
        << "the visible tree, the database at the top, nothing of the old contents";
    EXPECT_EQ(Snapshot(temp.PathOf("Pod")), source) << "the source is never changed";
    EXPECT_TRUE(expected.contains("Preferences"));
    EXPECT_TRUE(expected.contains("Empty"));
}

TEST_F(MirrorRunTest, APlayerGetsTheDiskFoldersNotesAndNoDatabase) {
    temp.WriteFile("Pod/Notes/Gone.txt", "from before");
    PutBackOnPlayer();
    host->database = rb::New<rb::FolderItem>(temp.PathOf("My Notes/iTunesDB"));
    temp.WriteFile("My Notes/iTunesDB", "the folder's copy");
    const auto source = Snapshot(temp.PathOf("My Notes"));

    ASSERT_TRUE(RunSync());
    EXPECT_EQ(Snapshot(temp.PathOf("Pod/Notes")), Visible(source))
        << "the folder's own files (its database copy among them) and nothing else";
    EXPECT_EQ(ReadFile(temp.PathOf("Pod/iPod_Control/iTunes/iTunesDB")), "mhbd database");
    EXPECT_EQ(Snapshot(temp.PathOf("My Notes")), source);
    EXPECT_EQ(dialogs.Count(Kind::MsgBox), 0u);
}

TEST_F(MirrorRunTest, TheCautionDialogSaysWhatTheDestinationHolds) {
    struct Case {
        const char* name;
        std::vector<std::string> files; // a trailing "/" makes a folder
        rb::String message;             // "" for no dialog
    };
    const rb::String head = "WARNING! You have chosen the folder \u201CBackup\u201D containing ";
    const rb::String tail = " as the destination for your Scriblet synchronization.";
    const Case cases[] = {
        {"two folders and a file", {"A/", "B/", "c.txt"}, head + "2 folders and 1 file" + tail},
        {"files only", {"a", "b", "c"}, head + "3 files" + tail},
        {"one folder", {"A/"}, head + "1 folder" + tail},
        {"one of each", {"A/", "b"}, head + "1 folder and 1 file" + tail},
        {"hidden items only",
         {".cache/", ".x"},
         head + "1 folder and 1 file" + tail + " (invisible)"},
        {"one hidden file", {".x"}, head + "1 file" + tail + " (invisible)"},
        {"the system's own hidden files", {".DS_Store", ".localized"}, ""},
        {"empty", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        temp.MakeFolder("Backup");
        for (const auto& file : c.files)
            file.ends_with("/") ? (void)temp.MakeFolder("Backup/" + file)
                                : (void)temp.WriteFile("Backup/" + file);
        BackUpTo("Backup");
        ASSERT_TRUE(RunSync());
        if (c.message.empty()) {
            EXPECT_EQ(dialogs.Count(Kind::MessageDialog), 0u);
        } else {
            ASSERT_EQ(dialogs.Count(Kind::MessageDialog), 1u);
            const rb::MessageDialog& d = dialogs.Last(Kind::MessageDialog).dialog;
            EXPECT_EQ(d.Message, c.message);
            EXPECT_EQ(d.Explanation,
                      "All its contents will be PERMANENTLY deleted and will be replaced by the "
                      "contents of the source Scriblet folder.\rThis action cannot be undone.");
            EXPECT_EQ(d.IconKind, rb::MessageDialog::Icon::Caution);
            EXPECT_EQ(d.ActionButton.Caption, "OK");
            EXPECT_EQ(d.DefaultAnswer(), 2) << "Return and Enter never delete";
            EXPECT_FALSE(d.ActionButton.Default);
            EXPECT_TRUE(d.CancelButton.Default);
            EXPECT_TRUE(d.CancelButton.Visible);
            EXPECT_TRUE(d.CancelButton.Cancel);
            EXPECT_EQ(d.CancelButton.Caption, "Cancel");
            EXPECT_FALSE(dialogs.Last(Kind::MessageDialog).sheet) << "application-modal";
        }
        EXPECT_TRUE(PathExists(temp.PathOf("Backup/Shopping.txt")));
        EXPECT_FALSE(PathExists(temp.PathOf("Backup/.DS_Store")));
    }
}

TEST_F(MirrorRunTest, AMissingDestinationIsMadeWithoutAQuestion) {
    BackUpTo("Backup");
    ASSERT_TRUE(testsupport::RemoveTree(temp.PathOf("Backup")));
    ASSERT_TRUE(RunSync());
    EXPECT_EQ(dialogs.Messages().size(), 0u);
    EXPECT_EQ(ReadFile(temp.PathOf("Backup/Work/Old/2001.txt")), "Old plan");
}

TEST_F(MirrorRunTest, ADeclinedRunTouchesNothing) {
    temp.WriteFile("Backup/mine.txt", "mine");
    BackUpTo("Backup");
    dialogs.AnswerNext(2);
    ASSERT_TRUE(RunSync());
    EXPECT_EQ(Snapshot(temp.PathOf("Backup")),
              (std::map<std::string, std::string>{{"mine.txt", "mine"}}));
    EXPECT_EQ(dialogs.Messages().size(), 1u) << "no failure reported";
}

TEST_F(MirrorRunTest, TheNoteBeingEditedIsWrittenBeforeTheMirror) {
    BackUpTo("Backup");
    host->onCollect = [this] {
        temp.WriteFile("Pod/Notes/Work/Plan.txt", "Plan, as typed just now");
    };
    ASSERT_TRUE(RunSync());
    EXPECT_EQ(host->collected, 1);
    EXPECT_EQ(ReadFile(temp.PathOf("Backup/Work/Plan.txt")), "Plan, as typed just now");
}

TEST_F(MirrorRunTest, ADestinationThatIsHoldsOrLiesInTheSourceIsRefusedFirst) {
    struct Case {
        const char* name;
        std::string notes;      // the open notes, relative to the temporary folder
        std::string remembered; // the remembered backup folder ("" for none)
        std::string shownName;  // the destination's name in the refusal
    };
    for (const Case& c : {Case{"the source itself", "Pod/Notes", "Pod/Notes", "Notes"},
                          Case{"inside the source", "Pod/Notes", "Pod/Notes/Work", "Work"},
                          // A folder of the player opened as a disk folder: the player's
                          // "Notes" folder holds it.
                          Case{"holding the source", "Pod/Notes/Work", "", "Notes"}}) {
        SCOPED_TRACE(c.name);
        StartOver();
        MakePlayer("Pod");
        WriteNotesTree(temp.PathOf("Pod/Notes"));
        OpenNotes(c.notes);
        settings.PodFolder = c.remembered.empty() ? "" : temp.ItemOf(c.remembered)->GetSaveInfo();
        NewSheet();
        ASSERT_TRUE(sheet->OkButton->Enabled());
        const auto before = Snapshot(temp.PathOf("Pod"));

        sheet->OkButton->Push();
        testsupport::PumpPasses();
        ASSERT_EQ(dialogs.Messages().size(), 1u) << "no caution dialog, no failure message";
        const auto& refusal = dialogs.Last(Kind::MessageDialog).dialog;
        EXPECT_EQ(refusal.Message, "The item \u201C" + c.shownName + "\u201D is already in use.");
        EXPECT_EQ(refusal.Explanation, "Please choose another folder for your notes.");
        EXPECT_FALSE(sheet->Running());
        EXPECT_FALSE(sheet->Closed()) << "another folder may be chosen";
        EXPECT_TRUE(sheet->OkButton->Enabled());
        EXPECT_EQ(settings.PodFolder,
                  c.remembered.empty() ? "" : temp.ItemOf(c.remembered)->GetSaveInfo())
            << "a refused folder is not remembered anew";
        EXPECT_EQ(Snapshot(temp.PathOf("Pod")), before);
    }
}

TEST_F(MirrorRunTest, AFailedDatabaseCopyIsReported) {
    BackUpTo("Backup");
    // Room for every note, not for the database.
    temp.WriteFile("Pod/iPod_Control/iTunes/iTunesDB", std::string(8192, 'd'));
    {
        testsupport::FileSizeLimit limit(4096);
        ASSERT_TRUE(RunSync());
    }
    EXPECT_EQ(LastMessage(dialogs), kFailed);
    EXPECT_EQ(ReadFile(temp.PathOf("Backup/Work/Plan.txt")), "Plan");
    EXPECT_FALSE(PathExists(temp.PathOf("Backup/iTunesDB")));
}

TEST_F(MirrorRunTest, TheCopiesReachTheDiskInOneFlushWhoseFailureIsReported) {
    // Every copy of a run, the database's too, leaves its flush to one flush of the
    // destination's file system at the end; the player may be unplugged right after.
    testsupport::FlushRecorder flushes;
    struct Case {
        const char* name;
        bool backup;
        int error;
    };
    for (const Case& c : {Case{"backup", true, 0}, Case{"onto the player", false, 0},
                          Case{"backup, failed flush", true, EIO},
                          Case{"onto the player, failed flush", false, EIO}}) {
        SCOPED_TRACE(c.name);
        StartOver();
        c.backup ? BackUpTo("Backup") : PutBackOnPlayer();
        flushes.Take();
        flushes.volumeError = c.error;
        ASSERT_TRUE(RunSync());
        const std::string destination = temp.PathOf(c.backup ? "Backup" : "Pod/Notes");
        EXPECT_EQ(flushes.Take(), std::vector<std::string>{"volume " + destination});
        EXPECT_EQ(ReadFile(destination + "/Work/Plan.txt"), "Plan");
        if (c.error != 0)
            EXPECT_EQ(LastMessage(dialogs), kFailed);
        else
            EXPECT_EQ(dialogs.Count(Kind::MsgBox), 0u);
    }
}

TEST_F(MirrorRunTest, APlayerWithoutADatabaseHasNothingToCopy) {
    MakePlayer("Pod", "");
    WriteNotesTree(temp.PathOf("Pod/Notes"));
    OpenNotes("Pod/Notes");
    host->database = rb::New<rb::FolderItem>(temp.PathOf("Pod/iPod_Control/iTunes/iTunesDB"));
    temp.MakeFolder("Backup");
    NewSheet();
    dialogs.AnswerNextFolder(temp.ItemOf("Backup"));
    sheet->SelectFolderButton->Push();
    ASSERT_TRUE(RunSync());
    EXPECT_EQ(dialogs.Messages().size(), 0u);
    EXPECT_TRUE(PathExists(temp.PathOf("Backup/Shopping.txt")));
}

TEST_F(MirrorRunTest, ASourceThatVanishesHalfWayIsReported) {
    struct Case {
        const char* name;
        std::string file;    // made in the source's last folder, "Zoo"
        std::string trigger; // the player goes once this is in the destination
    };
    // Unplugged while notes are still to be copied, or when only folders are left
    // (which a vanished source would give as empty folders).
    for (const Case& c : {Case{"notes left", "Note %.txt", "Zoo/Note 3.txt"},
                          Case{"folders left", "Sub %/", "Zoo/Sub 3"}}) {
        SCOPED_TRACE(c.name);
        StartOver();
        for (int i = 0; i < 20; ++i) {
            std::string name = c.file;
            name.replace(name.find('%'), 1, std::to_string(i));
            name.ends_with("/") ? (void)temp.MakeFolder("Pod/Notes/Zoo/" + name)
                                : (void)temp.WriteFile("Pod/Notes/Zoo/" + name, "note");
        }
        BackUpTo("Backup");
        rb::Timer unplug;
        unplug.SetPeriod(0);
        unplug.Action = [&](rb::Timer& t) {
            if (!PathExists(temp.PathOf("Backup/" + c.trigger)))
                return;
            t.SetMode(rb::Timer::ModeOff);
            testsupport::RemoveTree(temp.PathOf("Pod/Notes"));
        };
        unplug.SetMode(rb::Timer::ModeMultiple);
        ASSERT_TRUE(RunSync());
        EXPECT_EQ(unplug.Mode(), rb::Timer::ModeOff) << "the source went during the copy";
        EXPECT_EQ(LastMessage(dialogs), kFailed);
    }
}

TEST_F(MirrorRunTest, AGoneSourceOrPlayerLeavesTheDestinationAlone) {
    temp.WriteFile("Backup/mine.txt", "mine");
    BackUpTo("Backup");
    ASSERT_TRUE(testsupport::RemoveTree(temp.PathOf("Pod/Notes")));
    ASSERT_TRUE(RunSync());
    EXPECT_EQ(dialogs.Messages(), std::vector<rb::String>{kFailed});
    EXPECT_EQ(ReadFile(temp.PathOf("Backup/mine.txt")), "mine");

    // A player that is no longer mounted: its mount point is an ordinary folder now.
    StartOver();
    temp.WriteFile("Pod/Notes/Old.txt", "old");
    PutBackOnPlayer();
    rb::testhooks::ClearExtraVolumes();
    ASSERT_TRUE(RunSync());
    EXPECT_EQ(dialogs.Messages(), std::vector<rb::String>{kFailed});
    EXPECT_FALSE(PathExists(temp.PathOf("Pod/Notes/Shopping.txt")));
    EXPECT_EQ(ReadFile(temp.PathOf("Pod/Notes/Old.txt")), "old");
}

TEST_F(MirrorRunTest, ASourceThatCannotBeReadWholeLeavesTheLastBackupWhole) {
    // The last backup is there; then a folder of the player cannot be listed, or a
    // pipe sits among the notes.
    const std::vector<std::function<void(const std::string& notes)>> spoils = {
        [](const std::string& notes) { ::chmod((notes + "/Work/Old").c_str(), 0); },
        [](const std::string& notes) { ::mkfifo((notes + "/Work/pipe.txt").c_str(), 0644); },
    };
    for (std::size_t i = 0; i < spoils.size(); ++i) {
        SCOPED_TRACE(i);
        StartOver();
        BackUpTo("Backup");
        ASSERT_TRUE(RunSync());
        ASSERT_EQ(dialogs.Messages(), std::vector<rb::String>{});
        const auto backup = Snapshot(temp.PathOf("Backup"));
        ASSERT_EQ(backup.at("Work/Old/2001.txt"), "Old plan");

        spoils[i](temp.PathOf("Pod/Notes"));
        NewSheet();
        bool ended = false;
        {
            const testsupport::WithoutReadOverride unprivileged;
            ASSERT_TRUE(unprivileged.Dropped());
            ended = RunSync();
        }
        ::chmod(temp.PathOf("Pod/Notes/Work/Old").c_str(), 0755);
        ASSERT_TRUE(ended);
        EXPECT_EQ(LastMessage(dialogs), kFailed);
        EXPECT_EQ(Snapshot(temp.PathOf("Backup")), backup);
    }
}

TEST_F(MirrorRunTest, ADestinationThatCannotBeEmptiedStopsTheRun) {
    // A folder that cannot be deleted stops the emptying before anything is copied. Root
    // passes permission checks, so the folder is made immutable.
    temp.WriteFile("Backup/Stuck/file.txt", "stuck");
    BackUpTo("Backup");
    const std::string stuck = temp.PathOf("Backup/Stuck");
    if (!SetImmutable(stuck, true))
        GTEST_SKIP() << "no immutable attribute on this file system";
    const bool ended = RunSync();
    SetImmutable(stuck, false);
    ASSERT_TRUE(ended);
    EXPECT_EQ(LastMessage(dialogs), kFailed);
    EXPECT_EQ(ReadFile(stuck + "/file.txt"), "stuck");
    EXPECT_FALSE(PathExists(temp.PathOf("Backup/Shopping.txt")));
}

} // namespace
