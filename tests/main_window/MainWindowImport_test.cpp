// File > Import Music Database: a player's database, written by libgpod, copied into
// the open disk notes folder after the user confirmed the replacement; without a
// database yet, copied without a question; a copy that fails told, with the folder's
// database left as it was.
#include <filesystem>

#include <gtest/gtest.h>

#include "links/GpodWriter.h"
#include "main_window/MainWindowFixture.h"
#include "main_window/WindowMenus.h"
#include "support/ImmutableAttribute.h"

namespace {

using mainwindowtest::MainWindowTest;
using Kind = testsupport::RecordingDialogService::Kind;
using testsupport::ReadFile;
using testsupport::SetImmutable;

// Answer indexes fed to the recording dialog service through AnswerNext. The confirmation's
// DefaultAnswer is expected to equal kCancel, so Return picks Cancel rather than the replacement.
constexpr int kAction = 0, kCancel = 2;

// Only title and artist vary; album and genre are fixed, so both tracks written below share them.
gpodtest::TrackSpec Track(const std::string& title, const std::string& artist) {
    gpodtest::TrackSpec track;
    track.title = title;
    track.artist = artist;
    track.album = "Kind of Blue";
    track.genre = "Jazz";
    return track;
}

// The names in `folder`, hidden ones included.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives no set order, so the names are sorted before being compared. Byte
    // order puts "Shopping.txt" before "iTunesDB" because upper case sorts before lower case.
    std::sort(names.begin(), names.end());
    return names;
}

// OpenNotesAndPlugInAPlayer must run before ChooseImport or Copy are used. It fills road and
// playerDatabase, which later steps rewrite or break.
class ImportTest : public MainWindowTest {
protected:
    // The disk notes folder "My Notes" (with `oldDatabase` as its iTunesDB unless empty)
    // open, then the player "Road" plugged in with a database libgpod wrote.
    void OpenNotesAndPlugInAPlayer(const std::string& oldDatabase) {
        // A second file in the folder, so Names can show that the import adds or leaves nothing
        // besides iTunesDB.
        temp.WriteFile("My Notes/Shopping.txt", "Milk");
        // An empty argument means no iTunesDB at all, which is the case imported without a
        // question.
        if (!oldDatabase.empty())
            temp.WriteFile("My Notes/iTunesDB", oldDatabase);
        // Remembered before Start, so the window opens this folder at start; the assert that
        // follows checks that it did.
        RememberFolder("My Notes");
        Start();
        ASSERT_NE(window->Scriblet, nullptr);
        road = AddPlayer("Road");
        gpodtest::PlaylistSpec evening;
        evening.title = "Evening";
        evening.members = {1, 0};
        // databasePath is where libgpod put the database on the player. The copy in the notes
        // folder is compared with it byte for byte.
        playerDatabase =
            gpodtest::WriteDatabase(
                road, {Track("Blue in Green", "Miles Davis"), Track("So What", "Miles Davis")},
                {evening})
                .databasePath;
    }
    // Goes through the File menu as the user would; each caller asserts the result.
    bool ChooseImport() {
        return mainwindowtest::WindowMenus(*window).Choose("FileMenu", "MENUFileImportMusicDB");
    }
    // The place the import must write to, under the same name the old database had.
    std::string Copy() { return temp.PathOf("My Notes/iTunesDB"); }

    std::string road;
    std::string playerDatabase;
};

TEST_F(ImportTest, ConfirmedTheFoldersDatabaseIsReplacedByThePlayers) {
    OpenNotesAndPlugInAPlayer("old database");
    ASSERT_NE(window->iPodDBFile, nullptr);
    // Queued before the menu choice, because the question is answered from the queue when it is
    // shown.
    dialogs.AnswerNext(kAction);
    ASSERT_TRUE(ChooseImport());
    const auto& question = dialogs.Last(Kind::MessageDialog);
    EXPECT_EQ(
        question.dialog.Message,
        "There is a music database currently associated with the notes in \u201cMy Notes\u201d."
        "\rIt will be deleted and replaced by the music database of the iPod \u201cRoad\u201d.");
    EXPECT_EQ(question.dialog.Explanation, "This action cannot be undone.");
    EXPECT_EQ(question.dialog.ActionButton.Caption, "OK");
    EXPECT_TRUE(question.dialog.CancelButton.Visible);
    EXPECT_EQ(question.dialog.CancelButton.Caption, "Cancel");
    EXPECT_TRUE(question.dialog.CancelButton.Cancel);
    EXPECT_EQ(question.dialog.DefaultAnswer(), kCancel) << "Return and Enter never delete";

    EXPECT_EQ(ReadFile(Copy()), ReadFile(playerDatabase));
    // The dump must contain "So What", so two empty or failed dumps cannot pass as equal.
    const std::string dump = gpodtest::DumpWithLibgpod(Copy());
    EXPECT_NE(dump.find("So What"), std::string::npos);
    EXPECT_EQ(dump, gpodtest::DumpWithLibgpod(playerDatabase));
    // The window's reference moves to the copy, not to the player's file.
    EXPECT_EQ(window->iPodDBFile->AbsolutePath(), Copy());
    EXPECT_EQ(Names(temp.PathOf("My Notes")),
              (std::vector<std::string>{"Shopping.txt", "iTunesDB"}))
        << "no temporary file left";
}

TEST_F(ImportTest, CancelledNothingChanges) {
    OpenNotesAndPlugInAPlayer("old database");
    // Kept to compare the reference itself, not only its path: Cancel must leave the same object.
    const rb::Ref<rb::FolderItem> before = window->iPodDBFile;
    dialogs.AnswerNext(kCancel);
    ASSERT_TRUE(ChooseImport());
    EXPECT_EQ(ReadFile(Copy()), "old database");
    EXPECT_EQ(window->iPodDBFile, before);
}

TEST_F(ImportTest, AFolderWithoutADatabaseGetsTheCopyWithoutAQuestion) {
    OpenNotesAndPlugInAPlayer("");
    ASSERT_EQ(window->iPodDBFile, nullptr);
    ASSERT_TRUE(ChooseImport());
    EXPECT_EQ(dialogs.Count(Kind::MessageDialog), 0u);
    EXPECT_EQ(ReadFile(Copy()), ReadFile(playerDatabase));
    ASSERT_NE(window->iPodDBFile, nullptr);
    EXPECT_EQ(window->iPodDBFile->AbsolutePath(), Copy());
}

TEST_F(ImportTest, AReferenceToADatabaseNoLongerThereGetsTheCopyWithoutAQuestion) {
    OpenNotesAndPlugInAPlayer("old database");
    ASSERT_NE(window->iPodDBFile, nullptr);
    // Removed after the window took its reference, so the window points at a file that no longer
    // exists.
    std::filesystem::remove(Copy());
    ASSERT_TRUE(ChooseImport());
    EXPECT_EQ(dialogs.Count(Kind::MessageDialog), 0u) << "no database there to be replaced";
    EXPECT_EQ(ReadFile(Copy()), ReadFile(playerDatabase));
    ASSERT_NE(window->iPodDBFile, nullptr);
    EXPECT_EQ(window->iPodDBFile->AbsolutePath(), Copy());
}

TEST_F(ImportTest, ACopyThatFailsIsToldAndTheOldDatabaseStays) {
    OpenNotesAndPlugInAPlayer("old database");
    const rb::Ref<rb::FolderItem> before = window->iPodDBFile;
    // The player's database unreadable (a folder in its place).
    std::filesystem::remove(playerDatabase);
    std::filesystem::create_directory(playerDatabase);
    dialogs.AnswerNext(kAction);
    ASSERT_TRUE(ChooseImport());
    ASSERT_EQ(dialogs.Count(Kind::MsgBox), 1u);
    // rfind at 0 tests for a prefix only, because an error number follows the fixed text.
    EXPECT_EQ(
        dialogs.Last(Kind::MsgBox)
            .message.rfind(
                "The music database of the iPod \u201cRoad\u201d could not be imported (error ", 0),
        0u);
    EXPECT_EQ(ReadFile(Copy()), "old database");
    EXPECT_EQ(window->iPodDBFile, before);

    // The notes folder refusing the new file.
    std::filesystem::remove(playerDatabase);
    // A readable database again, so in this half only the notes folder fails.
    gpodtest::WriteDatabase(road, {Track("So What", "Miles Davis")}, {});
    if (!SetImmutable(temp.PathOf("My Notes"), true))
        GTEST_SKIP() << "the immutable attribute cannot be set here";
    dialogs.AnswerNext(kAction);
    // Called directly, since the menu path was already covered above.
    window->ImportMusicDB();
    // Cleared at once, so the folder can be removed when the test ends whatever the checks below
    // find.
    SetImmutable(temp.PathOf("My Notes"), false);
    // Two in all: the one from the first half, plus one for the refused write.
    EXPECT_EQ(dialogs.Count(Kind::MsgBox), 2u);
    EXPECT_EQ(ReadFile(Copy()), "old database");
    EXPECT_EQ(Names(temp.PathOf("My Notes")),
              (std::vector<std::string>{"Shopping.txt", "iTunesDB"}));
}

TEST_F(ImportTest, WithNoSourceOpenThereIsNowhereToImportTo) {
    // No folder is remembered, so no notes source is open. The import beeps and asks nothing, even
    // with a player plugged in.
    Start();
    AddPlayer("Road");
    window->ImportMusicDB();
    EXPECT_EQ(dialogs.Count(Kind::Beep), 1u);
    EXPECT_EQ(dialogs.Count(Kind::MessageDialog), 0u);
}

} // namespace
