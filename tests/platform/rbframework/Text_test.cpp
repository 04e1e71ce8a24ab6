/*
 * Checks the rb text functions on UTF-8 Strings: lengths, cuts and positions count characters from
 * 1, while the variants ending in B count bytes. Searches, replacements, field separators and
 * comparisons ignore case, non-ASCII letters included, but InStrB keeps case. kMixed mixes one-,
 * two- and three-byte characters so that character and byte positions differ. The table-driven
 * tests put each row's name into its failure message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <unordered_set>

#include "rbframework/Text.h"

namespace {

using namespace rb;

// "Grüße aus 東京": 12 characters; ü, ß and the two kanji take 2, 2, 3, 3 bytes.
const String kMixed = "Gr\xC3\xBC\xC3\x9F"
                      "e aus \xE6\x9D\xB1\xE4\xBA\xAC";

// Eight one-byte characters plus ü, ß, 東 and 京 give 8 + 4 = 12 characters and 8 + 2 + 2 + 3 + 3 =
// 18 bytes.
TEST(TextLengths, CountCharactersNotBytes) {
    EXPECT_EQ(Len(kMixed), 12);
    EXPECT_EQ(LenB(kMixed), 18);
    EXPECT_EQ(Len(""), 0);
    EXPECT_EQ(Len("\xF0\x9F\x8E\xB5"), 1); // one character outside the BMP
}

TEST(TextLengths, IllFormedBytesCountOneEachAndSurviveCuts) {
    const String s = "a\xFF\xC3"
                     "b"; // stray byte, cut-off sequence
    // Each malformed byte counts as one character, so a, 0xFF, the lone 0xC3 and b make 4. Because
    // of this, a cut after the second character rejoins to the same bytes.
    EXPECT_EQ(Len(s), 4);
    EXPECT_EQ(Left(s, 2) + Mid(s, 3), s);
    EXPECT_FALSE(IsValidUTF8(s));
    EXPECT_TRUE(IsValidUTF8(kMixed));
    // Decoding turns each malformed byte into one U+FFFD.
    EXPECT_EQ(ToCodePoints(s), (std::u32string{U'a', 0xFFFD, 0xFFFD, U'b'}));
}

// Mid 3,2 starts at ü and takes ü and ß. A start of 0 acts as 1, a start past the end or a count
// of 0 gives an empty result, and lengths past the end stop at the end. LeftB 3 splits ü and keeps
// only its first byte.
TEST(TextCuts, LeftRightMidOverMultiByteCharacters) {
    struct Row {
        const char* name;
        String got;
        String want;
    } rows[] = {
        {"Left 4", Left(kMixed, 4), "Gr\xC3\xBC\xC3\x9F"},
        {"Left 0", Left(kMixed, 0), ""},
        {"Left past end", Left(kMixed, 99), kMixed},
        {"Right 2", Right(kMixed, 2), "\xE6\x9D\xB1\xE4\xBA\xAC"},
        {"Right past end", Right(kMixed, 99), kMixed},
        {"Mid 3,2", Mid(kMixed, 3, 2), "\xC3\xBC\xC3\x9F"},
        {"Mid 11 to end", Mid(kMixed, 11), "\xE6\x9D\xB1\xE4\xBA\xAC"},
        {"Mid start 0 is 1", Mid(kMixed, 0, 2), "Gr"},
        {"Mid past end", Mid(kMixed, 20, 3), ""},
        {"Mid count 0", Mid(kMixed, 2, 0), ""},
        {"MidB bytes", MidB(kMixed, 3, 2), "\xC3\xBC"},
        {"LeftB", LeftB(kMixed, 3), "Gr\xC3"},
        {"RightB", RightB(kMixed, 3), "\xE4\xBA\xAC"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.got, r.want) << r.name;
}

// In kMixed, "aus" is character 7 (G r ü ß e space a) but byte 9, because ü and ß take two bytes
// each. A start below 1 acts as 1. An empty find returns the start while the start lies inside the
// string, and 0 otherwise.
TEST(TextSearch, InStrIgnoresCaseAndCountsCharacters) {
    struct Row {
        const char* name;
        Int32 start;
        String s, find;
        Int32 want;
    } rows[] = {
        {"ascii, other case", 1, "Hello World", "WORLD", 7},
        {"after multi-byte", 1, kMixed, "AUS", 7},
        {"kanji", 1, kMixed, "\xE4\xBA\xAC", 12},
        {"non-ascii case", 1, kMixed, "GR\xC3\x9C", 1},
        {"from start", 2, "abcabc", "ABC", 4},
        {"absent", 1, "abc", "d", 0},
        {"start past end", 9, "abc", "a", 0},
        {"start below 1", -3, "abc", "c", 3},
        {"empty find", 2, "abc", "", 2},
        {"empty find past end", 4, "abc", "", 0},
        {"find longer", 1, "ab", "abc", 0},
    };
    for (const auto& r : rows)
        EXPECT_EQ(InStr(r.start, r.s, r.find), r.want) << r.name;
    EXPECT_EQ(InStrB(kMixed, "aus"), 9);
    EXPECT_EQ(InStrB(kMixed, "AUS"), 0); // byte search keeps case
}

// Replace changes only the first case-insensitive match, so the later "A" stays. ReplaceAll
// changes every match, Ü and ü alike.
TEST(TextReplace, FirstOrAllFoundIgnoringCase) {
    EXPECT_EQ(Replace("a-A-a", "a", "x"), "x-A-a");
    EXPECT_EQ(ReplaceAll("a-A-a", "a", "x"), "x-x-x");
    EXPECT_EQ(ReplaceAll("\xC3\x9C"
                         "ber \xC3\xBC"
                         "ber",
                         "\xC3\xBC", "ue"),
              "ueber ueber");
    EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa"); // no rescan of the inserted text
    EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(Replace("abc", "z", "x"), "abc");
}

TEST(TextFields, NthFieldCountFieldsSplitJoin) {
    // Three separators give four fields. Field numbers are 1-based, so 0 and one past the last
    // field both yield an empty string.
    EXPECT_EQ(CountFields("a,b,,c", ","), 4);
    EXPECT_EQ(NthField("a,b,,c", ",", 2), "b");
    EXPECT_EQ(NthField("a,b,,c", ",", 3), "");
    EXPECT_EQ(NthField("a,b,,c", ",", 5), "");
    EXPECT_EQ(NthField("a,b", ",", 0), "");
    // An empty string is one empty field for CountFields, yet Split returns no elements for it.
    EXPECT_EQ(CountFields("", ","), 1);
    EXPECT_EQ(CountFields("abc", ","), 1);
    EXPECT_EQ(NthField("oneANDtwoandthree", "and", 3), "three"); // separator ignores case
    EXPECT_EQ(NthField("\xE6\x9D\xB1|\xE4\xBA\xAC", "|", 2), "\xE4\xBA\xAC");
    EXPECT_EQ(Split("a b  c", " "), (std::vector<String>{"a", "b", "", "c"}));
    EXPECT_TRUE(Split("", ",").empty());
    // An empty separator splits into single characters and keeps ü's two bytes together.
    EXPECT_EQ(Split("\xC3\xBC"
                    "a",
                    ""),
              (std::vector<String>{"\xC3\xBC", "a"}));
    EXPECT_EQ(Join({"a", "", "c"}, ", "), "a, , c");
}

TEST(TextCase, UpperLowerTitleTrim) {
    // ß becomes "SS", so five characters turn into six.
    EXPECT_EQ(Uppercase("gr\xC3\xBC\xC3\x9F"
                        "e"),
              "GR\xC3\x9CSSE");
    EXPECT_EQ(Lowercase("\xC3\x9C"
                        "BER"),
              "\xC3\xBC"
              "ber");
    // The apostrophe in "it's" does not start a new word.
    EXPECT_EQ(Titlecase("hELLO wORLD it's"), "Hello World It's");
    EXPECT_EQ(Trim(" \t\r\nab c\n "), "ab c");
    EXPECT_EQ(Trim("\xE3\x80\x80x\xC2\xA0"), "x"); // ideographic space, no-break space
    EXPECT_EQ(LTrim("  a "), "a ");
    EXPECT_EQ(RTrim("  a "), "  a");
    EXPECT_EQ(Trim("   "), "");
}

TEST(TextCompare, EqualityAndOrderIgnoreCase) {
    EXPECT_TRUE(TextEquals("Text/Plain", "text/plain"));
    EXPECT_TRUE(TextEquals("\xC3\x9C"
                           "ber",
                           "\xC3\xBC"
                           "BER"));
    EXPECT_TRUE(TextEquals("\xCE\xA3", "\xCF\x83")); // Greek sigma
    EXPECT_FALSE(TextEquals("abc", "abd"));
    EXPECT_FALSE(TextEquals("abc", "ab"));
    // The results are exactly -1, 0 or 1 in these cases, and a proper prefix sorts first.
    EXPECT_EQ(TextCompare("apple", "BANANA"), -1);
    EXPECT_EQ(TextCompare("Banana", "apple"), 1);
    EXPECT_EQ(TextCompare("ab", "AB"), 0);
    EXPECT_LT(TextCompare("ab", "abc"), 0);
    // After an equal ASCII beginning, a character that folds to an ASCII letter (the
    // Kelvin sign to "k") and one that sorts above ASCII.
    EXPECT_EQ(TextCompare("Ok", "O\xE2\x84\xAA"), 0);
    EXPECT_LT(TextCompare("Oj", "O\xE2\x84\xAA"), 0);
    // After the equal "Oz" and "OZ", é sorts above E, so the left string is greater.
    EXPECT_GT(TextCompare("Oz\xC3\xA9", "OZE"), 0);
    EXPECT_GT(TextCompare("caf\xC3\xA9", "cafz"), 0) << "e-acute sorts after z";
    EXPECT_TRUE(TextStartsWith("MENUFileClose", "menufile"));
    EXPECT_TRUE(TextEndsWith("Note.TXT", ".txt"));
    EXPECT_FALSE(TextEndsWith("txt", "a.txt"));
    EXPECT_EQ(FoldCase("MENUFile\xC3\x9C"), FoldCase("menufile\xC3\xBC"));

    // TextLess makes case variants one key: "TRUE" overwrites the value 1 stored under "True", and
    // "true" finds that entry.
    std::map<String, int, TextLess> m;
    m["True"] = 1;
    m["TRUE"] = 2;
    EXPECT_EQ(m.size(), 1u);
    EXPECT_EQ(m.find("true")->second, 2);

    // TextHash has to agree with TextEqualTo, so the four literals collapse to two entries.
    std::unordered_set<String, TextHash, TextEqualTo> set{"Song", "SONG", "\xC3\x9C", "\xC3\xBC"};
    EXPECT_EQ(set.size(), 2u);
}

TEST(TextNumbers, StrValFormat) {
    EXPECT_EQ(Str(Int32(-42)), "-42");
    EXPECT_EQ(Str(3.0), "3");
    EXPECT_EQ(Str(1.5), "1.5");
    // Str keeps 7 significant digits and drops a zero fraction, which is why 3.0 prints as "3".
    EXPECT_EQ(Str(1.0 / 3.0), "0.3333333");
    struct ValRow {
        const char* s;
        double want;
    } vals[] = {{"42", 42},    {"  -3.5abc", -3.5}, {"abc", 0}, {"&hFF", 255}, {"&b101", 5},
                {"1e3", 1000}, {"+7", 7},           {"", 0},    {".5", 0.5},   {"nan", 0}};
    // Val skips leading spaces and stops at the first character it cannot use. Text with no
    // number, empty text and "nan" all give 0. The &h prefix reads hex and &b reads binary.
    for (const auto& v : vals)
        EXPECT_DOUBLE_EQ(Val(v.s), v.want) << v.s;
    // In these specs # is an optional digit and 0 a required one, so 0 with "#.0" gives ".0". The
    // % sign scales by 100, the section after ';' formats negatives without a minus, and a
    // backslash makes the next # literal.
    struct FmtRow {
        double v;
        const char* spec;
        const char* want;
    } fmts[] = {
        {1234.5, "#,###.00", "1,234.50"},
        {3.14159, "0.00", "3.14"},
        {-2, "#", "-2"},
        {7, "000", "007"},
        {0.5, "#%", "50%"},
        {-5, "#;(#)", "(5)"},
        {1.25, "#.##", "1.25"},
        {1.2, "#.##", "1.2"},
        {2, "\\#0", "#2"},
        {0, "#.0", ".0"},
    };
    for (const auto& f : fmts)
        EXPECT_EQ(Format(f.v, f.spec), f.want) << f.spec;
}

TEST(TextChars, ChrAscAndCodePoints) {
    EXPECT_EQ(Chr(0xE9), "\xC3\xA9");
    EXPECT_EQ(Chr(0x1F3B5), "\xF0\x9F\x8E\xB5");
    // A surrogate code point yields the UTF-8 bytes of U+FFFD.
    EXPECT_EQ(Chr(0xD800), "\xEF\xBF\xBD");
    // Asc reads only the first character, here 東 at U+6771, and empty text gives 0.
    EXPECT_EQ(Asc("\xE6\x9D\xB1x"), 0x6771u);
    EXPECT_EQ(Asc(""), 0u);
    EXPECT_EQ(FromCodePoints(ToCodePoints(kMixed)), kMixed);
    EXPECT_EQ(EndOfLine(), "\n");
}

} // namespace
