/*
 * Tests the file type registry: finding a type by name ignoring case, naming a file's type from
 * its extension, and replacing a type registered again under the same name. Each test starts from
 * the same two types.
 */
#include <gtest/gtest.h>

#include "rbframework/FileType.h"

namespace {

using namespace rb;

Ref<FileType> Make(const char* name, const char* extensions) {
    auto t = New<FileType>();
    t->Name = name;
    t->Extensions = extensions;
    t->MacType = "TEXT";
    t->MacCreator = "????";
    return t;
}

class FileTypes : public ::testing::Test {
protected:
    void SetUp() override {
        ClearFileTypes();
        // Entries with spaces around them or no leading dot, such as " .c " and "h", still match
        // main.c and x.h.
        RegisterFileType(Make("text/plain", ".txt;.text; .c ;h"));
        RegisterFileType(Make("links", ".link"));
    }
    void TearDown() override { ClearFileTypes(); }
};

TEST_F(FileTypes, NameForFileByExtensionIgnoringCase) {
    struct Row {
        const char* file;
        const char* type;
    } rows[] = {
        {"Note.txt", "text/plain"},
        {"NOTE.TXT", "text/plain"},
        {"/Notes/a b.Text", "text/plain"},
        {"main.c", "text/plain"},
        {"x.h", "text/plain"},
        {"x.link", "links"},
        {"x.linx", ""},
        {"README", ""},
        {".txt", ""},
        {"archive.txt.gz", ""},
        {"dir.txt/file", ""},
        {"", ""},
    };
    // Only an extension that ends the name and follows other characters matches, so .txt,
    // archive.txt.gz and dir.txt/file get no type.
    for (const auto& r : rows)
        EXPECT_EQ(FileTypeNameForFile(r.file), r.type) << r.file;
}

TEST_F(FileTypes, SameNameReplacesAndChangesCount) {
    auto prefs = Make("application/prefs", ".prefs");
    RegisterFileType(prefs);
    prefs->MacType = "pref"; // the registry shares the object
    EXPECT_EQ(FindFileType("APPLICATION/PREFS")->MacType, "pref");
    EXPECT_EQ(FileTypeNameForFile("a.prefs"), "application/prefs");
    prefs->Extensions = ".pref;.inf"; // after files were matched against the old list
    EXPECT_EQ(FileTypeNameForFile("a.prefs"), "");
    EXPECT_EQ(FileTypeNameForFile("a.inf"), "application/prefs");

    // Names compare without case, so Text/Plain replaces text/plain: the count stays 3 and .txt no
    // longer matches.
    RegisterFileType(Make("Text/Plain", ".md"));
    EXPECT_EQ(RegisteredFileTypes().size(), 3u);
    EXPECT_EQ(FileTypeNameForFile("a.txt"), "");
    EXPECT_EQ(FileTypeNameForFile("a.md"), "Text/Plain");
    EXPECT_EQ(FindFileType("nothing"), nullptr);
    // Spaces are trimmed, a missing dot is added, and empty or dot-only entries are dropped.
    EXPECT_EQ(Make("t", ".a; b;;.")->ExtensionList(), (std::vector<String>{".a", ".b"}));
}

} // namespace
