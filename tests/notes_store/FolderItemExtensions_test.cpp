// scriblet-test: own process (it forks: a child of a process whose Qt threads run may hang)
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "notes_store/FolderItemExtensions.h"
#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace {

using namespace rb;
using FolderItemExtensions::Clear;
using testsupport::PathExists;
using testsupport::TempFolderTest;

// Builds Tree with a visible file, a hidden one, two nested levels and an empty folder, so
// clearing must reach files at every depth and folders with nothing in them.
void MakeTree(const testsupport::TempFolder& temp) {
    temp.WriteFile("Tree/a.txt", "a");
    temp.WriteFile("Tree/.hidden", "h");
    temp.WriteFile("Tree/Sub/b.txt", "b");
    temp.WriteFile("Tree/Sub/Deeper/c.txt", "c");
    temp.MakeFolder("Tree/Empty");
}

// Clear returns true for a path that does not exist, whatever its second argument, but raises
// NilObjectException on a nil item.
TEST_F(TempFolderTest, AMissingItemIsAlreadyClear) {
    EXPECT_TRUE(Clear(temp.ItemOf("missing"), true));
    EXPECT_TRUE(Clear(temp.ItemOf("missing"), false));
    EXPECT_THROW(Clear(nullptr, true), NilObjectException);
}

// The second argument says whether the item itself goes; with false, a file is left untouched and
// still counts as cleared.
TEST_F(TempFolderTest, AFileStaysUnlessItIsToGo) {
    temp.WriteFile("note.txt", "x");
    EXPECT_TRUE(Clear(temp.ItemOf("note.txt"), false));
    EXPECT_TRUE(PathExists(temp.PathOf("note.txt")));
    EXPECT_TRUE(Clear(temp.ItemOf("note.txt"), true));
    EXPECT_FALSE(PathExists(temp.PathOf("note.txt")));
}

// With false, the folder stays and loses every entry, hidden ones included; with true, it goes
// along with all it held. The tree is built again in between because the first Clear emptied it.
TEST_F(TempFolderTest, AFolderIsEmptiedOrDeletedWithEverythingBelow) {
    MakeTree(temp);
    EXPECT_TRUE(Clear(temp.ItemOf("Tree"), false));
    EXPECT_TRUE(temp.ItemOf("Tree")->Directory());
    EXPECT_EQ(temp.ItemOf("Tree")->Count(), 0);

    MakeTree(temp);
    EXPECT_TRUE(Clear(temp.ItemOf("Tree"), true));
    EXPECT_FALSE(PathExists(temp.PathOf("Tree")));
}

// A link inside the tree, a dangling one and a link handed to Clear directly are each removed as
// links, so Outside, which two of them point to, keeps its file.
TEST_F(TempFolderTest, LinksAreDeletedNeverFollowed) {
    MakeTree(temp);
    temp.WriteFile("Outside/keep.txt", "keep");
    ASSERT_EQ(::symlink(temp.PathOf("Outside").c_str(), temp.PathOf("Tree/Sub/toOutside").c_str()),
              0);
    ASSERT_EQ(::symlink("nowhere", temp.PathOf("Tree/dangling").c_str()), 0);
    ASSERT_EQ(::symlink(temp.PathOf("Outside").c_str(), temp.PathOf("TopLink").c_str()), 0);

    EXPECT_TRUE(Clear(temp.ItemOf("Tree"), true));
    EXPECT_FALSE(PathExists(temp.PathOf("Tree")));
    EXPECT_TRUE(Clear(temp.ItemOf("TopLink"), true));
    EXPECT_FALSE(PathExists(temp.PathOf("TopLink")));
    EXPECT_EQ(testsupport::ReadFile(temp.PathOf("Outside/keep.txt")), "keep");
}

// A link given with false is emptied through: the folder it points to loses its entry while the
// link itself stays.
TEST_F(TempFolderTest, EmptyingALinkedFolderEmptiesItsTarget) {
    temp.WriteFile("Target/old.txt");
    ASSERT_EQ(::symlink(temp.PathOf("Target").c_str(), temp.PathOf("Link").c_str()), 0);
    EXPECT_TRUE(Clear(temp.ItemOf("Link"), false));
    EXPECT_TRUE(PathExists(temp.PathOf("Link")));
    EXPECT_FALSE(PathExists(temp.PathOf("Target/old.txt")));
}

// Only root can set up a file that the unprivileged child may not delete. Tree, a and c get
// another owner, while b stays root's with mode 0755.
TEST_F(TempFolderTest, AnEntryThatCannotGoStopsTheWork) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to set up files that another user cannot delete";
    // Entries go from the last: "c" goes, "b" holds a file its user may not delete,
    // and "a" is never reached.
    ASSERT_EQ(::chmod(temp.Path().c_str(), 0755), 0);
    const std::string tree = temp.MakeFolder("Tree");
    temp.WriteFile("Tree/a");
    temp.WriteFile("Tree/b/locked");
    temp.WriteFile("Tree/c");
    for (const char* path : {"Tree", "Tree/a", "Tree/c"})
        ASSERT_EQ(::chown(temp.PathOf(path).c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(temp.PathOf("Tree/b").c_str(), 0755), 0);
    // Clear runs in a forked child as an unprivileged user; afterwards the parent checks which
    // entries went.
    EXPECT_CHILD_PASSES(testsupport::RunAsUnprivilegedUser(
        [&] { EXPECT_FALSE(Clear(New<FolderItem>(tree), true)); }));
    EXPECT_FALSE(PathExists(temp.PathOf("Tree/c")));
    EXPECT_TRUE(PathExists(temp.PathOf("Tree/b/locked")));
    EXPECT_TRUE(PathExists(temp.PathOf("Tree/a")));
}

// In a child set up by RunWithPrivateTmpfs, a tmpfs is mounted inside the tree. Clear then returns
// false, while the file on the mount and the mount point itself remain.
TEST_F(TempFolderTest, AnotherFileSystemBelowIsNeverEntered) {
    MakeTree(temp);
    const std::string tree = temp.PathOf("Tree");
    const std::string mount = temp.MakeFolder("Tree/Sub/Mounted");
    EXPECT_CHILD_PASSES(testsupport::RunWithPrivateTmpfs([&](const std::string&) {
        ASSERT_EQ(::mount("tmpfs", mount.c_str(), "tmpfs", 0, "size=64k"), 0);
        testsupport::TempFolder inMount(mount);
        const std::string kept = inMount.WriteFile("kept.txt", "mine");
        EXPECT_FALSE(Clear(New<FolderItem>(tree), true));
        EXPECT_EQ(testsupport::ReadFile(kept), "mine");
        EXPECT_TRUE(PathExists(mount));
    }));
}

} // namespace
