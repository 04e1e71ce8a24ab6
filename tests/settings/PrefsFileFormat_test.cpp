// The preferences file's byte layout, on files held in memory.
#include "settings/PrefsFileFormat.h"

#include <gtest/gtest.h>

#include "rbframework/Exceptions.h"

namespace {

using Status = PrefsFileFormat::SectionStatus;

// Packs each int into one byte by narrowing it to char, so callers pass 0..255 and get exactly
// that byte; every expected byte sequence below is built through it.
rb::Bytes B(std::initializer_list<int> bytes) {
    rb::String s;
    for (int b : bytes)
        s.push_back(static_cast<char>(b));
    return rb::Bytes(s);
}

// Casting to unsigned first keeps the shifts well defined for negative input, so the
// two's-complement bytes come out most significant first: -2 gives FF FF FF FE, 13 gives 00 00 00
// 0D.
rb::Bytes Int32BE(rb::Int32 v) {
    const auto u = static_cast<rb::UInt32>(v);
    return B({int(u >> 24), int((u >> 16) & 0xFF), int((u >> 8) & 0xFF), int(u & 0xFF)});
}

// The same big-endian split at 16 bits: 30000 (0x7530) gives 75 30, and -1 gives FF FF, which the
// damage tests use as a negative string length.
rb::Bytes Int16BE(rb::Int16 v) {
    const auto u = static_cast<rb::UInt16>(v);
    return B({int(u >> 8), int(u & 0xFF)});
}

// A short string as the file holds it: length byte, scrambled Mac Roman bytes.
rb::Bytes Short(std::string_view ascii) {
    // The length byte counts the input's bytes, so this suits only keys and names under 256 bytes
    // whose Mac Roman bytes equal their text, as with plain ASCII.
    return B({int(ascii.size())}) + PrefsFileFormat::Scramble(rb::Bytes::FromText(ascii));
}

// A record with the given type code and raw value bytes.
rb::Bytes Record(std::string_view key, int type, const rb::Bytes& value) {
    // A record carries no length of its own: the key, one type-code byte, then the value bytes, so
    // a reader learns where a record ends only from its type code.
    return Short(key) + B({type}) + value;
}

// A file of (name, section bytes) pairs in order, with its index.
rb::Bytes FileOf(const std::vector<std::pair<std::string, rb::Bytes>>& sections) {
    // Each index entry holds the running end of the body after its section, so the last end equals
    // the body's size, which is also where the index begins; sections of 5 and 3 bytes get ends 5
    // and 8, with the index at offset 8.
    rb::Bytes body, index;
    for (const auto& [name, bytes] : sections) {
        body += bytes;
        index += Short(name) + Int32BE(static_cast<rb::Int32>(body.size()));
    }
    return body + index;
}

// Entries are set in list order, and Compose writes records in that order, which the byte-exact
// expectations below depend on.
PrefsValues Values(std::initializer_list<std::pair<const char*, PrefsValue>> list) {
    PrefsValues values;
    for (const auto& [key, value] : list)
        values.Set(key, value);
    return values;
}

// Goes through StoredText so the value holds the same stored bytes Compose writes for this text.
PrefsValue Text(std::string_view text) {
    return PrefsValue::StoredString(PrefsFileFormat::StoredText(text));
}

// Half-open range: the bytes from `from` up to, but not including, `to`.
rb::Bytes Slice(const rb::Bytes& bytes, std::size_t from, std::size_t to) {
    return rb::Bytes(bytes.raw().substr(from, to - from));
}

// Body 1+10+2 = 13 bytes plus index 1+3+4 = 8 bytes makes 21; with one section its end and the
// index offset coincide, so the last four bytes both end the section and point at the index.
TEST(PrefsFileFormat, OneBooleanInANewFileIsTheTwentyOneByteFile) {
    const rb::Bytes file = PrefsFileFormat::Compose(
        nullptr, "100", Values({{"AcceptTabs", PrefsValue::Boolean(true)}}));
    const rb::Bytes expected =
        B({10,                                                         // key length
           0x14, 0x36, 0x36, 0x56, 0x07, 0x47, 0x45, 0x16, 0x26, 0x37, // "AcceptTabs" scrambled
           11,   1,                                                    // Boolean, true
           3,    0x13, 0x03, 0x03,                                     // index: "100" scrambled
           0,    0,    0,    13});                                     // its end = index offset
    EXPECT_EQ(file, expected);

    // The lookup with a lower-cased key finds "AcceptTabs", so keys match without case.
    const auto section = PrefsFileFormat::ReadSection(file, "100");
    EXPECT_EQ(section.status, Status::Read);
    ASSERT_EQ(section.values.Count(), 1u);
    EXPECT_EQ(*section.values.Find("accepttabs"), PrefsValue::Boolean(true));
}

TEST(PrefsFileFormat, ScramblingSwapsTheHalvesOfEveryByte) {
    // Swapping nibbles makes the scramble its own inverse, which the loop over all 256 byte values
    // checks by applying it twice.
    EXPECT_EQ(PrefsFileFormat::Scramble(B({0x12, 0xF0, 0x00, 0xAB})), B({0x21, 0x0F, 0x00, 0xBA}));
    rb::String all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(PrefsFileFormat::Scramble(PrefsFileFormat::Scramble(rb::Bytes(all))), rb::Bytes(all));

    // Neither names, keys nor strings appear in the clear; counts and numbers do.
    const rb::Bytes file = PrefsFileFormat::Compose(
        nullptr, "Section", Values({{"PlainKey", Text("PlainText")}, {"n", PrefsValue::Int(7)}}));
    EXPECT_EQ(file.raw().find("PlainKey"), std::string::npos);
    EXPECT_EQ(file.raw().find("PlainText"), std::string::npos);
    EXPECT_EQ(file.raw().find("Section"), std::string::npos);
    // The first record is 1 length byte, 8 key bytes, type code 8 and a two-byte length of 9 for
    // "PlainText": 12 bytes, with the counts left unscrambled.
    EXPECT_EQ(Slice(file, 0, 12), Record("PlainKey", 8, Int16BE(9)));
}

TEST(PrefsFileFormat, EveryNumberIsBigEndianAndEveryKindRoundTrips) {
    // Arrays are written as their upper bound, not their count: these three elements store 2, and
    // the empty array below stores -1.
    auto array = rb::New<PrefsIntArray>(std::vector<rb::Int32>{1, -2, 0x01020304});
    const PrefsValues values = Values({{"i", PrefsValue::Int(0x01020304)},
                                       {"d", PrefsValue::Double(1.5)},
                                       {"t", PrefsValue::DateSeconds(3064017906.25)},
                                       {"s", Text("ab")},
                                       {"b", PrefsValue::Boolean(false)},
                                       {"a", PrefsValue::IntArray(array)},
                                       {"e", PrefsValue::IntArray(rb::New<PrefsIntArray>())}});
    const rb::Bytes file = PrefsFileFormat::Compose(nullptr, "100", values);

    // Type codes as used here: 2 Int, 5 Double, 7 DateSeconds, 8 stored string, 11 Boolean, 20
    // integer array; 1.5 appears as the big-endian IEEE 754 double 3F F8 followed by six zeros.
    const rb::Bytes expectedBody =
        Record("i", 2, Int32BE(0x01020304)) + Record("d", 5, B({0x3F, 0xF8, 0, 0, 0, 0, 0, 0})) +
        Record("t", 7, B({0x41, 0xE6, 0xD4, 0x26, 0x7E, 0x48, 0x00, 0x00})) +
        Record("s", 8, Int16BE(2) + PrefsFileFormat::Scramble(rb::Bytes::FromText("ab"))) +
        Record("b", 11, B({0})) +
        Record("a", 20, Int32BE(2) + Int32BE(1) + Int32BE(-2) + Int32BE(0x01020304)) +
        Record("e", 20, Int32BE(-1));
    EXPECT_EQ(file, FileOf({{"100", expectedBody}}));

    const auto section = PrefsFileFormat::ReadSection(file, "100");
    ASSERT_EQ(section.status, Status::Read);
    ASSERT_EQ(section.values.Count(), values.Count());
    // Streaming the key makes a failing comparison name the record it came from.
    for (const auto& entry : values.Entries())
        EXPECT_EQ(*section.values.Find(entry.key), entry.value) << entry.key;
}

// Sections "A", "100", "B"; the store of "100" rewrites its section.
TEST(PrefsFileFormat, RewritingASectionMovesTheOnesBehindItAndKeepsTheirBytes) {
    const rb::Bytes a =
        Record("alpha", 2, Int32BE(1)) +
        Record("beta", 8, Int16BE(3) + PrefsFileFormat::Scramble(rb::Bytes::FromText("xyz")));
    const rb::Bytes oldOwn = Record("old", 11, B({1})) + Record("older", 2, Int32BE(99));
    const rb::Bytes b = Record("gamma", 5, B({0x40, 0, 0, 0, 0, 0, 0, 0}));
    const rb::Bytes before = FileOf({{"A", a}, {"100", oldOwn}, {"B", b}});

    const PrefsValues values = Values({{"AcceptTabs", PrefsValue::Boolean(true)}});
    const rb::Bytes after = PrefsFileFormat::Compose(&before, "100", values);

    const rb::Bytes newOwn = Record("AcceptTabs", 11, B({1}));
    // The bytes of "A" and "B" are compared as they stood: only offsets in the index change, never
    // section contents.
    EXPECT_EQ(Slice(after, 0, a.size()), a);
    EXPECT_EQ(Slice(after, a.size(), a.size() + b.size()), b);
    EXPECT_EQ(after, FileOf({{"A", a}, {"B", b}, {"100", newOwn}}));

    // The index at the end: "A" unchanged, "B" lowered by the old section's length.
    const auto index = PrefsFileFormat::ReadIndex(after);
    ASSERT_EQ(index.size(), 3u);
    EXPECT_EQ(index[0].name, rb::Bytes::FromText("A"));
    EXPECT_EQ(index[0].end, static_cast<rb::Int32>(a.size()));
    EXPECT_EQ(index[1].name, rb::Bytes::FromText("B"));
    EXPECT_EQ(index[1].end,
              static_cast<rb::Int32>(a.size() + oldOwn.size() + b.size() - oldOwn.size()));
    EXPECT_EQ(index[2].name, rb::Bytes::FromText("100"));
    const rb::Int32 indexOffset = static_cast<rb::Int32>(a.size() + b.size() + newOwn.size());
    EXPECT_EQ(index[2].end, indexOffset);
    EXPECT_EQ(Slice(after, after.size() - 4, after.size()), Int32BE(indexOffset));

    // The other sections read as before.
    EXPECT_EQ(PrefsFileFormat::ReadSection(after, "A").values.Count(), 2u);
    EXPECT_EQ(PrefsFileFormat::ReadSection(after, "B").values.Count(), 1u);
    EXPECT_EQ(PrefsFileFormat::ReadSection(after, "100").values.Count(), 1u);
}

TEST(PrefsFileFormat, SectionNamesAreComparedWithoutCaseAndAMissingSectionReadsEmpty) {
    const rb::Bytes file = FileOf({{"Alpha", Record("k", 2, Int32BE(5))}});
    // "ALPHA" finds "Alpha": section names match without case.
    EXPECT_EQ(PrefsFileFormat::ReadSection(file, "ALPHA").values.Count(), 1u);
    const auto missing = PrefsFileFormat::ReadSection(file, "100");
    EXPECT_EQ(missing.status, Status::NoSection);
    EXPECT_TRUE(missing.values.IsEmpty());

    // A later write adds the own section behind the others.
    const rb::Bytes written =
        PrefsFileFormat::Compose(&file, "100", Values({{"x", PrefsValue::Int(1)}}));
    EXPECT_EQ(written,
              FileOf({{"Alpha", Record("k", 2, Int32BE(5))}, {"100", Record("x", 2, Int32BE(1))}}));
}

TEST(PrefsFileFormat, AnEmptyStoreLeavesOnlyWhatTheFormatNeeds) {
    // Alone: the index with one entry ending at 0, which no reader accepts.
    const rb::Bytes alone = PrefsFileFormat::Compose(nullptr, "100", {});
    EXPECT_EQ(alone, Short("100") + Int32BE(0));
    EXPECT_THROW(PrefsFileFormat::ReadSection(alone, "100"), rb::UnsupportedFormatException);

    // With other sections: no entry of its own; the others remain.
    const rb::Bytes a = Record("k", 11, B({0}));
    const rb::Bytes withOwn = FileOf({{"A", a}, {"100", Record("x", 11, B({1}))}});
    // Removing every value drops the own index entry too, not just its records.
    EXPECT_EQ(PrefsFileFormat::Compose(&withOwn, "100", {}), FileOf({{"A", a}}));
}

TEST(PrefsFileFormat, EntriesOfEmptySectionsAndOwnDuplicatesAreDropped) {
    const rb::Bytes a = Record("k", 11, B({0}));
    rb::Bytes file = a + Record("x", 11, B({1}));
    // "E" empty at the start, "A", "100", "E2" empty, then a second "100" entry.
    file += Short("E") + Int32BE(0) + Short("A") + Int32BE(static_cast<rb::Int32>(a.size())) +
            Short("100") + Int32BE(static_cast<rb::Int32>(file.size())) + Short("E2") +
            Int32BE(static_cast<rb::Int32>(file.size())) + Short("100") +
            Int32BE(static_cast<rb::Int32>(file.size()));
    ASSERT_EQ(PrefsFileFormat::ReadIndex(file).size(), 5u);
    EXPECT_EQ(PrefsFileFormat::Compose(&file, "100", Values({{"y", PrefsValue::Int(3)}})),
              FileOf({{"A", a}, {"100", Record("y", 2, Int32BE(3))}}));
}

TEST(PrefsFileFormat, KeysReadFromAFileAreWrittenBackWithTheirOwnBytes) {
    // "Ôªøé" in Mac Roman: bytes that begin like the UTF-8 mark but are no UTF-8.
    const rb::Bytes odd = B({0xEF, 0xBB, 0xBF, 0x8E});
    const rb::Bytes own =
        B({4}) + PrefsFileFormat::Scramble(odd) + B({2}) + Int32BE(1) + Record("plain", 11, B({1}));
    const rb::Bytes file = FileOf({{"100", own}});
    const auto section = PrefsFileFormat::ReadSection(file, "100");
    ASSERT_EQ(section.values.Count(), 2u);
    EXPECT_EQ(section.values.Entries()[0].key, "Ôªøé");
    // Recomposing the read values reproduces the input exactly, so keys keep the bytes they were
    // read with instead of being encoded again from their text.
    EXPECT_EQ(PrefsFileFormat::Compose(&file, "100", section.values), file);
}

TEST(PrefsFileFormat, ALaterRecordOfTheSameKeyWins) {
    // "Key" and "KEY" collide without case; the second record overrides the first, leaving one
    // entry holding 2.
    const rb::Bytes file =
        FileOf({{"100", Record("Key", 2, Int32BE(1)) + Record("KEY", 2, Int32BE(2))}});
    const auto section = PrefsFileFormat::ReadSection(file, "100");
    ASSERT_EQ(section.values.Count(), 1u);
    EXPECT_EQ(section.values.Find("key")->intValue(), 2);
}

TEST(PrefsFileFormat, RawBytesOfEveryValueComeBackByteForByte) {
    rb::String all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    // A stored string is opaque bytes: all 256 values, zero and the mark's bytes included, come
    // back unchanged.
    const rb::Bytes file = PrefsFileFormat::Compose(
        nullptr, "100", Values({{"raw", PrefsValue::StoredString(rb::Bytes(all))}}));
    EXPECT_EQ(PrefsFileFormat::ReadSection(file, "100").values.Find("raw")->storedString(),
              rb::Bytes(all));
}

// Texts are stored in Mac Roman; those Mac Roman cannot hold as a marked UTF-8 form.
TEST(PrefsFileFormat, TextsRoundTripAndUseMacRomanWhereTheyCan) {
    struct Case {
        const char* name;
        rb::String text;
        rb::Bytes stored;
    };
    // Each case pairs a text with its exact stored bytes: Mac Roman where every character has a
    // Mac Roman byte, else the three mark bytes followed by the UTF-8 text.
    const Case cases[] = {
        {"ascii", "Lucida Grande", rb::Bytes::FromText("Lucida Grande")},
        {"mac roman letters", "Café ≠ Ω™", B({'C', 'a', 'f', 0x8E, ' ', 0xAD, ' ', 0xBD, 0xAA})},
        {"empty", "", rb::Bytes()},
        {"cyrillic", "Плеер", B({0xEF, 0xBB, 0xBF}) + rb::Bytes::FromText("Плеер")},
        {"cjk font", "文泉驿微米黑", B({0xEF, 0xBB, 0xBF}) + rb::Bytes::FromText("文泉驿微米黑")},
        {"mixed", "iPod of Zoë 😀", B({0xEF, 0xBB, 0xBF}) + rb::Bytes::FromText("iPod of Zoë 😀")},
        // Mac Roman text that begins like the mark is stored the UTF-8 way too.
        {"looks like the mark", "Ôªø and more",
         B({0xEF, 0xBB, 0xBF}) + rb::Bytes::FromText("Ôªø and more")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PrefsFileFormat::StoredText(c.text), c.stored);
        EXPECT_EQ(PrefsFileFormat::TextOfStored(c.stored), c.text);

        // Through a whole file, as a key, a value and a section name.
        const rb::String section = c.text.empty() ? "s" : c.text;
        const rb::Bytes file = PrefsFileFormat::Compose(
            nullptr, section, Values({{"k", Text(c.text)}, {section.c_str(), PrefsValue::Int(1)}}));
        const auto read = PrefsFileFormat::ReadSection(file, section);
        ASSERT_EQ(read.status, Status::Read);
        EXPECT_EQ(PrefsFileFormat::TextOfStored(read.values.Find("k")->storedString()), c.text);
        // The key set last is read back last, so record order survives the round trip.
        EXPECT_EQ(read.values.Entries().back().key, section);
    }
    // Bytes that carry the mark but no UTF-8 after it are read as Mac Roman.
    EXPECT_EQ(PrefsFileFormat::TextOfStored(B({0xEF, 0xBB, 0xBF, 0x8E})), "Ôªøé");
}

// Damage in the index: the whole file is refused.
TEST(PrefsFileFormat, DamageInTheIndexIsRefused) {
    const rb::Bytes a = Record("k", 2, Int32BE(1));
    const rb::Bytes own = Record("x", 11, B({1}));
    const rb::Bytes body = a + own;
    // Turns a byte count into the four-byte end field an index entry holds.
    const auto end = [](std::size_t n) { return Int32BE(static_cast<rb::Int32>(n)); };
    struct Case {
        const char* name;
        rb::Bytes file;
    };
    const Case cases[] = {
        {"empty file", rb::Bytes()},
        {"shorter than 8 bytes", B({1, 0x13, 0, 0, 0, 2, 0})},
        {"index offset 2", B({0, 0, 0, 0, 0, 0, 0, 0, 0, 2})},
        {"index offset length - 4", B({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12})},
        {"index offset negative", body + Short("100") + Int32BE(-5)},
        {"name runs past the end", body + B({40}) + end(body.size())},
        {"end offset past the index",
         body + Short("A") + end(a.size() + 100) + Short("100") + end(body.size())},
        {"end offsets going backwards",
         body + Short("A") + end(a.size()) + Short("Z") + end(2) + Short("100") + end(body.size())},
        {"negative end offset", body + Short("A") + Int32BE(-1) + Short("100") + end(body.size())},
        // The own entry comes first; a later one is damaged, and a write would read it.
        {"damage after the own entry",
         body + Short("100") + end(a.size()) + B({200}) + Short("B") + end(body.size())},
        {"stray bytes in the index",
         body + Short("100") + end(a.size()) + B({0, 0, 0}) + end(body.size())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compose parses the whole existing index as ReadSection does, so every damage case is
        // refused by both.
        EXPECT_THROW(PrefsFileFormat::ReadSection(c.file, "100"), rb::UnsupportedFormatException);
        EXPECT_THROW(PrefsFileFormat::Compose(&c.file, "100", {}), rb::UnsupportedFormatException);
    }
}

TEST(PrefsFileFormat, AnIndexOffsetOfLengthMinusFiveIsAccepted) {
    // One section of 3 bytes, an index of one entry with an empty name.
    const rb::Bytes file = Record("", 11, B({1})) + B({0}) + Int32BE(3);
    ASSERT_EQ(file.size(), 8u);
    EXPECT_EQ(PrefsFileFormat::ReadIndex(file).size(), 1u);
    EXPECT_EQ(PrefsFileFormat::ReadSection(file, "").values.Count(), 1u);
}

// Damage inside the own section: an empty section, no exception; other sections unaffected.
TEST(PrefsFileFormat, DamageInsideTheOwnSectionGivesAnEmptySection) {
    const rb::Bytes good = Record("good", 2, Int32BE(1));
    struct Case {
        const char* name;
        rb::Bytes record;
    };
    const Case cases[] = {
        {"negative string length", Record("s", 8, Int16BE(-1) + B({1, 2, 3}))},
        {"string length past the section", Record("s", 8, Int16BE(30000) + B({1, 2, 3}))},
        {"huge array upper bound", Record("a", 20, Int32BE(0x7FFFFFFF) + Int32BE(1))},
        {"array upper bound below -1", Record("a", 20, Int32BE(-2))},
        {"array elements past the section", Record("a", 20, Int32BE(3) + Int32BE(1))},
        {"integer cut short", Record("i", 2, B({0, 1}))},
        {"double cut short", Record("d", 5, B({0, 1, 2, 3}))},
        {"key length past the section", B({50, 0x16})},
        {"type code missing", Short("k")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const rb::Bytes other = Record("other", 2, Int32BE(7));
        // The damaged record stands last in its section, with the next section behind
        // it, so that running past the section would read that section's bytes.
        const rb::Bytes file = FileOf({{"100", good + c.record}, {"B", other}});
        const auto section = PrefsFileFormat::ReadSection(file, "100");
        // Damage empties the whole section, the good record before it included, rather than giving
        // a partial read.
        EXPECT_EQ(section.status, Status::Damaged);
        EXPECT_TRUE(section.values.IsEmpty());
        EXPECT_EQ(PrefsFileFormat::ReadSection(file, "B").values.Count(), 1u);
    }
    // An own section with no bytes at all holds no record either.
    const rb::Bytes emptyOwn = FileOf({{"A", good}, {"100", rb::Bytes()}});
    EXPECT_TRUE(PrefsFileFormat::ReadSection(emptyOwn, "100").values.IsEmpty());
}

TEST(PrefsFileFormat, AnUnknownTypeCodeIsRefused) {
    const rb::Bytes file =
        FileOf({{"100", Record("good", 2, Int32BE(1)) + Record("odd", 3, Int32BE(1))}});
    // Unlike damage, an unknown type code throws: records carry no length, so there is no way to
    // step over one whose type is not known.
    EXPECT_THROW(PrefsFileFormat::ReadSection(file, "100"), rb::UnsupportedFormatException);
    // Only the own section's records are read.
    EXPECT_EQ(PrefsFileFormat::ReadSection(file, "other").status, Status::NoSection);
}

TEST(PrefsFileFormat, TooLongNamesKeysAndStringsAreNeverWritten) {
    // A length byte caps names and keys at 255 bytes, and a string longer than 32767 does not fit
    // the signed 16-bit length; past either limit Compose throws instead of writing.
    EXPECT_THROW(PrefsFileFormat::Compose(nullptr, rb::String(256, 'n'),
                                          Values({{"k", PrefsValue::Int(1)}})),
                 rb::OutOfBoundsException);
    EXPECT_THROW(PrefsFileFormat::Compose(
                     nullptr, "100", Values({{rb::String(256, 'k').c_str(), PrefsValue::Int(1)}})),
                 rb::OutOfBoundsException);
    EXPECT_THROW(
        PrefsFileFormat::Compose(nullptr, "100", Values({{"k", Text(rb::String(32768, 's'))}})),
        rb::OutOfBoundsException);
    // The exact maxima of 255, 255 and 32767 still compose and read back.
    const rb::Bytes longest = PrefsFileFormat::Compose(
        nullptr, rb::String(255, 'n'),
        Values({{rb::String(255, 'k').c_str(), Text(rb::String(32767, 's'))}}));
    EXPECT_EQ(PrefsFileFormat::ReadSection(longest, rb::String(255, 'n')).values.Count(), 1u);
}

} // namespace
