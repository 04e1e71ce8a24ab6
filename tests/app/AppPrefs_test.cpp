// App's settings on disk: the file's place, the 25 keys of section "100", and what
// launch and quit do with a missing, damaged, foreign or unreachable file.
#include <filesystem>
#include <iterator>

#include <gtest/gtest.h>

#include "menus/MainMenu.h"

#include "app/App.h"
#include "main_window/MainWindow.h"
#include "rbframework/FolderItem.h"
#include "settings/BrontalPrefs.h"
#include "settings/PrefsFileFormat.h"
#include "support/FileSizeLimit.h"
#include "support/RecordingDialogService.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "update_check/Cron.h"
#include "utilities/Declares.h"

namespace {

using testsupport::PathExists;
using testsupport::ReadFile;
using Kind = PrefsValue::Kind;

// Each key in the order SavePrefs writes it, with the kind of value it stores. The first test
// checks section "100" entry by entry against this table, so a new setting needs its row here, at
// the place the write puts it.
const std::vector<std::pair<const char*, Kind>> kKeys = {
    {"AutoCheckForUpdates", Kind::Boolean},
    {"LastUpdateCheck", Kind::Date},
    {"PodFolder", Kind::String},
    {"iPodName", Kind::String},
    {"LastSourceWasFolder", Kind::Boolean},
    {"winLeft", Kind::Int32},
    {"winTop", Kind::Int32},
    {"winWidth", Kind::Int32},
    {"winHeight", Kind::Int32},
    {"LinkWinLeft", Kind::Int32},
    {"LinkWinTop", Kind::Int32},
    {"LinkWinWidth", Kind::Int32},
    {"LinkWinHeight", Kind::Int32},
    {"LinkWinOpen", Kind::Boolean},
    {"PrefsWinLeft", Kind::Int32},
    {"PrefsWinTop", Kind::Int32},
    {"PrefsWinPane", Kind::Int32},
    {"MiniWinLeft", Kind::Int32},
    {"MiniWinTop", Kind::Int32},
    {"IconizeBigWin", Kind::Boolean},
    {"SplitterValue", Kind::Int32},
    {"NoteFont", Kind::String},
    {"NoteFontSize", Kind::Int32},
    {"AcceptTabs", Kind::Boolean},
    {"pageSetupSettings", Kind::String},
};

// The application object as start-up leaves it before the settings are read.
class StartedApp : public App {
public:
    // These are the defaults LoadPrefs and SavePrefs build on: an epoch-zero last check, and a
    // timer whose period is set before the settings choose its mode. The four window positions
    // start at kNeverPlaced, so a launch with no file differs from one whose file stored 0.
    StartedApp() {
        lastUpdateCheck = rb::New<rb::Date>(rb::Date::FromTotalSeconds(0));
        checkTimer = rb::New<Cron>();
        checkTimer->SetPeriod(kCheckTimerPeriod);
        MiniWinTop = MiniWinLeft = LinkWinTop = LinkWinLeft = kNeverPlaced;
    }
};

// Each test gets its own temporary folder and points XDG_CONFIG_HOME into it. The settings path
// then resolves to config/Zerbino/Scriblet/Preferences under that folder.
class AppPrefsTest : public testsupport::TempFolderTest {
protected:
    void SetUp() override {
        // The main window lists itself in the Window menu of the application's bar.
        rb::SetApplicationMenuBar(MainMenu());
        PointConfigAt(temp.PathOf("config"));
    }
    // A test may call this again after SetUp to move the settings place; the value set last is the
    // one Launch sees.
    void PointConfigAt(const std::string& path) { environment_.Set("XDG_CONFIG_HOME", path); }

    // The product folder, as a run before this one left it.
    void MakeProductFolder() const { temp.MakeFolder("config/Zerbino/Scriblet"); }
    // The path App is expected to use. Tests read it both as raw bytes and through BrontalPrefs.
    std::string PrefsPath() const { return temp.PathOf("config/Zerbino/Scriblet/Preferences"); }
    rb::Ref<rb::FolderItem> PrefsFile() const { return rb::New<rb::FolderItem>(PrefsPath()); }

    // Launch: a new application object reads the settings.
    std::unique_ptr<StartedApp> Launch() {
        // Each call makes a fresh object. A second Launch in one test therefore reads only what an
        // earlier object's SavePrefs wrote, with nothing held over in memory.
        auto app = std::make_unique<StartedApp>();
        app->LoadPrefs();
        return app;
    }

    // Gathers the messages App reports. Tests compare it with exact texts, and an empty list means
    // nothing was reported.
    testsupport::RecordingDialogService dialogs;

private:
    testsupport::ScopedEnvironment environment_;
};

// Launch makes the product folder but not the file; only SavePrefs creates it, with a single
// section "100". The values read back are the launch defaults. For example, MiniWinTop is still
// kNeverPlaced from StartedApp and is stored as -200.
TEST_F(AppPrefsTest, FirstLaunchMakesTheFoldersAndTheQuitWritesAllTwentyFiveKeys) {
    {
        auto app = Launch();
        EXPECT_TRUE(PathExists(temp.PathOf("config/Zerbino/Scriblet")));
        EXPECT_FALSE(PathExists(PrefsPath()));
        EXPECT_TRUE(app->AutoCheckForUpdates());
        EXPECT_EQ(app->checkTimer->Mode(), rb::Timer::ModeMultiple);
        EXPECT_FALSE(app->PrefsFound);
        EXPECT_EQ(app->LinkWinLeft, App::kNeverPlaced);
        app->SavePrefs();
    }
    EXPECT_TRUE(dialogs.Messages().empty());

    // ReadIndex lists the file's sections by name and byte range; ReadSection parses the values of
    // one named section.
    const auto index = PrefsFileFormat::ReadIndex(rb::Bytes(ReadFile(PrefsPath())));
    ASSERT_EQ(index.size(), 1u);
    EXPECT_EQ(index[0].name.raw(), "100");
    const auto section = PrefsFileFormat::ReadSection(rb::Bytes(ReadFile(PrefsPath())), "100");
    ASSERT_EQ(section.values.Count(), kKeys.size());
    const auto entries = section.values.Entries();
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        const auto& entry = entries[i];
        EXPECT_EQ(entry.key, kKeys[i].first); // in the table's order, spelled as in it
        EXPECT_EQ(entry.value.kind(), kKeys[i].second) << entry.key;
    }
    BrontalPrefs store(PrefsFile(), "100");
    EXPECT_TRUE(store.getBoolValue("AutoCheckForUpdates"));
    EXPECT_EQ(store.getStrValue("NoteFont"), "Lucida Grande");
    EXPECT_EQ(store.getIntValue("NoteFontSize"), 13);
    EXPECT_EQ(store.getIntValue("MiniWinTop"), -200);
    EXPECT_EQ(store.getDblValue("LastUpdateCheck"), 0.0);
}

// Every setting is given a value other than its default, including a negative LinkWinTop (-6) and
// a fractional date, so rounding or sign loss would show. The timer's mode follows
// AutoCheckForUpdates: off when false, multiple when true.
TEST_F(AppPrefsTest, EverySettingComesBackAtTheNextLaunch) {
    {
        auto app = Launch();
        app->SetAutoCheckForUpdates(false);
        app->lastUpdateCheck->SetTotalSeconds(3064017906.5);
        app->PodFolder = "/home/ann/Notes é";
        app->iPodName = "Плеер Анны"; // outside Mac Roman
        app->LastSourceWasFolder = true;
        app->winLeft = 1, app->winTop = 2, app->winWidth = 3, app->winHeight = 4;
        app->LinkWinLeft = 5, app->LinkWinTop = -6, app->LinkWinWidth = 7, app->LinkWinHeight = 8;
        app->LinkWinOpen = true;
        app->PrefsWinLeft = 9, app->PrefsWinTop = 10, app->PrefsWinPane = 2;
        app->MiniWinLeft = 11, app->MiniWinTop = 12;
        app->IconizeBigWin = true;
        app->SplitterValue = 250;
        app->NoteFont = "文泉驿微米黑"; // a CJK family name
        app->NoteFontSize = 16;
        app->AcceptTabs = true;
        app->pageSetupSettings = "A4;portrait;10,10,10,10";
        app->SavePrefs();
    }
    auto app = Launch();
    EXPECT_TRUE(app->PrefsFound);
    EXPECT_FALSE(app->AutoCheckForUpdates());
    EXPECT_EQ(app->checkTimer->Mode(), rb::Timer::ModeOff);
    EXPECT_EQ(app->lastUpdateCheck->TotalSeconds(), 3064017906.5);
    EXPECT_EQ(app->PodFolder, "/home/ann/Notes é");
    EXPECT_EQ(app->iPodName, "Плеер Анны");
    EXPECT_TRUE(app->LastSourceWasFolder);
    EXPECT_EQ(std::vector<rb::Int32>({app->winLeft, app->winTop, app->winWidth, app->winHeight,
                                      app->LinkWinLeft, app->LinkWinTop, app->LinkWinWidth,
                                      app->LinkWinHeight, app->PrefsWinLeft, app->PrefsWinTop,
                                      app->PrefsWinPane, app->MiniWinLeft, app->MiniWinTop,
                                      app->SplitterValue, app->NoteFontSize}),
              std::vector<rb::Int32>({1, 2, 3, 4, 5, -6, 7, 8, 9, 10, 2, 11, 12, 250, 16}));
    EXPECT_TRUE(app->LinkWinOpen);
    EXPECT_TRUE(app->IconizeBigWin);
    EXPECT_EQ(app->NoteFont, "文泉驿微米黑");
    EXPECT_TRUE(app->AcceptTabs);
    EXPECT_EQ(app->pageSetupSettings, "A4;portrait;10,10,10,10");
    EXPECT_TRUE(dialogs.Messages().empty());

    // What Mac Roman holds is stored in Mac Roman; the rest in the marked UTF-8 form.
    BrontalPrefs store(PrefsFile(), "100");
    // Text that Mac Roman can hold is stored as single bytes, so the accented letter becomes one
    // byte. The Cyrillic name has no Mac Roman form and is stored as UTF-8 behind the byte-order
    // mark.
    EXPECT_EQ(store.getBytesValue("PodFolder").raw(), "/home/ann/Notes \x8E");
    EXPECT_EQ(store.getBytesValue("iPodName").raw(), "\xEF\xBB\xBF"
                                                     "Плеер Анны");
}

// A 40000-character text comes back empty, while NoteFontSize 18 comes back whole. One oversize
// value neither stops the rest of the write nor shows a message.
TEST_F(AppPrefsTest, ATextTooLongForTheFileIsStoredEmptyAndTheRestIsWritten) {
    {
        auto app = Launch();
        app->pageSetupSettings = rb::String(40000, 'p');
        app->NoteFontSize = 18;
        app->SavePrefs();
    }
    EXPECT_TRUE(dialogs.Messages().empty());
    auto app = Launch();
    EXPECT_EQ(app->pageSetupSettings, "");
    EXPECT_EQ(app->NoteFontSize, 18);
}

// Only three keys are written. The rest take the getters' fallbacks, which differ from the launch
// defaults: false for AutoCheckForUpdates and 0 rather than kNeverPlaced for positions. An empty
// NoteFont or a zero size yields the system font's name and size.
TEST_F(AppPrefsTest, KeysMissingFromASectionWithValuesTakeTheGettersFallBacks) {
    MakeProductFolder();
    {
        BrontalPrefs store(PrefsFile(), "100");
        store.setValue("AcceptTabs", true);
        store.setValue("NoteFont", "");
        store.setValue("NoteFontSize", 0);
        store.writeToFile();
    }
    auto app = Launch();
    EXPECT_TRUE(app->PrefsFound);
    EXPECT_FALSE(app->AutoCheckForUpdates());
    EXPECT_EQ(app->checkTimer->Mode(), rb::Timer::ModeOff);
    EXPECT_EQ(app->LinkWinLeft, 0); // not -200
    EXPECT_EQ(app->MiniWinTop, 0);
    EXPECT_EQ(app->NoteFont, Declares::GetSystemFontName());
    EXPECT_EQ(app->NoteFontSize, Declares::GetSystemFontSize());
    EXPECT_TRUE(app->AcceptTabs);
}

// Each broken file is deleted at launch without a message and leaves the launch defaults. The next
// SavePrefs writes a fresh file whose NoteFontSize is the default 13.
TEST_F(AppPrefsTest, ADamagedFileIsDeletedSilentlyAndReplacedAtQuit) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"index offset below 3",
         std::string(
             "\x0A\x14\x36\x36\x56\x07\x47\x45\x16\x26\x37\x0B\x01\x03\x13\x03\x03\x00\x00\x00\x02",
             21)},
        {"shorter than 8 bytes", "abc"},
        {"unknown type code",
         std::string("\x01\x16\x03\x00\x00\x00\x01\x03\x13\x03\x03\x00\x00\x00\x07", 15)},
    };
    // Every case uses the same path, so each one overwrites the file that the previous case's
    // SavePrefs left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        temp.WriteFile("config/Zerbino/Scriblet/Preferences", c.bytes);
        {
            auto app = Launch();
            EXPECT_FALSE(PathExists(PrefsPath()));
            EXPECT_FALSE(app->PrefsFound);
            EXPECT_TRUE(app->AutoCheckForUpdates());
            EXPECT_EQ(app->LinkWinLeft, App::kNeverPlaced);
            EXPECT_EQ(app->NoteFont, "Lucida Grande");
            app->SavePrefs();
        }
        EXPECT_TRUE(dialogs.Messages().empty());
        EXPECT_EQ(BrontalPrefs(PrefsFile(), "100").getIntValue("NoteFontSize"), 13);
    }
}

// Unlike a file broken as a whole, a file whose own section is broken stays byte for byte at
// launch. SavePrefs then rewrites section "100" with defaults, and the OtherProduct value
// survives.
TEST_F(AppPrefsTest, DamageInsideTheSettingsSectionKeepsTheFileAndTheOtherSections) {
    MakeProductFolder();
    {
        BrontalPrefs other(PrefsFile(), "OtherProduct");
        other.setValue("kept", rb::String("yes"));
        other.writeToFile();
        BrontalPrefs own(PrefsFile(), "100");
        own.setValue("NoteFontSize", 20);
        own.writeToFile();
    }
    std::string damaged = ReadFile(PrefsPath());
    const auto index = PrefsFileFormat::ReadIndex(rb::Bytes(damaged));
    // The key length of the section's first record now runs past the section's end.
    damaged[static_cast<std::size_t>(index[1].start)] = 100;
    temp.WriteFile("config/Zerbino/Scriblet/Preferences", damaged);
    {
        auto app = Launch();
        EXPECT_FALSE(app->PrefsFound);
        EXPECT_EQ(app->NoteFontSize, 13);
        EXPECT_EQ(ReadFile(PrefsPath()), damaged); // left alone at launch
        app->SavePrefs();
    }
    EXPECT_EQ(BrontalPrefs(PrefsFile(), "OtherProduct").getStrValue("kept"), "yes");
    EXPECT_EQ(BrontalPrefs(PrefsFile(), "100").getIntValue("NoteFontSize"), 13);
    EXPECT_TRUE(dialogs.Messages().empty());
}

// Only sections A and B exist. Ours is added after them at quit, and every byte up to B's end,
// taken from the index read beforehand, stays unchanged.
TEST_F(AppPrefsTest, OtherSectionsWithoutOursGiveTheDefaultsAndStayByteForByte) {
    MakeProductFolder();
    {
        BrontalPrefs a(PrefsFile(), "A");
        a.setValue("x", 1);
        a.writeToFile();
        BrontalPrefs b(PrefsFile(), "B");
        b.setValue("y", rb::String("why"));
        b.writeToFile();
    }
    const std::string before = ReadFile(PrefsPath());
    const auto beforeIndex = PrefsFileFormat::ReadIndex(rb::Bytes(before));
    {
        auto app = Launch();
        EXPECT_FALSE(app->PrefsFound);
        EXPECT_TRUE(app->AutoCheckForUpdates());
        app->SavePrefs();
    }
    const std::string after = ReadFile(PrefsPath());
    const std::size_t othersEnd = static_cast<std::size_t>(beforeIndex.back().end);
    EXPECT_EQ(after.substr(0, othersEnd), before.substr(0, othersEnd));
    const auto index = PrefsFileFormat::ReadIndex(rb::Bytes(after));
    ASSERT_EQ(index.size(), 3u);
    EXPECT_EQ(index[2].name.raw(), "100");
    EXPECT_EQ(static_cast<std::size_t>(index[2].start), othersEnd);
    EXPECT_EQ(PrefsFileFormat::ReadSection(rb::Bytes(after), "100").values.Count(), kKeys.size());
}

// A plain file stands where a folder of the path should be. Launch and quit each report two
// messages, the second naming read or write. The values keep their start-up state, and the plain
// file is untouched.
TEST_F(AppPrefsTest, AnUnreachablePlaceIsReportedAndTheSettingsKeepTheirValues) {
    temp.WriteFile("plain-file", "not a folder");
    PointConfigAt(temp.PathOf("plain-file/config"));
    {
        auto app = Launch();
        EXPECT_EQ(dialogs.Messages(),
                  (std::vector<rb::String>{"Preferences file can't be managed.",
                                           "Can't read from preferences file."}));
        EXPECT_FALSE(app->PrefsFound);
        EXPECT_EQ(app->LinkWinLeft, App::kNeverPlaced);
        // Cleared so that the quit's messages are compared on their own.
        dialogs.Clear();
        app->SavePrefs();
        EXPECT_EQ(dialogs.Messages(),
                  (std::vector<rb::String>{"Preferences file can't be managed.",
                                           "Can't write to preferences file."}));
    }
    EXPECT_EQ(ReadFile(temp.PathOf("plain-file")), "not a folder");
}

// The same handling when the brand folder's own name is taken by a file: the messages are reported
// and the file keeps its content.
TEST_F(AppPrefsTest, AFileWhereTheBrandFolderShouldBeIsLeftAlone) {
    temp.WriteFile("config/Zerbino", "someone's file");
    auto app = Launch();
    EXPECT_EQ(dialogs.Messages(), (std::vector<rb::String>{"Preferences file can't be managed.",
                                                           "Can't read from preferences file."}));
    EXPECT_EQ(ReadFile(temp.PathOf("config/Zerbino")), "someone's file");
}

// A launch cut short: the settings are read, the main window takes them and the user
// closes it, which asks to quit; App's own Close event then writes the settings.
class QuittingApp : public StartedApp {
protected:
    // LoadPrefs runs after the main window exists and before InitWin, so InitWin works from the
    // loaded settings. Close then starts the quit, in which App writes the settings.
    void Event_Open() override {
        mWin = rb::New<MainWindow>();
        LoadPrefs();
        mWin->InitWin();
        mWin->Close(); // the user closes the main window: it asks to quit
    }
};

// Two write failures at quit: a folder at the file's path, and a size limit of half the old file.
// Each reports a single message, and Run still returns 0. What was there before stays: the
// folder's content, or the old file, whole.
TEST_F(AppPrefsTest, AFailedWriteAtQuitIsReportedAndTheQuitStillEnds) {
    {
        SCOPED_TRACE("a folder where the file belongs");
        temp.WriteFile("config/Zerbino/Scriblet/Preferences/in-the-way", "x");
        QuittingApp app;
        EXPECT_EQ(app.Run(), 0);
        EXPECT_EQ(dialogs.Messages(), std::vector<rb::String>{"Can't write to preferences file."});
        EXPECT_EQ(ReadFile(PrefsPath() + "/in-the-way"), "x");
    }
    // The folder is removed so that the next run can write a real file to serve as the old one.
    ASSERT_TRUE(testsupport::RemoveTree(PrefsPath()));
    dialogs.Clear();
    {
        SCOPED_TRACE("no room for the new file: the old one stays whole");
        {
            QuittingApp app;
            app.Run();
        }
        const std::string old = ReadFile(PrefsPath());
        ASSERT_FALSE(old.empty());
        ASSERT_TRUE(dialogs.Messages().empty());
        {
            QuittingApp app;
            // The limit lasts only for this Run, so the earlier file was written without it. Half
            // that file's size is too small for a new file with the same settings.
            const testsupport::FileSizeLimit limit(old.size() / 2);
            EXPECT_EQ(app.Run(), 0);
        }
        EXPECT_EQ(dialogs.Messages(), std::vector<rb::String>{"Can't write to preferences file."});
        EXPECT_EQ(ReadFile(PrefsPath()), old);
        // A count of one entry shows that the failed write left no partial or extra file beside
        // the old one.
        EXPECT_EQ(std::distance(
                      std::filesystem::directory_iterator(temp.PathOf("config/Zerbino/Scriblet")),
                      std::filesystem::directory_iterator()),
                  1)
            << "nothing but the file";
    }
}

// Run passes through QuittingApp's Event_Open and App's quit. The saved width and splitter equal
// MainWindow's defaults, so values the main window put into App reach the file.
TEST_F(AppPrefsTest, AQuitWritesWhatTheMainWindowStored) {
    {
        QuittingApp app;
        EXPECT_EQ(app.Run(), 0);
    }
    EXPECT_TRUE(dialogs.Messages().empty());
    auto app = Launch();
    EXPECT_TRUE(app->PrefsFound);
    EXPECT_EQ(app->winWidth, MainWindow::kDefaultWidth);
    EXPECT_EQ(app->SplitterValue, MainWindow::kListWidth);
}

} // namespace
