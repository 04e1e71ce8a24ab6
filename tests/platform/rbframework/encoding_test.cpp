/*
 * Checks the framework's text encodings from both sides: a UTF-8 String is converted to bytes with
 * ConvertEncoding, and bytes are read back into a String with DefineEncoding. Samples() supplies
 * one known text/bytes pair per encoding and feeds both the round-trip test and the name test. The
 * other tests cover bad input turning into replacement characters, byte order marks, characters
 * the target lacks becoming '?', all 256 Mac Roman bytes, and lookup by internet name.
 */
#include <gtest/gtest.h>

#include "rbframework/Text.h"
#include "rbframework/TextEncoding.h"

namespace {

using namespace rb;

// Samples that hold zero bytes build their std::string with an explicit length, as in
// std::string("A\0\0\0", 4), because a plain literal would end at the first zero.
Bytes B(std::string s) { return Bytes(std::move(s)); }

// One encoding with a text and its expected bytes; name is streamed into each failure message so
// the failing row can be found.
struct Sample {
    const char* name;
    TextEncoding enc;
    String text;
    Bytes bytes; // the text's form in the encoding
};

// The trailing backslash and tilde are single bytes in both Japanese rows, so those rows also
// check that these two ASCII bytes pass through unchanged.
const String kJapanese = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\\~";  // 日本語\~
const String kSimplified = "\xE4\xB8\xAD\xE6\x96\x87";                 // 中文
const String kTraditional = "\xE4\xB8\xAD\xE6\x96\x87\xE7\xB9\x81";    // 中文繁
const String kKorean = "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4";         // 한국어

// The Mac and standard variants of each East Asian encoding share the same bytes here, so each
// pair must agree on these characters.
std::vector<Sample> Samples() {
    return {
        {"UTF-8", Encodings::UTF8(), "Gr\xC3\xBC\xC3\x9F" "e", B("Gr\xC3\xBC\xC3\x9F" "e")},
        {"UTF-16BE", Encodings::UTF16BE(), "a\xC3\xA9\xF0\x9F\x8E\xB5",
         B(std::string("\0a\0\xE9\xD8\x3C\xDF\xB5", 8))},
        {"UTF-16LE", Encodings::UTF16LE(), "a\xC3\xA9", B(std::string("a\0\xE9\0", 4))},
        {"UCS-4BE", Encodings::UCS4BE(), "\xF0\x9F\x8E\xB5", B(std::string("\0\x01\xF3\xB5", 4))},
        {"UCS-4LE", Encodings::UCS4LE(), "A", B(std::string("A\0\0\0", 4))},
        {"ASCII", Encodings::ASCII(), "plain", B("plain")},
        {"Latin 1", Encodings::ISOLatin1(), "caf\xC3\xA9 \xC3\xBF", B("caf\xE9 \xFF")},
        {"Mac Roman", Encodings::MacRoman(), "caf\xC3\xA9 \xE2\x80\xA6 \xE2\x82\xAC \xEF\xA3\xBF",
         B("caf\x8E \xC9 \xDB \xF0")}, // é … € Apple logo
        {"Mac Japanese", Encodings::MacJapanese(), kJapanese, B("\x93\xFA\x96\x7B\x8C\xEA\\~")},
        {"Shift_JIS", Encodings::ShiftJIS(), kJapanese, B("\x93\xFA\x96\x7B\x8C\xEA\\~")},
        {"Mac Chinese Simp", Encodings::MacChineseSimp(), kSimplified, B("\xD6\xD0\xCE\xC4")},
        {"EUC-CN", Encodings::EUC_CN(), kSimplified, B("\xD6\xD0\xCE\xC4")},
        {"Mac Chinese Trad", Encodings::MacChineseTrad(), kTraditional, B("\xA4\xA4\xA4\xE5\xC1\x63")},
        {"Big5", Encodings::Big5(), kTraditional, B("\xA4\xA4\xA4\xE5\xC1\x63")},
        {"Mac Korean", Encodings::MacKorean(), kKorean, B("\xC7\xD1\xB1\xB9\xBE\xEE")},
        {"EUC-KR", Encodings::EUC_KR(), kKorean, B("\xC7\xD1\xB1\xB9\xBE\xEE")},
    };
}

// Writing, reading and CanEncode must all hold for every row.
TEST(TextEncodings, EachEncodingWritesAndReadsItsSample) {
    for (const auto& s : Samples()) {
        EXPECT_EQ(ConvertEncoding(s.text, s.enc), s.bytes) << s.name;
        EXPECT_EQ(DefineEncoding(s.bytes, s.enc), s.text) << s.name;
        EXPECT_TRUE(CanEncode(s.text, s.enc)) << s.name;
    }
}

// r is the UTF-8 form of U+FFFD; each row pairs bad input with how many replacements it yields.
TEST(TextEncodings, InvalidBytesDecodeToReplacementCharacter) {
    const String r = "\xEF\xBF\xBD";
    struct Row {
        const char* name;
        TextEncoding enc;
        Bytes bytes;
        String want;
    } rows[] = {
        {"UTF-8 stray byte", Encodings::UTF8(), B("a\xFF" "b"), "a" + r + "b"},
        {"UTF-8 overlong", Encodings::UTF8(), B("\xC0\xAF"), r + r},
        {"UTF-8 cut off", Encodings::UTF8(), B("a\xE6\x97"), "a" + r + r},
        {"ASCII high byte", Encodings::ASCII(), B("a\x80"), "a" + r},
        {"UTF-16 odd length", Encodings::UTF16BE(), B(std::string("\0a\0", 3)), "a" + r},
        {"UTF-16 lone surrogate", Encodings::UTF16LE(), B(std::string("\x00\xD8" "a\0", 4)), r + "a"},
        {"UCS-4 out of range", Encodings::UCS4BE(), B(std::string("\0\x11\0\0", 4)), r},
        {"Shift_JIS bad trail", Encodings::ShiftJIS(), B("\x93 A"), r + " A"},
        {"Shift_JIS cut off", Encodings::ShiftJIS(), B("a\x93"), "a" + r},
        {"EUC-KR bad lead", Encodings::EUC_KR(), B("\xFF" "a"), r + "a"},
        {"Big5 cut off", Encodings::Big5(), B("\xA4"), r},
    };
    // The two-byte overlong row gives one replacement per byte, and the cut-off three-byte
    // sequence gives two. In "Shift_JIS bad trail", the space after the lead byte is kept rather
    // than swallowed as its trail.
    for (const auto& row : rows)
        EXPECT_EQ(DefineEncoding(row.bytes, row.enc), row.want) << row.name;
}

// Reading never strips a mark: it comes back as the first character, always in its UTF-8 form.
TEST(TextEncodings, ByteOrderMarkStaysAsFirstCharacter) {
    const String bom = "\xEF\xBB\xBF";
    EXPECT_EQ(DefineEncoding(B("\xEF\xBB\xBFhi"), Encodings::UTF8()), bom + "hi");
    // The unmarked UTF16() reads big-endian bytes after a big-endian mark.
    EXPECT_EQ(DefineEncoding(B(std::string("\xFE\xFF\0h", 4)), Encodings::UTF16()), bom + "h");
    // A mark of the other byte order tells how the rest is to be read.
    EXPECT_EQ(DefineEncoding(B(std::string("\xFF\xFEh\0", 4)), Encodings::UTF16()), bom + "h");
    // The same holds for UCS4(): a little-endian mark makes the following four bytes read
    // little-endian.
    EXPECT_EQ(DefineEncoding(B(std::string("\xFF\xFE\0\0h\0\0\0", 8)), Encodings::UCS4()), bom + "h");
    // Writing with an explicit byte order puts no mark before the text.
    EXPECT_EQ(ConvertEncoding("h", Encodings::UTF16LE()), B(std::string("h\0", 2))); // no mark added
}

// Each unencodable character becomes a single '?', whatever the length of its UTF-8 form.
TEST(TextEncodings, CharactersTheTargetLacksBecomeQuestionMarks) {
    EXPECT_EQ(ConvertEncoding("a\xE6\x97\xA5" "b", Encodings::MacRoman()), B("a?b"));
    EXPECT_EQ(ConvertEncoding("\xC3\xA9", Encodings::ASCII()), B("?"));
    EXPECT_EQ(ConvertEncoding("\xE2\x82\xAC", Encodings::ISOLatin1()), B("?"));
    EXPECT_EQ(ConvertEncoding("\xED\x95\x9C", Encodings::ShiftJIS()), B("?"));
    EXPECT_FALSE(CanEncode("\xE6\x97\xA5", Encodings::MacRoman()));
    EXPECT_FALSE(CanEncode("\xC3\xA9", Encodings::ASCII()));
    // A String that holds a byte which is not valid UTF-8 cannot be encoded, even into UTF-8.
    EXPECT_FALSE(CanEncode("a\xFF", Encodings::UTF8()));
    // A character outside the 16-bit range is encodable in UTF-16 through a surrogate pair.
    EXPECT_TRUE(CanEncode("\xF0\x9F\x8E\xB5", Encodings::UTF16()));
}

// Len counting 256 shows that each byte reads as exactly one character, and writing those
// characters back gives the same 256 bytes.
TEST(TextEncodings, EveryMacRomanByteRoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const String text = DefineEncoding(B(all), Encodings::MacRoman());
    EXPECT_EQ(Len(text), 256);
    EXPECT_EQ(ConvertEncoding(text, Encodings::MacRoman()), B(all));
}

// Lookup ignores case, as "utf-8" and "X-MAC-ROMAN" show. An unknown name gives the default
// TextEncoding().
TEST(TextEncodings, InternetNames) {
    struct Row {
        const char* name;
        TextEncoding want;
    } rows[] = {
        {"utf-8", Encodings::UTF8()},           {"UTF-16", Encodings::UTF16()},
        {"macintosh", Encodings::MacRoman()},   {"X-MAC-ROMAN", Encodings::MacRoman()},
        {"shift_jis", Encodings::ShiftJIS()},   {"x-mac-japanese", Encodings::MacJapanese()},
        {"gb2312", Encodings::EUC_CN()},        {"big5", Encodings::Big5()},
        {"euc-kr", Encodings::EUC_KR()},        {"iso-8859-1", Encodings::ISOLatin1()},
        {"klingon", TextEncoding()},
    };
    for (const auto& r : rows)
        EXPECT_EQ(GetInternetTextEncoding(r.name), r.want) << r.name;
    // InternetName gives one spelling per encoding; for Mac Roman it is "macintosh", not the
    // "x-mac-roman" alias.
    EXPECT_EQ(Encodings::MacRoman().InternetName(), "macintosh");
    EXPECT_EQ(Encodings::ShiftJIS().InternetName(), "Shift_JIS");
    // Every encoding's own name leads back to it.
    for (const auto& s : Samples())
        EXPECT_EQ(GetInternetTextEncoding(s.enc.InternetName()), s.enc) << s.name;
    // A default TextEncoding reads bytes as UTF-8, so valid UTF-8 comes back unchanged.
    EXPECT_EQ(DefineEncoding(B("a\xC3\xA9"), TextEncoding()), "a\xC3\xA9"); // none reads as UTF-8
}

} // namespace
