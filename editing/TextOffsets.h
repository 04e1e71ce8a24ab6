#pragma once
// Where the characters of a UTF-8 text begin, counted as the framework's text functions
// count them (rbframework/Text.h: a byte that starts no well-formed sequence is a
// character of its own), found eight bytes at a time where the text is ASCII or holds
// two-byte characters only: the note editor finds a character of a long note at each key
// without the framework's character-by-character walk.
#include <cstddef>
#include <string_view>

#include "rbframework/Types.h"

namespace TextOffsets {

// The bytes of the character at byte `byte` (< text.size()).
std::size_t CharBytes(std::string_view text, std::size_t byte);

// From character `chars` at byte `byte` on to character `index` (or the text's end);
// both are updated.
void WalkTo(std::string_view text, std::size_t& byte, std::size_t& chars, std::size_t index);

// The byte where character `index` (0-based) begins; text.size() past the end.
std::size_t ByteOf(std::string_view text, rb::Int32 index);

// The `count` characters from character `start` (0-based), as rb::Mid(text, start + 1,
// count) gives them (fewer at the text's end), without a copy.
std::string_view Chars(std::string_view text, rb::Int32 start, rb::Int32 count);

} // namespace TextOffsets
