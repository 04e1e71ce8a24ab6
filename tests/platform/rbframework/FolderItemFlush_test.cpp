// scriblet-test: own process (it forks: a child of a process whose Qt threads run may hang)
// Flushing to the disk: a copy on its own flushes its file; inside a DeferredFlush scope
// the copies of the scope's thread onto its file system leave it to one flush of the
// file system at the end, whose failure is reported; other threads' copies, copies onto
// other file systems and nested scopes do not change that.
#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rbframework/FolderItem.h"
#include "rbframework/RunLoop.h"
#include "rbframework/Thread.h"
#include "support/ChildProcess.h"
#include "support/FlushRecorder.h"
#include "support/RunLoopPump.h"
#include "support/TempFolder.h"

namespace {

using rb::FolderItem;
using testsupport::ReadFile;
using testsupport::TempFolderTest;

using Flushes = std::vector<std::string>;

// Checks when FolderItem copies reach the disk, reading each flush as a string of the form "file
// <path>" or "volume <path>" taken from a FlushRecorder. Before each test the fixture writes
// note.txt and makes Dest/Sub. CopyNote makes the copies, and File and Volume build the expected
// entries from temporary-folder paths. Each Take empties what was recorded, so each expectation
// covers only the flushes since the previous Take. Setting fileError or volumeError makes the
// following flushes fail with that errno, which the tests then expect as a FolderItem error code.
class FlushTest : public TempFolderTest {
protected:
    void SetUp() override {
        temp.WriteFile("note.txt", "a note");
        temp.MakeFolder("Dest/Sub");
    }
    // Copies note.txt into `folder` (relative) under the name `name`.
    bool CopyNote(const std::string& folder, const std::string& name) {
        // The target is the new file's own name inside the folder, not the folder, so each call
        // makes a distinct copy.
        return temp.ItemOf("note.txt")->CopyFileTo(temp.ItemOf(folder + "/" + name));
    }
    // Expected entries: the flush of one copied file, and the flush of the file system that holds
    // a path.
    std::string File(const std::string& relative) const { return "file " + temp.PathOf(relative); }
    std::string Volume(const std::string& relative) const {
        return "volume " + temp.PathOf(relative);
    }

    // Shared by the fixture's tests; its error fields make the following file or file-system
    // flushes fail.
    testsupport::FlushRecorder recorder;
};

TEST_F(FlushTest, ACopyOnItsOwnFlushesItsFileAndFailsWithTheFlush) {
    ASSERT_TRUE(CopyNote("Dest", "a.txt"));
    EXPECT_EQ(recorder.Take(), Flushes{File("Dest/a.txt")});

    // With the per-file flush failing with EIO, the copy must report failure, carry kErrorIO and
    // leave no destination file behind.
    recorder.fileError = EIO;
    const auto note = temp.ItemOf("note.txt");
    EXPECT_FALSE(note->CopyFileTo(temp.ItemOf("Dest/b.txt")));
    EXPECT_EQ(note->LastErrorCode(), FolderItem::kErrorIO);
    EXPECT_FALSE(testsupport::PathExists(temp.PathOf("Dest/b.txt")))
        << "no copy that may not be on the disk";
}

TEST_F(FlushTest, AScopeDefersItsCopiesToOneFlushOfTheFileSystem) {
    {
        // The scope covers the whole file system under Dest, so copies into a subfolder and beside
        // Dest are deferred as well.
        FolderItem::DeferredFlush flush(*temp.ItemOf("Dest"));
        ASSERT_TRUE(CopyNote("Dest", "a.txt"));
        ASSERT_TRUE(CopyNote("Dest/Sub", "b.txt"));
        ASSERT_TRUE(CopyNote("", "beside.txt")) << "the same file system, outside the destination";
        EXPECT_EQ(recorder.Take(), Flushes{}) << "no flush while the scope is open";

        // Flush does the single file-system flush, which is recorded under the scope's folder
        // path.
        EXPECT_TRUE(flush.Flush());
        EXPECT_EQ(recorder.Take(), Flushes{Volume("Dest")});
        // Once flushed, the scope defers nothing, so this copy flushes its own file.
        ASSERT_TRUE(CopyNote("Dest", "after.txt"));
        EXPECT_EQ(recorder.Take(), Flushes{File("Dest/after.txt")})
            << "a flushed scope defers nothing";
        // A second Flush with nothing deferred records nothing, as the check after the scope
        // shows.
        EXPECT_TRUE(flush.Flush());
    }
    EXPECT_EQ(recorder.Take(), Flushes{}) << "one flush, not one more when the scope goes";
    EXPECT_EQ(ReadFile(temp.PathOf("Dest/Sub/b.txt")), "a note");
}

TEST_F(FlushTest, AFailedFlushIsReportedWithItsCode) {
    struct Case {
        const char* name;
        int error;
        rb::Int32 code;
    };
    for (const Case& c : {Case{"write-back error", EIO, FolderItem::kErrorIO},
                          Case{"disk full", ENOSPC, FolderItem::kErrorDiskFull}}) {
        SCOPED_TRACE(c.name);
        // From here every file-system flush fails with this errno, for the scope and for
        // FlushVolume alike.
        recorder.volumeError = c.error;
        FolderItem::DeferredFlush flush(*temp.ItemOf("Dest"));
        ASSERT_TRUE(CopyNote("Dest", std::string(c.name) + ".txt"));
        EXPECT_FALSE(flush.Flush());
        EXPECT_EQ(flush.LastErrorCode(), c.code);
        EXPECT_FALSE(flush.Flush()) << "asked again, the same answer";

        const auto dest = temp.ItemOf("Dest");
        // FlushVolume maps the errno the same way as the scope: EIO to kErrorIO, ENOSPC to
        // kErrorDiskFull.
        EXPECT_FALSE(dest->FlushVolume());
        EXPECT_EQ(dest->LastErrorCode(), c.code);
    }
}

TEST_F(FlushTest, AScopeThatGoesUnflushedFlushesAndAnInnerOneLeavesItToTheOuter) {
    {
        FolderItem::DeferredFlush outer(*temp.ItemOf("Dest"));
        {
            // The inner scope lies on the outer's file system, so its Flush records nothing and
            // the outer scope keeps the deferral.
            FolderItem::DeferredFlush inner(*temp.ItemOf("Dest/Sub"));
            ASSERT_TRUE(CopyNote("Dest/Sub", "a.txt"));
            EXPECT_TRUE(inner.Flush());
        }
        ASSERT_TRUE(CopyNote("Dest", "b.txt"));
        EXPECT_EQ(recorder.Take(), Flushes{}) << "the outer scope still defers";
    } // an early return: no Flush called
    // Leaving the outer scope without calling Flush still does the deferred file-system flush, and
    // does it once.
    EXPECT_EQ(recorder.Take(), Flushes{Volume("Dest")});
}

TEST_F(FlushTest, AMissingDestinationFlushesItsNearestExistingFolder) {
    {
        // Deeper does not exist yet when the scope opens; Dest is still recorded after Deeper is
        // made, so the folder is chosen when the scope opens.
        FolderItem::DeferredFlush flush(*temp.ItemOf("Dest/New/Deeper"));
        temp.MakeFolder("Dest/New/Deeper");
        ASSERT_TRUE(CopyNote("Dest/New/Deeper", "a.txt"));
        EXPECT_TRUE(flush.Flush());
    }
    // FlushVolume on a missing item also flushes under its nearest existing folder, Dest.
    EXPECT_TRUE(temp.ItemOf("Dest/Gone")->FlushVolume());
    EXPECT_EQ(recorder.Take(), (Flushes{Volume("Dest"), Volume("Dest")}));
}

TEST_F(FlushTest, OnlyTheScopesOwnThreadIsDeferred) {
    // PumpUntil runs the run loop while the thread yields to it.
    testsupport::EnsureEventLoop();
    bool opened = false;
    bool release = false;
    auto thread = rb::New<rb::Thread>();
    thread->Body = [&](rb::Thread&) {
        FolderItem::DeferredFlush flush(*temp.ItemOf("Dest"));
        ASSERT_TRUE(CopyNote("Dest", "thread.txt"));
        opened = true;
        // The thread keeps its scope open while the main thread makes its own copy.
        while (!release)
            rb::YieldToRunLoop(); // the user-interface thread copies meanwhile
        EXPECT_TRUE(flush.Flush());
    };
    thread->Run();
    // Waits until the thread's scope is open and its copy is deferred.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return opened; }));
    ASSERT_TRUE(CopyNote("Dest", "ui.txt"));
    EXPECT_EQ(recorder.Take(), Flushes{File("Dest/ui.txt")})
        << "another thread's copy flushes itself";

    release = true;
    // The thread's Flush, run after release, is the only flush left: one file-system flush for its
    // deferred copy.
    ASSERT_TRUE(
        testsupport::PumpUntil([&] { return thread->State() == rb::Thread::States::NotRunning; }));
    EXPECT_EQ(recorder.Take(), Flushes{Volume("Dest")});
}

TEST_F(FlushTest, ACopyOntoAnotherFileSystemFlushesItself) {
    const std::string note = temp.PathOf("note.txt");
    const std::string dest = temp.PathOf("Dest");
    // The tmpfs exists only in the forked child, so the recorder used here is created there.
    EXPECT_CHILD_PASSES(testsupport::RunWithPrivateTmpfs([&](const std::string& mountPoint) {
        testsupport::FlushRecorder inChild;
        // The scope covers Dest's file system; the copy onto the tmpfs is on another one and
        // flushes its own file at once.
        FolderItem::DeferredFlush flush(FolderItem{dest});
        ASSERT_TRUE(rb::New<FolderItem>(note)->CopyFileTo(rb::New<FolderItem>(mountPoint)));
        ASSERT_TRUE(rb::New<FolderItem>(note)->CopyFileTo(rb::New<FolderItem>(dest)));
        EXPECT_TRUE(flush.Flush());
        // The tmpfs copy's file flush comes first, then the scope's file-system flush for Dest.
        EXPECT_EQ(inChild.Take(), (Flushes{"file " + mountPoint + "/note.txt", "volume " + dest}));
    }));
}

// With no FlushRecorder here, the system's own flushes run and must succeed.
TEST_F(TempFolderTest, TheSystemsOwnFlushesGoWell) {
    temp.WriteFile("note.txt", "a note");
    const auto dest = temp.ItemOf("Dest");
    {
        // The scope opens before Dest is created and then covers both the new folder and the copy
        // into it.
        FolderItem::DeferredFlush flush(*dest);
        ASSERT_TRUE(dest->CreateAsFolder());
        ASSERT_TRUE(temp.ItemOf("note.txt")->CopyFileTo(dest));
        EXPECT_TRUE(flush.Flush()) << flush.LastErrorCode();
    }
    EXPECT_EQ(ReadFile(temp.PathOf("Dest/note.txt")), "a note");
    EXPECT_TRUE(dest->FlushVolume());
    EXPECT_EQ(dest->LastErrorCode(), FolderItem::kErrorNone);
}

} // namespace
