/*
 * Table-driven cases pin the behaviour of the GlobalFunctions helpers. Stuff splices text by
 * character, GetValidFileName and GetUniqueFileName turn arbitrary text into usable file names,
 * and Intersect classifies two ranges. Unescape drops escape characters, FlipCharCode reverses
 * bytes, AddTrailingChar appends a suffix unless the text already ends with it, and Equal compares
 * folder items. Cases that touch the disk run in the TempFolderTest fixture, whose `temp` member
 * makes the files and items. Each looped row streams its input into the failure message so a
 * failing row can be told apart.
 */
#include <gtest/gtest.h>

#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Text.h"
#include "rbframework/TextOutputStream.h"
#include "support/TempFolder.h"
#include "utilities/GlobalFunctions.h"

namespace {

using namespace rb;
using namespace GlobalFunctions;
using testsupport::TempFolderTest;

// Start is a zero-based character index and count a character count, both clamped to the text.
// "abcdef" at 2 for 3 loses "cde" and gains "XY", giving "abXYf". A start of 5 on "abc" just
// appends, and a count of 10 from 1 cuts to the end.
TEST(GlobalFunctions, Stuff) {
    struct Row {
        const char* source;
        const char* insertion;
        Int32 start, count;
        const char* result;
    } rows[] = {
        {"abcdef", "XY", 2, 3, "abXYf"},
        {"abc", "X", 3, 0, "abcX"},
        {"abc", "X", 0, 0, "Xabc"},
        {"abc", "X", 1, 10, "aX"},
        {"abc", "X", 5, 0, "abcX"},
        {"h\xC3\xA9llo", "<a>", 1, 1, "h<a>llo"}, // characters, not bytes
    };
    for (const auto& r : rows)
        EXPECT_EQ(Stuff(r.source, r.insertion, r.start, r.count), r.result) << r.source;
}

TEST(GlobalFunctions, GetValidFileName) {
    // Exactly 250 ASCII characters: one more is cut off, so names are held to 250 characters.
    const std::string a250(250, 'a');
    // 250 two-byte characters, 500 bytes in all, exceed 255 bytes. The cut keeps 254 bytes (127
    // whole characters) because 255 would split a character.
    const std::string e250 = [] {
        std::string s;
        for (int i = 0; i < 250; ++i)
            s += "\xC3\xA9";
        return s;
    }();
    struct Row {
        const char* name;
        std::string in, out;
    } rows[] = {
        {"empty", "", "Untitled"},
        {"251 characters", a250 + "b", a250},
        {"250 characters", a250, a250},
        {"colon", "a:b:", "a_b_"},
        {"line end", "a\nb", "a b"},
        {"every line end", "a\rb\r\nc\vd\fe\u0085f\u2028g\u2029h", "a b c d e f g h"},
        {"leading dot would hide the file", ".plan", "_plan"},
        {"line end then dot", "\n.plan", " .plan"},
        {"slash would make a path", "a/b", "a_b"},
        {"NUL would end the name", std::string("a\0b", 3), "a_b"},
        {"dot names", "..", "__"},
        {"dots inside stay", "a..b", "a..b"},
        {"cut to 255 bytes at a character", e250, e250.substr(0, 254)},
    };
    // A dot is replaced only when it leads or the name is all dots, as with ".." and "a..b". In
    // "\n.plan" the line end turns to a space, and the dot is no longer first, so it stays.
    for (const auto& r : rows)
        EXPECT_EQ(GetValidFileName(r.in), r.out) << r.name;
}

// "Note.txt" and "Note 1.txt" exist, so the next free number is 2. A folder blocks its name as a
// file does, and an empty extension adds no dot. A nil folder gives the plain name, and both name
// and extension are cleaned (":" and "/" become "_").
TEST_F(TempFolderTest, GetUniqueFileNameCountsUp) {
    temp.WriteFile("Note.txt");
    temp.WriteFile("Note 1.txt");
    temp.MakeFolder("Folder");
    const auto folder = temp.Item();
    EXPECT_EQ(GetUniqueFileName("Note", folder, "txt"), "Note 2.txt");
    EXPECT_EQ(GetUniqueFileName("Folder", folder, ""), "Folder 1");
    EXPECT_EQ(GetUniqueFileName("Other", folder, "txt"), "Other.txt");
    EXPECT_EQ(GetUniqueFileName("Note", nullptr, "txt"), "Note.txt");
    EXPECT_EQ(GetUniqueFileName("", folder, "txt"), "Untitled.txt");
    EXPECT_EQ(GetUniqueFileName("a:b", folder, "t/x"), "a_b.t_x");
}

TEST_F(TempFolderTest, GetUniqueFileNameKeepsNumberedLongNamesUsable) {
    std::string longName;
    // 240 two-byte characters, well over 255 bytes, so the base must be shortened to leave room
    // for " n.txt" without cutting off the number.
    for (int i = 0; i < 240; ++i)
        longName += "\xC3\xA9"; // 480 bytes
    const auto folder = temp.Item();
    std::vector<String> made;
    for (int i = 0; i < 3; ++i) {
        const String name = GetUniqueFileName(longName, folder, "txt");
        EXPECT_LE(name.size(), 255u) << name;
        EXPECT_TRUE(TextEndsWith(name, ".txt"));
        // Creating each file is what makes the next call see the name as taken; without it every
        // iteration would return the same unnumbered name.
        auto out = folder->Child(name)->CreateTextFile();
        ASSERT_NE(out, nullptr) << "error " << folder->Child(name)->LastErrorCode() << " for "
                                << name;
        out->Close();
        made.push_back(name);
    }
    EXPECT_TRUE(TextEndsWith(made[1], " 1.txt"));
    EXPECT_TRUE(TextEndsWith(made[2], " 2.txt"));
}

// Ranges are start plus length, and B's end position itself counts as part of B. A=(8,2) begins
// exactly at 5+3=8 yet starts in B, while A=(0,5) ends at 5 where B begins and has no contact.
// Equal ranges and an empty A at a boundary count as inside. A from before B to B's end, like
// (4,4), covers it. The last row's end, past the Int32 maximum, must not wrap around into B.
TEST(GlobalFunctions, Intersect) {
    struct Row {
        Int32 aStart, aLength, bStart, bLength, code;
    } rows[] = {
        {5, 0, 5, 0, kAInsideB},
        {0, 5, 5, 3, kNoContact},
        {8, 2, 5, 3, kAStartsInB},
        {9, 2, 5, 3, kNoContact},
        {4, 6, 5, 3, kACoversB},
        {4, 2, 5, 3, kAEndsInB},
        {8, 0, 5, 3, kAInsideB},
        {5, 3, 5, 3, kAInsideB},
        {4, 4, 5, 3, kACoversB},
        {6, 1, 5, 3, kAInsideB},
        {2147483600, 100, 0, 5, kNoContact},
    };
    for (const auto& r : rows)
        EXPECT_EQ(Intersect(r.aStart, r.aLength, r.bStart, r.bLength), r.code)
            << "A=(" << r.aStart << "," << r.aLength << ") B=(" << r.bStart << "," << r.bLength
            << ")";
}

// The escape character is removed and the one after it is kept literally, even a second escape, so
// "\\\\\\/" gives "\\/". A lone trailing escape and one before a line feed stay. An escape before
// a two-byte character removes only the escape.
TEST(GlobalFunctions, Unescape) {
    struct Row {
        const char* in;
        const char* out;
    } rows[] = {
        {"a\\/b", "a/b"},
        {"a\\:b", "a:b"},
        {"\\\\\\/", "\\/"},
        {"plain text", "plain text"},
        {"end\\", "end\\"},
        {"line\\\nend", "line\\\nend"},
        {"\\\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
        {"\\a\\b", "ab"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(Unescape(r.in, "\\"), r.out) << r.in;
    EXPECT_EQ(Unescape("a%%b%c", "%"), "a%bc");
}

TEST(GlobalFunctions, FlipCharCode) {
    EXPECT_EQ(FlipCharCode("tvea"), "aevt");
    // 0xFF shows that bytes outside ASCII are reversed as bytes, not as characters.
    EXPECT_EQ(FlipCharCode(std::string("\x01\x02\x03\xFF", 4)), std::string("\xFF\x03\x02\x01", 4));
}

// "end. " gets no second "." and keeps its space, and " and" matches "AND" regardless of case. A
// suffix that itself ends in a space is still appended again in the last row.
TEST(GlobalFunctions, AddTrailingChar) {
    struct Row {
        const char* text;
        const char* suffix;
        const char* out;
    } rows[] = {
        {"", "x", ""},
        {"end.", ".", "end."},
        {"end. ", ".", "end. "},
        {"end", ".", "end."},
        {"folders AND", " and", "folders AND"},
        {"2 folders", " and ", "2 folders and "},
        {"2 folders and ", " and ", "2 folders and  and "},
    };
    for (const auto& r : rows)
        EXPECT_EQ(AddTrailingChar(r.text, r.suffix), r.out) << '"' << r.text << '"';
}

TEST_F(TempFolderTest, EqualComparesIdsNamesAndPaths) {
    temp.WriteFile("a.txt");
    temp.WriteFile("b.txt");
    const auto a = temp.ItemOf("a.txt");
    // "x/../a.txt" is resolved to the same file as "a.txt".
    EXPECT_TRUE(Equal(a, temp.ItemOf("a.txt")));
    EXPECT_TRUE(Equal(a, temp.ItemOf("x/../a.txt")));
    EXPECT_FALSE(Equal(a, nullptr));
    EXPECT_FALSE(Equal(a, temp.ItemOf("b.txt")));
    // The link points at a.txt, yet a different name makes it unequal.
    ASSERT_EQ(::symlink("a.txt", temp.PathOf("link").c_str()), 0);
    EXPECT_FALSE(Equal(a, temp.ItemOf("link"))); // the same file under another name
    // A.TXT is written as its own file, so its name differs only in case.
    temp.WriteFile("A.TXT");
    EXPECT_FALSE(Equal(a, temp.ItemOf("A.TXT")));
    // A nil second argument gives false, but a nil first one throws.
    EXPECT_THROW(Equal(nullptr, a), NilObjectException);
}

} // namespace
