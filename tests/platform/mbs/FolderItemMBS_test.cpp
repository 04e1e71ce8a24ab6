// scriblet-test: own process (it forks: a child of a process whose Qt threads run may hang)
// Entry counts, the permission record and directory sizes.
#include <fstream>

#include <gtest/gtest.h>

#include "mbs/FolderItemMBS.h"
#include "rbframework/FolderItem.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::TempFolderTest;

// Each test gets its own temporary folder through TempFolderTest.
class FolderItemMBS : public TempFolderTest {};

TEST_F(FolderItemMBS, CountTakesTheSnapshotThatItemIndexesInto) {
    temp.WriteFile("b.txt");
    temp.WriteFile(".hidden");
    temp.MakeFolder("A");
    const auto folder = temp.Item();
    // CountMBS counts hidden entries as well: b.txt, .hidden and A make 3.
    EXPECT_EQ(mbs::CountMBS(folder), 3);
    temp.WriteFile("c.txt"); // after the snapshot
    // Item indexes into the list taken by the last CountMBS: c.txt, written afterwards, is not in
    // it, so index 4 is null.
    EXPECT_EQ(folder->Item(3)->Name(), "b.txt");
    EXPECT_EQ(folder->Item(4), nullptr);
    // Calling CountMBS again takes a new list, which now includes c.txt.
    EXPECT_EQ(mbs::CountMBS(folder), 4);

    // Null, a plain file and a missing path all count as 0.
    EXPECT_EQ(mbs::CountMBS(nullptr), 0);
    EXPECT_EQ(mbs::CountMBS(temp.ItemOf("b.txt")), 0);
    EXPECT_EQ(mbs::CountMBS(temp.ItemOf("gone")), 0);
}

TEST_F(FolderItemMBS, DirectorySizeCountsDirectChildrenVisibleAndHidden) {
    temp.WriteFile("one.txt", "12345");
    temp.WriteFile(".DS_Store", "123");
    temp.MakeFolder("Sub");
    temp.WriteFile("Sub/deep.txt", "1234567");
    temp.MakeFolder(".git");
    ASSERT_EQ(::symlink(temp.PathOf("Sub").c_str(), temp.PathOf("link-to-sub").c_str()), 0);

    // Without recursion, the folders are Sub and .git, one of them visible, and the files are
    // one.txt, .DS_Store and the link, two of them visible; LogicalSize is 5 + 3 plus the link's
    // own size, which is the length of its target path.
    const auto direct = mbs::CalculateDirectorySizeMBS(temp.Item(), false, 0);
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(direct->FolderCount, 2);
    EXPECT_EQ(direct->VisibleFolderCount, 1);
    EXPECT_EQ(direct->FilesCount, 3); // the link counts as a file, as an alias file does
    EXPECT_EQ(direct->VisibleFilesCount, 2);
    EXPECT_EQ(direct->LogicalSize, 8 + static_cast<rb::Int64>(temp.PathOf("Sub").size()));

    const auto all = mbs::CalculateDirectorySizeMBS(temp.Item(), true, 0);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->FolderCount, 2);
    // With recursion, deep.txt adds one visible file, while FolderCount stays at 2.
    EXPECT_EQ(all->FilesCount, 4); // deep.txt once: the link is not followed
    EXPECT_EQ(all->VisibleFilesCount, 3);
}

TEST_F(FolderItemMBS, DirectorySizeOfWhatIsNoListableFolderIsNil) {
    temp.WriteFile("file.txt");
    EXPECT_EQ(mbs::CalculateDirectorySizeMBS(nullptr, false, 0), nullptr);
    EXPECT_EQ(mbs::CalculateDirectorySizeMBS(temp.ItemOf("file.txt"), false, 0), nullptr);
    EXPECT_EQ(mbs::CalculateDirectorySizeMBS(temp.ItemOf("gone"), false, 0), nullptr);
    const auto empty = mbs::CalculateDirectorySizeMBS(temp.Item(), false, 0);
    ASSERT_NE(empty, nullptr);
    // The folder holds only file.txt, so it still gives a record, and its counts add up to 1.
    EXPECT_EQ(empty->FolderCount + empty->FilesCount, 1);
}

TEST_F(FolderItemMBS, RecursiveCountStaysOnTheFolderSFileSystem) {
    // The child mounts a private tmpfs at mountPoint, and a second tmpfs is then mounted at mnt
    // below the counted folder.
    EXPECT_CHILD_PASSES(testsupport::RunWithPrivateTmpfs([](const std::string& mountPoint) {
        testsupport::TempFolder inner(mountPoint);
        inner.MakeFolder("mnt");
        inner.WriteFile("outside.txt");
        // A file system of its own mounted below the counted folder.
        const std::string mnt = inner.PathOf("mnt");
        ASSERT_EQ(::mount("none", mnt.c_str(), "tmpfs", 0, "size=1m"), 0);
        std::ofstream(mnt + "/inside.txt") << "x";
        const auto size = mbs::CalculateDirectorySizeMBS(inner.Item(), true, 0);
        ASSERT_NE(size, nullptr);
        // Only mnt and outside.txt are counted; inside.txt lies on the other file system and is
        // left out.
        EXPECT_EQ(size->FolderCount, 1);
        EXPECT_EQ(size->FilesCount, 1);
        ::umount(mnt.c_str());
    }));
}

TEST_F(FolderItemMBS, PermissionRecordFollowsTheSystemsCheck) {
    EXPECT_EQ(mbs::PermissionsMBS(nullptr), nullptr);
    EXPECT_EQ(mbs::PermissionsMBS(temp.ItemOf("gone")), nullptr);
    // Mode 0755 on the temporary folder lets the unprivileged user reach the two folders inside
    // it.
    ASSERT_EQ(::chmod(temp.Path().c_str(), 0755), 0);
    temp.MakeFolder("open");
    temp.MakeFolder("closed");
    ASSERT_EQ(::chmod(temp.PathOf("open").c_str(), 0777), 0);
    ASSERT_EQ(::chmod(temp.PathOf("closed").c_str(), 0555), 0);
    const auto open = temp.ItemOf("open");
    const auto closed = temp.ItemOf("closed");
    // The checks run in a child as an unprivileged user, since the system's write check would pass
    // on 0555 for a privileged one.
    EXPECT_CHILD_PASSES(testsupport::RunAsUnprivilegedUser([&] {
        const auto openRecord = mbs::PermissionsMBS(open);
        const auto closedRecord = mbs::PermissionsMBS(closed);
        ASSERT_NE(openRecord, nullptr);
        ASSERT_NE(closedRecord, nullptr);
        EXPECT_TRUE(openRecord->CanWrite());
        EXPECT_NE(openRecord->Access & mbs::FilePermissionsMBS::kAccessWrite, 0u);
        EXPECT_FALSE(closedRecord->CanWrite());
        EXPECT_TRUE(closedRecord->CanRead());
        // Mode holds the permission bits as set by chmod.
        EXPECT_EQ(closedRecord->Mode, 0555u);
    }));
}

} // namespace
