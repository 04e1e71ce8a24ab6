// Where characters of a UTF-8 text begin, eight bytes at a time where that is safe,
// against the framework's own character-by-character reading (rb::Mid): a byte that
// starts no well-formed sequence is a character of its own, whatever bytes stand around.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editing/TextOffsets.h"
#include "rbframework/Text.h"

namespace {

TEST(TextOffsets, EveryPlaceOfMixedTextIsFoundAsTheFrameworkReadsIt) {
    // Pieces that the eight-byte reading takes whole, and ones it must leave to the
    // character-by-character walk: longer sequences, overlong leads, stray or missing
    // continuations, a lead cut off by the text's end.
    const std::vector<std::string> pieces = {
        "a",        "word ",    "\xC3\xA9",     "\xD0\xB6",
        "\xDF\xBF", "\xC2\x80", "\xE6\x97\xA5", "\xF0\x9F\x98\x80",
        "\xC0\x80", "\xC1\xBF", "\x80",         "\xBF",
        "\xC3",     "\xC3\xC3", "\xE0\x80",     "\xF5\x80\x80",
        "\r\n",     "\xFF",
    };
    std::mt19937 rng(58);
    for (int round = 0; round < 200; ++round) {
        std::string text;
        const int count = std::uniform_int_distribution<int>(1, 40)(rng);
        for (int i = 0; i < count; ++i) {
            // Mostly the common pieces, so that long runs of them meet the odd ones.
            const std::size_t n =
                std::uniform_int_distribution<std::size_t>(0, 9)(rng) < 7
                    ? std::uniform_int_distribution<std::size_t>(0, 5)(rng)
                    : std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(rng);
            text += pieces[n];
        }
        SCOPED_TRACE(testing::Message() << "round " << round);
        const rb::Int32 length = rb::Len(text);
        for (rb::Int32 start = 0; start <= length + 1; ++start) {
            for (const rb::Int32 chars : {0, 1, 7, 8, 9, 17, length}) {
                ASSERT_EQ(TextOffsets::Chars(text, start, chars), rb::Mid(text, start + 1, chars))
                    << "from " << start << " for " << chars;
            }
            ASSERT_EQ(TextOffsets::ByteOf(text, start),
                      start >= length ? text.size()
                                      : text.size() - rb::Mid(text, start + 1, length).size());
        }
    }
}

} // namespace
