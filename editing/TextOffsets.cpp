#include "editing/TextOffsets.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace TextOffsets {

std::size_t CharBytes(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80)
        return 1;
    std::size_t need = 0;
    char32_t cp = 0;
    char32_t least = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1, cp = b0 & 0x1F, least = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2, cp = b0 & 0x0F, least = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3, cp = b0 & 0x07, least = 0x10000;
    } else {
        return 1;
    }
    if (i + need >= s.size())
        return 1;
    for (std::size_t k = 1; k <= need; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80)
            return 1;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are no characters.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 1;
    return need + 1;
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
