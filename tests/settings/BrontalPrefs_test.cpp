// The preferences store on files: reading, writing through a temporary file, and
// what it does with damaged files and failed writes.
#include "settings/BrontalPrefs.h"

#include <gtest/gtest.h>

#include "rbframework/Clock.h"
#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "settings/PrefsFileFormat.h"
#include "support/FileSizeLimit.h"
#include "support/RecordingDialogService.h"
#include "support/TempFolder.h"

namespace {

using testsupport::ReadFile;
using testsupport::RecordingDialogService;

// The exact file expected for section "100" holding only AcceptTabs = true, written from nothing;
// two tests compare against it byte for byte, and another damages its last byte (index 20).
const std::string kTwentyOneBytes(
    "\x0A\x14\x36\x36\x56\x07\x47\x45\x16\x26\x37\x0B\x01\x03\x13\x03\x03\x00\x00\x00\x0D", 21);

// Each test has its own temporary folder, where "Preferences" does not exist until a store writes
// it; dialogs collects the messages the failure tests check.
class BrontalPrefsTest : public testsupport::TempFolderTest {
protected:
    rb::Ref<rb::FolderItem> File() const { return temp.ItemOf("Preferences"); }
    std::string Path() const { return temp.PathOf("Preferences"); }
    std::string Contents() const { return ReadFile(Path()); }
    // A file holding the sections "A", "100" and "B", each written by its own store.
    void WriteThreeSections() {
        // Each store rewrites the whole file while keeping the sections already there; n is the
        // name's length: 1, 3 and 1.
        for (const char* section : {"A", "100", "B"}) {
            BrontalPrefs store(File(), section);
            store.setValue("name", rb::String(section));
            store.setValue("n", static_cast<rb::Int32>(rb::String(section).size()));
            store.writeToFile();
        }
    }
    RecordingDialogService dialogs;
};

TEST_F(BrontalPrefsTest, OneBooleanInANewFileGivesTheTwentyOneByteFile) {
    BrontalPrefs store(File(), "100");
    EXPECT_TRUE(store.isEmpty());
    store.setValue("AcceptTabs", true);
    // setValue marks the store changed, and a successful writeToFile clears the mark.
    EXPECT_TRUE(store.Changed());
    store.writeToFile();
    EXPECT_FALSE(store.Changed());
    EXPECT_EQ(Contents(), kTwentyOneBytes);
    // The temporary file is gone into place.
    EXPECT_FALSE(testsupport::PathExists(temp.PathOf(".Preferences.tmp")));

    BrontalPrefs again(File(), "100");
    EXPECT_TRUE(again.getBoolValue("AcceptTabs"));
}

// Compose, given the old bytes, the section name and its full values, must reproduce the written
// file exactly; the rewritten section moves to the end of the index, after A and B.
TEST_F(BrontalPrefsTest, WritingOneSectionKeepsTheOthersAndPutsItLast) {
    WriteThreeSections();
    const rb::Bytes before(Contents());
    {
        BrontalPrefs store(File(), "100");
        EXPECT_EQ(store.getStrValue("name"), "100");
        store.setValue("more", 2.5);
        store.writeToFile();
    }
    const rb::Bytes after(Contents());
    PrefsValues expected;
    // name is expected back as a StoredString built from the text bytes, n as an Int holding 3.
    expected.Set("name", PrefsValue::StoredString(rb::Bytes::FromText("100")));
    expected.Set("n", PrefsValue::Int(3));
    expected.Set("more", PrefsValue::Double(2.5));
    EXPECT_EQ(after, PrefsFileFormat::Compose(&before, "100", expected));
    const auto index = PrefsFileFormat::ReadIndex(after);
    ASSERT_EQ(index.size(), 3u);
    EXPECT_EQ(index[0].name.raw(), "A");
    EXPECT_EQ(index[1].name.raw(), "B");
    EXPECT_EQ(index[2].name.raw(), "100");
    for (const char* section : {"A", "B"})
        EXPECT_EQ(BrontalPrefs(File(), section).getStrValue("name"), section);
}

TEST_F(BrontalPrefsTest, AFailedWriteLeavesTheOldFileWholeAndIsReportedOnce) {
    WriteThreeSections();
    const std::string before = Contents();
    {
        // The disk refuses the new file part-way (the limit outlives the store).
        testsupport::FileSizeLimit limit(16);
        BrontalPrefs store(File(), "100");
        store.setValue("name", rb::String("changed"));
        // The failure is raised, the store stays changed and the original file is untouched; no
        // dialog is shown while writeToFile throws.
        EXPECT_THROW(store.writeToFile(), rb::RuntimeException);
        EXPECT_TRUE(store.Changed());
        EXPECT_EQ(Contents(), before);
        EXPECT_TRUE(dialogs.Messages().empty());
        // The store goes with unsaved values: its destructor tries, fails and tells,
        // without throwing.
    }
    EXPECT_EQ(Contents(), before);
    // Exactly one message, from the destructor's failed write.
    EXPECT_EQ(dialogs.Messages(), std::vector<rb::String>{"Can't write to preferences file."});
}

TEST_F(BrontalPrefsTest, TheDestructorWritesChangedValuesOnly) {
    {
        BrontalPrefs store(File(), "100");
        // Removing an absent key leaves Changed false, so the destructor writes nothing and no
        // file is created.
        store.removeValue("missing"); // changes nothing
    }
    EXPECT_FALSE(testsupport::PathExists(Path()));
    {
        BrontalPrefs store(File(), "100");
        store.setValue("AcceptTabs", true);
    }
    EXPECT_EQ(Contents(), kTwentyOneBytes);
    {
        BrontalPrefs store(File(), "100");
        // Keys match without regard to case: "acceptTABS" removes "AcceptTabs".
        store.removeValue("acceptTABS");
        EXPECT_TRUE(store.isEmpty());
    }
    // Nothing left of its own and no other section: only the index, which no store reads.
    EXPECT_EQ(Contents(), std::string("\x03\x13\x03\x03\x00\x00\x00\x00", 8));
    // A file with an index but no section is refused at construction instead of giving an empty
    // store.
    EXPECT_THROW(BrontalPrefs(File(), "100"), rb::UnsupportedFormatException);
}

TEST_F(BrontalPrefsTest, ADamagedIndexIsRefusedAndTheFileLeftAlone) {
    std::string damaged = kTwentyOneBytes;
    damaged[20] = 2; // index offset 2
    temp.WriteFile("Preferences", damaged);
    // A bad index makes the constructor throw, and the damaged bytes stay exactly as written.
    EXPECT_THROW(BrontalPrefs(File(), "100"), rb::UnsupportedFormatException);
    EXPECT_EQ(Contents(), damaged);
}

TEST_F(BrontalPrefsTest, DamageInTheOwnSectionGivesAnEmptyStoreAndLeavesTheFileAlone) {
    WriteThreeSections();
    // Make the own section's string length run past its end.
    std::string damaged = Contents();
    const auto index = PrefsFileFormat::ReadIndex(rb::Bytes(damaged));
    // index[1] is "100", the second section written.
    const std::size_t ownStart = static_cast<std::size_t>(index[1].start);
    // First record of "100": key "name" (5 bytes), type 8, then the Int16 count.
    ASSERT_EQ(damaged[ownStart + 5], 8);
    // Overwriting part of the Int16 count makes the string length run past the section.
    damaged[ownStart + 6] = 0x40;
    temp.WriteFile("Preferences", damaged);
    {
        BrontalPrefs store(File(), "100");
        EXPECT_TRUE(store.isEmpty());
        // The unreadable section gives an empty, unchanged store, so the destructor writes
        // nothing: the damage stays, B still reads, and no dialog is shown.
        EXPECT_FALSE(store.Changed());
    }
    EXPECT_EQ(Contents(), damaged);
    EXPECT_EQ(BrontalPrefs(File(), "B").getStrValue("name"), "B");
    EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(BrontalPrefsTest, AFileThatCannotBeReadGivesAnEmptyStore) {
    // A folder at the file's path cannot be read, so the store starts empty; the write then
    // throws, and discardChanges keeps the destructor from writing again.
    temp.MakeFolder("Preferences");
    BrontalPrefs store(File(), "100");
    EXPECT_TRUE(store.isEmpty());
    store.setValue("x", 1);
    EXPECT_THROW(store.writeToFile(), rb::RuntimeException);
    store.discardChanges();
}

TEST_F(BrontalPrefsTest, ALockedFileIsUnlockedAndWritten) {
    temp.WriteFile("Preferences", kTwentyOneBytes);
    // writeToFile unlocks the locked file before writing.
    ASSERT_TRUE(File()->SetLocked(true));
    BrontalPrefs store(File(), "100");
    store.setValue("AcceptTabs", false);
    store.writeToFile();
    EXPECT_FALSE(File()->Locked());
    EXPECT_FALSE(BrontalPrefs(File(), "100").getBoolValue("AcceptTabs"));
}

TEST_F(BrontalPrefsTest, TheMigratingConstructorCopiesAnOldSectionAndWritesAtOnce) {
    {
        // The destructor writes section "99" because its values changed.
        BrontalPrefs old(File(), "99");
        old.setValue("AcceptTabs", true);
        old.setValue("NoteFontSize", 14);
    }
    const rb::Bytes oldFile(Contents());
    {
        // Migrating copies "99" into "100" and writes at once, so Imported is true and Changed
        // already false.
        BrontalPrefs store(File(), "100", "99");
        EXPECT_TRUE(store.Imported);
        EXPECT_FALSE(store.Changed());
        EXPECT_EQ(store.getIntValue("NoteFontSize"), 14);
    }
    const auto index = PrefsFileFormat::ReadIndex(rb::Bytes(Contents()));
    ASSERT_EQ(index.size(), 2u);
    EXPECT_EQ(index[0].name.raw(), "99");
    EXPECT_EQ(index[1].name.raw(), "100");
    // Same records, the old section untouched.
    EXPECT_EQ(Contents().substr(0, index[0].end), oldFile.raw().substr(0, index[0].end));
    EXPECT_EQ(Contents().substr(index[1].start, index[1].end - index[1].start),
              oldFile.raw().substr(0, index[0].end));

    // With the new section present, or equal names, nothing moves.
    BrontalPrefs same(File(), "100", "100");
    // Equal names import nothing.
    EXPECT_FALSE(same.Imported);
}

TEST_F(BrontalPrefsTest, GettersGiveTheirFallBacks) {
    // A missing date falls back to the TestClock's current local time.
    rb::TestClock clock;
    BrontalPrefs store(File(), "100");
    store.setValue("text", "abc");
    store.setValue("when", rb::Date::FromTotalSeconds(3000000000.5));
    store.setValue("count", 7);

    EXPECT_EQ(store.getIntValue("missing"), 0);
    EXPECT_EQ(store.getStrValue("missing"), "");
    EXPECT_FALSE(store.getBoolValue("missing"));
    EXPECT_EQ(store.getDblValue("missing"), 0.0);
    EXPECT_EQ(store.getDateValue("missing").TotalSeconds(), clock.LocalTotalSeconds());
    EXPECT_TRUE(store.getIntArrValue("missing")->arr.empty());
    EXPECT_EQ(store.getVariantValue("missing"), PrefsValue::StoredString({}));

    // A value of another kind gives the fall-back; numbers widen to double.
    EXPECT_EQ(store.getIntValue("text"), 0);
    EXPECT_TRUE(store.getIntArrValue("count")->arr.empty());
    // A date read as a double gives its total seconds.
    EXPECT_EQ(store.getDblValue("when"), 3000000000.5);
    EXPECT_EQ(store.getDblValue("count"), 7.0);
    EXPECT_EQ(store.getDateValue("when").TotalSeconds(), 3000000000.5);
}

TEST_F(BrontalPrefsTest, ValuesSurviveTheFile) {
    rb::String all;
    // All 256 byte values, so raw bytes must come back unaltered.
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    auto array = rb::New<PrefsIntArray>(std::vector<rb::Int32>{3, -4, 5});
    {
        BrontalPrefs store(File(), "100");
        store.setValue("raw", rb::Bytes(all));
        store.setValue("array", array);
        store.setValue("player", rb::String("Плеер Анны"));
        store.setValue("when", rb::Date::FromTotalSeconds(3064017906.125));
        store.writeToFile();
    }
    array->arr.push_back(6); // the store kept its own copy
    BrontalPrefs store(File(), "100");
    EXPECT_EQ(store.getBytesValue("raw"), rb::Bytes(all));
    EXPECT_EQ(store.getIntArrValue("array")->arr, (std::vector<rb::Int32>{3, -4, 5}));
    EXPECT_EQ(store.getStrValue("player"), "Плеер Анны");
    EXPECT_EQ(store.getDblValue("when"), 3064017906.125);
}

TEST_F(BrontalPrefsTest, WhatTheFileCannotHoldIsRefusedWhenSet) {
    BrontalPrefs store(File(), "100");
    // The first two calls exceed the key and string limits and the third passes a nil array; each
    // throws, and none leaves a value in the store or marks it changed.
    EXPECT_THROW(store.setValue(rb::String(256, 'k'), 1), rb::OutOfBoundsException);
    EXPECT_THROW(store.setValue("k", rb::String(32768, 's')), rb::OutOfBoundsException);
    EXPECT_THROW(store.setValue("k", rb::Ref<PrefsIntArray>()), rb::NilObjectException);
    EXPECT_TRUE(store.isEmpty());
    EXPECT_FALSE(store.Changed());
    // 32767 is the longest string that fits.
    EXPECT_TRUE(BrontalPrefs::FitsString(rb::String(32767, 's')));
    // Text outside Mac Roman takes more room: the test is on the stored form.
    EXPECT_TRUE(BrontalPrefs::FitsKey(rb::String(253, 'k') + "é"));
    EXPECT_FALSE(BrontalPrefs::FitsKey(rb::String(253, 'k') + "Ж"));
}

} // namespace
