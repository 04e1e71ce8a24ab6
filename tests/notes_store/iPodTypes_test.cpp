/*
 * Checks the file-type registry that iPodTypes::Initialize fills: four types in a fixed order,
 * each with its name, extension list and Mac type and creator codes. It also checks how a
 * FolderItem's extension selects one of them, and that a second Initialize replaces the types
 * rather than adding to them. The fixture clears the registry before Initialize and again
 * afterwards, so each test sees exactly the four types and leaves none behind.
 */
#include <gtest/gtest.h>

#include "notes_store/iPodTypes.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Text.h"

namespace {

class IPodTypes : public ::testing::Test {
protected:
    void SetUp() override {
        rb::ClearFileTypes();
        iPodTypes::Initialize();
    }
    void TearDown() override { rb::ClearFileTypes(); }
};

TEST_F(IPodTypes, DeclaresTheFourTypesInOrder) {
    struct Row {
        // Bound by reference to the static Ref, so each row reads whatever Initialize stored there
        // at the time of the check.
        const rb::Ref<rb::FileType>& property;
        const char* name;
        const char* extensions;
        const char* macType;
        const char* macCreator;
    } rows[] = {
        {iPodTypes::pTextPlain, "text/plain",
         ".asc;.ascii;.bas;.c;.class;.cp;.cpp;.h;.hp;.hpp;.i3;.java;.m2;.m3;.mak;.text;.txt",
         "TEXT", "????"},
        {iPodTypes::pIPodLinx, "iPodLinx", ".linx", "TEXT", "????"},
        {iPodTypes::pIPodLink, "iPodLink", ".link", "TEXT", "????"},
        {iPodTypes::pApplicationPrefs, "application/prefs", ".prefs;.pref;.inf", "pref", "Scbl"},
    };
    const auto declared = rb::RegisteredFileTypes();
    ASSERT_EQ(declared.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const Row& r = rows[i];
        ASSERT_TRUE(r.property) << r.name;
        EXPECT_EQ(declared[i], r.property) << r.name;
        EXPECT_EQ(r.property->Name, r.name);
        EXPECT_EQ(r.property->Extensions, r.extensions);
        EXPECT_EQ(r.property->MacType, r.macType);
        EXPECT_EQ(r.property->MacCreator, r.macCreator);
    }
    // Lookup by name ignores letter case: "Application/Prefs" finds the type registered as
    // "application/prefs".
    EXPECT_EQ(rb::FindFileType("Application/Prefs")->MacCreator, "Scbl");
}

// Extension matching ignores case, as "Shopping.TXT" shows. A file with an unknown extension or
// none gets the empty type, which never equals "Text/Plain".
TEST_F(IPodTypes, FileNamesGiveTheTypeTheNotesTreeTests) {
    struct Row {
        const char* file;
        bool note; // type name equals "Text/Plain" in the program's comparison
        const char* type;
    } rows[] = {
        {"Shopping.txt", true, "text/plain"},
        {"Shopping.TXT", true, "text/plain"},
        {"Read me.text", true, "text/plain"},
        {"main.cpp", true, "text/plain"},
        {"Makefile.mak", true, "text/plain"},
        {"Song.link", false, "iPodLink"},
        {"Song.linx", false, "iPodLinx"},
        {"Preferences.prefs", false, "application/prefs"},
        {"Photo.jpg", false, ""},
        {"Preferences", false, ""},
    };
    for (const auto& r : rows) {
        const rb::FolderItem item(std::string("/tmp/") + r.file);
        EXPECT_EQ(item.Type(), r.type) << r.file;
        EXPECT_EQ(rb::TextEquals(item.Type(), "Text/Plain"), r.note) << r.file;
    }
}

TEST_F(IPodTypes, InitializingAgainReplacesTheTypes) {
    // Copies the Ref before re-initializing so the comparison can show a new object. The unchanged
    // count of four shows the old types were not kept alongside the new ones.
    const auto firstText = iPodTypes::pTextPlain;
    iPodTypes::Initialize();
    EXPECT_NE(iPodTypes::pTextPlain, firstText);
    EXPECT_EQ(rb::RegisteredFileTypes().size(), 4u);
    EXPECT_EQ(rb::FindFileType("text/plain"), iPodTypes::pTextPlain);
}

} // namespace
