#pragma once
// Digests and the URL-component and hex codings of the framework.
#include "rbframework/Types.h"

namespace rb {

// The 16 raw bytes of the MD5 digest.
RB_EXPORT Bytes MD5(const Bytes& data);
// Of the text's UTF-8 bytes.
RB_EXPORT Bytes MD5(std::string_view text);

// Percent-encodes the UTF-8 bytes of `text`: every byte but the letters A-Z a-z, the
// digits and "-", "_", ".", "~" becomes "%" and two upper-case hex digits.
RB_EXPORT String EncodeURLComponent(std::string_view text);
// Undoes EncodeURLComponent: each "%" with two hex digits (either case) becomes its
// byte; a "%" without two hex digits and "+" stay as they are. Bytes that do not form
// UTF-8 become U+FFFD.
RB_EXPORT String DecodeURLComponent(std::string_view text);

// Two upper-case hex digits per byte.
RB_EXPORT String EncodeHex(const Bytes& data);
// Reads pairs of hex digits (either case, blanks between pairs allowed); stops at the
// first character that is neither.
RB_EXPORT Bytes DecodeHex(std::string_view hex);

} // namespace rb
