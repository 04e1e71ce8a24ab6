/*
 * Computes MD5 digests through Qt and converts bytes to and from two text forms: URL components
 * with percent escapes, and hexadecimal digits. Each function is a single pass over its input with
 * no shared state. The decoders collect raw bytes first and only then give them a type, and the
 * URL decoder marks its result as UTF-8.
 */
#include "rbframework/Crypto.h"

#include <QByteArray>
#include <QCryptographicHash>

#include "TextInternal.h"
#include "rbframework/TextEncoding.h"

namespace rb {

namespace {

using detail::HexDigitValue;
using detail::kHexDigits;

} // namespace

Bytes MD5(const Bytes& data) { return MD5(std::string_view(data.raw())); }

Bytes MD5(std::string_view text) {
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(text.data(), static_cast<qsizetype>(text.size())), QCryptographicHash::Md5);
    return Bytes(digest.constData(), static_cast<std::size_t>(digest.size()));
}

String EncodeURLComponent(std::string_view text) {
    String out;
    // Room for the worst case, where every byte becomes a three-character escape.
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // The unreserved characters stay as they are; every other byte, each byte of a multibyte
        // UTF-8 character included, is escaped on its own.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_' || c == '.' || c == '~') {
            out += ch;
        } else {
            detail::AppendPercentEscape(out, c);
        }
    }
    return out;
}

String DecodeURLComponent(std::string_view text) {
    std::string raw;
    raw.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '%' not followed by two hex digits is copied as an ordinary character rather than
        // failing.
        if (text[i] == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 &&
            HexDigitValue(text[i + 2]) >= 0) {
            raw += static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
            i += 2;
        } else {
            raw += text[i];
        }
    }
    return DefineEncoding(Bytes(std::move(raw)), Encodings::UTF8());
}

String EncodeHex(const Bytes& data) {
    String out;
    out.reserve(data.size() * 2);
    for (std::size_t i = 0; i < data.size(); ++i) {
        out += kHexDigits[data[i] >> 4];
        out += kHexDigits[data[i] & 0xF];
    }
    return out;
}

Bytes DecodeHex(std::string_view hex) {
    std::string out;
    std::size_t i = 0;
    while (i < hex.size()) {
        if (hex[i] == ' ' || hex[i] == '\t' || hex[i] == '\r' || hex[i] == '\n') {
            ++i;
            continue;
        }
        // Whitespace is skipped only between pairs. A pair split by a space, a lone final digit or
        // any other character ends the decoding and returns the bytes read so far, so "41 42"
        // gives two bytes and "41 4x" gives one.
        if (i + 1 >= hex.size() || HexDigitValue(hex[i]) < 0 || HexDigitValue(hex[i + 1]) < 0)
            break;
        out += static_cast<char>(HexDigitValue(hex[i]) * 16 + HexDigitValue(hex[i + 1]));
        i += 2;
    }
    return Bytes(std::move(out));
}

} // namespace rb
