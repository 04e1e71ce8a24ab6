#include <cstdio>
#include <vector>

#include <gtest/gtest.h>

#include "rbframework/Text.h"
#include "rbframework/TextEncoding.h"

namespace {

using namespace rb;

Bytes B(std::string s) { return Bytes(std::move(s)); }

struct Sample {
    const char* name;
    TextEncoding enc;
    String text;
    Bytes bytes; // the text's form in the encoding
};

const String kJapanese = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\\~"; // 日本語\~
const String kSimplified = "\xE4\xB8\xAD\xE6\x96\x87";              // 中文
const String kTraditional = "\xE4\xB8\xAD\xE6\x96\x87\xE7\xB9\x81"; // 中文繁
const String kKorean = "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4";      // 한국어

std::vector<Sample> Samples() {
    return {
        {"UTF-8", Encodings::UTF8(),
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         B("Gr\xC3\xBC\xC3\x9F"
           "e")},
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
        {"Mac Chinese Trad", Encodings::MacChineseTrad(), kTraditional,
         B("\xA4\xA4\xA4\xE5\xC1\x63")},
        {"Big5", Encodings::Big5(), kTraditional, B("\xA4\xA4\xA4\xE5\xC1\x63")},
        {"Mac Korean", Encodings::MacKorean(), kKorean, B("\xC7\xD1\xB1\xB9\xBE\xEE")},
        {"EUC-KR", Encodings::EUC_KR(), kKorean, B("\xC7\xD1\xB1\xB9\xBE\xEE")},
    };
}

TEST(TextEncodings, EachEncodingWritesAndReadsItsSample) {
    for (const auto& s : Samples()) {
        EXPECT_EQ(ConvertEncoding(s.text, s.enc), s.bytes) << s.name;
        bool lossless = false;
        EXPECT_EQ(DefineEncoding(s.bytes, s.enc, &lossless), s.text) << s.name;
        EXPECT_TRUE(lossless) << s.name;
        EXPECT_TRUE(CanEncode(s.text, s.enc)) << s.name;
    }
}

TEST(TextEncodings, InvalidBytesDecodeToReplacementCharacter) {
    const String r = "\xEF\xBF\xBD";
    struct Row {
        const char* name;
        TextEncoding enc;
        Bytes bytes;
        String want;
    } rows[] = {
        {"UTF-8 stray byte", Encodings::UTF8(),
         B("a\xFF"
           "b"),
         "a" + r + "b"},
        {"UTF-8 overlong", Encodings::UTF8(), B("\xC0\xAF"), r + r},
        {"UTF-8 cut off", Encodings::UTF8(), B("a\xE6\x97"), "a" + r + r},
        {"ASCII high byte", Encodings::ASCII(), B("a\x80"), "a" + r},
        {"UTF-16 odd length", Encodings::UTF16BE(), B(std::string("\0a\0", 3)), "a" + r},
        {"UTF-16 lone surrogate", Encodings::UTF16LE(),
         B(std::string("\x00\xD8"
                       "a\0",
                       4)),
         r + "a"},
        {"UCS-4 out of range", Encodings::UCS4BE(), B(std::string("\0\x11\0\0", 4)), r},
        {"Shift_JIS bad trail", Encodings::ShiftJIS(), B("\x93 A"), r + " A"},
        {"Shift_JIS cut off", Encodings::ShiftJIS(), B("a\x93"), "a" + r},
        {"EUC-KR bad lead", Encodings::EUC_KR(),
         B("\xFF"
           "a"),
         r + "a"},
        {"Big5 cut off", Encodings::Big5(), B("\xA4"), r},
    };
    for (const auto& row : rows) {
        bool lossless = true;
        EXPECT_EQ(DefineEncoding(row.bytes, row.enc, &lossless), row.want) << row.name;
        EXPECT_FALSE(lossless) << row.name;
    }
}

TEST(TextEncodings, UTF8OrLatin1KeepsEveryByte) {
    struct Row {
        const char* name;
        std::string bytes;
        String want;
    } rows[] = {
        {"valid UTF-8 unchanged", "d\xC3\xA9j\xC3\xA0 \xF0\x9F\x8E\xB5",
         "d\xC3\xA9j\xC3\xA0 \xF0\x9F\x8E\xB5"},
        {"Latin 1", "caf\xE9 cr\xE8me", "caf\xC3\xA9 cr\xC3\xA8me"},
        {"UTF-8 with one stray byte", "\xC3\xA9t\xE9", "\xC3\xA9t\xC3\xA9"},
        {"a sequence cut off", "a\xE6\x97", "a\xC3\xA6\xC2\x97"},
        {"overlong form and surrogate", "\xC0\xAF\xED\xA0\x80",
         "\xC3\x80\xC2\xAF\xC3\xAD\xC2\xA0\xC2\x80"},
        {"C1 range and zero byte", std::string("\x80\0\xFF", 3),
         std::string("\xC2\x80\0\xC3\xBF", 5)},
        {"empty", "", ""},
    };
    for (const auto& row : rows) {
        const String text = DefineUTF8OrLatin1(B(row.bytes));
        EXPECT_EQ(text, row.want) << row.name;
        EXPECT_TRUE(IsValidUTF8(text)) << row.name;
    }
}

TEST(TextEncodings, TheSystemsOtherConvertersByName) {
    const TextEncoding koi8 = GetInternetTextEncoding("koi8-r");
    ASSERT_EQ(koi8.id(), TextEncoding::Id::System);
    EXPECT_EQ(koi8.InternetName(), "KOI8-R");
    EXPECT_EQ(koi8, TextEncoding::System(" KOI8-r "));
    EXPECT_NE(koi8, TextEncoding::System("CP1252"));
    const String privet = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"; // Привет
    bool lossless = false;
    EXPECT_EQ(DefineEncoding(B("\xF0\xD2\xC9\xD7\xC5\xD4"), koi8, &lossless), privet);
    EXPECT_TRUE(lossless);
    EXPECT_EQ(ConvertEncoding(privet, koi8), B("\xF0\xD2\xC9\xD7\xC5\xD4"));
    EXPECT_TRUE(CanEncode(privet, koi8));
    EXPECT_FALSE(CanEncode("\xE6\x97\xA5", koi8));
    EXPECT_EQ(DefineEncoding(B("\x80"), GetInternetTextEncoding("windows-1252")), "\xE2\x82\xAC");
    DefineEncoding(B("\x81"), GetInternetTextEncoding("windows-1252"),
                   &lossless); // unassigned there
    EXPECT_FALSE(lossless);
    // The framework's own names keep their own encodings.
    EXPECT_EQ(GetInternetTextEncoding("gb2312"), Encodings::EUC_CN());
    // Only plain names: nothing that passes options or paths to the converter.
    for (const char* name :
         {"klingon", "", "KOI8-R//TRANSLIT", "UTF-8//IGNORE", "../../tmp/KOI8-R", "KOI8 R",
          "KOI8-R;", "UTF-8aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"})
        EXPECT_TRUE(TextEncoding::System(name).IsNone()) << name;
}

// Converters are kept open between conversions: each conversion starts from the
// converter's initial state, whatever the one before left (a shift into kanji, bytes cut
// off in the middle of a character), and conversions through more encodings than are kept
// open at once read the same.
TEST(TextEncodings, EachConversionStartsAfresh) {
    const TextEncoding jis = GetInternetTextEncoding("ISO-2022-JP");
    ASSERT_EQ(jis.id(), TextEncoding::Id::System);
    const Bytes kanji = B("\x1B$BF|K\\8l\x1B(B"); // 日本語 shifted in and out
    EXPECT_EQ(ConvertEncoding(kJapanese.substr(0, 9), jis), kanji);
    EXPECT_EQ(ConvertEncoding(kJapanese.substr(0, 9), jis), kanji);
    bool lossless = true;
    DefineEncoding(B("\x1B$BF|K"), jis, &lossless); // ends shifted in, half a character on
    EXPECT_FALSE(lossless);
    EXPECT_EQ(DefineEncoding(B("F|"), jis, &lossless), "F|");
    EXPECT_TRUE(lossless);
    EXPECT_EQ(DefineEncoding(B("\x93"), Encodings::ShiftJIS(), &lossless), "\xEF\xBF\xBD");
    EXPECT_EQ(DefineEncoding(B("\x93\xFA"), Encodings::ShiftJIS(), &lossless), "\xE6\x97\xA5");
    EXPECT_TRUE(lossless);

    std::vector<TextEncoding> many;
    for (const char* name : {"KOI8-R", "CP1250", "CP1251", "CP1253", "CP1254", "CP1255", "CP1256",
                             "CP1257", "CP1258", "ISO-8859-2", "ISO-8859-5", "ISO-8859-7",
                             "ISO-8859-9", "ISO-8859-15", "CP437", "CP850", "CP866", "KOI8-U"})
        many.push_back(TextEncoding::System(name));
    for (int round = 0; round < 3; ++round)
        for (const auto& s : Samples()) {
            EXPECT_EQ(ConvertEncoding(s.text, s.enc), s.bytes) << s.name << " round " << round;
            EXPECT_EQ(DefineEncoding(s.bytes, s.enc), s.text) << s.name << " round " << round;
            for (const TextEncoding& other : many)
                EXPECT_EQ(DefineEncoding(B("plain"), other), "plain") << other.InternetName();
        }
}

// The system's converters that read the byte order from a leading mark learn it from the
// text they read: the next text, with the other mark, is read by its own mark.
TEST(TextEncodings, EachTextIsReadByItsOwnByteOrderMark) {
    const struct {
        const char* name;
        std::string bigEndian, littleEndian; // "a" after each mark
    } rows[] = {
        {"UNICODE", std::string("\xFE\xFF\0a", 4),
         std::string("\xFF\xFE"
                     "a\0",
                     4)},
        {"UTF-16", std::string("\xFE\xFF\0a", 4),
         std::string("\xFF\xFE"
                     "a\0",
                     4)},
        {"UTF-32", std::string("\0\0\xFE\xFF\0\0\0a", 8),
         std::string("\xFF\xFE\0\0"
                     "a\0\0\0",
                     8)},
    };
    for (const auto& row : rows) {
        const TextEncoding encoding = TextEncoding::System(row.name);
        ASSERT_EQ(encoding.id(), TextEncoding::Id::System) << row.name;
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(DefineEncoding(B(row.bigEndian), encoding), "a") << row.name;
            EXPECT_EQ(DefineEncoding(B(row.littleEndian), encoding), "a") << row.name;
        }
    }
}

TEST(TextEncodings, ByteOrderMarkStaysAsFirstCharacter) {
    const String bom = "\xEF\xBB\xBF";
    EXPECT_EQ(DefineEncoding(B("\xEF\xBB\xBFhi"), Encodings::UTF8()), bom + "hi");
    EXPECT_EQ(DefineEncoding(B(std::string("\xFE\xFF\0h", 4)), Encodings::UTF16()), bom + "h");
    // A mark of the other byte order tells how the rest is to be read.
    EXPECT_EQ(DefineEncoding(B(std::string("\xFF\xFEh\0", 4)), Encodings::UTF16()), bom + "h");
    EXPECT_EQ(DefineEncoding(B(std::string("\xFF\xFE\0\0h\0\0\0", 8)), Encodings::UCS4()),
              bom + "h");
    EXPECT_EQ(ConvertEncoding("h", Encodings::UTF16LE()),
              B(std::string("h\0", 2))); // no mark added
}

TEST(TextEncodings, CharactersTheTargetLacksBecomeQuestionMarks) {
    EXPECT_EQ(ConvertEncoding("a\xE6\x97\xA5"
                              "b",
                              Encodings::MacRoman()),
              B("a?b"));
    EXPECT_EQ(ConvertEncoding("\xC3\xA9", Encodings::ASCII()), B("?"));
    EXPECT_EQ(ConvertEncoding("\xE2\x82\xAC", Encodings::ISOLatin1()), B("?"));
    EXPECT_EQ(ConvertEncoding("\xED\x95\x9C", Encodings::ShiftJIS()), B("?"));
    // A stateful target writes the stand-in, and the text after it, shifted back out.
    const TextEncoding jis = GetInternetTextEncoding("ISO-2022-JP");
    const String mixed = "\xE6\x97\xA5\xE6\x9C\xAC\xE2\x82\xAC"
                         "abc"; // 日本€abc
    EXPECT_EQ(ConvertEncoding(mixed, jis), B("\x1B$BF|K\\\x1B(B?abc"));
    EXPECT_EQ(DefineEncoding(ConvertEncoding(mixed, jis), jis), "\xE6\x97\xA5\xE6\x9C\xAC?abc");
    EXPECT_FALSE(CanEncode("\xE6\x97\xA5", Encodings::MacRoman()));
    EXPECT_FALSE(CanEncode("\xC3\xA9", Encodings::ASCII()));
    EXPECT_FALSE(CanEncode("a\xFF", Encodings::UTF8()));
    EXPECT_TRUE(CanEncode("\xF0\x9F\x8E\xB5", Encodings::UTF16()));
}

// Every converter the system lists that the framework takes as an encoding writes its own
// "?" for a character it lacks, in the state the text before left it in: read back, the
// text has "?" there and every character the encoding holds as it was (one-byte and
// double-byte EBCDIC with their shift codes, UCS-2, ISO-2022's escapes alike).
TEST(TextEncodings, EveryConverterWritesItsOwnQuestionMarkForALackingCharacter) {
    std::vector<String> names;
    {
        FILE* list = popen("iconv -l", "r");
        ASSERT_NE(list, nullptr);
        String all;
        char chunk[4096];
        for (std::size_t n; (n = fread(chunk, 1, sizeof chunk, list)) > 0;)
            all.append(chunk, n);
        ASSERT_EQ(pclose(list), 0) << "iconv -l";
        String name;
        for (const char c : all + "\n") {
            if (c == ',' || c == ' ' || c == '\n') {
                while (!name.empty() && name.back() == '/')
                    name.pop_back();
                if (!name.empty())
                    names.push_back(name);
                name.clear();
            } else {
                name += c;
            }
        }
    }
    ASSERT_GT(names.size(), 100u);
    // Letters, a character that takes double-byte or escaped forms where it is held, one
    // that no legacy encoding holds, and letters again after it.
    const std::vector<String> characters = {"A", "\xE6\x97\xA5", "\xF4\x8F\xBF\xBD",
                                            "B", "\xE6\x97\xA5", "c"};
    int taken = 0;
    int lacking = 0;
    std::vector<String> wrong;
    for (const String& name : names) {
        const TextEncoding enc = GetInternetTextEncoding(name);
        if (enc.IsNone())
            continue;
        ++taken;
        // The few that lack "?" itself (ARABIC7, LATIN-GREEK-1, Braille) leave the
        // character out.
        const String standIn = CanEncode("?", enc) ? "?" : "";
        String text;
        String expected;
        for (const String& c : characters) {
            text += c;
            expected += CanEncode(c, enc) ? c : standIn;
        }
        if (expected != text)
            ++lacking;
        const String back = DefineEncoding(ConvertEncoding(text, enc), enc);
        // A leading byte-order mark a converter writes reads back as U+FEFF.
        const String bom = "\xEF\xBB\xBF";
        if (back != expected && back != bom + expected)
            wrong.push_back(name + " reads back \"" + back + "\"");
    }
    EXPECT_GT(taken, 100);
    EXPECT_GT(lacking, 100);
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << taken
                               << ", the first: " << (wrong.empty() ? String() : wrong.front());
    for (std::size_t i = 0; i < wrong.size() && i < 40; ++i)
        ADD_FAILURE() << wrong[i];
}

// The encodings a note may declare, and the framework's names for the same converters.
std::vector<std::pair<const char*, TextEncoding>> LegacyEncodings() {
    return {
        {"ASCII", Encodings::ASCII()},        {"Latin 1", Encodings::ISOLatin1()},
        {"Mac Roman", Encodings::MacRoman()}, {"Mac Japanese", Encodings::MacJapanese()},
        {"Shift_JIS", Encodings::ShiftJIS()}, {"Mac Chinese Simp", Encodings::MacChineseSimp()},
        {"EUC-CN", Encodings::EUC_CN()},      {"Mac Chinese Trad", Encodings::MacChineseTrad()},
        {"Big5", Encodings::Big5()},          {"Mac Korean", Encodings::MacKorean()},
        {"EUC-KR", Encodings::EUC_KR()},
    };
}

// An encoding is written with the table it is read with: every character it reads
// from one or two bytes is written back so that it reads as the same character.
TEST(TextEncodings, EveryCharacterAnEncodingReadsIsWrittenBackTheSame) {
    const String replacement = "\xEF\xBF\xBD";
    for (const auto& [name, enc] : LegacyEncodings()) {
        SCOPED_TRACE(name);
        std::vector<std::string> sequences;
        for (int b = 0; b < 256; ++b)
            sequences.push_back(std::string(1, static_cast<char>(b)));
        const bool oneByte = enc == Encodings::ASCII() || enc == Encodings::ISOLatin1() ||
                             enc == Encodings::MacRoman();
        for (int lead = 0x81; !oneByte && lead < 0xFF; ++lead)
            for (int trail = 0x40; trail < 0xFF; ++trail)
                sequences.push_back({static_cast<char>(lead), static_cast<char>(trail)});
        int characters = 0;
        std::vector<String> changed;
        for (const std::string& bytes : sequences) {
            const String text = DefineEncoding(B(bytes), enc);
            if (Len(text) != 1 || text == replacement)
                continue;
            ++characters;
            if (DefineEncoding(ConvertEncoding(text, enc), enc) != text || !CanEncode(text, enc))
                changed.push_back(text);
        }
        EXPECT_GT(characters, oneByte ? 127 : 5000);
        EXPECT_TRUE(changed.empty()) << changed.size() << " characters change, the first "
                                     << (changed.empty() ? String() : changed.front());
    }
    // The Unicode forms hold every character.
    const String all =
        "a\xC3\xA9\xE2\x82\xAC\xE6\x97\xA5\xEF\xBF\xBF\xF0\x9F\x8E\xB5\xF4\x8F\xBF\xBF";
    for (const TextEncoding& enc : {Encodings::UTF8(), Encodings::UTF16BE(), Encodings::UTF16LE(),
                                    Encodings::UCS4BE(), Encodings::UCS4LE()})
        EXPECT_EQ(DefineEncoding(ConvertEncoding(all, enc), enc), all) << enc.InternetName();
}

TEST(TextEncodings, EveryMacRomanByteRoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const String text = DefineEncoding(B(all), Encodings::MacRoman());
    EXPECT_EQ(Len(text), 256);
    EXPECT_EQ(ConvertEncoding(text, Encodings::MacRoman()), B(all));
}

TEST(TextEncodings, InternetNames) {
    struct Row {
        const char* name;
        TextEncoding want;
    } rows[] = {
        {"utf-8", Encodings::UTF8()},         {"UTF-16", Encodings::UTF16()},
        {"macintosh", Encodings::MacRoman()}, {"X-MAC-ROMAN", Encodings::MacRoman()},
        {"shift_jis", Encodings::ShiftJIS()}, {"x-mac-japanese", Encodings::MacJapanese()},
        {"gb2312", Encodings::EUC_CN()},      {"big5", Encodings::Big5()},
        {"euc-kr", Encodings::EUC_KR()},      {"iso-8859-1", Encodings::ISOLatin1()},
        {"klingon", TextEncoding()},
    };
    for (const auto& r : rows)
        EXPECT_EQ(GetInternetTextEncoding(r.name), r.want) << r.name;
    EXPECT_EQ(Encodings::MacRoman().InternetName(), "macintosh");
    EXPECT_EQ(Encodings::ShiftJIS().InternetName(), "Shift_JIS");
    // Every encoding's own name leads back to it.
    for (const auto& s : Samples())
        EXPECT_EQ(GetInternetTextEncoding(s.enc.InternetName()), s.enc) << s.name;
    EXPECT_EQ(DefineEncoding(B("a\xC3\xA9"), TextEncoding()), "a\xC3\xA9"); // none reads as UTF-8
}

} // namespace
