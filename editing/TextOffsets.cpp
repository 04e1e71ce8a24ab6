#include "editing/TextOffsets.h"

#include "rbframework/Text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace TextOffsets {

std::size_t CharBytes(std::string_view s, std::size_t i) {
    return static_cast<unsigned char>(s[i]) < 0x80 ? 1 : rb::CharacterBytes(s, i);
}

void WalkTo(std::string_view s, std::size_t& byte, std::size_t& chars, std::size_t index) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    while (chars < index && byte < s.size()) {
        if (index - chars >= 8 && s.size() - byte >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, s.data() + byte, sizeof word);
            if ((word & kHighBits) == 0) {
                byte += 8;
                chars += 8;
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
