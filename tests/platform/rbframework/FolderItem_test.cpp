// scriblet-test: own process (it forks: a child of a process whose Qt threads run may hang)
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "rbframework/BinaryStream.h"
#include "rbframework/FileType.h"
#include "rbframework/FolderItem.h"
#include "rbframework/TextInputStream.h"
#include "rbframework/TextOutputStream.h"
#include "rbframework/Volumes.h"
#include "support/ChildProcess.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

namespace {

using namespace rb;
using testsupport::PathExists;
using testsupport::ReadFile;
using testsupport::TempFolderTest;

// Walks the listing as the API numbers it, from 1 to Count() inclusive. Count is read once, so
// every name comes from the snapshot that call took.
std::vector<String> Listing(const FolderItem& folder) {
    std::vector<String> names;
    const Int32 n = folder.Count();
    for (Int32 i = 1; i <= n; ++i)
        names.push_back(folder.Item(i)->Name());
    return names;
}

// --- Naming ------------------------------------------------------------------

TEST(FolderItemPaths, PathsAreNormalised) {
    // Doubled slashes, "." elements and a trailing slash drop out, and ".." removes the element
    // before it.
    EXPECT_EQ(FolderItem("/a//b/./c/").NativePath(), "/a/b/c");
    EXPECT_EQ(FolderItem("/a/b/../c").NativePath(), "/a/c");
    EXPECT_EQ(FolderItem("/").NativePath(), "/");
    // ".." at the root stays at the root.
    EXPECT_EQ(FolderItem("/..").NativePath(), "/");
    EXPECT_EQ(FolderItem("/a/Note.txt").Name(), "Note.txt");
    // The root's name is "/" itself.
    EXPECT_EQ(FolderItem("/").Name(), "/");
}

TEST(FolderItemPaths, ChildRefusesNamesThatAreNotOneElement) {
    const FolderItem folder("/tmp");
    // Each of these is empty, is a dot element, holds a slash, or holds a NUL byte (the three-byte
    // string built with an explicit length), so none names a single child.
    for (const std::string& bad : {std::string(""), std::string("."), std::string(".."),
                                   std::string("a/b"), std::string("/"), std::string("a\0b", 3)})
        EXPECT_EQ(folder.Child(bad), nullptr) << "name of " << bad.size() << " bytes: " << bad;
    // A name that only starts with dots is one element and is accepted.
    const auto child = folder.Child("..x");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->NativePath(), "/tmp/..x");
    // Joining under the root adds no doubled slash.
    EXPECT_EQ(FolderItem("/").Child("etc")->NativePath(), "/etc");
}

TEST(FolderItemPaths, ParentStopsAtTheRoot) {
    EXPECT_EQ(FolderItem("/").Parent(), nullptr);
    const auto parent = FolderItem("/usr/share/doc").Parent();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->NativePath(), "/usr/share");
    // The parent of a top-level folder is the root.
    EXPECT_EQ(FolderItem("/usr").Parent()->NativePath(), "/");
}

TEST(FolderItemPaths, AMountPointHasNoParent) {
    // The tmpfs is mounted in a forked child, and EXPECT_CHILD_PASSES carries the child's
    // expectations back.
    EXPECT_CHILD_PASSES(testsupport::RunWithPrivateTmpfs([](const std::string& mountPoint) {
        const auto root = New<FolderItem>(mountPoint);
        // A mount point counts as a volume root, so Parent stops there even though a folder lies
        // above it.
        EXPECT_EQ(root->Parent(), nullptr);
        const auto inside = root->Child("Notes");
        ASSERT_TRUE(inside->CreateAsFolder());
        const auto parent = inside->Parent();
        ASSERT_NE(parent, nullptr);
        EXPECT_EQ(parent->NativePath(), mountPoint);
        // The folder holding the mount point is an ordinary folder.
        EXPECT_NE(New<FolderItem>(mountPoint + "/..")->Parent(), nullptr);
    }));
}

// Registering the temporary folder as an extra volume root makes Parent stop at it. Clearing the
// extra roots brings the ordinary parent back, and it also keeps the registration from reaching
// later tests.
TEST_F(TempFolderTest, ATestVolumeRootHasNoParent) {
    const auto folder = temp.Item();
    ASSERT_NE(folder->Parent(), nullptr);
    testhooks::AddVolumeRoot(temp.Path());
    EXPECT_EQ(folder->Parent(), nullptr);
    testhooks::ClearExtraVolumes();
    EXPECT_NE(folder->Parent(), nullptr);
}

TEST_F(TempFolderTest, ExistenceKindAndVisibility) {
    temp.WriteFile("a.txt", "12345");
    temp.WriteFile(".hidden");
    temp.MakeFolder("Sub");
    const auto folder = temp.Item();
    EXPECT_TRUE(folder->Child("a.txt")->Exists());
    EXPECT_FALSE(folder->Child("a.txt")->Directory());
    EXPECT_EQ(folder->Child("a.txt")->Length(), 5);
    EXPECT_TRUE(folder->Child("Sub")->Directory());
    // A folder's Length is 0, and so is a missing item's.
    EXPECT_EQ(folder->Child("Sub")->Length(), 0);
    EXPECT_FALSE(folder->Child("missing")->Exists());
    EXPECT_EQ(folder->Child("missing")->Length(), 0);
    EXPECT_TRUE(folder->Child("a.txt")->Visible());
    // A name starting with a dot is not visible; the root, though named "/", is.
    EXPECT_FALSE(folder->Child(".hidden")->Visible());
    EXPECT_TRUE(FolderItem("/").Visible());
}

TEST_F(TempFolderTest, TypeFollowsTheRegisteredExtension) {
    auto type = New<FileType>();
    type->Name = "text/plain";
    type->Extensions = ".txt";
    RegisterFileType(type);
    // The extension match ignores case: "Note.TXT" matches the registered ".txt", and an
    // unregistered extension gives an empty type.
    EXPECT_EQ(temp.ItemOf("Note.TXT")->Type(), "text/plain");
    EXPECT_EQ(temp.ItemOf("Picture.png")->Type(), "");
    // Types are registered for the whole process, so the test clears them to keep later tests free
    // of this one.
    ClearFileTypes();
}

TEST_F(TempFolderTest, ACreatedFileKeepsItsTypesCodes) {
    auto type = New<FileType>();
    type->Name = "application/prefs";
    type->MacType = "pref";
    type->MacCreator = "Scbl";
    RegisterFileType(type);
    const auto file = temp.ItemOf("Preferences");
    // The type name is given in different case from the registered "application/prefs", and the
    // new file still gets that type's codes.
    ASSERT_NE(file->CreateBinaryFile("Application/Prefs"), nullptr);
    // Cleared before the possible skip, so the registration never outlives the test.
    ClearFileTypes();
    // An empty MacType means the codes were not stored, which the test takes as a file system
    // without extended attributes.
    if (file->MacType().empty())
        GTEST_SKIP() << "this file system keeps no extended attributes";
    EXPECT_EQ(file->MacType(), "pref");
    EXPECT_EQ(file->MacCreator(), "Scbl");
    EXPECT_EQ(temp.ItemOf("missing")->MacType(), "");
}

// --- Listing -------------------------------------------------------------------

TEST_F(TempFolderTest, ListingIsSortedIgnoringCaseAndIncludesHiddenEntries) {
    for (const char* name : {"b", "A", "c", ".hidden", "a2", "B1"})
        temp.WriteFile(name);
    // The sort ignores case, so "A" comes before "a2" and "b" before "B1"; ".hidden" sorts first
    // on its leading dot.
    EXPECT_EQ(Listing(*temp.Item()), (std::vector<String>{".hidden", "A", "a2", "b", "B1", "c"}));
}

TEST_F(TempFolderTest, ListingIsOneSnapshotUntilTheNextCount) {
    temp.WriteFile("a");
    temp.WriteFile("b");
    const auto folder = temp.Item();
    // Count takes the snapshot. The file written and the one removed afterwards are not seen by
    // Item until the next Count.
    ASSERT_EQ(folder->Count(), 2);
    temp.WriteFile("0");
    ASSERT_EQ(::unlink(temp.PathOf("b").c_str()), 0);
    // The same two entries while the caller walks them, the vanished one included.
    EXPECT_EQ(folder->Item(1)->Name(), "a");
    EXPECT_EQ(folder->Item(2)->Name(), "b");
    // Item(2) still names the removed file, which no longer exists.
    EXPECT_FALSE(folder->Item(2)->Exists());
    // Indexes run from 1 to the snapshot's count, so 0 and 3 give null.
    EXPECT_EQ(folder->Item(3), nullptr);
    EXPECT_EQ(folder->Item(0), nullptr);
    // Listing calls Count again, which takes a new snapshot with "0" in it and without "b".
    EXPECT_EQ(Listing(*folder), (std::vector<String>{"0", "a"}));
}

TEST_F(TempFolderTest, CountOfAFileOrAMissingFolderIsZero) {
    temp.WriteFile("f");
    const auto file = temp.ItemOf("f");
    // A file gives 0 like an empty folder would, but records kErrorNotAFolder, so callers can tell
    // the two apart.
    EXPECT_EQ(file->Count(), 0);
    EXPECT_EQ(file->LastErrorCode(), FolderItem::kErrorNotAFolder);
    EXPECT_EQ(file->Item(1), nullptr);
    const auto missing = temp.ItemOf("missing");
    EXPECT_EQ(missing->Count(), 0);
    EXPECT_EQ(missing->LastErrorCode(), FolderItem::kErrorFileNotFound);
}

TEST_F(TempFolderTest, ItemFollowsALinkTrueItemDoesNot) {
    temp.WriteFile("target/inside.txt", "x");
    ASSERT_EQ(::symlink("target", temp.PathOf("link").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", temp.PathOf("zdangling").c_str()), 0);
    const auto folder = temp.Item();
    // Count includes the dangling link. The listing is sorted, so index 1 is "link" and index 3 is
    // "zdangling".
    ASSERT_EQ(folder->Count(), 3); // link, target, zdangling

    // Item and TrueItem name the same path, the link itself; they differ only in whether later
    // calls follow it.
    const auto item = folder->Item(1);
    const auto trueItem = folder->TrueItem(1);
    EXPECT_EQ(item->NativePath(), temp.PathOf("link"));
    EXPECT_EQ(trueItem->NativePath(), temp.PathOf("link"));
    // Through Item the link acts as the target folder, with one entry, and IsAlias reports a link.
    // Through TrueItem it is neither a folder nor has entries.
    EXPECT_TRUE(item->Directory());
    EXPECT_EQ(item->Count(), 1);
    EXPECT_TRUE(item->IsAlias());
    EXPECT_FALSE(trueItem->Directory());
    EXPECT_EQ(trueItem->Count(), 0);

    // The dangling link does not exist through Item, since its target is missing, but as itself
    // through TrueItem it exists.
    EXPECT_FALSE(folder->Item(3)->Exists());
    EXPECT_TRUE(folder->TrueItem(3)->Exists());

    // Deleting what Item gave removes the link and never what it points to.
    ASSERT_TRUE(item->Delete()) << item->LastErrorCode();
    EXPECT_FALSE(PathExists(temp.PathOf("link")));
    EXPECT_TRUE(PathExists(temp.PathOf("target/inside.txt")));
}

TEST_F(TempFolderTest, TheListingTellsPlainFilesFromEverythingElse) {
    temp.WriteFile("file", "x");
    temp.MakeFolder("folder");
    ASSERT_EQ(::mkfifo(temp.PathOf("pipe").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("file", temp.PathOf("to-file").c_str()), 0);
    ASSERT_EQ(::symlink("folder", temp.PathOf("to-folder").c_str()), 0);
    const auto folder = temp.Item();
    // The five entries are file, folder, pipe and the two links.
    ASSERT_EQ(folder->Count(), 5);
    for (Int32 i = 1; i <= 5; ++i) {
        const String name = folder->Item(i)->Name();
        // Only the regular file counts: the folder, the pipe and even the link to the file answer
        // false.
        EXPECT_EQ(folder->ItemIsPlainFile(i), name == "file") << name;
    }
    // Indexes outside 1 to 5 answer false rather than failing.
    EXPECT_FALSE(folder->ItemIsPlainFile(0));
    EXPECT_FALSE(folder->ItemIsPlainFile(6));
    // It is the listing's word: a file replaced since by a folder is still told as a
    // file until the next Count.
    ASSERT_EQ(::unlink(temp.PathOf("file").c_str()), 0);
    temp.MakeFolder("file");
    EXPECT_TRUE(folder->ItemIsPlainFile(1));
    // Count takes a new listing, after which index 1 is the folder now named "file".
    folder->Count();
    EXPECT_FALSE(folder->ItemIsPlainFile(1));
}

// --- Changing the disk -----------------------------------------------------------

TEST_F(TempFolderTest, OneLookTellsWhatTheItemIsAndWhetherItCanBeRead) {
    temp.WriteFile("file", "x");
    temp.MakeFolder("folder");
    ASSERT_EQ(::mkfifo(temp.PathOf("pipe").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("file", temp.PathOf("to-file").c_str()), 0);
    ASSERT_EQ(::symlink("folder", temp.PathOf("to-folder").c_str()), 0);
    ASSERT_EQ(::symlink("nothing", temp.PathOf("dangling").c_str()), 0);
    ASSERT_EQ(::symlink("loop", temp.PathOf("loop").c_str()), 0);
    ASSERT_EQ(::symlink("file/below", temp.PathOf("through-file").c_str()), 0);
    // Each row gives what one status call must report for a name: the error, whether the name
    // itself is a link, and what it leads to. Readable is what CanReadContents must answer.
    struct Row {
        const char* name;
        Int32 error;
        bool link, directory, regularFile, readable;
    } rows[] = {
        {"file", FolderItem::kErrorNone, false, false, true, true},
        {"folder", FolderItem::kErrorNone, false, true, false, false},
        {"pipe", FolderItem::kErrorNone, false, false, false, false},
        {"to-file", FolderItem::kErrorNone, true, false, true, true},
        {"to-folder", FolderItem::kErrorNone, true, true, false, false},
        {"dangling", FolderItem::kErrorFileNotFound, true, false, false, false},
        {"loop", FolderItem::kErrorFileNotFound, true, false, false, false},
        {"through-file", FolderItem::kErrorFileNotFound, true, false, false, false},
        {"missing", FolderItem::kErrorFileNotFound, false, false, false, false},
    };
    // A link whose target is missing, a link onto itself and a link through a file each report
    // kErrorFileNotFound with link set and no kind. A folder and a pipe exist, but their contents
    // cannot be read.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const auto item = temp.ItemOf(r.name);
        const FolderItem::Status status = item->GetStatus();
        EXPECT_EQ(status.error, r.error);
        EXPECT_EQ(status.link, r.link);
        EXPECT_EQ(status.directory, r.directory);
        EXPECT_EQ(status.regularFile, r.regularFile);
        EXPECT_EQ(item->CanReadContents(), r.readable) << "without waiting on a pipe";
        // For an existing item, the status's inode and device are the same values that MacDirID
        // and MacVRefNum give.
        if (r.error == FolderItem::kErrorNone) {
            EXPECT_EQ(status.inode, item->MacDirID());
            EXPECT_EQ(status.device, item->MacVRefNum());
        }
    }
    EXPECT_EQ(temp.ItemOf("pipe")->LastErrorCode(), 0) << "a fresh item";
    const auto pipe = temp.ItemOf("pipe");
    // Calling CanReadContents on the pipe is what sets kErrorInvalidOperation on that item.
    pipe->CanReadContents();
    EXPECT_EQ(pipe->LastErrorCode(), FolderItem::kErrorInvalidOperation);
    // A link seen as itself is no folder, and is not read through.
    const auto link = temp.Item()->TrueChild("to-file");
    EXPECT_TRUE(link->GetStatus().link);
    EXPECT_FALSE(link->GetStatus().regularFile);
    EXPECT_FALSE(link->CanReadContents());

    // A file its user may not read, and what a folder it cannot search hides.
    ASSERT_EQ(::chmod(temp.Path().c_str(), 0755), 0);
    temp.WriteFile("closed/inside", "x");
    temp.WriteFile("secret", "x");
    ASSERT_EQ(::chmod(temp.PathOf("secret").c_str(), 0600), 0);
    ASSERT_EQ(::chmod(temp.PathOf("closed").c_str(), 0600), 0);
    EXPECT_CHILD_PASSES(testsupport::RunAsUnprivilegedUser(
        [&] {
            const auto secret = temp.ItemOf("secret");
            EXPECT_TRUE(secret->GetStatus().Exists());
            EXPECT_FALSE(secret->CanReadContents());
            EXPECT_EQ(secret->LastErrorCode(), FolderItem::kErrorAccessDenied);
            // Without search permission on "closed", a name inside it reports kErrorAccessDenied
            // rather than not found.
            EXPECT_EQ(temp.ItemOf("closed/inside")->GetStatus().error,
                      FolderItem::kErrorAccessDenied);
        },
        {.unreadable = {temp.PathOf("secret")}}));
    ::chmod(temp.PathOf("closed").c_str(), 0755);
}

TEST_F(TempFolderTest, CreateAsFolderAndDelete) {
    const auto folder = temp.ItemOf("New");
    ASSERT_TRUE(folder->CreateAsFolder());
    EXPECT_TRUE(folder->Directory());
    // Creating a folder that already exists fails with kErrorAlreadyExists.
    EXPECT_FALSE(folder->CreateAsFolder());
    EXPECT_EQ(folder->LastErrorCode(), FolderItem::kErrorAlreadyExists);

    temp.WriteFile("New/file");
    // A folder with an entry in it is not deleted and reports kErrorFolderNotEmpty.
    EXPECT_FALSE(folder->Delete());
    EXPECT_EQ(folder->LastErrorCode(), FolderItem::kErrorFolderNotEmpty);
    EXPECT_TRUE(folder->Child("file")->Delete());
    EXPECT_TRUE(folder->Delete());
    // A success sets the code back to 0.
    EXPECT_EQ(folder->LastErrorCode(), 0);
    EXPECT_FALSE(folder->Delete());
    EXPECT_EQ(folder->LastErrorCode(), FolderItem::kErrorFileNotFound);
    // Missing parent folders are not made, so the call reports kErrorFileNotFound.
    const auto orphan = temp.ItemOf("a/b");
    EXPECT_FALSE(orphan->CreateAsFolder());
    EXPECT_EQ(orphan->LastErrorCode(), FolderItem::kErrorFileNotFound);
}

TEST_F(TempFolderTest, SetNameRenamesInPlaceAndNeverReplaces) {
    temp.WriteFile("old.txt", "old");
    temp.WriteFile("taken.txt", "taken");
    const auto item = temp.ItemOf("old.txt");
    // SetName never overwrites: the taken file keeps its contents and the item keeps its name.
    EXPECT_FALSE(item->SetName("taken.txt"));
    EXPECT_EQ(item->LastErrorCode(), FolderItem::kErrorAlreadyExists);
    EXPECT_EQ(ReadFile(temp.PathOf("taken.txt")), "taken");
    EXPECT_EQ(item->Name(), "old.txt");

    // A name holding a slash is refused with kErrorInvalidName.
    EXPECT_FALSE(item->SetName("a/b"));
    EXPECT_EQ(item->LastErrorCode(), FolderItem::kErrorInvalidName);

    ASSERT_TRUE(item->SetName("new.txt"));
    // After a rename the item itself names the new path.
    EXPECT_EQ(item->NativePath(), temp.PathOf("new.txt"));
    EXPECT_EQ(ReadFile(temp.PathOf("new.txt")), "old");
    EXPECT_FALSE(PathExists(temp.PathOf("old.txt")));
    EXPECT_TRUE(item->SetName("new.txt")); // its own name: nothing to do

    EXPECT_FALSE(temp.ItemOf("missing")->SetName("x"));
    // A missing item cannot be renamed, and neither can the root.
    EXPECT_FALSE(FolderItem("/").SetName("x"));
}

// Every move runs at each fallback level: the no-replace rename, link and unlink, and
// check-then-rename, as on file systems that refuse the first or the first two.
class MoveFileTo : public TempFolderTest, public ::testing::WithParamInterface<int> {
protected:
    // The parameter sets the fallback level for the whole test. TearDown puts level 0 back so
    // other tests move in the ordinary way.
    void SetUp() override { testhooks::SetMoveFallbackLevel(GetParam()); }
    void TearDown() override { testhooks::SetMoveFallbackLevel(0); }
};

TEST_P(MoveFileTo, IntoAFolderKeepingTheName) {
    temp.WriteFile("note.txt", "text");
    temp.MakeFolder("Dest");
    const auto item = temp.ItemOf("note.txt");
    // A folder as target takes the item under the item's own name.
    ASSERT_TRUE(item->MoveFileTo(temp.ItemOf("Dest"))) << item->LastErrorCode();
    EXPECT_EQ(item->LastErrorCode(), 0);
    EXPECT_EQ(ReadFile(temp.PathOf("Dest/note.txt")), "text");
    // The item still names where the file was.
    EXPECT_EQ(item->NativePath(), temp.PathOf("note.txt"));
    EXPECT_FALSE(item->Exists());
}

TEST_P(MoveFileTo, ToANamedPlace) {
    temp.WriteFile("Folder/inner", "1");
    const auto folder = temp.ItemOf("Folder");
    // A target that does not exist becomes the new name, and a folder moves with its contents.
    ASSERT_TRUE(folder->MoveFileTo(temp.ItemOf("Renamed"))) << folder->LastErrorCode();
    EXPECT_EQ(ReadFile(temp.PathOf("Renamed/inner")), "1");
    EXPECT_FALSE(PathExists(temp.PathOf("Folder")));
}

TEST_P(MoveFileTo, NeverReplacesAnExistingItem) {
    temp.WriteFile("note.txt", "mine");
    temp.WriteFile("Dest/note.txt", "theirs");
    temp.WriteFile("Folder/x", "x");
    temp.WriteFile("Dest/Folder/y", "y");
    const auto note = temp.ItemOf("note.txt");
    // Dest already holds note.txt, so the move fails instead of replacing it, and both files keep
    // their contents.
    EXPECT_FALSE(note->MoveFileTo(temp.ItemOf("Dest")));
    EXPECT_EQ(note->LastErrorCode(), FolderItem::kErrorAlreadyExists);
    EXPECT_EQ(ReadFile(temp.PathOf("note.txt")), "mine");
    EXPECT_EQ(ReadFile(temp.PathOf("Dest/note.txt")), "theirs");

    const auto folder = temp.ItemOf("Folder");
    // A folder is not merged into an existing folder of the same name.
    EXPECT_FALSE(folder->MoveFileTo(temp.ItemOf("Dest")));
    EXPECT_EQ(folder->LastErrorCode(), FolderItem::kErrorAlreadyExists);
    EXPECT_TRUE(PathExists(temp.PathOf("Folder/x")));
    EXPECT_TRUE(PathExists(temp.PathOf("Dest/Folder/y")));
}

TEST_P(MoveFileTo, AFolderCannotGoInsideItself) {
    temp.WriteFile("A/B/c", "c");
    const auto folder = temp.ItemOf("A");
    // Moving A into its own subfolder is refused with kErrorInvalidOperation at every fallback
    // level.
    EXPECT_FALSE(folder->MoveFileTo(temp.ItemOf("A/B")));
    EXPECT_EQ(folder->LastErrorCode(), FolderItem::kErrorInvalidOperation);
    EXPECT_EQ(ReadFile(temp.PathOf("A/B/c")), "c");
}

// Every MoveFileTo test runs once for each level: 0, 1 and 2.
INSTANTIATE_TEST_SUITE_P(FallbackLevels, MoveFileTo, ::testing::Values(0, 1, 2));

TEST_F(TempFolderTest, MoveFileToAMissingPlaceOrFromAMissingItemFails) {
    temp.WriteFile("note.txt");
    const auto note = temp.ItemOf("note.txt");
    // A missing target folder gives kErrorDestination, a null target fails too, and a missing
    // source gives kErrorFileNotFound; in every case the source stays where it was.
    EXPECT_FALSE(note->MoveFileTo(temp.ItemOf("no/such/place")));
    EXPECT_EQ(note->LastErrorCode(), FolderItem::kErrorDestination);
    EXPECT_FALSE(note->MoveFileTo(nullptr));
    const auto missing = temp.ItemOf("missing");
    EXPECT_FALSE(missing->MoveFileTo(temp.Item()));
    EXPECT_EQ(missing->LastErrorCode(), FolderItem::kErrorFileNotFound);
    EXPECT_TRUE(PathExists(temp.PathOf("note.txt")));
}

TEST_F(TempFolderTest, MoveFileToAnotherFileSystemIsRefused) {
    temp.WriteFile("note.txt", "stay");
    const std::string source = temp.PathOf("note.txt");
    EXPECT_CHILD_PASSES(testsupport::RunWithPrivateTmpfs([&](const std::string& mountPoint) {
        const auto note = New<FolderItem>(source);
        // Moves stay on one file system: onto the child's tmpfs the move fails with
        // kErrorCrossDevice and nothing is copied.
        EXPECT_FALSE(note->MoveFileTo(New<FolderItem>(mountPoint)));
        EXPECT_EQ(note->LastErrorCode(), FolderItem::kErrorCrossDevice);
        EXPECT_EQ(ReadFile(source), "stay");
        EXPECT_FALSE(PathExists(mountPoint + "/note.txt"));
    }));
}

TEST_F(TempFolderTest, CopyFileToIntoAFolderOrOntoANameNeverReplacing) {
    // The contents hold a NUL byte, so 14 bytes are built with an explicit length, and the copy
    // must carry all of them.
    temp.WriteFile("note.txt", std::string("bytes\0and more", 14));
    temp.MakeFolder("Dest");
    // Sets both access and modification time to 1000000000 seconds; the copy's ModificationTime
    // must read the same, so the copy keeps the source's time.
    const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, temp.PathOf("note.txt").c_str(), times, 0), 0);
    const auto note = temp.ItemOf("note.txt");

    ASSERT_TRUE(note->CopyFileTo(temp.ItemOf("Dest"))) << note->LastErrorCode();
    EXPECT_EQ(ReadFile(temp.PathOf("Dest/note.txt")), std::string("bytes\0and more", 14));
    EXPECT_EQ(temp.ItemOf("Dest/note.txt")->ModificationTime(), 1000000000.0);
    // A target that does not exist becomes the new file's name.
    ASSERT_TRUE(note->CopyFileTo(temp.ItemOf("Dest/other.txt")));
    EXPECT_EQ(ReadFile(temp.PathOf("Dest/other.txt")), ReadFile(temp.PathOf("note.txt")));

    temp.WriteFile("Dest/taken.txt", "theirs");
    EXPECT_FALSE(note->CopyFileTo(temp.ItemOf("Dest/taken.txt")));
    EXPECT_EQ(note->LastErrorCode(), FolderItem::kErrorAlreadyExists);
    EXPECT_FALSE(note->CopyFileTo(temp.ItemOf("Dest"))); // Dest/note.txt is there now
    EXPECT_EQ(ReadFile(temp.PathOf("Dest/taken.txt")), "theirs");

    const auto dest = temp.ItemOf("Dest");
    // Folders are not copied: the call reports kErrorIsFolder and makes nothing.
    EXPECT_FALSE(dest->CopyFileTo(temp.ItemOf("Copy")));
    EXPECT_EQ(dest->LastErrorCode(), FolderItem::kErrorIsFolder);
    EXPECT_FALSE(PathExists(temp.PathOf("Copy")));
    EXPECT_FALSE(temp.ItemOf("missing")->CopyFileTo(temp.ItemOf("Dest")));
}

TEST_F(TempFolderTest, ACopyThatRunsOutOfSpaceLeavesNothingBehind) {
    // 256 KiB of data against a tmpfs of 64k, given as the mount option below, so the copy runs
    // out of space partway.
    temp.WriteFile("big", std::string(256 * 1024, 'x'));
    const std::string source = temp.PathOf("big");
    EXPECT_CHILD_PASSES(testsupport::RunWithPrivateTmpfs(
        [&](const std::string& mountPoint) {
            const auto big = New<FolderItem>(source);
            // Running out of space reports kErrorDiskFull and removes the partial copy.
            EXPECT_FALSE(big->CopyFileTo(New<FolderItem>(mountPoint)));
            EXPECT_EQ(big->LastErrorCode(), FolderItem::kErrorDiskFull);
            EXPECT_FALSE(PathExists(mountPoint + "/big"));
        },
        "size=64k"));
}

// --- Attributes ----------------------------------------------------------------------

TEST_F(TempFolderTest, LockedIsTheOwnersWriteBitOrTheImmutableAttribute) {
    temp.WriteFile("note.txt", "x");
    const auto note = temp.ItemOf("note.txt");
    EXPECT_FALSE(note->Locked());
    // Locking clears every write bit, which stat shows through the 0222 mask covering owner, group
    // and others.
    ASSERT_TRUE(note->SetLocked(true));
    EXPECT_TRUE(note->Locked());
    struct stat st {};
    ASSERT_EQ(::stat(temp.PathOf("note.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0222, 0u);
    ASSERT_TRUE(note->SetLocked(false));
    EXPECT_FALSE(note->Locked());
    // A missing item is not locked and cannot be locked.
    EXPECT_FALSE(temp.ItemOf("missing")->Locked());
    EXPECT_FALSE(temp.ItemOf("missing")->SetLocked(true));
}

TEST_F(TempFolderTest, TheImmutableAttributeLocks) {
    const std::string path = temp.WriteFile("note.txt", "x");
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    int flags = 0;
    // Reads the inode flags, adds the immutable flag and writes them back. The comma operator
    // makes the set run only when the get has succeeded.
    const bool set = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                     (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    ::close(fd);
    if (!set)
        GTEST_SKIP()
            << "the immutable attribute cannot be set here (needs CAP_LINUX_IMMUTABLE and a file "
               "system that keeps it)";
    const auto note = temp.ItemOf("note.txt");
    // The write bits are untouched, so Locked must come from the immutable flag. That flag also
    // blocks writing: IsWriteable is false and CreateTextFile fails with kErrorAccessDenied.
    EXPECT_TRUE(note->Locked());
    EXPECT_FALSE(note->IsWriteable());
    EXPECT_EQ(note->CreateTextFile(), nullptr);
    EXPECT_EQ(note->LastErrorCode(), FolderItem::kErrorAccessDenied);
    // SetLocked(false) must also clear the immutable flag, since Locked reads false afterwards.
    ASSERT_TRUE(note->SetLocked(false)) << note->LastErrorCode();
    EXPECT_FALSE(note->Locked());
}

TEST_F(TempFolderTest, WritePermissionComesFromTheAccessCheckOrItsSeam) {
    temp.WriteFile("note.txt");
    const auto note = temp.ItemOf("note.txt");
    std::vector<String> asked;
    // The hook replaces the access check: it records each path it is asked about and refuses.
    testhooks::SetWriteAccessChecker([&](const String& path) {
        asked.push_back(path);
        return false;
    });
    EXPECT_FALSE(note->IsWriteable());
    // A null hook brings back the real check, under which the file is writable.
    testhooks::SetWriteAccessChecker(nullptr);
    EXPECT_EQ(asked, std::vector<String>{temp.PathOf("note.txt")});
    EXPECT_TRUE(note->IsWriteable());
    // A missing file is not writable.
    EXPECT_FALSE(temp.ItemOf("missing")->IsWriteable());
}

TEST_F(TempFolderTest, AnUnprivilegedUserMayNotWriteAnotherUsersFile) {
    // The folder and files are opened to other users so the child can reach them: note.txt at 0644
    // can only be read, while open.txt at 0666 can also be written.
    ASSERT_EQ(::chmod(temp.Path().c_str(), 0755), 0);
    const std::string path = temp.WriteFile("note.txt", "x");
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    const std::string open = temp.WriteFile("open.txt", "x");
    ASSERT_EQ(::chmod(open.c_str(), 0666), 0);
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to hand the files to another user";
    EXPECT_CHILD_PASSES(testsupport::RunAsUnprivilegedUser([&] {
        EXPECT_FALSE(New<FolderItem>(path)->IsWriteable());
        EXPECT_TRUE(New<FolderItem>(path)->IsReadable());
        EXPECT_TRUE(New<FolderItem>(open)->IsWriteable());
        const auto note = New<FolderItem>(path);
        // Creating over a file the user may not write fails with kErrorAccessDenied.
        EXPECT_EQ(note->CreateTextFile(), nullptr);
        EXPECT_EQ(note->LastErrorCode(), FolderItem::kErrorAccessDenied);
    }));
}

TEST_F(TempFolderTest, TheSameFileGivesTheSameIdsAndDates) {
    temp.WriteFile("a");
    temp.WriteFile("b");
    ASSERT_EQ(::symlink("a", temp.PathOf("link").c_str()), 0);
    const auto a = temp.ItemOf("a");
    EXPECT_NE(a->MacDirID(), 0);
    // A link gives its target's MacDirID. Two files in one folder share a MacVRefNum but not a
    // MacDirID.
    EXPECT_EQ(a->MacDirID(), temp.ItemOf("link")->MacDirID());
    EXPECT_EQ(a->MacVRefNum(), temp.ItemOf("b")->MacVRefNum());
    EXPECT_NE(a->MacDirID(), temp.ItemOf("b")->MacDirID());
    // A missing item gives 0.
    EXPECT_EQ(temp.ItemOf("missing")->MacDirID(), 0);

    // Half a second in nanoseconds, so ModificationTime must keep the fraction and read
    // 1700000000.5.
    const struct timespec times[2] = {{1700000000, 500000000}, {1700000000, 500000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, temp.PathOf("a").c_str(), times, 0), 0);
    EXPECT_DOUBLE_EQ(a->ModificationTime(), 1700000000.5);
    // Creation time is only checked to be positive.
    EXPECT_GT(a->CreationTime(), 0);
    EXPECT_EQ(a->ModificationDate().Year(), 2023);
}

// --- Persistent references -----------------------------------------------------------

TEST_F(TempFolderTest, SaveInfoIsAsciiAndComesBackUntilTheItemIsGone) {
    // The name mixes bytes above 0x7F, punctuation and a byte below 0x20, none of which may appear
    // as they are in the save info.
    const std::string name = "Notes \xC3\xBC %;:\"\x01";
    const auto folder = temp.ItemOf(name);
    ASSERT_TRUE(folder->CreateAsFolder());
    const String info = folder->GetSaveInfo(FolderItem("/").Child("x"), 0);
    // Every byte must be printable ASCII, from 0x20 to 0x7E.
    for (const char c : info)
        EXPECT_TRUE(c >= 0x20 && c < 0x7F)
            << "byte " << int(static_cast<unsigned char>(c)) << " in " << info;
    // While the folder exists, the info resolves back to the same path.
    const auto back = GetFolderItem(info, 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->NativePath(), folder->NativePath());
    ASSERT_TRUE(folder->Delete());
    // Once the folder is deleted, the info resolves to null, and so does an info whose "%zz" is no
    // hex escape.
    EXPECT_EQ(GetFolderItem(info, 0), nullptr);
    EXPECT_EQ(GetFolderItem("rbsi1:%zz", 0), nullptr);
}

TEST(FolderItemPaths, GetFolderItemTakesPathsAndUrls) {
    // A plain path is returned even when nothing exists there.
    EXPECT_EQ(GetFolderItem("/no/such/file")->NativePath(), "/no/such/file");
    // With mode 2 a file URL is accepted and its %20 decoded to a space; URLPath encodes the space
    // back.
    EXPECT_EQ(GetFolderItem("file:///a%20b/c", 2)->NativePath(), "/a b/c");
    EXPECT_EQ(FolderItem("/a b").URLPath(), "file:///a%20b");
    // An empty string gives null.
    EXPECT_EQ(GetFolderItem(""), nullptr);
}

// --- Stream openers ---------------------------------------------------------------------

TEST_F(TempFolderTest, OpenersFailWithACodeInsteadOfAStream) {
    temp.MakeFolder("Folder");
    const auto missing = temp.ItemOf("missing.txt");
    // The openers return null and set the code: kErrorFileNotFound for a missing file,
    // kErrorIsFolder for a folder.
    EXPECT_EQ(missing->OpenAsTextFile(), nullptr);
    EXPECT_EQ(missing->LastErrorCode(), FolderItem::kErrorFileNotFound);
    EXPECT_EQ(missing->OpenAsBinaryFile(false), nullptr);
    const auto folder = temp.ItemOf("Folder");
    EXPECT_EQ(folder->OpenAsBinaryFile(false), nullptr);
    EXPECT_EQ(folder->LastErrorCode(), FolderItem::kErrorIsFolder);
    EXPECT_EQ(folder->CreateTextFile(), nullptr);
    // No stream is made inside a folder that does not exist.
    EXPECT_EQ(temp.ItemOf("no/such.txt")->CreateTextFile(), nullptr);
}

TEST_F(TempFolderTest, CreateEmptiesAppendAddsToTheEnd) {
    temp.WriteFile("note.txt", "old contents");
    const auto note = temp.ItemOf("note.txt");
    // CreateTextFile empties an existing file before writing.
    auto out = note->CreateTextFile();
    ASSERT_NE(out, nullptr);
    out->Write("new");
    out->Close();
    EXPECT_EQ(ReadFile(temp.PathOf("note.txt")), "new");

    // AppendToTextFile writes after the current end, and WriteLine adds the newline.
    auto more = note->AppendToTextFile();
    ASSERT_NE(more, nullptr);
    more->WriteLine(" line");
    more->Close();
    EXPECT_EQ(ReadFile(temp.PathOf("note.txt")), "new line\n");

    // Appending to a missing file creates it.
    auto fresh = temp.ItemOf("fresh.txt")->AppendToTextFile();
    ASSERT_NE(fresh, nullptr);
    fresh->Write("x");
    fresh->Close();
    EXPECT_EQ(ReadFile(temp.PathOf("fresh.txt")), "x");

    // CreateBinaryFile also starts empty. 0x4142 reads back as "AB", so WriteInt16 writes the high
    // byte first.
    auto binary = note->CreateBinaryFile("text/plain");
    ASSERT_NE(binary, nullptr);
    EXPECT_EQ(binary->Length(), 0);
    binary->WriteInt16(0x4142);
    binary->SetPosition(0);
    EXPECT_EQ(binary->Read(2), Bytes::FromText("AB"));
}

} // namespace

namespace {

// What a folder holds besides `except`: a failed or finished replacement leaves nothing.
std::vector<String> NamesIn(const Ref<FolderItem>& folder) {
    // TrueItem lists links as themselves. Count is read again on each pass, so each check takes a
    // fresh listing.
    std::vector<String> names;
    for (Int32 i = 1; i <= folder->Count(); ++i)
        names.push_back(folder->TrueItem(i)->Name());
    return names;
}

} // namespace

TEST_F(TempFolderTest, ReplaceContentsKeepsTheModeAndLeavesNothingBehind) {
    const std::string path = temp.WriteFile("note.txt", "old text");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    auto note = temp.ItemOf("note.txt");

    // Mode 0640 must survive the replacement, and no extra entry may be left in the folder.
    ASSERT_TRUE(note->ReplaceContents(Bytes::FromText("new text")));
    EXPECT_EQ(ReadFile(path), "new text");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(NamesIn(temp.Item()), std::vector<String>{"note.txt"});

    // A missing file is created; a link is written through to its target.
    ASSERT_TRUE(temp.ItemOf("fresh.txt")->ReplaceContents(Bytes::FromText("made")));
    EXPECT_EQ(ReadFile(temp.PathOf("fresh.txt")), "made");
    // An absolute link to note.txt. Replacing through it writes the target, and the link stays a
    // link, as lstat shows.
    ASSERT_EQ(::symlink(path.c_str(), temp.PathOf("link.txt").c_str()), 0);
    ASSERT_TRUE(temp.ItemOf("link.txt")->ReplaceContents(Bytes::FromText("through")));
    EXPECT_EQ(ReadFile(path), "through");
    struct stat lst {};
    ASSERT_EQ(::lstat(temp.PathOf("link.txt").c_str(), &lst), 0);
    EXPECT_TRUE(S_ISLNK(lst.st_mode));
}

TEST_F(TempFolderTest, AFailedReplaceLeavesTheOldFileWhole) {
    const std::string path = temp.WriteFile("note.txt", "old text");
    auto note = temp.ItemOf("note.txt");
    {
        // A file size limit of 4 bytes holds while in scope, so writing the longer text fails;
        // ReplaceContents reports this as kErrorDiskFull.
        testsupport::FileSizeLimit limit(4);
        EXPECT_FALSE(note->ReplaceContents(Bytes::FromText("a longer new text")));
    }
    EXPECT_EQ(note->LastErrorCode(), FolderItem::kErrorDiskFull);
    // The old contents and the single entry both remain.
    EXPECT_EQ(ReadFile(path), "old text");
    EXPECT_EQ(NamesIn(temp.Item()), std::vector<String>{"note.txt"});

    // A folder is never replaced by a file.
    temp.MakeFolder("folder");
    auto folder = temp.ItemOf("folder");
    EXPECT_FALSE(folder->ReplaceContents(Bytes::FromText("x")));
    EXPECT_EQ(folder->LastErrorCode(), FolderItem::kErrorIsFolder);
}

TEST(FolderItemPaths, PathIsWithinComparesWholeElements) {
    struct Case {
        const char* path;
        const char* folder;
        bool within;
    };
    // Comparison is by whole elements. "/a/Notes2" shares the text prefix "/a/Notes" but is not
    // inside it, a path is within itself, and everything is within "/".
    const Case cases[] = {
        {"/a/Notes", "/a/Notes", true},   {"/a/Notes/x", "/a/Notes", true},
        {"/a/Notes2", "/a/Notes", false}, {"/a", "/a/Notes", false},
        {"/anything", "/", true},         {"/a/NotesX/y", "/a/Notes", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathIsWithin(c.path, c.folder), c.within) << c.path << " in " << c.folder;
}

TEST_F(TempFolderTest, CanonicalPathResolvesLinks) {
    temp.MakeFolder("real/inner");
    // An absolute link to real; CanonicalPath through it gives paths under real's own canonical
    // path.
    ASSERT_EQ(::symlink(temp.PathOf("real").c_str(), temp.PathOf("link").c_str()), 0);
    const String real = temp.ItemOf("real")->CanonicalPath();
    EXPECT_EQ(temp.ItemOf("link/inner")->CanonicalPath(), real + "/inner");
    // A missing last element is kept as written after its parent is resolved.
    EXPECT_EQ(temp.ItemOf("link/missing")->CanonicalPath(), real + "/missing");
}
