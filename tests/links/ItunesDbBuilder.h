#pragma once
// Hand-built music database files for the reader's tests: records put together byte
// by byte, so that a test can also build the damaged and unusual files no writer
// makes. Every length is computed unless a test overrides it with Set32 on the
// result. Header-only: each test program includes what it uses (the benches too).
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

// --- Crafted files ---------------------------------------------------------------------------
// Files no writer makes, which a file on the player can still hold: `count` records
// repeated in one place, the shapes in which a walk that copies or searches a
// record's entries at each step grows faster than the file. Each holds the tracks
// 1 "One", 2 "Two", 3 "Three" and 4 "Four" (artist "Artist", genre "Genre") and, in
// the playlists section, the library ("Library", the four tracks) and then the
// crafted playlist "Crafted".
enum class Crafted {
    // "Crafted": `count` entries (tracks 1, 2, 3, 4, 1, ...), each followed by an
    // empty list record.
    EntriesBetweenEmptyLists,
    // "Crafted": `count` entries of track 1, a list of one item "Inner" with one entry
    // (track 3), then `count` entries of track 2. The entry counter goes on from the
    // inner item's: the second run takes the numbers 2 to count + 1, so the playlist
    // holds one entry of track 1 and `count` of track 2.
    EntriesAroundAnInnerItem,
    // `count` empty records of distinct tags the reader does not know, in the root
    // between the tracks and the playlists, then the first of them again in capitals,
    // holding the title "Again" (stored under the first spelling, in the first place).
    DistinctUnknownTags,
};

// The tag of the `i`th record of DistinctUnknownTags: four characters, none of which
// begins a tag the reader knows (those begin with "m").
inline Blob UnknownTag(std::size_t i) {
    static constexpr char first[] = "nopqrstuvwxyz0123456789";
    static constexpr char rest[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    Blob tag(4, '\0');
    for (int k = 3; k > 0; --k, i /= 36)
        tag[static_cast<std::size_t>(k)] = rest[i % 36];
    tag[0] = first[i % (sizeof first - 1)];
    return tag;
}

inline Blob CraftedDatabase(Crafted shape, std::size_t count) {
    const Blob tracks =
        List("mhlt", 4,
             Track(1, 1000, false, Text(1, u"One") + Text(4, u"Artist") + Text(5, u"Genre")) +
                 Track(2, 2000, false, Text(1, u"Two") + Text(4, u"Artist") + Text(5, u"Genre")) +
                 Track(3, 3000, false, Text(1, u"Three") + Text(4, u"Artist") + Text(5, u"Genre")) +
                 Track(4, 4000, false, Text(1, u"Four") + Text(4, u"Artist") + Text(5, u"Genre")));
    const Blob library = Playlist(Text(1, u"Library") + Entry(1) + Entry(2) + Entry(3) + Entry(4));
    Blob crafted = Text(1, u"Crafted");
    Blob between;
    switch (shape) {
    case Crafted::EntriesBetweenEmptyLists: {
        const Blob empty = List("mhlp", 0, "");
        for (std::size_t i = 0; i < count; ++i)
            crafted += Entry(static_cast<std::uint32_t>(i % 4 + 1)) + empty;
        break;
    }
    case Crafted::EntriesAroundAnInnerItem: {
        const Blob first = Entry(1), second = Entry(2);
        for (std::size_t i = 0; i < count; ++i)
            crafted += first;
        crafted += List("mhlp", 1, Playlist(Text(1, u"Inner") + Entry(3)));
        for (std::size_t i = 0; i < count; ++i)
            crafted += second;
        break;
    }
    case Crafted::DistinctUnknownTags:
        crafted += Entry(4);
        between.reserve(count * 12 + 64);
        for (std::size_t i = 0; i < count; ++i)
            between += Record(UnknownTag(i), 12, "");
        if (count > 0) {
            Blob again = UnknownTag(0);
            for (char& c : again)
                c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
            between += Record(again, 12, Text(1, u"Again"));
        }
        break;
    }
    return Root(Section(1, tracks) + between +
                Section(2, List("mhlp", 2, library + Playlist(crafted))));
}

} // namespace dbtest
