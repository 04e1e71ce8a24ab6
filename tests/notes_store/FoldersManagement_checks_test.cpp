// scriblet-test: own process (it forks: a child of a process whose Qt threads run may hang)
// The folder checks: the choice of a notes folder, the tests it must pass (reserved
// folders, the open notes folder, applications, locks, permissions) and the count of
// what a folder holds.
#include <algorithm>

#include <gtest/gtest.h>

#include "notes_store/FoldersManagement.h"
#include "rbframework/Dictionary.h"
#include "rbframework/Exceptions.h"
#include "rbframework/FileType.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Volumes.h"
#include "support/ChildProcess.h"
#include "support/RecordingDialogService.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::RecordingDialogService;
using Kind = RecordingDialogService::Kind;
namespace fm = FoldersManagement;

// A home folder of the test's own (with its XDG folders at their usual places) and a
// work folder outside it; no notes folder open.
class FolderChecks : public testsupport::TempFolderTest {
protected:
    // Points the home folder at a fresh folder, so the user's reserved folders are the test's own.
    // It skips the test when even the plain work folder fails TestPath, since every expected 0
    // below would then fail for a reason outside the test.
    void SetUp() override {
        home = temp.MakeFolder("home");
        environment.UseHome(home);
        work = temp.MakeFolder("work");
        // A provider left behind would make folders count as in use and change the codes.
        fm::SetOpenNotesFolderProvider(nullptr);
        // The checks below need a temporary folder in no reserved folder.
        if (fm::TestPath(rb::New<rb::FolderItem>(work)) != fm::kPathUsable)
            GTEST_SKIP() << "the temporary folder " << temp.Path() << " lies in a reserved folder";
    }
    // Undoes every hook a test may set (the open folder provider, the write access checker and
    // extra volume roots), so none of them leaks into the next test.
    void TearDown() override {
        fm::SetOpenNotesFolderProvider(nullptr);
        rb::testhooks::SetWriteAccessChecker(nullptr);
        rb::testhooks::ClearExtraVolumes();
    }

    // Wraps TestPath for a path; the codes expected below are 0 for usable, -2 for reserved, -3
    // for in use and -4 for an application.
    static rb::Int32 Test(const std::string& path) {
        return fm::TestPath(rb::New<rb::FolderItem>(path));
    }
    // Makes a symbolic link at relative inside the temporary folder, pointing at target; on
    // failure the assertion names the link.
    void Link(const std::string& target, const std::string& relative) {
        ASSERT_EQ(::symlink(target.c_str(), temp.PathOf(relative).c_str()), 0) << relative;
    }
    // Makes the checks treat path as the open notes folder; the lambda holds its own copy of the
    // path, so it outlives this call.
    void OpenNotesFolder(const std::string& path) {
        fm::SetOpenNotesFolderProvider([path] { return rb::New<rb::FolderItem>(path); });
    }

    std::string home;
    std::string work;
    testsupport::ScopedEnvironment environment;
};

struct PathCase {
    const char* name;
    std::string path;
    rb::Int32 code;
};

TEST_F(FolderChecks, ReservedFoldersOfTheSystemAndTheUser) {
    for (const char* folder :
         {".config/app", ".local/share/app", ".cache/app", "Documents/Notes", "Public/Drop/Deeper",
          "Music", "Pictures", "Videos", "Desktop", "Downloads", "Templates", "public_html"})
        temp.MakeFolder("home/" + std::string(folder));
    // These two files let the cases check files too: one under .config is reserved, while one
    // directly in the home folder is usable.
    temp.WriteFile("home/.config/app/settings.conf");
    temp.WriteFile("home/loose.txt");

    const PathCase cases[] = {
        {"a folder of the user's own", work, 0},
        {"the home folder", home, -2},
        {"the documents folder", home + "/Documents", -2},
        {"a folder inside the documents folder", home + "/Documents/Notes", 0},
        {"the music folder", home + "/Music", -2},
        {"the pictures folder", home + "/Pictures", -2},
        {"the videos folder", home + "/Videos", -2},
        {"the desktop", home + "/Desktop", -2},
        {"the downloads folder", home + "/Downloads", -2},
        {"the templates folder", home + "/Templates", -2},
        {"the sites folder", home + "/public_html", -2},
        {"the public folder", home + "/Public", 0},
        {"a folder directly inside the public folder", home + "/Public/Drop", -2},
        {"a folder deeper inside the public folder", home + "/Public/Drop/Deeper", 0},
        {"a folder inside the configuration folder", home + "/.config/app", -2},
        {"a file inside the configuration folder", home + "/.config/app/settings.conf", -2},
        {"the .local folder", home + "/.local", -2},
        {"a folder inside the data folder", home + "/.local/share/app", -2},
        {"a folder inside the cache", home + "/.cache/app", -2},
        {"a file directly in the home folder", home + "/loose.txt", 0},
        {"the root folder", "/", -2},
        {"/usr", "/usr", -2},
        {"a folder inside /usr", "/usr/share", -2},
        {"/etc", "/etc", -2},
        {"a folder inside /var", "/var/tmp", -2},
        {"/proc", "/proc", -2},
        {"the users' folder", "/home", -2},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Test(c.path), c.code);
    }
}

// Setting XDG_MUSIC_DIR and XDG_CONFIG_HOME to places outside home makes those places reserved,
// the config one with what lies inside it. The folder holding them stays usable.
TEST_F(FolderChecks, XdgFoldersAreReservedWhereTheUserPutThem) {
    const std::string music = temp.MakeFolder("elsewhere/Tunes");
    const std::string config = temp.MakeFolder("elsewhere/conf");
    temp.MakeFolder("elsewhere/conf/app");
    environment.Set("XDG_MUSIC_DIR", music);
    environment.Set("XDG_CONFIG_HOME", config);
    EXPECT_EQ(Test(music), -2);
    EXPECT_EQ(Test(config + "/app"), -2);
    EXPECT_EQ(Test(temp.PathOf("elsewhere")), 0);
}

// Links are followed before the check: links in the work folder to /usr/share, to the documents
// folder and to a file in /etc, and a folder reached through such a link, are reserved because of
// where they lead.
TEST_F(FolderChecks, ReservedFoldersAreRecognisedThroughLinks) {
    temp.MakeFolder("home/Documents");
    Link("/usr/share", "work/share");
    Link(home + "/Documents", "work/docs");
    Link("/etc/passwd", "work/passwd");
    const PathCase cases[] = {
        {"a link to a folder inside /usr", work + "/share", -2},
        {"a folder reached through that link", work + "/share/doc", -2},
        {"a link to the documents folder", work + "/docs", -2},
        {"a link to a file in /etc", work + "/passwd", -2},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Test(c.path), c.code);
    }
}

// With no volume root, the walk up from STICK/Notes reaches .cache, so the folder is reserved.
// Once STICK is registered as a volume root, the walk stops there and the folder is usable.
TEST_F(FolderChecks, TheWalkUpStopsAtTheTopOfTheVolume) {
    // A disk mounted inside a reserved folder (here: the cache) may hold notes.
    const std::string stick = temp.MakeFolder("home/.cache/media/STICK");
    temp.MakeFolder("home/.cache/media/STICK/Notes");
    EXPECT_EQ(Test(stick + "/Notes"), -2);
    rb::testhooks::AddVolumeRoot(stick);
    EXPECT_EQ(Test(stick + "/Notes"), 0);
}

// In use covers the open notes folder, everything below it and every folder above it, compared by
// real location. A "/Sub/.." tail, a link to it or into it, and a path below such a link all lead
// back to its tree. Names are compared whole, so Notes2 and NotesX stay usable even though they
// begin with "Notes".
TEST_F(FolderChecks, TheOpenNotesFolderItsFoldersAndTheFoldersHoldingItAreInUse) {
    const std::string notes = temp.MakeFolder("work/Notes");
    temp.MakeFolder("work/Notes/Sub/Deeper");
    temp.MakeFolder("work/Notes2");
    temp.MakeFolder("work/NotesX");
    Link(notes, "alias");
    Link(notes + "/Sub", "subalias");

    EXPECT_EQ(Test(notes), 0) << "no notes folder open";
    // A provider that returns nil counts as no notes folder being open.
    fm::SetOpenNotesFolderProvider([] { return rb::Ref<rb::FolderItem>(); });
    EXPECT_EQ(Test(notes), 0) << "the provider tells no source is open";

    OpenNotesFolder(notes);
    const PathCase cases[] = {
        {"the open folder", notes, -3},
        {"the open folder written with a trailing part", notes + "/Sub/..", -3},
        {"a folder inside it", notes + "/Sub", -3},
        {"a folder deep inside it", notes + "/Sub/Deeper", -3},
        {"its parent", work, -3},
        {"a folder further up", temp.Path(), -3},
        {"a sibling whose name begins like it", work + "/Notes2", 0},
        {"another sibling", work + "/NotesX", 0},
        {"the open folder through a link", temp.PathOf("alias"), -3},
        {"a folder inside it through a link", temp.PathOf("subalias"), -3},
        {"a folder inside it below a link", temp.PathOf("alias/Sub/Deeper"), -3},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Test(c.path), c.code);
    }

    // The open folder as named through a link compares by where it really is.
    OpenNotesFolder(temp.PathOf("alias"));
    // With the open folder given through the alias link, it is resolved before comparing, so
    // Notes/Sub is still in use and Notes2 is not.
    EXPECT_EQ(Test(notes + "/Sub"), -3);
    EXPECT_EQ(Test(work + "/Notes2"), 0);
}

// A folder whose extension matches a registered file type gives -4. After ClearFileTypes the same
// folder is usable, so the result depends on the types registered.
TEST_F(FolderChecks, AnItemOfTheApplicationTypeIsAnApplication) {
    auto type = rb::New<rb::FileType>();
    type->Name = "AppType";
    type->Extensions = ".app";
    rb::RegisterFileType(type);
    temp.MakeFolder("work/Tool.app");
    EXPECT_EQ(Test(work + "/Tool.app"), -4);
    rb::ClearFileTypes();
    EXPECT_EQ(Test(work + "/Tool.app"), 0);
}

// TestPath raises on nil, while CheckFolder returns false for it.
TEST_F(FolderChecks, TestPathOfNilRaises) {
    EXPECT_THROW(fm::TestPath(nullptr), rb::NilObjectException);
}

// CheckFolder and SelectFolder, with the dialog each refusal shows.
class CheckFolder : public FolderChecks {
protected:
    // The message of the one dialog shown since the last Clear ("" when none or more).
    std::string OnlyMessage() const {
        // Returning "" when several dialogs were shown makes a case that expects one message fail
        // if an extra box appears.
        return dialogs.Count(Kind::MessageDialog) == 1
                   ? dialogs.Last(Kind::MessageDialog).dialog.Message
                   : std::string();
    }
    RecordingDialogService dialogs;
};

// An ordinary folder passes and nil is refused, both without any dialog.
TEST_F(CheckFolder, AcceptsAnOrdinaryFolderWithoutADialog) {
    EXPECT_TRUE(fm::CheckFolder(rb::New<rb::FolderItem>(work)));
    EXPECT_FALSE(fm::CheckFolder(nullptr));
    EXPECT_TRUE(dialogs.Records().empty());
}

// Each refusal shows exactly one message box, naming the folder in curly quotes. Inner fails only
// because its parent, Closed, is not writeable, and gets the same wording as Closed.
TEST_F(CheckFolder, EachRefusalShowsItsCodeWithTheFoldersName) {
    const std::string locked = temp.MakeFolder("work/Locked");
    const std::string closed = temp.MakeFolder("work/Closed");
    const std::string inClosed = temp.MakeFolder("work/Closed/Inner");
    const std::string notes = temp.MakeFolder("work/Notes");
    temp.MakeFolder("home/Documents");
    ASSERT_TRUE(rb::New<rb::FolderItem>(locked)->SetLocked(true));
    // The test runs as root, whom the system's write check lets through: refuse here.
    rb::testhooks::SetWriteAccessChecker(
        [&](const rb::String& path) { return path != locked && path != closed; });
    OpenNotesFolder(notes);

    struct Case {
        const char* name;
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {"reserved", home + "/Documents",
         "Sorry, you can't choose the item \u201CDocuments\u201D because it's reserved to the "
         "system."},
        {"in use", notes, "The item \u201CNotes\u201D is already in use."},
        // Locked wins over the permission test it would also fail.
        {"locked", locked,
         "Sorry, you cannot edit the item \u201CLocked\u201D because it is locked."},
        {"not writeable", closed,
         "Sorry, you are not allowed to edit the item \u201CClosed\u201D because its parent folder "
         "has some "
         "permission limitations."},
        {"its parent not writeable", inClosed,
         "Sorry, you are not allowed to edit the item \u201CInner\u201D because its parent folder "
         "has some "
         "permission limitations."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Dialogs are cleared for each case so that OnlyMessage sees only this case's box.
        dialogs.Clear();
        EXPECT_FALSE(fm::CheckFolder(rb::New<rb::FolderItem>(c.path)));
        EXPECT_EQ(OnlyMessage(), c.message);
    }
    // Unlocks the folder again, leaving it as it was before the test.
    ASSERT_TRUE(rb::New<rb::FolderItem>(locked)->SetLocked(false));
}

// A registered volume root is refused with kVolumeSelectedMessage, both by CheckFolder and through
// SelectFolder. SelectFolder shows the chooser once with the prompt it was given, then shows the
// refusal and returns nil.
TEST_F(CheckFolder, AVolumeRootIsRefusedAndSelectFolderGivesNil) {
    const std::string volume = temp.MakeFolder("work/Volume");
    rb::testhooks::AddVolumeRoot(volume);
    EXPECT_FALSE(fm::CheckFolder(rb::New<rb::FolderItem>(volume)));
    EXPECT_EQ(OnlyMessage(), fm::kVolumeSelectedMessage());

    dialogs.Clear();
    dialogs.AnswerNextFolder(rb::New<rb::FolderItem>(volume));
    EXPECT_EQ(fm::SelectFolder("Choose the folder of your notes:"), nullptr);
    ASSERT_EQ(dialogs.Count(Kind::SelectFolder), 1u);
    EXPECT_EQ(dialogs.Last(Kind::SelectFolder).message, "Choose the folder of your notes:");
    EXPECT_EQ(OnlyMessage(), fm::kVolumeSelectedMessage());
}

// A usable folder chosen in the dialog comes back as it is. With no answer scripted, the chooser
// counts as cancelled: nil, and no message dialog.
TEST_F(CheckFolder, SelectFolderGivesAnAcceptedChoiceAndNothingWhenCancelled) {
    dialogs.AnswerNextFolder(rb::New<rb::FolderItem>(work));
    const rb::Ref<rb::FolderItem> chosen = fm::SelectFolder("");
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->NativePath(), work);

    dialogs.Clear();
    EXPECT_EQ(fm::SelectFolder("Choose"), nullptr); // unscripted: cancelled
    EXPECT_EQ(dialogs.Count(Kind::SelectFolder), 1u);
    EXPECT_EQ(dialogs.Count(Kind::MessageDialog), 0u);
}

// What a folder holds.
class CheckFolderContents : public testsupport::TempFolderTest {
protected:
    // The three figures read from the record that CheckFolderContents returns.
    struct Counts {
        rb::Int32 folders;
        rb::Int32 files;
        bool invisible;
        // EXPECT_EQ compares all three figures at once, so each case states all of them.
        bool operator==(const Counts&) const = default;
    };
    // A missing count key reads as -1, and invisible is false when the Invisible key is absent.
    static Counts CountsOf(const rb::Ref<rb::FolderItem>& folder) {
        const auto contents = fm::CheckFolderContents(folder);
        return {contents->Lookup("FolderCount", -1).IntegerValue(),
                contents->Lookup("FilesCount", -1).IntegerValue(),
                contents->HasKey("Invisible") && contents->Value("Invisible").BooleanValue()};
    }
};

// Visible entries are counted when there are any; hidden ones count only when nothing visible is
// there, and then Invisible is set. A file named .DS_Store is left out in every case, but a folder
// of that name counts. The three system files together still give one file, with no Invisible
// mark.
TEST_F(CheckFolderContents, CountsVisibleEntriesElseHiddenOnesButTheSystemsOwnFiles) {
    struct Case {
        const char* name;
        std::vector<std::string> files;
        std::vector<std::string> folders;
        Counts counts;
    };
    const Case cases[] = {
        {"empty", {}, {}, {0, 0, false}},
        {"only .DS_Store", {".DS_Store"}, {}, {0, 0, false}},
        {"the system's files only", {".DS_Store", ".localized", "Icon\r"}, {}, {0, 1, false}},
        {".DS_Store and another hidden file", {".DS_Store", ".notes"}, {}, {0, 1, true}},
        {"a visible file and hidden files", {"a.txt", ".DS_Store", ".notes"}, {}, {0, 1, false}},
        {"visible files and folders", {"a.txt", "b.txt", ".x"}, {"Sub", ".git"}, {1, 2, false}},
        {"a hidden folder only", {}, {".git"}, {1, 0, true}},
        // A folder of the name is no file the system keeps.
        {"a folder named .DS_Store", {".hidden"}, {".DS_Store"}, {1, 1, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own TempFolder, so only its own entries are counted.
        testsupport::TempFolder folder;
        for (const auto& name : c.files)
            folder.WriteFile(name, "x");
        for (const auto& name : c.folders)
            folder.MakeFolder(name);
        EXPECT_EQ(CountsOf(folder.Item()), c.counts);
    }
}

// Nil, a file and a missing path each give a record with no keys at all, unlike the folder that
// cannot be listed below, which still gives both count keys.
TEST_F(CheckFolderContents, NilOrAFileGivesAnEmptyRecord) {
    temp.WriteFile("file.txt", "x");
    EXPECT_EQ(fm::CheckFolderContents(nullptr)->Count(), 0);
    EXPECT_EQ(fm::CheckFolderContents(temp.ItemOf("file.txt"))->Count(), 0);
    EXPECT_EQ(fm::CheckFolderContents(temp.ItemOf("gone"))->Count(), 0);
}

// Mode 0311 lets the unprivileged child enter the folder but not list it. The record then holds
// FolderCount and FilesCount at 0 and no Invisible key, even though a.txt is there.
TEST_F(CheckFolderContents, AFolderThatCannotBeListedCountsNothing) {
    temp.MakeFolder("closed");
    temp.WriteFile("closed/a.txt", "x");
    ASSERT_EQ(::chmod(temp.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(temp.PathOf("closed").c_str(), 0311), 0); // may be entered, not listed
    const auto closed = temp.ItemOf("closed");
    EXPECT_CHILD_PASSES(testsupport::RunAsUnprivilegedUser([&] {
        const auto contents = fm::CheckFolderContents(closed);
        EXPECT_EQ(contents->Count(), 2);
        EXPECT_EQ(contents->Value("FolderCount").IntegerValue(), 0);
        EXPECT_EQ(contents->Value("FilesCount").IntegerValue(), 0);
        EXPECT_FALSE(contents->HasKey("Invisible"));
    }));
}

} // namespace
