/*
 * Tests FileEncodingChecker against files written into a temporary folder for each test.
 * GuessFileEncoding sets Enc, LittleEndian and BomLen from a leading byte order mark, or else from
 * whether a zero byte appears. EncodedString (from a file) and DecodedString (from bytes in
 * memory) turn bytes into UTF-8 text, limited by a target encoding, and set Lossless. The tests
 * pin down three things: each guess resets all three fields, reading text from a missing or nil
 * file raises NilObjectException while guessing on one only leaves Enc as none, and reading from a
 * file or from the same bytes leaves the same state.
 */
#include <gtest/gtest.h>

#include "notes_store/FileEncodingChecker.h"
#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "support/TempFolder.h"

namespace {

using namespace rb;
using testsupport::TempFolderTest;

// One detection case: the file's bytes, the Enc, LittleEndian and BomLen the guess must leave, and
// the text EncodedString gives with no target.
struct Case {
    const char* name;
    std::string bytes;
    TextEncoding enc;
    bool littleEndian;
    Int32 bomLen;
    const char* text; // nullptr: not compared
};

TEST_F(TempFolderTest, DetectionByByteOrderMarkOrZeroByte) {
    // Without a mark, any zero byte makes the guess UTF-16 big-endian, as the two zero-byte cases
    // show; otherwise it is UTF-8 with BomLen 0. The UCS-4LE mark begins like the UTF-16LE one,
    // and the two zero bytes after it make it UCS-4. Read big-endian, each pair of 'H' and zero
    // forms one code unit, so two characters unlike "Hi" come out, each as three UTF-8 bytes. A
    // mark with nothing after it still counts and gives empty text.
    const Case cases[] = {
        {"UTF-8 mark", "\xEF\xBB\xBFh\xC3\xA9llo", Encodings::UTF8(), false, 3, "h\xC3\xA9llo"},
        {"UTF-16BE mark", std::string("\xFE\xFF\0H\0i", 6), Encodings::UTF16(), false, 2, "Hi"},
        {"UTF-16LE mark", std::string("\xFF\xFEH\0i\0", 6), Encodings::UTF16(), true, 2, "Hi"},
        {"UCS-4LE mark", std::string("\xFF\xFE\0\0H\0\0\0", 8), Encodings::UCS4(), true, 4, "H"},
        {"UCS-4BE mark", std::string("\0\0\xFE\xFF\0\0\0H", 8), Encodings::UCS4(), false, 4, "H"},
        {"plain ASCII", "Hello there", Encodings::UTF8(), false, 0, "Hello there"},
        {"UTF-16LE without mark reads as big-endian", std::string("H\0i\0", 4), Encodings::UTF16(),
         false, 0, "\xE4\xA0\x80\xE6\xA4\x80"},
        {"half a UTF-8 mark with a zero byte", std::string("\xEF\xBB\0A", 4), Encodings::UTF16(),
         false, 0, nullptr},
        {"half a UTF-8 mark",
         "\xEF\xBB"
         "AB",
         Encodings::UTF8(), false, 0, nullptr},
        {"empty file", "", Encodings::UTF8(), false, 0, ""},
        {"short ASCII file", "ab", Encodings::UTF8(), false, 0, "ab"},
        {"short file with a zero byte", std::string("a\0", 2), Encodings::UTF16(), false, 0,
         nullptr},
        {"UTF-16LE mark alone", "\xFF\xFE", Encodings::UTF16(), true, 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The item is taken before the write and read afterwards, so it must show the bytes each
        // case writes into the same file.
        const auto file = temp.ItemOf("note.txt");
        temp.WriteFile("note.txt", c.bytes);
        // A fresh checker for each case, so nothing from the previous case's guess carries over.
        FileEncodingChecker checker;
        checker.GuessFileEncoding(file);
        EXPECT_EQ(checker.Enc, c.enc);
        EXPECT_EQ(checker.LittleEndian, c.littleEndian);
        EXPECT_EQ(checker.BomLen, c.bomLen);
        EXPECT_EQ(checker.HasBOM(), c.bomLen > 0);
        if (c.text) {
            // A separate checker reads the text, so the comparison does not depend on the guess
            // just made; a null text skips the comparison.
            EXPECT_EQ(FileEncodingChecker().EncodedString(file), c.text);
        }
    }
}

// Text read as UTF-8 keeps every byte (a stray one is read as Latin 1); bytes that
// are not valid in another encoding are replaced, and Lossless says so.
TEST_F(TempFolderTest, NoByteIsLostUnnoticed) {
    // r is what each run of undecodable bytes becomes in the output.
    const std::string r = "\xEF\xBF\xBD";
    // In the cut-off UTF-8 case, each stray byte is read as Latin 1 and written as two UTF-8
    // bytes: E6 becomes C3 A6 and 97 becomes C2 97, so nothing is lost. In the odd-length UTF-16
    // cases, the last lone byte becomes r. The UCS-4 value 0x00110000 lies above the highest
    // Unicode code point and is replaced.
    struct Row {
        const char* name;
        std::string bytes;
        std::string text;
        bool lossless;
    } rows[] = {
        {"Latin 1 without a mark", "caf\xE9 cr\xE8me", "caf\xC3\xA9 cr\xC3\xA8me", true},
        {"UTF-8 mark and a stray byte", "\xEF\xBB\xBF\xE9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", true},
        {"a UTF-8 sequence cut off at the end", "ab\xE6\x97", "ab\xC3\xA6\xC2\x97", true},
        {"UTF-16 lone surrogate", std::string("\xFE\xFF\xD8\0", 4), r, false},
        {"UTF-16 odd length",
         std::string("\xFF\xFE"
                     "A\0B",
                     5),
         "A" + r, false},
        {"UTF-16 without a mark, odd length", std::string("\0A\0", 3), "A" + r, false},
        {"UCS-4 out of range", std::string("\0\0\xFE\xFF\0\x11\0\0", 8), r, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        temp.WriteFile("note.txt", row.bytes);
        FileEncodingChecker fromFile;
        // EncodedString does its own guess from the file, and Lossless reports whether any byte
        // was replaced.
        EXPECT_EQ(fromFile.EncodedString(temp.ItemOf("note.txt")), row.text);
        EXPECT_EQ(fromFile.Lossless, row.lossless);
        // The same from the bytes themselves.
        FileEncodingChecker fromBytes;
        // DecodedString guesses from the bytes in memory; the Enc, BomLen and LittleEndian checks
        // below show it leaves the same state as reading the file.
        EXPECT_EQ(fromBytes.DecodedString(Bytes(row.bytes)), row.text);
        EXPECT_EQ(fromBytes.Lossless, row.lossless);
        EXPECT_EQ(fromBytes.Enc, fromFile.Enc);
        EXPECT_EQ(fromBytes.BomLen, fromFile.BomLen);
        EXPECT_EQ(fromBytes.LittleEndian, fromFile.LittleEndian);
    }
    // A target that cannot hold a character loses it too.
    FileEncodingChecker checker;
    // The output stays UTF-8 whatever the target; the target only limits which characters survive.
    // ASCII has no é, so it becomes '?' and Lossless turns false.
    EXPECT_EQ(checker.DecodedString(Bytes("caf\xC3\xA9"), Encodings::ASCII()), "caf?");
    EXPECT_FALSE(checker.Lossless);
    EXPECT_EQ(checker.DecodedString(Bytes("caf\xC3\xA9"), Encodings::ISOLatin1()), "caf\xC3\xA9");
    // Lossless is set again by each call, so the false left by the ASCII read does not stick.
    EXPECT_TRUE(checker.Lossless);
}

// The first file starts with the UCS-4LE mark, which sets LittleEndian. The later guesses on a
// missing file, a nil item and a folder must each clear that, leaving Enc as none, LittleEndian
// false and BomLen 0.
TEST_F(TempFolderTest, EachGuessStartsAfresh) {
    temp.WriteFile("a.txt", std::string("\xFF\xFE\0\0", 4));
    FileEncodingChecker checker;
    checker.GuessFileEncoding(temp.ItemOf("a.txt"));
    ASSERT_TRUE(checker.LittleEndian);
    checker.GuessFileEncoding(temp.ItemOf("missing.txt"));
    EXPECT_TRUE(checker.Enc.IsNone());
    EXPECT_FALSE(checker.LittleEndian);
    EXPECT_EQ(checker.BomLen, 0);
    checker.GuessFileEncoding(nullptr);
    EXPECT_TRUE(checker.Enc.IsNone());
    temp.MakeFolder("Folder");
    checker.GuessFileEncoding(temp.ItemOf("Folder"));
    EXPECT_TRUE(checker.Enc.IsNone());
}

// Unlike a guess, reading text needs an open file: a missing item and a nil one both raise
// NilObjectException.
TEST_F(TempFolderTest, AFileThatCannotBeOpenedRaisesNilObject) {
    FileEncodingChecker checker;
    EXPECT_THROW(checker.EncodedString(temp.ItemOf("missing.txt")), NilObjectException);
    EXPECT_THROW(checker.EncodedString(nullptr), NilObjectException);
}

// The UTF-8 mark at the start is dropped from the text. An empty TextEncoding gives the same
// result as UTF-8. ASCII and Latin 1 replace each character they cannot hold with '?', which
// includes the euro sign in both.
TEST_F(TempFolderTest, TextComesInTheTargetEncoding) {
    temp.WriteFile("note.txt", "\xEF\xBB\xBF"
                               "caf\xC3\xA9 \xE2\x82\xAC");
    const auto file = temp.ItemOf("note.txt");
    EXPECT_EQ(FileEncodingChecker().EncodedString(file, TextEncoding()),
              "caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(FileEncodingChecker().EncodedString(file, Encodings::UTF8()),
              "caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(FileEncodingChecker().EncodedString(file, Encodings::ASCII()), "caf? ?");
    EXPECT_EQ(FileEncodingChecker().EncodedString(file, Encodings::ISOLatin1()), "caf\xC3\xA9 ?");
}

} // namespace
