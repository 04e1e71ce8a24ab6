// The folder nodes of the notes tree: scans, lookups, adding, removing, renaming,
// moving and mirroring, and the walks that symbolic links must not lead astray.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "notes_store/ScribletClass.h"
#include "notes_store/iPodLink.h"
#include "notes_store/iPodNote.h"
#include "notes_store/iPodTypes.h"
#include "rbframework/Clock.h"
#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Timer.h"
#include "rbframework/Volumes.h"
#include "support/HookGuard.h"
#include "support/RecordingDialogService.h"
#include "support/RunLoopPump.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::PathExists;
using testsupport::ReadFile;
using testsupport::RecordingDialogService;
using Kind = RecordingDialogService::Kind;

// "name:type" of each item, type "F" for a folder node and "N" for a note.
std::vector<std::string> Describe(const std::vector<rb::Ref<ScribletInterface>>& items) {
    // Items keep the order the node hands them out in, so each comparison checks the scan's order
    // as well as its contents; a Type() of 0 is written F and any other value N.
    std::vector<std::string> out;
    for (const auto& item : items)
        out.push_back(item->FolderItem()->Name() + (item->Type() == 0 ? ":F" : ":N"));
    return out;
}

// Names are kept in the given order, unsorted, so a test against OtherFiles also checks the order
// in which that list comes back.
std::vector<std::string> Names(const std::vector<rb::Ref<rb::FolderItem>>& files) {
    std::vector<std::string> out;
    for (const auto& file : files)
        out.push_back(file->Name());
    return out;
}

// Every path below `folder`, relative, sorted; links listed, never followed.
std::vector<std::string> Tree(const std::string& folder) {
    // std::sort compares bytes, so capitals sort before small letters: "Preferences" and "Sub"
    // come before "a.txt" in the expected trees below.
    std::vector<std::string> out;
    for (auto it = fs::recursive_directory_iterator(folder);
         it != fs::recursive_directory_iterator(); ++it)
        out.push_back(fs::relative(it->path(), folder).string());
    std::sort(out.begin(), out.end());
    return out;
}

// Each test starts from an empty Notes folder and a root node with no parent. The dialogs member
// lets a test count the beeps and message dialogs raised while the test runs.
class FolderNodeTest : public testsupport::TempFolderTest {
protected:
    void SetUp() override {
        // The types are set up before any node is built, as in every fixture of these tests.
        iPodTypes::Initialize();
        temp.MakeFolder("Notes");
        // The root is built before any test writes its files, and the lookups still see those
        // files, so a node scans its folder when asked, not when it is built.
        root = rb::New<ScribletClass>(temp.ItemOf("Notes"), nullptr);
    }
    // Turns a path relative to the notes folder into one relative to the temp folder.
    std::string In(const std::string& relative) const { return "Notes/" + relative; }
    // Gives an empty Ref when the node has no child of that file name, or when the child is a note
    // and the cast fails.
    rb::Ref<ScribletClass> Folder(const rb::Ref<ScribletClass>& node, const std::string& name) {
        return std::dynamic_pointer_cast<ScribletClass>(node->ItemByFileName(name));
    }

    RecordingDialogService dialogs;
    rb::Ref<ScribletClass> root;
};

// --- Scan ------------------------------------------------------------------------

TEST_F(FolderNodeTest, ScanSortsEntriesIntoNotesFoldersAndOtherFiles) {
    temp.WriteFile(In("a.txt"), "a");
    temp.WriteFile(In(".b.txt"), "hidden");
    temp.MakeFolder(In("Sub"));
    temp.WriteFile(In("picture.png"), "png");
    temp.WriteFile(In("Preferences"), "<TITLE>x</TITLE>");
    temp.WriteFile(In("c.text"), "c");
    temp.WriteFile(In("d.c"), "d");
    temp.WriteFile(In("e.link"), "e");
    temp.WriteFile(In("f.linx"), "f");
    temp.WriteFile(In("Sub/preferences"), "");

    // Dot files are in neither list. The .txt, .text and .c names are notes; the .link, .linx and
    // .png names and Preferences are other files. The expected other files ignore case:
    // "picture.png" comes before "Preferences".
    EXPECT_EQ(Describe(root->iPodItems()),
              (std::vector<std::string>{"a.txt:N", "c.text:N", "d.c:N", "Sub:F"}));
    EXPECT_EQ(Names(root->OtherFiles()),
              (std::vector<std::string>{"e.link", "f.linx", "picture.png", "Preferences"}));
    // Four, not eight: ItemsCount counts only notes and folders.
    EXPECT_EQ(root->ItemsCount(), 4);
    auto sub = Folder(root, "Sub");
    ASSERT_TRUE(sub);
    // The name is lowercase here, so the check for Preferences ignores case.
    EXPECT_EQ(sub->ItemsCount(), 0) << "a file named preferences is never a note";
    EXPECT_EQ(sub->ParentPod(), root);
    // Index 3 is Sub, the last of the four items, and index 4 is one past the end.
    EXPECT_EQ(root->Item(3)->ParentPod(), root);
    EXPECT_THROW(root->Item(4), rb::OutOfBoundsException);
}

// Each call to iPodItems scans again and makes new objects. The ids come out equal on both scans,
// so an id can find an item across rescans where a pointer cannot.
TEST_F(FolderNodeTest, EveryScanMakesNewObjectsWithTheSameIds) {
    temp.WriteFile(In("a.txt"), "a");
    const auto first = root->iPodItems();
    const auto second = root->iPodItems();
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(first[0], second[0]);
    EXPECT_EQ(first[0]->id(), second[0]->id());
    EXPECT_EQ(first[0]->id().size(), 16u);
    EXPECT_NE(first[0]->id(), root->id());
}

// A missing folder is made only when its parent exists. Here "missing" is absent, so making
// "missing/deeper" fails.
TEST_F(FolderNodeTest, ConstructorMakesAMissingFolderOrBeeps) {
    auto made = rb::New<ScribletClass>(temp.ItemOf("New"), nullptr);
    EXPECT_TRUE(fs::is_directory(temp.PathOf("New")));
    EXPECT_EQ(made->FolderItem()->Name(), "New");

    auto failed = rb::New<ScribletClass>(temp.ItemOf("missing/deeper"), root);
    // On that failure the node beeps once and keeps no folder. It reports no parent even though
    // root was passed, an empty id and no items, and Name throws.
    EXPECT_EQ(dialogs.Count(Kind::Beep), 1u);
    EXPECT_EQ(failed->FolderItem(), nullptr);
    EXPECT_EQ(failed->ParentPod(), nullptr);
    EXPECT_EQ(failed->id(), "");
    EXPECT_EQ(failed->ItemsCount(), 0);
    EXPECT_THROW(failed->Name(), rb::NilObjectException);
}

// A zero-period single timer fires the first time the run loop turns. If the scan never yielded,
// the timer would fire only after ItemsCount returned and would see all four notes.
TEST_F(FolderNodeTest, ScanGivesTheRunLoopATurnBetweenEntries) {
    testsupport::EnsureEventLoop();
    rb::TestClock clock;
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
        temp.WriteFile(In(name), "x");
    // The start value 99 is not below 4, so a timer that never fired fails the check too.
    std::size_t seenDuringScan = 99;
    rb::Timer timer;
    timer.SetPeriod(0);
    // PodsArray shows how many entries the scan has added so far.
    timer.Action = [&](rb::Timer&) { seenDuringScan = root->PodsArray().size(); };
    timer.SetMode(rb::Timer::ModeSingle);
    EXPECT_EQ(root->ItemsCount(), 4);
    EXPECT_LT(seenDuringScan, 4u) << "the timer fired in the middle of the scan";
}

// --- Lookups and paths -----------------------------------------------------------

TEST_F(FolderNodeTest, LookupsSearchTheNodesOwnChildrenIgnoringCase) {
    temp.MakeFolder(In("Work"));
    temp.WriteFile(In("Work/deep.txt"), "<TITLE>Deep</TITLE>");
    temp.WriteFile(In("note.txt"), "<TITLE>Work</TITLE>\n"); // titled like the folder, listed first

    // ItemByName matches titles, ignoring case, so the note titled Work is found by "WORK" ahead
    // of the folder Work.
    EXPECT_EQ(root->ItemByName("WORK")->Type(), ScribletInterface::kTypeNote)
        << "the first listed wins";
    EXPECT_EQ(root->IndexOfByName("work"), 0);
    // Lookups cover only the node's own children; a note one level down is not found.
    EXPECT_EQ(root->ItemByName("Deep"), nullptr) << "never deeper";
    EXPECT_EQ(root->IndexOfByName("nothing"), -1);
    // ItemByFileName matches file names instead, so the same word finds the folder.
    EXPECT_EQ(root->ItemByFileName("WORK")->Type(), ScribletInterface::kTypeFolder);
    EXPECT_EQ(root->IndexOfByFileName("Note.TXT"), 0);
    EXPECT_EQ(root->IndexOfByFileName("none"), -1);

    // Ids are looked up exactly; the folder is index 1, after note.txt at index 0.
    const std::string workId = root->ItemByFileName("Work")->id();
    EXPECT_EQ(root->IndexOfById(workId), 1);
    EXPECT_EQ(root->ItemById(workId)->FolderItem()->Name(), "Work");
    EXPECT_EQ(root->IndexOfById("no such id"), -1);
    EXPECT_EQ(root->ItemById("no such id"), nullptr);
    EXPECT_EQ(root->ItemName(1), "Work");
}

TEST_F(FolderNodeTest, PathsEscapeNamesAndJoinThemWithSeparators) {
    // The root's path is empty. A child's path is "/" plus its name, with a backslash added before
    // each ':' and '\'. For example "a:b\c|d" becomes "/a\:b\\c|d", and '|' and 'É' are left as
    // they are. The two names that begin with ':' or '\' are expected with a leading ':'.
    EXPECT_EQ(root->Path(), "");
    struct Case {
        const char* folder;
        const char* path;
    };
    const Case cases[] = {
        {"Work", "/Work"},   {":x", ":\\:x"}, {"\\x", ":\\\\x"}, {"a:b\\c|d", "/a\\:b\\\\c|d"},
        {"Étude", "/Étude"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        temp.MakeFolder(In(c.folder));
        auto node = Folder(root, c.folder);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->Path(), c.path);
    }
    temp.MakeFolder(In("Work/Old"));
    // Deeper paths join each level with '/', and any node's RootPod is the top of its tree.
    EXPECT_EQ(Folder(Folder(root, "Work"), "Old")->Path(), "/Work/Old");
    EXPECT_EQ(Folder(Folder(root, "Work"), "Old")->RootPod(), root);
}

// --- Adding and removing ---------------------------------------------------------

TEST_F(FolderNodeTest, AddNoteTakesTheNextFreeNameAndReturnsTheScannedNote) {
    // "Note.txt" is taken, so the new file is "Note 1.txt". Its title keeps the requested "Note".
    // The file starts with the UTF-8 byte order mark, then the title line and then the text.
    temp.WriteFile(In("Note.txt"), "taken");
    auto note = root->AddNote("Note", "", 0);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->File()->Name(), "Note 1.txt");
    EXPECT_EQ(ReadFile(temp.PathOf(In("Note 1.txt"))), "\xEF\xBB\xBF<TITLE>Note</TITLE>\n");
    EXPECT_EQ(note->ParentPod(), root);
    // The note returned is the same object the node lists, so AddNote hands back the object from
    // the node's own scan.
    const auto children = root->PodsArray();
    EXPECT_NE(std::find(children.begin(), children.end(), note), children.end());

    // A number passed as the third argument goes into both the file name and the title: "Note 3".
    auto third = root->AddNote("Note", "text", 3);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->File()->Name(), "Note 3.txt");
    EXPECT_EQ(ReadFile(temp.PathOf(In("Note 3.txt"))), "\xEF\xBB\xBF<TITLE>Note 3</TITLE>\ntext");
    EXPECT_EQ(third->Name(), "Note 3");
}

TEST_F(FolderNodeTest, AddNoteThatCannotBeWrittenGivesNil) {
    const std::string folder = temp.PathOf("Notes");
    // The hook refuses write access to the notes folder only. AddNote then returns nil and shows
    // one message dialog. The guard is restored before counting so the count covers AddNote alone.
    testsupport::HookGuard refused(
        rb::testhooks::SetWriteAccessChecker, [folder](const rb::String& p) { return p != folder; },
        nullptr);
    EXPECT_EQ(root->AddNote("Note", "", 0), nullptr);
    refused.Restore();
    EXPECT_EQ(dialogs.Count(Kind::MessageDialog), 1u);
    EXPECT_EQ(root->ItemsCount(), 0);
}

TEST_F(FolderNodeTest, AddFolderTakesTheNextFreeName) {
    temp.MakeFolder(In("Folder"));
    temp.MakeFolder(In("Folder 1"));
    // "Folder" and "Folder 1" are both taken, so the next free name is "Folder 2".
    auto folder = root->AddFolder("Folder");
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->Name(), "Folder 2");
    EXPECT_TRUE(fs::is_directory(temp.PathOf(In("Folder 2"))));
    EXPECT_EQ(folder->ParentPod(), root);
    EXPECT_EQ(root->ItemsCount(), 3);
}

TEST_F(FolderNodeTest, RemovingItems) {
    temp.WriteFile(In("a.txt"), "a");
    temp.WriteFile(In("b.txt"), "b");
    temp.MakeFolder(In("Sub/Deeper"));
    temp.WriteFile(In("Sub/Deeper/.hidden"), "h");
    temp.WriteFile(In("keep.png"), "png");
    temp.WriteFile(In("Preferences"), "");

    // RemoveItem counts from the last scan, so the test refreshes first. After a.txt goes, two
    // items remain, and index 2 is out of range.
    root->RefreshNotesArray();
    root->RemoveItem(0); // a.txt
    EXPECT_EQ(Describe(root->PodsArray()), (std::vector<std::string>{"b.txt:N", "Sub:F"}));
    EXPECT_THROW(root->RemoveItem(2), rb::OutOfBoundsException);

    // b.txt has no TITLE, and RemoveNote("b") still deletes it. A name that matches nothing is
    // ignored and does not throw.
    root->RemoveNote("b");
    EXPECT_FALSE(PathExists(temp.PathOf(In("b.txt"))));
    root->RemoveNote("nothing");

    // RemoveContents deletes every note and folder, Sub with its hidden file included. Other files
    // such as Preferences and keep.png stay.
    root->RemoveContents();
    EXPECT_EQ(Tree(temp.PathOf("Notes")), (std::vector<std::string>{"Preferences", "keep.png"}));
    EXPECT_EQ(root->ItemsCount(), 0);
}

// --- Rename and move -------------------------------------------------------------

TEST_F(FolderNodeTest, RenameTakesAFreeNameAndChangesTheId) {
    temp.MakeFolder(In("A"));
    temp.MakeFolder(In("B"));
    auto a = Folder(root, "A");
    const std::string oldId = a->id();
    // "B" is taken by a sibling, so the folder becomes "B 1", and the id changes with the rename.
    EXPECT_TRUE(a->SetName("B"));
    EXPECT_EQ(a->Name(), "B 1");
    EXPECT_NE(a->id(), oldId);
    EXPECT_EQ(a->Path(), "/B 1");
    // Asking for its current name still appends a number: "B 1" becomes "B 1 1".
    EXPECT_TRUE(a->SetName("B 1"));
    EXPECT_EQ(a->Name(), "B 1 1") << "its own name counts as taken";
}

TEST_F(FolderNodeTest, MoveIntoReportsThePlatformsAnswer) {
    temp.MakeFolder(In("A"));
    temp.MakeFolder(In("B/A"));
    temp.MakeFolder(In("C"));
    auto a = Folder(root, "A");
    // MoveInto fails when the target already holds an item of the same name, and when the target
    // is the node itself.
    EXPECT_FALSE(a->MoveInto(Folder(root, "B"))) << "an item of that name is there";
    EXPECT_FALSE(a->MoveInto(a)) << "into itself";
    EXPECT_TRUE(a->MoveInto(Folder(root, "C")));
    EXPECT_TRUE(fs::is_directory(temp.PathOf(In("C/A"))));
}

// --- Mirror ----------------------------------------------------------------------

TEST_F(FolderNodeTest, CopyToMirrorsTheTreeIntoTheDestination) {
    temp.WriteFile(In("a.txt"), "a");
    temp.WriteFile(In("Preferences"), "prefs");
    temp.WriteFile(In(".hidden"), "h");
    temp.WriteFile(In("Sub/b.txt"), "b");
    temp.WriteFile(In("Sub/pic.png"), "p");
    temp.MakeFolder(In("Empty"));
    temp.WriteFile("Out/old.txt", "old");
    temp.WriteFile("Out/.old-hidden", "old");

    // The mirror deletes the destination's own files, hidden ones included. It does not copy the
    // source's dot files. It copies other files and empty folders along with the notes.
    EXPECT_TRUE(root->CopyTo(temp.ItemOf("Out")));
    EXPECT_EQ(Tree(temp.PathOf("Out")),
              (std::vector<std::string>{"Empty", "Preferences", "Sub", "Sub/b.txt", "Sub/pic.png",
                                        "a.txt"}));
    EXPECT_EQ(ReadFile(temp.PathOf("Out/Sub/b.txt")), "b");

    // A destination that does not exist yet is created.
    EXPECT_TRUE(root->CopyTo(temp.ItemOf("Missing")));
    EXPECT_TRUE(PathExists(temp.PathOf("Missing/a.txt")));
}

TEST_F(FolderNodeTest, CopyToRefusesAFileAndTheSourceItself) {
    temp.WriteFile(In("a.txt"), "a");
    temp.WriteFile(In("Sub/b.txt"), "b");
    temp.WriteFile("plain", "file");
    // A plain file as destination is refused and left unchanged.
    EXPECT_FALSE(root->CopyTo(temp.ItemOf("plain")));
    EXPECT_EQ(ReadFile(temp.PathOf("plain")), "file");

    // Emptying any of these would delete the notes being copied.
    EXPECT_FALSE(root->CopyTo(temp.ItemOf("Notes")));
    EXPECT_FALSE(root->CopyTo(temp.ItemOf("Notes/Sub")));
    // temp.Item() is the folder that holds Notes, and a link to Notes names the source itself.
    // Each destination here is the source, lies inside it or holds it.
    EXPECT_FALSE(root->CopyTo(temp.Item()));
    fs::create_directory_symlink(temp.PathOf("Notes"), temp.PathOf("alias"));
    EXPECT_FALSE(root->CopyTo(temp.ItemOf("alias")));
    EXPECT_EQ(ReadFile(temp.PathOf("Notes/Sub/b.txt")), "b");
    EXPECT_EQ(ReadFile(temp.PathOf("Notes/a.txt")), "a");
}

// --- Symbolic links --------------------------------------------------------------

TEST_F(FolderNodeTest, RemovingALinkedFolderRemovesTheLinkOnly) {
    temp.WriteFile(In("Real/keep.txt"), "keep");
    fs::create_directory_symlink(temp.PathOf(In("Real")), temp.PathOf(In("Linked")));
    fs::create_symlink(temp.PathOf(In("Real/keep.txt")), temp.PathOf(In("note.txt")));

    auto linked = Folder(root, "Linked");
    ASSERT_TRUE(linked);
    // The linked folder lists Real's one note, keep.txt.
    EXPECT_EQ(linked->ItemsCount(), 1) << "a link to a folder is listed as that folder";
    // Removing a node reached through a link deletes the link and leaves the folder it points to.
    linked->Remove();
    EXPECT_FALSE(PathExists(temp.PathOf(In("Linked"))));
    root->ItemByFileName("note.txt")->Remove();
    EXPECT_FALSE(PathExists(temp.PathOf(In("note.txt"))));
    EXPECT_EQ(ReadFile(temp.PathOf(In("Real/keep.txt"))), "keep");

    // And through the removal of a folder that holds links.
    temp.MakeFolder(In("Holder"));
    fs::create_directory_symlink(temp.PathOf(In("Real")), temp.PathOf(In("Holder/Linked")));
    // A folder holding a link is removed whole, and the linked folder is left as it was.
    Folder(root, "Holder")->Remove();
    EXPECT_FALSE(PathExists(temp.PathOf(In("Holder"))));
    EXPECT_EQ(ReadFile(temp.PathOf(In("Real/keep.txt"))), "keep");
}

TEST_F(FolderNodeTest, NoLinkLeadsOutOfTheNotesFolder) {
    temp.WriteFile("Outside/secret.txt", "secret");
    temp.WriteFile("Outside/pic.png", "p");
    temp.WriteFile(In("Sub/b.txt"), "b");
    temp.WriteFile(
        In("Sub/note.txt"),
        "<A HREF=\"/esc/secret.txt\">out</A> <A HREF=\"/inner/b.txt\">in</A> "
        "<A HREF=\"/leak.txt\">out</A> <A HREF=\"/Sub/../../Outside/secret.txt\">up</A>");
    fs::create_directory_symlink("/", temp.PathOf(In("sysroot")));
    fs::create_directory_symlink("../Outside", temp.PathOf(In("esc")));
    fs::create_directory_symlink(temp.PathOf("Outside"), temp.PathOf(In("Sub/docs")));
    fs::create_symlink("../Outside/secret.txt", temp.PathOf(In("leak.txt")));
    fs::create_symlink("../Outside/pic.png", temp.PathOf(In("pic.png")));
    // Links that stay inside are followed as ever.
    fs::create_directory_symlink("Sub", temp.PathOf(In("inner")));
    fs::create_symlink("Sub/b.txt", temp.PathOf(In("b-again.txt")));

    // Links that lead outside Notes are dropped from the scan: sysroot, esc, leak.txt and pic.png.
    // Links that stay inside, inner and b-again.txt, are listed as what they point to.
    EXPECT_EQ(Describe(root->iPodItems()),
              (std::vector<std::string>{"b-again.txt:N", "inner:F", "Sub:F"}));
    // pic.png points outside, so it is not even kept as an other file.
    EXPECT_TRUE(root->OtherFiles().empty());
    EXPECT_EQ(Describe(Folder(root, "Sub")->iPodItems()),
              (std::vector<std::string>{"b.txt:N", "note.txt:N"}));

    auto note =
        std::dynamic_pointer_cast<iPodNote>(Folder(root, "Sub")->ItemByFileName("note.txt"));
    ASSERT_TRUE(note);
    note->Read();
    // Link 0 goes through the dropped esc link. Link 2 names the dropped leak.txt. Link 3 climbs
    // out with "..". Only link 1, through inner, resolves.
    ASSERT_EQ(note->Links.size(), 4u);
    EXPECT_EQ(note->Links[0]->LinkedNote(), nullptr);
    ASSERT_TRUE(note->Links[1]->LinkedNote());
    EXPECT_EQ(note->Links[1]->LinkedNote()->Path(), "/inner/b.txt");
    EXPECT_EQ(note->Links[2]->LinkedNote(), nullptr);
    EXPECT_EQ(note->Links[3]->LinkedNote(), nullptr);

    EXPECT_TRUE(root->CopyTo(temp.ItemOf("Out")));
    // The Tree listing does not follow links, so "inner/b.txt" shows that the mirror wrote the
    // linked folder as a real one. The dropped links do not appear in Out at all.
    EXPECT_EQ(Tree(temp.PathOf("Out")),
              (std::vector<std::string>{"Sub", "Sub/b.txt", "Sub/note.txt", "b-again.txt", "inner",
                                        "inner/b.txt", "inner/note.txt"}));

    // A notes folder reached through a link of its own is still the notes folder.
    fs::create_directory_symlink(temp.PathOf("Notes"), temp.PathOf("alias"));
    // The root is reached through a link, yet the links inside still count as inside. The check
    // for leaving the tree goes by where the root really is.
    auto aliased = rb::New<ScribletClass>(temp.ItemOf("alias"), nullptr);
    EXPECT_EQ(Describe(aliased->iPodItems()),
              (std::vector<std::string>{"b-again.txt:N", "inner:F", "Sub:F"}));
}

TEST_F(FolderNodeTest, ALinkBackUpTheTreeIsNeverWalkedInto) {
    temp.WriteFile(In("a.txt"), "a");
    temp.WriteFile(In("Sub/b.txt"), "b");
    fs::create_directory_symlink(temp.PathOf("Notes"), temp.PathOf(In("Sub/up")));
    fs::create_directory_symlink(temp.PathOf(In("Sub")), temp.PathOf(In("Sub/self")));
    fs::create_directory_symlink(temp.PathOf(In("Sub")), temp.PathOf(In("side")));

    // Sub/up leads to the root and Sub/self to Sub itself; both are left out of Sub's listing.
    auto sub = Folder(root, "Sub");
    EXPECT_EQ(Describe(sub->iPodItems()), (std::vector<std::string>{"b.txt:N"}));
    EXPECT_TRUE(sub->OtherFiles().empty());
    auto side = Folder(root, "side"); // a link to a sibling is an ordinary folder
    ASSERT_TRUE(side);
    EXPECT_EQ(Describe(side->iPodItems()), (std::vector<std::string>{"b.txt:N"}));

    // The mirror writes side as a real copy of Sub.
    EXPECT_TRUE(root->CopyTo(temp.ItemOf("Out")));
    EXPECT_EQ(Tree(temp.PathOf("Out")),
              (std::vector<std::string>{"Sub", "Sub/b.txt", "a.txt", "side", "side/b.txt"}));
}

// --- Lifetime --------------------------------------------------------------------

// The notes tree as the program holds it: the main window builds a root, the notes
// list walks it and keeps a row for every item, the editor reads a note and follows
// its link; a rebuild drops all of that and starts again.
class TreeLifetimeTest : public FolderNodeTest {
protected:
    void SetUp() override {
        // Twenty notes in four folders each link to Work/Old/n.txt, and that note links back to
        // Folder 0, so links run across the tree both ways.
        FolderNodeTest::SetUp();
        for (int f = 0; f < 4; ++f) {
            const std::string folder = In("Folder " + std::to_string(f));
            for (int n = 0; n < 5; ++n)
                temp.WriteFile(folder + "/Note " + std::to_string(n) + ".txt",
                               "<TITLE>Note " + std::to_string(n) +
                                   "</TITLE>\nSee <A HREF=\"/Work/Old/n.txt\">it</A>.");
        }
        temp.WriteFile(In("Work/Old/n.txt"),
                       "<TITLE>Deep</TITLE>\nBack to <A HREF=\"/Folder 0\">the start</A>.");
        temp.WriteFile(In("top.txt"), "top");
        // The fixture's root is dropped before the baseline is taken, so Live counts only the
        // items a test makes.
        root.reset();
        baseline = ScribletInterface::LiveItems();
    }

    // Every item below `node`, depth first, each listed once as a list row holds it.
    static void Walk(const rb::Ref<ScribletClass>& node,
                     std::vector<rb::Ref<ScribletInterface>>& rows) {
        // Each folder is scanned afresh, and Name is read as a list row would read it.
        for (const auto& item : node->iPodItems()) {
            rows.push_back(item);
            item->Name();
            if (auto folder = std::dynamic_pointer_cast<ScribletClass>(item))
                Walk(folder, rows);
        }
    }

    // This is the count of items alive above the baseline.
    std::size_t Live() const { return ScribletInterface::LiveItems() - baseline; }

    std::size_t baseline = 0;
};

TEST_F(TreeLifetimeTest, RebuildingTheTreeFreesTheOldOne) {
    for (int rebuild = 0; rebuild < 20; ++rebuild) {
        SCOPED_TRACE(rebuild);
        {
            auto tree = rb::New<ScribletClass>(temp.ItemOf("Notes"), nullptr);
            std::vector<rb::Ref<ScribletInterface>> rows;
            Walk(tree, rows);
            // 28 rows: four folders of five notes each, top.txt, Work, Old and n.txt.
            ASSERT_EQ(rows.size(), 28u);
            for (const auto& row : rows) {
                auto note = std::dynamic_pointer_cast<iPodNote>(row);
                if (!note)
                    continue;
                note->Read();
                for (const auto& link : note->Links)
                    ASSERT_TRUE(link->LinkedNote()) << note->Path();
            }
            // These calls exercise the lookups that walk down by id and up to the root before the
            // tree is let go.
            tree->ItemById(rows.front()->id());
            tree->Item(0)->RootPod();
            EXPECT_GE(Live(), rows.size() + 1);
        }
        // This is checked after every one of the twenty rebuilds, so the notes, folders and
        // resolved links of one tree must all be freed when its scope ends.
        EXPECT_EQ(Live(), 0u) << "items of a tree nobody holds are still alive";
    }
}

TEST_F(TreeLifetimeTest, AHeldItemKeepsItsChainAndNothingElse) {
    rb::Ref<iPodNote> held;
    rb::Ref<ScribletInterface> linked;
    {
        auto tree = rb::New<ScribletClass>(temp.ItemOf("Notes"), nullptr);
        std::vector<rb::Ref<ScribletInterface>> rows;
        Walk(tree, rows);
        auto old = Folder(Folder(tree, "Work"), "Old");
        ASSERT_TRUE(old);
        held = std::dynamic_pointer_cast<iPodNote>(old->ItemByFileName("n.txt"));
        ASSERT_TRUE(held);
    }
    // The main window has built a new root and scanned it since.
    auto rebuilt = rb::New<ScribletClass>(temp.ItemOf("Notes"), nullptr);
    rebuilt->RefreshNotesArray();
    rebuilt.reset();

    // A held note keeps alive its parent, its grandparent and the root, and no sibling or scan
    // besides.
    EXPECT_EQ(Live(), 4u) << "the note, Old, Work and the root";
    EXPECT_TRUE(held->Valid());
    EXPECT_EQ(held->Path(), "/Work/Old/n.txt");
    ASSERT_TRUE(held->ParentPod());
    EXPECT_EQ(held->ParentPod()->Path(), "/Work/Old");
    ASSERT_TRUE(held->RootPod());
    EXPECT_EQ(held->RootPod()->FolderItem()->AbsolutePath(), temp.PathOf("Notes"));
    EXPECT_EQ(held->RootPod()->ParentPod(), nullptr);

    held->Read();
    ASSERT_EQ(held->Links.size(), 1u);
    linked = held->Links.front()->LinkedNote();
    // The link is resolved from the held note's root, which the test keeps alive through the note.
    ASSERT_TRUE(linked) << "the link resolves from the held note's root";
    EXPECT_EQ(linked->Path(), "/Folder 0");

    held.reset();
    // Once the note is dropped, only the linked folder and its root remain.
    EXPECT_EQ(Live(), 2u) << "the folder the link found, and the root it hangs from";
    linked.reset();
    EXPECT_EQ(Live(), 0u);
}

TEST_F(TreeLifetimeTest, TheLastScanServesWhileNobodyHoldsItsChildren) {
    auto tree = rb::New<ScribletClass>(temp.ItemOf("Notes"), nullptr);
    tree->RefreshNotesArray();
    auto first = tree->PodsArray();
    ASSERT_EQ(Describe(first), (std::vector<std::string>{"Folder 0:F", "Folder 1:F", "Folder 2:F",
                                                         "Folder 3:F", "top.txt:N", "Work:F"}));
    // While a child is still held, PodsArray hands back that same object.
    EXPECT_EQ(tree->PodsArray()[4], first[4]) << "an item still held is handed out again";
    const std::string workId = first[5]->id();

    // Nobody holds the children now; the node still answers for its last scan, with
    // items of the same ids, and never makes a folder that has gone meanwhile.
    fs::remove_all(temp.PathOf(In("Work")));
    first.clear();
    // Only the tree itself is left alive.
    EXPECT_EQ(Live(), 1u);
    // PodsArray answers from the last scan without scanning again. It makes items with the same
    // ids, even for a folder deleted since. It must not create that folder, though a node's
    // constructor makes a missing folder.
    const auto again = tree->PodsArray();
    ASSERT_EQ(again.size(), 6u);
    EXPECT_EQ(again[5]->id(), workId);
    EXPECT_EQ(again[5]->ParentPod(), tree);
    EXPECT_FALSE(again[5]->Valid());
    EXPECT_FALSE(PathExists(temp.PathOf(In("Work"))));

    // Index 4 comes from the same last scan and still deletes top.txt.
    tree->RemoveItem(4);
    EXPECT_FALSE(PathExists(temp.PathOf(In("top.txt"))));
}

// --- The player ------------------------------------------------------------------

TEST_F(FolderNodeTest, OnlyTheNotesFolderAtTheTopOfAPlayerIsAPlayersTree) {
    // The SysInfo file under iPod_Control/Device makes Player look like a player once it is added
    // as a volume root. The guard clears the added volumes when the test ends.
    temp.WriteFile("Player/iPod_Control/Device/SysInfo", "x");
    temp.WriteFile("Player/Notes/Sub/n.txt", "n");
    rb::testhooks::AddVolumeRoot(temp.PathOf("Player"));
    testsupport::HookGuard volumes(rb::testhooks::ClearExtraVolumes);
    auto onPlayer = rb::New<ScribletClass>(temp.ItemOf("Player/Notes"), nullptr);
    auto deeper = rb::New<ScribletClass>(temp.ItemOf("Player/Notes/Sub"), nullptr);
    auto sub = Folder(onPlayer, "Sub");

    ASSERT_TRUE(onPlayer->iPodVolume());
    EXPECT_EQ(onPlayer->iPodVolume()->AbsolutePath(), temp.PathOf("Player"));
    EXPECT_TRUE(onPlayer->iniPod());
    EXPECT_EQ(onPlayer->iPodName(), "Player");
    // Sub asks its root, and the root is the Notes folder at the top of the volume.
    EXPECT_TRUE(sub->iniPod()) << "any node of the tree answers for its root";
    // A node built on Player/Notes/Sub is a root of its own one level down, so it is not a
    // player's tree.
    EXPECT_EQ(deeper->iPodVolume(), nullptr);
    EXPECT_EQ(root->iPodVolume(), nullptr);
    EXPECT_EQ(root->iPodName(), "");
}

TEST_F(FolderNodeTest, OnlyTheRootHasTheSettingsFile) {
    temp.MakeFolder(In("Sub"));
    // Preferences gives the settings file in the root's folder.
    ASSERT_TRUE(root->Preferences());
    EXPECT_EQ(root->Preferences()->AbsolutePath(), temp.PathOf(In("Preferences")));
    auto sub = Folder(root, "Sub");
    EXPECT_EQ(sub->Preferences(), nullptr);
    // A node below the root has no settings file, and setting a value on it writes none.
    sub->SetPrefsNoteOnlyMode(true);
    EXPECT_FALSE(PathExists(temp.PathOf(In("Sub/Preferences"))));

    root->SetPrefsNoteOnlyMode(true);
    EXPECT_TRUE(root->PrefsNoteOnlyMode());
    root->SetTitle("Trips");
    EXPECT_EQ(root->Title(), "Trips");
    // A title equal to the folder's name, ignoring case, is stored as empty.
    root->SetTitle("notes"); // the folder's own name clears it
    EXPECT_EQ(root->PrefsNotesTitle(), "");
}

TEST_F(FolderNodeTest, SaveInfoFindsTheFolderAgain) {
    // SaveInfo gives data that GetFolderItem turns back into the same folder.
    const rb::String info = root->SaveInfo();
    auto again = rb::GetFolderItem(info);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->AbsolutePath(), temp.PathOf("Notes"));
}

} // namespace
