#pragma once
// Hand-built music database files for the reader's tests: records put together byte
// by byte, so that a test can also build the damaged and unusual files no writer
// makes. Every length is computed unless a test overrides it with Set32 on the
// result. Header-only: each test program includes what it uses.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace dbtest {

// The bytes of a record or of a whole file.
using Blob = std::string;

inline void Set32(Blob& blob, std::size_t offset, std::uint32_t value) {
    if (blob.size() < offset + 4) {
        blob.resize(offset + 4, '\0');
    }
    for (int i = 0; i < 4; ++i) {
        blob[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

inline std::uint32_t Get32(const Blob& blob, std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(blob[offset + i]))
                 << (8 * i);
    }
    return value;
}

struct Field {
    std::size_t offset;
    std::uint32_t value;
};

// A record: tag, header length, total length (header + children), the given 32-bit
// fields in its header (zeros elsewhere), then the children.
inline Blob Record(std::string_view tag, std::uint32_t headerLength, const Blob& children,
                   std::initializer_list<Field> fields = {}) {
    Blob record(headerLength < 12 ? 12 : headerLength, '\0');
    record.replace(0, 4, Blob(tag).substr(0, 4));
    Set32(record, 4, headerLength);
    for (const Field& f : fields) {
        Set32(record, f.offset, f.value);
    }
    record.resize(headerLength < 12 ? 12 : headerLength, '\0');
    Set32(record, 8, static_cast<std::uint32_t>(headerLength + children.size()));
    return record + children;
}

// A list record ("mhlt", "mhlp", "mhla", or any tag): the field at 8 is the item
// count and the items follow the header.
inline Blob List(std::string_view tag, std::uint32_t count, const Blob& items,
                 std::uint32_t headerLength = 92) {
    Blob list = Record(tag, headerLength, items);
    Set32(list, 8, count);
    return list;
}

inline Blob Root(const Blob& sections) { return Record("mhbd", 104, sections); }

inline Blob Section(std::uint32_t type, const Blob& records) {
    return Record("mhsd", 96, records, {{12, type}});
}

// A track item: id at 16, compilation byte at 30, length in milliseconds at 40.
inline Blob Track(std::uint32_t id, std::uint32_t lengthMs, bool compilation,
                  const Blob& dataObjects, std::uint32_t headerLength = 156) {
    Blob track = Record("mhit", headerLength, dataObjects, {{16, id}, {40, lengthMs}});
    track[30] = compilation ? 1 : 0;
    return track;
}

inline Blob Playlist(const Blob& children) { return Record("mhyp", 108, children); }
inline Blob Album(const Blob& children) { return Record("mhia", 88, children); }

// A text data object in the UTF-16 layout: length in bytes at 28, text at 40.
inline Blob Text(std::uint32_t type, std::u16string_view text) {
    Blob bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    Blob body(16, '\0');
    Set32(body, 0, 1);
    Set32(body, 4, static_cast<std::uint32_t>(bytes.size()));
    return Record("mhod", 24, body + bytes, {{12, type}});
}

// A data object in the UTF-8 layout (types 15 and 16): the text follows the header.
inline Blob Url(std::uint32_t type, std::string_view text) {
    return Record("mhod", 24, Blob(text), {{12, type}});
}

// A data object of a type the reader does not read (its body is opaque bytes).
inline Blob Opaque(std::uint32_t type, std::size_t bodyLength = 20) {
    return Record("mhod", 24, Blob(bodyLength, '\x7f'), {{12, type}});
}

// A playlist entry: the member's track id at 24, with a position object as child as
// the player's files have.
inline Blob Entry(std::uint32_t trackId) {
    return Record("mhip", 76, Opaque(100), {{24, trackId}});
}

} // namespace dbtest
