#include "editing/TextOffsets.h"

#include "rbframework/Text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace TextOffsets {

std::size_t CharBytes(std::string_view s, std::size_t i) {
    return static_cast<unsigned char>(s[i]) < 0x80 ? 1 : rb::CharacterBytes(s, i);
}

namespace {

// The characters of eight bytes (little-endian in `word`) that are ASCII and whole
// two-byte sequences (a lead 0xC2..0xDF, then a continuation), none cut at either end:
// the bytes that continue none. 0 for any other eight bytes, which are walked one
// character at a time. Text in the Latin, Greek and Cyrillic scripts is mostly these.
int AsciiOrTwoByte(std::uint64_t word) {
    static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    const std::uint64_t high = word & kHigh;
    if (high == 0)
        return 8;
    const std::uint64_t bit6 = (word << 1) & kHigh; // each byte's bit 6, at its bit 7
    const std::uint64_t bit5 = (word << 2) & kHigh;
    const std::uint64_t continuation = high & ~bit6; // 10xxxxxx
    const std::uint64_t lead = high & bit6;          // 11xxxxxx
    if ((lead & bit5) != 0)
        return 0; // a lead of three or four bytes, or no lead at all
    // 0xC0 and 0xC1 lead only overlong forms: bits 1 to 4 all clear.
    const std::uint64_t low = word & 0x1E1E1E1E1E1E1E1Eull;
    const std::uint64_t lowSet = ((low + 0x7F7F7F7F7F7F7F7Full) | low) & kHigh;
    if ((lead & ~lowSet) != 0)
        return 0;
    // Each lead followed by a continuation, each continuation after a lead, the last
    // byte no lead.
    if ((lead << 8) != continuation || (lead >> 56) != 0)
        return 0;
    return 8 - static_cast<int>(((continuation >> 7) * 0x0101010101010101ull) >> 56);
}

} // namespace

void WalkTo(std::string_view s, std::size_t& byte, std::size_t& chars, std::size_t index) {
    while (chars < index && byte < s.size()) {
        if (index - chars >= 8 && s.size() - byte >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, s.data() + byte, sizeof word);
            if (const int n = AsciiOrTwoByte(word); n > 0) {
                byte += 8;
                chars += static_cast<std::size_t>(n);
                continue;
            }
        }
        byte += CharBytes(s, byte);
        ++chars;
    }
}

std::size_t ByteOf(std::string_view text, rb::Int32 index) {
    std::size_t byte = 0;
    std::size_t chars = 0;
    WalkTo(text, byte, chars, static_cast<std::size_t>(std::max(index, 0)));
    return byte;
}

std::string_view Chars(std::string_view text, rb::Int32 start, rb::Int32 count) {
    std::size_t byte = 0;
    std::size_t chars = 0;
    WalkTo(text, byte, chars, static_cast<std::size_t>(std::max(start, 0)));
    const std::size_t from = byte;
    WalkTo(text, byte, chars, chars + static_cast<std::size_t>(std::max(count, 0)));
    return text.substr(from, byte - from);
}

} // namespace TextOffsets
