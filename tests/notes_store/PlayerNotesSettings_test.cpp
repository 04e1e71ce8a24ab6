// scriblet-test: own process (it forks: a child of a process whose Qt threads run may hang)
// The player's notes settings file: what the readers find and the bytes the setters
// leave behind.
#include <sys/stat.h>

#include <functional>

#include <gtest/gtest.h>

#include "notes_store/PlayerNotesSettings.h"
#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Locale.h"
#include "rbframework/TextOutputStream.h"
#include "support/ChildProcess.h"
#include "support/HookGuard.h"
#include "support/TempFolder.h"

namespace {

using testsupport::ReadFile;

// The exact bytes SetPrefsNoteOnlyMode(true) writes, newline included. Tests compare whole files
// against them.
const std::string kNotesOnlyLine = "<meta name=\"NotesOnly\" content=\"true\">\n";
// The bytes SetPrefsNowPlaying(false) writes. The defaults, NotesOnly off and NowPlaying on, are
// shown by the absence of these lines.
const std::string kNowPlayingLine = "<meta name=\"NowPlaying\" content=\"false\">\n";

// The settings file is Notes/Preferences inside a fresh temporary folder. It does not exist until
// a test writes it.
class PlayerNotesSettingsTest : public testsupport::TempFolderTest {
protected:
    void SetUp() override { temp.MakeFolder("Notes"); }
    std::string FilePath() const { return temp.PathOf("Notes/Preferences"); }
    std::string Contents() const { return ReadFile(FilePath()); }
    void Write(const std::string& contents) const { temp.WriteFile("Notes/Preferences", contents); }
    // Builds a new object on every call, so each read or set goes through a new object for the
    // file as it now stands on disk.
    PlayerNotesSettings Settings() const {
        return PlayerNotesSettings(PlayerNotesSettings::PreferencesIn(temp.ItemOf("Notes")));
    }
    // Writes `before` as the file, runs `set` on the settings and gives the file after.
    std::string AfterSetting(const std::string& before,
                             const std::function<void(PlayerNotesSettings&)>& set) const {
        Write(before);
        // The object is built after `before` is written, so the setter works on that text.
        PlayerNotesSettings s = Settings();
        set(s);
        return Contents();
    }
    // Everything in the notes folder but the settings file (leftovers of a write).
    std::vector<std::string> Others() const {
        std::vector<std::string> names;
        const rb::Ref<rb::FolderItem> folder = temp.ItemOf("Notes");
        // FolderItem numbers its entries from 1 through Count, hence i <= n.
        for (rb::Int32 i = 1, n = folder->Count(); i <= n; ++i)
            if (folder->TrueItem(i)->Name() != "Preferences")
                names.push_back(folder->TrueItem(i)->Name());
        return names;
    }
};

// Preferences names Notes/Preferences even while the file is missing. A null folder throws
// NilObjectException rather than giving a null item.
TEST_F(PlayerNotesSettingsTest, TheFileIsThePreferencesEntryOfTheRootFolder) {
    EXPECT_EQ(Settings().Preferences()->AbsolutePath(), FilePath());
    EXPECT_THROW(PlayerNotesSettings::PreferencesIn(nullptr), rb::NilObjectException);
}

// What settings read from no text at all give.
void ExpectTheDefaults(PlayerNotesSettings& s) {
    // With no text, NotesOnly is off and NowPlaying is on, and the title is empty. Title then
    // falls back to the default "Notes".
    EXPECT_EQ(s.PrefsText(), "");
    EXPECT_FALSE(s.PrefsNoteOnlyMode());
    EXPECT_TRUE(s.PrefsNowPlaying());
    EXPECT_EQ(s.PrefsNotesTitle(), "");
    EXPECT_EQ(s.Title(), "Notes");
}

TEST_F(PlayerNotesSettingsTest, NoFileReadsTheDefaults) {
    PlayerNotesSettings s = Settings();
    ExpectTheDefaults(s);
}

// A value counts only if it matches "true" or "false" in any letter case. So "yes" leaves
// NotesOnly off and "no" leaves NowPlaying on. PrefsText gives the file exactly as written.
TEST_F(PlayerNotesSettingsTest, ReadersIgnoreLetterCaseOfTheValues) {
    struct Case {
        const char* contents;
        bool notesOnly;
        bool nowPlaying;
    };
    const Case cases[] = {
        {"<meta name=\"NotesOnly\" content=\"TRUE\">\n", true, true},
        {"<meta name=\"NotesOnly\" content=\"true\">\n", true, true},
        {"<meta name=\"NotesOnly\" content=\"yes\">\n", false, true},
        {"<meta name=\"NowPlaying\" content=\"FALSE\">\n", false, false},
        {"<meta name=\"NowPlaying\" content=\"no\">\n", false, true},
        // The first element decides.
        {"<meta name=\"NotesOnly\" content=\"false\">\n<meta name=\"NotesOnly\" "
         "content=\"true\">\n",
         false, true},
        {"free text only\n", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contents);
        // Each case replaces the whole file before it is read.
        Write(c.contents);
        EXPECT_EQ(Settings().PrefsNoteOnlyMode(), c.notesOnly);
        EXPECT_EQ(Settings().PrefsNowPlaying(), c.nowPlaying);
        EXPECT_EQ(Settings().PrefsText(), c.contents);
    }
}

TEST_F(PlayerNotesSettingsTest, SettingNotesOnlyCreatesTheFile) {
    // With no file, setting true creates one holding only its line.
    Settings().SetPrefsNoteOnlyMode(true);
    EXPECT_EQ(Contents(), kNotesOnlyLine);
    EXPECT_TRUE(Settings().PrefsNoteOnlyMode());
    // Written once, however often it is set.
    Settings().SetPrefsNoteOnlyMode(true);
    EXPECT_EQ(Contents(), kNotesOnlyLine);
    // No leftover file from the writes sits beside Preferences.
    EXPECT_TRUE(Others().empty());
}

// Turning a setting back to its default removes its line, newline included, and leaves other meta
// lines and free text in their order.
TEST_F(PlayerNotesSettingsTest, SettingsOffRemoveTheirLineAndKeepTheRest) {
    Write("<meta name=\"Other\" content=\"1\">\n" + kNotesOnlyLine + "free text\n" +
          kNowPlayingLine + "end");
    Settings().SetPrefsNoteOnlyMode(false);
    EXPECT_EQ(Contents(),
              "<meta name=\"Other\" content=\"1\">\nfree text\n" + kNowPlayingLine + "end");
    Settings().SetPrefsNowPlaying(true);
    EXPECT_EQ(Contents(), "<meta name=\"Other\" content=\"1\">\nfree text\nend");
    // Nothing of ours left: the file stays, with whatever else it holds.
    Settings().SetPrefsNotesTitle("");
    EXPECT_EQ(Contents(), "<meta name=\"Other\" content=\"1\">\nfree text\nend");
}

// New meta lines are put in front of the file, and the title is put at the end.
TEST_F(PlayerNotesSettingsTest, MetaLinesGoInFrontAndTheTitleLast) {
    Write("keep 1\nkeep 2\n");
    Settings().SetPrefsNowPlaying(false);
    Settings().SetPrefsNoteOnlyMode(true);
    Settings().SetPrefsNotesTitle("Trips");
    EXPECT_EQ(Contents(),
              kNotesOnlyLine + kNowPlayingLine + "keep 1\nkeep 2\n<TITLE>Trips</TITLE>\n");
    // The one switched last stands first.
    Settings().SetPrefsNowPlaying(false);
    EXPECT_EQ(Contents(),
              kNowPlayingLine + kNotesOnlyLine + "keep 1\nkeep 2\n<TITLE>Trips</TITLE>\n");
    // A replaced title stays last.
    Settings().SetPrefsNotesTitle("Journeys");
    EXPECT_EQ(Contents(),
              kNowPlayingLine + kNotesOnlyLine + "keep 1\nkeep 2\n<TITLE>Journeys</TITLE>\n");
    PlayerNotesSettings s = Settings();
    EXPECT_TRUE(s.PrefsNoteOnlyMode());
    EXPECT_FALSE(s.PrefsNowPlaying());
    EXPECT_EQ(s.PrefsNotesTitle(), "Journeys");
    EXPECT_EQ(s.Title(), "Journeys");
}

// Reading takes the first TITLE. A set removes every TITLE element, including one with attributes,
// then appends one.
TEST_F(PlayerNotesSettingsTest, TwoTitlesReadTheFirstAndTheNextWriteRemovesBoth) {
    Write("<TITLE>One</TITLE>\nmiddle\n<TITLE lang=\"en\">Two</TITLE>\n");
    EXPECT_EQ(Settings().PrefsNotesTitle(), "One");
    Settings().SetPrefsNotesTitle("Three");
    EXPECT_EQ(Contents(), "middle\n<TITLE>Three</TITLE>\n");
}

// The second argument to SetTitle is the root folder's name. An empty title, or one equal to that
// name in any letter case, removes the title line. Here that leaves the file empty.
TEST_F(PlayerNotesSettingsTest, TheFoldersOwnNameOrNoTitleGivesTheDefault) {
    Settings().SetTitle("Trips", "Notes");
    EXPECT_EQ(Contents(), "<TITLE>Trips</TITLE>\n");
    EXPECT_EQ(Settings().Title(), "Trips");
    Settings().SetTitle("", "Notes");
    EXPECT_EQ(Contents(), "");
    EXPECT_EQ(Settings().Title(), "Notes");

    Settings().SetTitle("Trips", "Notes");
    // The root folder's name, without regard to letter case, removes the title.
    Settings().SetTitle("NOTES", "Notes");
    EXPECT_EQ(Contents(), "");
    // A disk notes folder named Work: the title Work leaves the default.
    Settings().SetTitle("Work", "Work");
    EXPECT_EQ(Settings().Title(), "Notes");
    EXPECT_EQ(Settings().PrefsNotesTitle(), "");
}

// The default title comes from the iPodModule.kScribletTitle translation while the guard is
// installed.
TEST_F(PlayerNotesSettingsTest, TheDefaultTitleIsLocalised) {
    testsupport::HookGuard german(rb::InstallTranslations,
                                  {{"iPodModule.kScribletTitle", "Notizen"}});
    EXPECT_EQ(Settings().Title(), "Notizen");
}

// Expects the title's UTF-8 bytes directly after <TITLE>, with no byte order mark at the start of
// the file.
TEST_F(PlayerNotesSettingsTest, TextIsUTF8WithoutByteOrderMark) {
    Settings().SetPrefsNotesTitle("R\u00E9sum\u00E9s \u65E5\u8A18");
    EXPECT_EQ(Contents(), "<TITLE>R\xC3\xA9sum\xC3\xA9s \xE6\x97\xA5\xE8\xA8\x98</TITLE>\n");
    EXPECT_EQ(Settings().Title(), "R\u00E9sum\u00E9s \u65E5\u8A18");
}

// Each line break in a title becomes one blank, including NEL, LS and PS. CR LF counts as one
// break; form feed and vertical tab also become blanks, and a tab stays. For example, "\r\n\r\n"
// is written as two blanks.
TEST_F(PlayerNotesSettingsTest, LineEndsInATitleBecomeBlanks) {
    struct Case {
        const char* title;
        const char* written;
    };
    const Case cases[] = {
        {"Two\nLines", "Two Lines"},
        {"CR\rLF\nCRLF\r\nend", "CR LF CRLF end"},
        {"\r\n\r\n", "  "},
        {"Form\fFeed\vTab\tstays", "Form Feed Tab\tstays"},
        {"NEL\u0085LS\u2028PS\u2029", "NEL LS PS "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Write("before\n");
        Settings().SetPrefsNotesTitle(c.title);
        EXPECT_EQ(Contents(), std::string("before\n<TITLE>") + c.written + "</TITLE>\n");
        // It reads back, and the next write finds and replaces it.
        EXPECT_EQ(Settings().PrefsNotesTitle(), c.written);
        Settings().SetPrefsNotesTitle("x");
        EXPECT_EQ(Contents(), "before\n<TITLE>x</TITLE>\n");
    }
}

// With a null preferences item, the readers give the defaults and the setters change nothing: they
// throw nothing and create no file.
TEST_F(PlayerNotesSettingsTest, ANodeBelowTheRootHasNoFile) {
    PlayerNotesSettings below(nullptr);
    EXPECT_EQ(below.Preferences(), nullptr);
    EXPECT_EQ(below.PrefsText(), "");
    EXPECT_FALSE(below.PrefsNoteOnlyMode());
    EXPECT_TRUE(below.PrefsNowPlaying());
    EXPECT_EQ(below.Title(), "Notes");
    below.SetPrefsNoteOnlyMode(true);
    below.SetPrefsNowPlaying(false);
    below.SetTitle("Trips", "Sub");
    EXPECT_FALSE(testsupport::PathExists(FilePath()));
    EXPECT_TRUE(Others().empty());
}

// A rewrite keeps mode 0640. The 07777 mask drops the file-type bits and keeps only the permission
// bits.
TEST_F(PlayerNotesSettingsTest, ARewriteKeepsTheFilesPermissionsAndLeavesNothingBehind) {
    Write("x\n");
    ASSERT_EQ(::chmod(FilePath().c_str(), 0640), 0);
    Settings().SetPrefsNoteOnlyMode(true);
    struct stat st {};
    ASSERT_EQ(::stat(FilePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Contents(), kNotesOnlyLine + "x\n");
    EXPECT_TRUE(Others().empty());
}

// --- Bytes and lines a setter does not own -----------------------------------------

TEST_F(PlayerNotesSettingsTest, EverySetterKeepsTheBytesOfLinesItDoesNotChange) {
    // Lines written by other tools in other encodings: Latin-1, a stray byte, a
    // Latin-1 title, CR LF line ends.
    const std::string foreign = "caf\xE9 cr\xE8me\n"
                                "<meta name=\"Other\" content=\"\xFF\xFE\">\r\n"
                                "\x80 stray \xC3\n";
    struct Case {
        const char* name;
        std::string before;
        std::function<void(PlayerNotesSettings&)> set;
        std::string after;
    };
    // A setter rewrites only its own element and copies every other line's bytes unchanged,
    // including non-UTF-8 bytes and CR LF ends. A title it writes itself is stored as UTF-8, even
    // where the old one was not.
    const Case cases[] = {
        {"notes-only on", foreign, [](auto& s) { s.SetPrefsNoteOnlyMode(true); },
         kNotesOnlyLine + foreign},
        {"notes-only off", kNotesOnlyLine + foreign, [](auto& s) { s.SetPrefsNoteOnlyMode(false); },
         foreign},
        {"now-playing off", foreign, [](auto& s) { s.SetPrefsNowPlaying(false); },
         kNowPlayingLine + foreign},
        {"now-playing on", foreign + kNowPlayingLine, [](auto& s) { s.SetPrefsNowPlaying(true); },
         foreign},
        {"title", foreign + "<TITLE>Caf\xE9</TITLE>\n",
         [](auto& s) { s.SetPrefsNotesTitle("Caf\u00E9"); },
         foreign + "<TITLE>Caf\xC3\xA9</TITLE>\n"},
        {"a Latin-1 title stays while another setting changes", "<TITLE>Caf\xE9</TITLE>\n",
         [](auto& s) { s.SetPrefsNowPlaying(false); },
         kNowPlayingLine + "<TITLE>Caf\xE9</TITLE>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AfterSetting(c.before, c.set), c.after);
    }
}

TEST_F(PlayerNotesSettingsTest, SettersChangeOnlyTheirOwnSetting) {
    const std::string notesOnly = "<meta name=\"NotesOnly\" content=\"true\">";
    const std::string nowPlaying = "<meta name=\"NowPlaying\" content=\"false\">";
    struct Case {
        const char* name;
        std::string before;
        std::function<void(PlayerNotesSettings&)> set;
        std::string after;
        bool notesOnly;
        bool nowPlaying;
        std::string title;
    };
    // Shared setters for the cases below.
    const auto notesOnlyOff = [](PlayerNotesSettings& s) { s.SetPrefsNoteOnlyMode(false); };
    const auto nowPlayingOn = [](PlayerNotesSettings& s) { s.SetPrefsNowPlaying(true); };
    // For example, in the first case, removing the NowPlaying element from inside "conte…nt" would
    // join a new NotesOnly element. A line break is put in its place instead, so NotesOnly still
    // reads off. A closing title tag in a title is written with a blank before ">", in either
    // letter case, so the element ends only at the real close.
    const Case cases[] = {
        // What is left around a removed element is not read as a new element: where the
        // two sides would join into markup, the line is broken in the element's place.
        {"now-playing on joins no notes-only element",
         "<meta name=\"NotesOnly\" conte" + nowPlaying + "nt=\"true\">\n", nowPlayingOn,
         "<meta name=\"NotesOnly\" conte\nnt=\"true\">\n", false, true, ""},
        {"notes-only off joins no new notes-only element",
         notesOnly + "\n<meta name=\"Notes" + notesOnly + "Only\" content=\"true\">\n",
         notesOnlyOff, "<meta name=\"Notes\nOnly\" content=\"true\">\n", false, true, ""},
        {"a join that forms nothing stays joined", "x " + nowPlaying + " y\n", nowPlayingOn,
         "x  y\n", false, true, ""},
        // Markup inside another element's value belongs to that value.
        {"now-playing on leaves an element inside a notes-only value",
         "<meta name=\"NotesOnly\" content=\"<meta name=\"NowPlaying\" content=\"\">true\">\n",
         nowPlayingOn,
         "<meta name=\"NotesOnly\" content=\"<meta name=\"NowPlaying\" content=\"\">true\">\n",
         false, true, ""},
        {"a title holding meta elements sets nothing else", "",
         [&](PlayerNotesSettings& s) { s.SetPrefsNotesTitle(notesOnly + nowPlaying); },
         "<TITLE>" + notesOnly + nowPlaying + "</TITLE>\n", false, true, notesOnly + nowPlaying},
        {"notes-only off leaves a title holding its element",
         "<TITLE>a " + notesOnly + " b</TITLE>\n", notesOnlyOff,
         "<TITLE>a " + notesOnly + " b</TITLE>\n", false, true, "a " + notesOnly + " b"},
        // Line ends: a removed element takes its line end only when nothing else stands
        // on its line; a CR LF goes whole.
        {"an element in mid-line keeps the line end", "keep " + notesOnly + "\nnext\n",
         notesOnlyOff, "keep \nnext\n", false, true, ""},
        {"elements filling a line go with it", nowPlaying + nowPlaying + "\nnext\n", nowPlayingOn,
         "next\n", false, true, ""},
        {"a CR LF line goes whole", "a\r" + notesOnly + "\r\nkeep\r\n", notesOnlyOff, "a\rkeep\r\n",
         false, true, ""},
        {"an element before text on its line takes no line end", notesOnly + "rest\nnext",
         notesOnlyOff, "rest\nnext", false, true, ""},
        {"the title starts a line of its own", "last",
         [](PlayerNotesSettings& s) { s.SetPrefsNotesTitle("T"); }, "last\n<TITLE>T</TITLE>\n",
         false, true, "T"},
        {"the title line after a CR stays unbroken", "last\r",
         [](PlayerNotesSettings& s) { s.SetPrefsNotesTitle("T"); }, "last\r<TITLE>T</TITLE>\n",
         false, true, "T"},
        // A closing tag inside the title would end the element early.
        {"a closing title tag in the title", "",
         [](PlayerNotesSettings& s) { s.SetPrefsNotesTitle("a</TITLE>b</title>"); },
         "<TITLE>a</TITLE >b</title ></TITLE>\n", false, true, "a</TITLE >b</title >"},
    };
    // Checks the bytes after the set, then checks through a fresh object that the three readers
    // see only the intended change.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AfterSetting(c.before, c.set), c.after);
        const PlayerNotesSettings s = Settings();
        EXPECT_EQ(s.PrefsNoteOnlyMode(), c.notesOnly);
        EXPECT_EQ(s.PrefsNowPlaying(), c.nowPlaying);
        EXPECT_EQ(s.PrefsNotesTitle(), c.title);
    }
}

// --- Failures --------------------------------------------------------------------

TEST_F(PlayerNotesSettingsTest, AFileThatCannotBeReadGivesDefaultsAndRefusesSetters) {
    // As root nothing stops a read, so an unprivileged user meets a file only its
    // owner may read (an ordinary user running the test, a file of root's in its place).
    const std::string contents = kNotesOnlyLine + kNowPlayingLine + "mine\n<TITLE>Trips</TITLE>\n";
    Write(contents);
    // 0755 lets the unprivileged child reach Notes, and 0777 on Notes keeps the folder itself from
    // refusing the child.
    ASSERT_EQ(::chmod(temp.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(temp.PathOf("Notes").c_str(), 0777), 0);
    // 0600 leaves the file readable and writable by its owner only.
    ASSERT_EQ(::chmod(FilePath().c_str(), 0600), 0);
    // In the child, the unreadable file reads as the defaults and every setter throws
    // NilObjectException. The parent then finds the bytes and folder unchanged.
    EXPECT_CHILD_PASSES(testsupport::RunAsUnprivilegedUser(
        [&] {
            PlayerNotesSettings s = Settings();
            ExpectTheDefaults(s);
            EXPECT_THROW(s.SetPrefsNoteOnlyMode(false), rb::NilObjectException);
            EXPECT_THROW(s.SetPrefsNowPlaying(true), rb::NilObjectException);
            EXPECT_THROW(s.SetPrefsNotesTitle("Other"), rb::NilObjectException);
            EXPECT_THROW(s.SetTitle("Notes", "Notes"), rb::NilObjectException);
        },
        {.unreadable = {FilePath()}}));
    EXPECT_EQ(Contents(), contents);
    EXPECT_TRUE(Others().empty());
}

TEST_F(PlayerNotesSettingsTest, APreferencesFolderCannotBeReadOrReplaced) {
    // Makes Preferences a folder holding a file, not a settings file.
    temp.WriteFile("Notes/Preferences/inside", "x");
    EXPECT_FALSE(Settings().PrefsNoteOnlyMode());
    EXPECT_EQ(Settings().Title(), "Notes");
    // The setter throws rather than replacing the folder. The checks after it show its content and
    // the folder list unchanged.
    EXPECT_THROW(Settings().SetPrefsNoteOnlyMode(true), rb::NilObjectException);
    EXPECT_EQ(ReadFile(temp.PathOf("Notes/Preferences/inside")), "x");
    EXPECT_TRUE(Others().empty());
}

TEST_F(PlayerNotesSettingsTest, ALockedFileIsNotChanged) {
    Write("mine\n");
    // ASSERT, because the test means nothing if the lock could not be set.
    ASSERT_TRUE(temp.ItemOf("Notes/Preferences")->SetLocked(true));
    // A locked file makes the setter throw, while reading still works.
    EXPECT_THROW(Settings().SetPrefsNoteOnlyMode(true), rb::NilObjectException);
    EXPECT_EQ(Contents(), "mine\n");
    EXPECT_TRUE(Settings().PrefsNowPlaying()) << "still readable";
    EXPECT_TRUE(Others().empty());
}

TEST_F(PlayerNotesSettingsTest, AFileTheUserMayNotChangeIsNotChanged) {
    Write("mine\n");
    // The hook refuses only the settings file's path, so the setter throws. Restore ends the hook
    // before the file is checked.
    testsupport::HookGuard refused(
        rb::testhooks::SetWriteAccessChecker,
        [this](const rb::String& path) { return path != FilePath(); }, nullptr);
    EXPECT_THROW(Settings().SetPrefsNotesTitle("Trips"), rb::NilObjectException);
    refused.Restore();
    EXPECT_EQ(Contents(), "mine\n");
}

TEST_F(PlayerNotesSettingsTest, AFolderThatRefusesNewFilesLeavesTheOldTextWhole) {
    Write("mine\n");
    ASSERT_EQ(::chmod(temp.Path().c_str(), 0755), 0);
    // 0755 keeps users other than the owner from adding files to Notes, while 0666 leaves the file
    // itself writable.
    ASSERT_EQ(::chmod(temp.PathOf("Notes").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(FilePath().c_str(), 0666), 0);
    // The user may write the file but not its folder: the new text cannot be put in
    // place, and the old one is not truncated meanwhile. (An ordinary user running the
    // test owns both: it meets a read-only folder, which refuses the file's writes too.)
    EXPECT_CHILD_PASSES(testsupport::RunAsUnprivilegedUser(
        [&] { EXPECT_THROW(Settings().SetPrefsNoteOnlyMode(true), rb::NilObjectException); },
        {.readOnly = {temp.PathOf("Notes")}}));
    EXPECT_EQ(Contents(), "mine\n");
    EXPECT_TRUE(Others().empty());
}

TEST_F(PlayerNotesSettingsTest, AFullVolumeLeavesTheOldTextWhole) {
    // Runs in a forked child with a private 256k tmpfs mounted at mountPoint, which becomes the
    // notes root.
    EXPECT_CHILD_PASSES(testsupport::RunWithPrivateTmpfs(
        [](const std::string& mountPoint) {
            const rb::Ref<rb::FolderItem> root = rb::New<rb::FolderItem>(mountPoint);
            PlayerNotesSettings s(PlayerNotesSettings::PreferencesIn(root));
            // Writes a first title while there is still room.
            s.SetPrefsNotesTitle("Trips");
            // Fill the volume so that no new text fits.
            const rb::Ref<rb::FolderItem> filler = root->Child("filler.bin");
            auto out = filler->CreateTextFile();
            ASSERT_NE(out, nullptr);
            const std::string block(64 * 1024, 'x');
            // Writes up to 64 blocks of 64 KiB, 4 MiB in all, far over 256k, and stops at the
            // first write error. The volume ends full.
            for (int i = 0; i < 64 && !out->WriteError(); ++i)
                out->Write(block);
            out->Close();
            // An 8000-byte title cannot fit, so the setter throws. The old title stays both in the
            // reader and on disk.
            EXPECT_THROW(s.SetPrefsNotesTitle(std::string(8000, 'y')), rb::NilObjectException);
            EXPECT_EQ(s.PrefsNotesTitle(), "Trips");
            EXPECT_EQ(testsupport::ReadFile(mountPoint + "/Preferences"), "<TITLE>Trips</TITLE>\n");
            // Two entries: Preferences and filler.bin.
            EXPECT_EQ(root->Count(), 2) << "no temporary file left";
        },
        "size=256k"));
}

} // namespace
