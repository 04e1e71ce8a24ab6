// The walk over the music database's records, from the file's bytes to the store's
// nodes: each record checked against the one holding it and the file, read in one
// pass, in time linear in the file whatever the records' arrangement.
#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <string>

#include "links/iPodDatabaseSource.h"
#include "links/iPodDatabaseStore.h"
#include "rbframework/Exceptions.h"
#include "rbframework/RunLoop.h"

using namespace ipoddb;

namespace {

// --- Reading values --------------------------------------------------------------------------

UInt32 U32(const unsigned char* p) {
    UInt32 value;
    std::memcpy(&value, p, sizeof value);
    if constexpr (std::endian::native == std::endian::big)
        value = __builtin_bswap32(value);
    return value;
}
Int32 I32(const unsigned char* p) { return static_cast<Int32>(U32(p)); }

// Whether the four bytes at `p` are `tag`, letter case ignored. `tag` is four
// lower-case letters, so setting bit 5 of each byte matches exactly its two cases.
bool TagIs(const unsigned char* p, const char (&tag)[5]) {
    UInt32 want;
    std::memcpy(&want, tag, 4);
    UInt32 have;
    std::memcpy(&have, p, 4);
    return (have | 0x20202020u) == want;
}

// The key under which a data object of `type` stores its text; kNone: not read.
UInt32 DataObjectKey(UInt32 type) {
    switch (type) {
    case 1:
        return kTitle;
    case 2:
        return kLocation;
    case 3:
    case 200:
        return kAlbum;
    case 4:
    case 201:
        return kArtist;
    case 5:
        return kGenre;
    case 6:
        return kFileType;
    case 7:
        return kEqSettings;
    case 8:
        return kComment;
    case 9:
        return kCategory;
    case 12:
        return kComposer;
    case 13:
        return kGrouping;
    case 14:
        return kDescription;
    case 15:
    case 203:
        return kPodcastUrl;
    case 16:
        return kRssUrl;
    case 17:
        return kChapter;
    case 18:
        return kSubtitle;
    case 19:
        return kShow;
    case 20:
        return kEpisode;
    case 21:
        return kTvNetwork;
    case 22:
        return kAlbumArtist;
    case 23:
        return kGroupArtist;
    case 24:
        return kKeywords;
    default:
        return kNone;
    }
}

// Where a section of `type` is stored in the root; kNone: walked, not stored.
UInt32 SectionKey(UInt32 type) {
    switch (type) {
    case 1:
        return kTracks;
    case 2:
        return kPlaylists;
    case 3:
        return kPodcasts;
    case 4:
        return kAlbums;
    default:
        return kNone;
    }
}

// --- Failures --------------------------------------------------------------------------------

rb::String Where(Int64 position, const char* what) {
    return DamagedText() + " (byte " + std::to_string(position) + ": " + what + ").";
}

// A record or text that does not fit in its parent or the file.
[[noreturn]] void PastEnd(const char* what, Int64 position) {
    throw rb::OutOfBoundsException(Where(position, what));
}

// Lengths that would make the walk stand still, go back or nest without end.
[[noreturn]] void Malformed(const char* what, Int64 position) {
    throw rb::UnsupportedFormatException(Where(position, what));
}

const char* PastEndOf(bool fileEnd) {
    return fileEnd ? "a record runs past the end of the file"
                   : "a record runs past the end of the record holding it";
}

// Byte offsets of the fields this reader takes, from the start of their record.
namespace field {
constexpr Int32 kHeaderLength = 4;       // every record: the length of its own fields
constexpr Int32 kTotal = 8;              // every record: its total length, or a list's item count
constexpr Int32 kDataObjectType = 12;    // mhod: what the data object holds
constexpr Int32 kSectionType = 12;       // mhsd: which list the section holds
constexpr Int32 kUrlText = 24;           // mhod of a URL kind: the UTF-8 text
constexpr Int32 kTextLength = 28;        // other mhod: the UTF-16 text's length in bytes
constexpr Int32 kText = 40;              // other mhod: the UTF-16 text
constexpr Int32 kPlaylistItemTrack = 24; // mhip: the id of the track it names
constexpr Int32 kTrackId = 16;           // mhit
constexpr Int32 kCompilation = 30;       // mhit: one byte
constexpr Int32 kTrackLength = 40;       // mhit: milliseconds
constexpr Int32 kTrackFieldsEnd = 44;
} // namespace field

// The data objects whose text is UTF-8 after a 24-byte header (the podcast's
// enclosure and feed addresses); the others hold UTF-16.
constexpr UInt32 kEnclosureUrlObject = 15;
constexpr UInt32 kFeedUrlObject = 16;

// The fields every record begins with, checked against the enclosing end.
struct Header {
    Int32 position;
    Int32 headerLength;
    Int32 total; // the item count of a list record
    bool inFile; // the enclosing end is the file's end
    UInt32 tag;  // its four bytes as they stand
};

// For a record whose field at 8 is its total length: that length must hold the
// record's own fields and fit in the enclosing end.
void CheckExtent(const Header& h, Int32 end, Int32 fieldsEnd = 12) {
    if (h.total <= 0)
        Malformed("a record of zero or negative length", h.position);
    if (h.total < fieldsEnd)
        Malformed("a record too short for its own fields", h.position);
    if (static_cast<Int64>(h.position) + h.total > end)
        PastEnd(PastEndOf(h.inFile), h.position);
}

// For a record with children: they begin after its own fields.
void CheckHeaderLength(const Header& h) {
    if (h.headerLength < 12)
        Malformed("a record whose children would begin inside its own fields", h.position);
}

// Where the children of a checked record begin: after its header, or at its end when
// the header claims more than the record holds (then it has none).
Int32 FirstChild(const Header& h, Int32 recordEnd) {
    return static_cast<Int32>(
        std::min<Int64>(static_cast<Int64>(h.position) + h.headerLength, recordEnd));
}

} // namespace

// --- The walk --------------------------------------------------------------------------------

// Turns the records of the file into the store's nodes. The entries of the records
// being read wait on one stack, each record's above those of the records holding it:
// a record that begins inside another is read to its end before the other takes
// another entry, so its entries are always the top ones. When a record ends they move
// to the store in one piece, so each entry is written twice whatever the nesting. A
// record's own entry in its parent is stored after all of its children, as a
// dictionary would get it.
class iPodDatabase::Walk {
public:
    Walk(iPodDatabase::Source& data, Store& store) : data_(data), store_(store) {
        // Room for as many entries and nodes as the file can give (a record is at least
        // 12 bytes long and gives at most two of each, a track item two entries more),
        // reserved and not touched: only what is read takes memory, and the arrays are
        // never copied to grow. Where the system will not reserve that much, they grow
        // as they go.
        const auto most = static_cast<std::size_t>(data.Size()) / 6 + 16;
        try {
            store_.entries.reserve(most);
            store_.nodes.reserve(most);
            pending_.reserve(most);
        } catch (const std::bad_alloc&) {
        }
    }

    void Run() {
        // Only the first record, the root, is read; anything after it is not.
        Open top = Begin();
        Chunk(0, data_.Size(), top, 1);
        store_.top = End(top);
    }

private:
    // A record being read.
    struct Open {
        UInt32 start = 0;     // its first entry in pending_
        UInt32 serial = 0;    // later for each record begun after it
        UInt64 known = 0;     // the known keys it holds, one bit each
        bool placed = false;  // its keys are in keyPlaces_
        UInt64 searched = 0;  // entries looked at by its searches so far
        UInt32 lastEntry = 0; // the highest entry number it holds
    };

    // A record that begins now.
    Open Begin() {
        Open record;
        record.start = static_cast<UInt32>(pending_.size());
        record.serial = serials_++;
        return record;
    }

    static UInt64 PlaceKey(const Open& record, UInt32 keyClass) {
        return UInt64(record.serial) << 32 | keyClass;
    }

    // Stores `value` under `key`: a key the record holds already keeps its place and
    // its first spelling, and takes the new value.
    void Add(Open& record, Entry value) {
        const UInt32 keyClass = store_.ClassOf(value.key);
        // Whether the record may hold the key already, told without a search for the
        // keys files hold once each.
        bool mayHold;
        if (value.key & kEntryKey) {
            const UInt32 number = value.key & ~kEntryKey;
            mayHold = number <= record.lastEntry;
            record.lastEntry = std::max(record.lastEntry, number);
        } else if (keyClass < kKnownKeys) {
            mayHold = (record.known >> keyClass) & 1;
            record.known |= UInt64(1) << keyClass;
        } else {
            // A key of another record's tag: the record can hold it only when the key
            // was stored last by the record itself or by one read inside it since it
            // began, as those have later serials than any other.
            const std::size_t index = keyClass - kKnownKeys;
            if (index >= lastSerial_.size())
                lastSerial_.resize(std::max<std::size_t>(index + 1, lastSerial_.size() * 2), kNone);
            mayHold = lastSerial_[index] != kNone && lastSerial_[index] >= record.serial;
            lastSerial_[index] = record.serial;
        }
        if (mayHold) {
            if (Entry* held = Held(record, keyClass)) {
                value.key = held->key;
                *held = value;
                return;
            }
        }
        if (record.placed)
            keyPlaces_.Add(PlaceKey(record, keyClass), static_cast<UInt32>(pending_.size()));
        pending_.push_back(value);
    }

    // The entry of `record` under a key of `keyClass`; nullptr when none. The entries
    // are searched one by one while the searches have looked at no more than a few
    // times what the record holds; from then on the record's keys are found by their
    // places, so that a record that meets many keys again is read in linear time.
    Entry* Held(Open& record, UInt32 keyClass) {
        constexpr UInt64 kSearches = 4;
        const std::size_t count = pending_.size() - record.start;
        if (!record.placed && record.searched + count <= kSearches * count) {
            record.searched += count;
            for (auto i = record.start; i < pending_.size(); ++i)
                if (store_.ClassOf(pending_[i].key) == keyClass)
                    return &pending_[i];
            return nullptr;
        }
        if (!record.placed) {
            record.placed = true;
            ++placedOpen_;
            for (auto i = record.start; i < pending_.size(); ++i)
                keyPlaces_.Add(PlaceKey(record, store_.ClassOf(pending_[i].key)), i);
        }
        const UInt32 place = keyPlaces_.Find(PlaceKey(record, keyClass));
        return place == kNone ? nullptr : &pending_[place];
    }

    // The record is done: its entries go to the store; gives its node.
    UInt32 End(Open& record) {
        // The places of records that are done stay until no record that uses them is
        // open, as records are never found again once done.
        if (record.placed && --placedOpen_ == 0)
            keyPlaces_ = {};
        const auto node = static_cast<UInt32>(store_.nodes.size());
        store_.nodes.push_back({NodeKind::Record, static_cast<UInt32>(store_.entries.size()),
                                static_cast<UInt32>(pending_.size() - record.start)});
        store_.entries.insert(store_.entries.end(),
                              pending_.begin() + static_cast<long>(record.start), pending_.end());
        pending_.resize(record.start);
        return node;
    }

    Header ReadHeader(Int32 position, Int32 end) {
        const bool inFile = end == data_.Size();
        if (static_cast<Int64>(end) - position < 12)
            PastEnd(PastEndOf(inFile), position);
        const unsigned char* p = data_.At(position, 12);
        UInt32 tag;
        std::memcpy(&tag, p, 4);
        return {position, I32(p + field::kHeaderLength), I32(p + field::kTotal), inFile, tag};
    }

    static bool Is(const Header& h, const char (&tag)[5]) {
        return TagIs(reinterpret_cast<const unsigned char*>(&h.tag), tag);
    }

    // One record at `position`, which must end by `end`; gives where the next begins.
    Int32 Chunk(Int32 position, Int32 end, Open& into, int depth) {
        if (depth > kMaxDepth)
            Malformed("records nested too deeply", position);
        const Header h = ReadHeader(position, end);

        if (Is(h, "mhod")) {
            CheckExtent(h, end, 16);
            const UInt32 type = U32(data_.At(position + field::kDataObjectType, 4));
            const UInt32 key = DataObjectKey(type);
            if (key == kNone)
                return position + h.total;
            if (type == kEnclosureUrlObject || type == kFeedUrlObject) {
                // The text fills the rest of the record after a 24-byte header.
                const Int64 length = static_cast<Int64>(h.total) - h.headerLength;
                if (length < 0 || 24 + length > h.total)
                    PastEnd("a text runs past the end of its record", position);
                const auto n = static_cast<Int32>(length);
                std::memcpy(store_.TextSpace(), data_.At(position + field::kUrlText, n),
                            static_cast<std::size_t>(n));
                Add(into, store_.TextEntry(key, static_cast<std::size_t>(n)));
            } else {
                if (h.total < 40)
                    Malformed("a record too short for its own fields", position);
                const UInt32 length = U32(data_.At(position + field::kTextLength, 4));
                if (40 + static_cast<Int64>(length) > h.total)
                    PastEnd("a text runs past the end of its record", position);
                const auto n = static_cast<Int32>(length);
                const std::size_t written =
                    DecodeUtf16(data_.At(position + field::kText, n), n, store_.TextSpace());
                Add(into, store_.TextEntry(key, written));
            }
            return position + h.total;
        }

        if (Is(h, "mhip")) {
            CheckExtent(h, end, 28);
            ++playlistItem_;
            Add(into, {kEntryKey | static_cast<UInt32>(playlistItem_), Kind::TrackId,
                       U32(data_.At(position + field::kPlaylistItemTrack, 4)), 0});
            return position + h.total;
        }

        const bool tracks = Is(h, "mhlt");
        const bool playlists = !tracks && Is(h, "mhlp");
        const bool albums = !tracks && !playlists && Is(h, "mhla");
        if (tracks || playlists || albums) {
            CheckHeaderLength(h);
            if (static_cast<Int64>(position) + h.headerLength > end)
                PastEnd(PastEndOf(h.inFile), position);
            // The items follow the list's header; they are bounded by the list's parent.
            UInt32 items;
            const Int32 next =
                List(position + h.headerLength, h.total, end, tracks, depth + 1, items);
            Open list = Begin();
            Add(list, {kList, Kind::Node, items, 0});
            Add(into, {tracks ? kMhlt : playlists ? kMhlp : kMhla, Kind::Node, End(list), 0});
            return next;
        }

        // Any other record: the root, a section, or a record of a kind not read here,
        // whose children are walked.
        CheckExtent(h, end);
        CheckHeaderLength(h);
        const Int32 recordEnd = position + h.total;
        UInt32 name;
        if (Is(h, "mhsd")) {
            CheckExtent(h, end, 16);
            // A section whose list is of a kind this reader does not know (current
            // players' artist lists, for one) is passed over whole: its items are not
            // records of the kinds read here.
            const Int32 first = FirstChild(h, recordEnd);
            if (static_cast<Int64>(first) + 4 <= recordEnd) {
                const unsigned char* tag = data_.At(first, 4);
                if (!TagIs(tag, "mhlt") && !TagIs(tag, "mhlp") && !TagIs(tag, "mhla"))
                    return recordEnd;
            }
            name = SectionKey(U32(data_.At(position + field::kSectionType, 4)));
        } else {
            name = store_.KeyOfTag(h.tag);
        }
        Open record = Begin();
        Children(h, recordEnd, record, depth);
        const UInt32 node = End(record);
        if (name != kNone)
            Add(into, {name, Kind::Node, node, 0});
        return recordEnd;
    }

    // The children of a checked record, one after the other up to its end.
    void Children(const Header& h, Int32 recordEnd, Open& record, int depth) {
        for (Int32 p = FirstChild(h, recordEnd); p < recordEnd;) {
            const Int32 next = Chunk(p, recordEnd, record, depth + 1);
            if (next <= p)
                Malformed("a record that does not move the walk forward", p);
            p = next;
            rb::YieldToRunLoop();
        }
    }

    // A track item's own fields.
    struct TrackFields {
        Int32 id = 0;
        Int32 lengthMs = 0;
        bool compilation = false;
    };

    // One list item, its children walked into a record of its own; gives the item's
    // end and, in `node`, its record. With `fields`, a track's fields are read too
    // (before its children: the file is read forward).
    Int32 Item(Int32 position, Int32 end, int depth, UInt32& node, TrackFields* fields) {
        if (depth > kMaxDepth)
            Malformed("records nested too deeply", position);
        const Header h = ReadHeader(position, end);
        CheckExtent(h, end);
        CheckHeaderLength(h);
        playlistItem_ = 0;
        const Int32 itemEnd = position + h.total;
        if (fields && h.total >= field::kTrackFieldsEnd) {
            const unsigned char* p = data_.At(position, field::kTrackFieldsEnd);
            fields->id = I32(p + field::kTrackId);
            fields->compilation = p[field::kCompilation] != 0;
            fields->lengthMs = I32(p + field::kTrackLength);
        }
        Open record = Begin();
        Children(h, itemEnd, record, depth);
        if (fields) {
            if (h.total < field::kTrackFieldsEnd)
                Malformed("a record too short for its own fields", position);
            // After the children, so that these two win over a data object of the
            // same name.
            Add(record, {kCompilation, Kind::Bool, fields->compilation ? 1u : 0u, 0});
            Add(record, {kTrackLength, Kind::Int, static_cast<UInt32>(fields->lengthMs), 0});
        }
        node = End(record);
        return itemEnd;
    }

    // The `count` items of a list from `position`; gives where the last one ends and,
    // in `node`, the list: track ids to tracks for a track list (an id met twice keeps
    // its first place and the later track), else the items in file order.
    Int32 List(Int32 position, Int32 count, Int32 end, bool tracks, int depth, UInt32& node) {
        const std::size_t start = listStack_.size();
        IdIndex index;
        for (Int32 i = 0; i < count; ++i) {
            TrackFields fields;
            UInt32 item;
            position = Item(position, end, depth, item, tracks ? &fields : nullptr);
            if (!tracks) {
                listStack_.push_back({0, item});
            } else if (const UInt32 place = index.Find(fields.id); place != kNone) {
                listStack_[start + place].node = item;
            } else {
                index.Add(fields.id, static_cast<UInt32>(listStack_.size() - start));
                listStack_.push_back({fields.id, item});
            }
            rb::YieldToRunLoop();
        }
        node = static_cast<UInt32>(store_.nodes.size());
        store_.nodes.push_back({tracks ? NodeKind::TrackList : NodeKind::Collection,
                                static_cast<UInt32>(store_.items.size()),
                                static_cast<UInt32>(listStack_.size() - start)});
        store_.items.insert(store_.items.end(), listStack_.begin() + static_cast<long>(start),
                            listStack_.end());
        listStack_.resize(start);
        if (tracks)
            store_.trackIndexes.emplace(node, std::move(index));
        return position;
    }

    iPodDatabase::Source& data_;
    Store& store_;
    std::vector<Entry> pending_; // the entries of the records being read, the innermost last
    UInt32 serials_ = 0;
    // Where a key of a record being read stands in pending_, by the record's serial and
    // the key's class; only for the records that met a key again (placedOpen_ of them
    // are open).
    FlatIndex<UInt64> keyPlaces_;
    int placedOpen_ = 0;
    // The serial of the record that stored each key of another record's tag last, by
    // its class from kKnownKeys on.
    std::vector<UInt32> lastSerial_;
    std::vector<ListItem> listStack_;
    // Entries ("mhip") met so far in the current list item.
    Int32 playlistItem_ = 0;
};

void iPodDatabase::WalkInto(Source& source, Store& store) { Walk(source, store).Run(); }
