// The music database reader: the walk over the file's records into plain records
// (iPodDatabase::Store), the browser's questions over those records, and the nested
// dictionaries made from them on request.
#include "links/iPodDatabase.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <new>
#include <unordered_map>

#include "rbframework/BinaryStream.h"
#include "rbframework/Dialogs.h"
#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Locale.h"
#include "rbframework/RunLoop.h"
#include "rbframework/Text.h"

using rb::Int32;
using rb::Int64;
using rb::UInt32;
using rb::UInt64;

namespace {

constexpr UInt32 kNone = std::numeric_limits<UInt32>::max();

// --- Keys ----------------------------------------------------------------------------------
// Every key a record stores is a number: the keys this reader knows have fixed numbers
// (below 64, so that a record can say in one word which it holds); the tags of other
// records get numbers as they are met; a playlist entry's key, "Playlist Item " and its
// number, is that number with the top bit set.
enum Key : UInt32 {
    kTitle,
    kLocation,
    kAlbum,
    kArtist,
    kGenre,
    kFileType,
    kEqSettings,
    kComment,
    kCategory,
    kComposer,
    kGrouping,
    kDescription,
    kPodcastUrl,
    kRssUrl,
    kChapter,
    kSubtitle,
    kShow,
    kEpisode,
    kTvNetwork,
    kAlbumArtist,
    kGroupArtist,
    kKeywords,
    kCompilation,
    kTrackLength,
    kList,
    kTracks,
    kPlaylists,
    kPodcasts,
    kAlbums,
    kMhlt,
    kMhlp,
    kMhla,
    kMhbd,
    kKnownKeys
};
constexpr const char* kKeyTexts[kKnownKeys] = {
    "Title",       "Location",     "Album",        "Artist",   "Genre",       "FileType",
    "EQ Settings", "Comment",      "Category",     "Composer", "Grouping",    "Description",
    "Podcast URL", "RSS URL",      "Chapter",      "Subtitle", "Show",        "Episode",
    "TV Network",  "Album Artist", "Group Artist", "Keywords", "Compilation", "Track Length",
    "List",        "Tracks",       "Playlists",    "Podcasts", "Albums",      "mhlt",
    "mhlp",        "mhla",         "mhbd"};
static_assert(kKnownKeys <= 64);
constexpr UInt32 kEntryKey = 0x80000000u;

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

// --- What the records hold -----------------------------------------------------------------

// One value of a record under its key. Text: `a` and `b` are the offset and length of
// its UTF-8 in the store's texts; Int, Bool: `a`; Node: `a` is the node; TrackId: `a` is
// an entry's track id, whose decimal text the entry holds.
enum class Kind : UInt32 { Text, Int, Bool, Node, TrackId };
struct Entry {
    UInt32 key;
    Kind kind;
    UInt32 a;
    UInt32 b;
};

// A record (its entries), a track list (id -> item) or a collection (items in order).
enum class NodeKind : UInt32 { Record, TrackList, Collection };
struct Node {
    NodeKind kind;
    UInt32 first; // its first entry, or its first list item
    UInt32 count;
};
struct ListItem {
    Int32 id; // a track list's key; 0 in a collection
    UInt32 node;
};

// Track ids to their place in a track list: open addressing, never full.
class IdIndex {
public:
    // The place stored for `id`, else kNone.
    UInt32 Find(Int32 id) const {
        if (slots_.empty())
            return kNone;
        for (std::size_t i = Start(id);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i].place == kNone)
                return kNone;
            if (slots_[i].id == id)
                return slots_[i].place;
        }
    }
    // Stores `place` for a new `id`.
    void Add(Int32 id, UInt32 place) {
        if ((used_ + 1) * 4 > slots_.size() * 3)
            Grow();
        std::size_t i = Start(id);
        while (slots_[i].place != kNone)
            i = (i + 1) & (slots_.size() - 1);
        slots_[i] = {id, place};
        ++used_;
    }

private:
    struct Slot {
        Int32 id;
        UInt32 place;
    };
    std::size_t Start(Int32 id) const {
        return (static_cast<UInt32>(id) * 0x9E3779B1u) >> (32 - std::countr_zero(slots_.size()));
    }
    void Grow() {
        std::vector<Slot> old(slots_.empty() ? 16 : slots_.size() * 2, Slot{0, kNone});
        old.swap(slots_);
        used_ = 0;
        for (const Slot& s : old)
            if (s.place != kNone)
                Add(s.id, s.place);
    }
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

// Texts the framework's comparison finds equal, hashed alike (their folded form; an
// ASCII text's is its lower case, made without a copy).
constexpr unsigned char AsciiLower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

UInt64 FoldedHash(std::string_view text) {
    UInt64 h = 0xcbf29ce484222325ull;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            h = 0xcbf29ce484222325ull;
            for (const char f : rb::FoldCase(text))
                h = (h ^ static_cast<unsigned char>(f)) * 0x100000001b3ull;
            return h;
        }
        h = (h ^ AsciiLower(byte)) * 0x100000001b3ull;
    }
    return h;
}

} // namespace

// --- The records -----------------------------------------------------------------------------

class iPodDatabase::Store {
public:
    explicit Store(Int64 sourceSize) {
        for (UInt32 k = 0; k < kKnownKeys; ++k)
            KeyOf(kKeyTexts[k]);
        // Room for every text the file can hold, decoded: UTF-16 gives at most 3 bytes
        // of UTF-8 for 2, an odd last byte 3 for 1 (a UTF-16 text needs a 40-byte
        // record). Reserved, not touched: only the texts read take memory.
        const auto size = static_cast<UInt64>(std::max<Int64>(sourceSize, 0));
        textCapacity_ = size / 2 * 3 + size / 40 * 3 + 64;
        texts_.reset(new char[textCapacity_]);
    }

    // --- Keys ---
    UInt32 KeyOf(std::string_view spelling) {
        if (const auto found = spellings_.find(rb::String(spelling)); found != spellings_.end())
            return found->second;
        const auto key = static_cast<UInt32>(keyTexts_.size());
        keyTexts_.emplace_back(spelling);
        const auto [place, added] = classes_.try_emplace(rb::FoldCase(spelling), key);
        classOf_.push_back(place->second);
        spellings_.emplace(rb::String(spelling), key);
        return key;
    }
    // Keys that are one key for a dictionary (texts equal ignoring case) have one class.
    UInt32 ClassOf(UInt32 key) const { return key & kEntryKey ? key : classOf_[key]; }
    rb::String KeyText(UInt32 key) const {
        return key & kEntryKey ? "Playlist Item " + std::to_string(key & ~kEntryKey)
                               : keyTexts_[key];
    }

    // --- Texts ---
    char* TextSpace() { return texts_.get() + textUsed_; }
    UInt64 TextRoom() const { return textCapacity_ - textUsed_; }
    Entry TextEntry(UInt32 key, std::size_t length) {
        const Entry e{key, Kind::Text, static_cast<UInt32>(textUsed_), static_cast<UInt32>(length)};
        textUsed_ += length;
        return e;
    }
    std::string_view Text(const Entry& e) const { return {texts_.get() + e.a, e.b}; }

    // --- Nodes ---
    std::vector<Entry> entries;
    std::vector<Node> nodes;
    std::vector<ListItem> items;
    // The id index of each track list, by node.
    std::unordered_map<UInt32, IdIndex> trackIndexes;
    UInt32 top = kNone;

    // The entry of `record` under a key of `keyClass`; nullptr when none.
    const Entry* Find(UInt32 record, UInt32 keyClass) const {
        if (record == kNone || nodes[record].kind != NodeKind::Record)
            return nullptr;
        const Node& n = nodes[record];
        for (UInt32 i = n.first; i < n.first + n.count; ++i)
            if (ClassOf(entries[i].key) == keyClass)
                return &entries[i];
        return nullptr;
    }
    // The node under `keys`, one step down for each, from `record`; kNone when a step
    // is missing or is no node.
    UInt32 Follow(UInt32 record, std::initializer_list<UInt32> keys) const {
        for (const UInt32 key : keys) {
            const Entry* e = Find(record, ClassOf(key));
            if (!e || e->kind != Kind::Node)
                return kNone;
            record = e->a;
        }
        return record;
    }

    // --- What the browser reads, found once the walk is done ---
    void Index() {
        const UInt32 root = Follow(top, {mhbdKey});
        trackList = Follow(root, {kTracks, kMhlt, kList});
        if (trackList != kNone && nodes[trackList].kind != NodeKind::TrackList)
            trackList = kNone;
        for (auto [section, into] :
             {std::pair{kPlaylists, &playlists}, std::pair{kPodcasts, &podcasts}}) {
            *into = Follow(root, {section, kMhlp, kList});
            if (*into != kNone && nodes[*into].kind != NodeKind::Collection)
                *into = kNone;
        }
        if (trackList == kNone)
            return;
        const Node& list = nodes[trackList];
        tracks.resize(list.count);
        for (UInt32 i = 0; i < list.count; ++i) {
            const ListItem& item = items[list.first + i];
            Track& t = tracks[i];
            t.id = item.id;
            const Node& record = nodes[item.node];
            for (UInt32 e = record.first; e < record.first + record.count; ++e) {
                const Entry& entry = entries[e];
                const UInt32 keyClass = ClassOf(entry.key);
                if (entry.kind == Kind::Text) {
                    if (keyClass == kTitle)
                        t.title = Text(entry);
                    else if (keyClass == kArtist)
                        t.artist = Text(entry);
                    else if (keyClass == kAlbum)
                        t.album = Text(entry);
                    else if (keyClass == kGenre)
                        t.genre = Text(entry);
                } else if (keyClass == kTrackLength && entry.kind == Kind::Int) {
                    t.lengthMs = static_cast<Int32>(entry.a);
                } else if (keyClass == kCompilation && entry.kind == Kind::Bool) {
                    t.compilation = entry.a != 0;
                }
            }
        }
    }

    UInt32 mhbdKey = kMhbd;
    UInt32 trackList = kNone, playlists = kNone, podcasts = kNone;
    std::vector<Track> tracks;

    // Per field (Artist, Album, Genre), made at the first grouping by it: each track's
    // value number (texts equal ignoring case share one; kNone: no text), and how many.
    struct Values {
        bool made = false;
        std::vector<UInt32> ofTrack;
        UInt32 count = 0;
    };
    std::array<Values, 3> values;

private:
    std::unique_ptr<char[]> texts_;
    UInt64 textCapacity_ = 0;
    UInt64 textUsed_ = 0;
    std::vector<rb::String> keyTexts_;
    std::vector<UInt32> classOf_;
    std::unordered_map<rb::String, UInt32> spellings_;
    std::unordered_map<rb::String, UInt32> classes_; // by folded text
};

// --- The file's bytes ------------------------------------------------------------------------

namespace {

rb::String CannotReadText() {
    return rb::LocalizedConstant("iPodDatabase.kCannotRead",
                                 "The music database could not be read from the disk.");
}

} // namespace

// The bytes of the database: At(offset, length) gives [offset, offset + length), which
// the walk has checked lie in the data, valid until the next call.
class iPodDatabase::Source {
public:
    virtual ~Source() = default;
    Int32 Size() const { return size_; }
    const unsigned char* At(Int32 offset, Int32 length) {
        if (offset >= start_ && static_cast<Int64>(offset) + length <= end_)
            return base_ + (offset - start_);
        return Fetch(offset, length);
    }

protected:
    virtual const unsigned char* Fetch(Int32 offset, Int32 length) = 0;
    const unsigned char* base_ = nullptr;
    Int32 start_ = 0, end_ = 0, size_ = 0;
};

class iPodDatabase::MemorySource final : public iPodDatabase::Source {
public:
    MemorySource(const char* bytes, Int32 size) {
        base_ = reinterpret_cast<const unsigned char*>(bytes);
        end_ = size_ = size;
    }

private:
    const unsigned char* Fetch(Int32 offset, Int32) override {
        throw rb::OutOfBoundsException("A read outside the data at byte " + std::to_string(offset));
    }
};

// A file read piece by piece as the walk moves on, with ordinary reads into one
// buffer: a file that shrinks or fails meanwhile gives a short read, reported as a
// failure.
class iPodDatabase::FileSource final : public iPodDatabase::Source {
public:
    static constexpr Int32 kPiece = 512 * 1024;

    FileSource(rb::Ref<rb::BinaryStream> stream, Int32 size) : stream_(std::move(stream)) {
        size_ = size;
        base_ = reinterpret_cast<const unsigned char*>("");
    }

private:
    const unsigned char* Fetch(Int32 offset, Int32 length) override {
        const Int64 count =
            std::min<Int64>(std::max<Int64>(length, kPiece), static_cast<Int64>(size_) - offset);
        if (count > capacity_) {
            buffer_.reset(); // before the larger one is made
            buffer_.reset(new char[static_cast<std::size_t>(count)]);
            capacity_ = count;
        }
        stream_->SetPosition(offset);
        const Int64 read = stream_->ReadInto(buffer_.get(), count);
        start_ = end_ = 0;
        if (read < length)
            throw rb::RuntimeException(CannotReadText());
        base_ = reinterpret_cast<const unsigned char*>(buffer_.get());
        start_ = offset;
        end_ = offset + static_cast<Int32>(read);
        return base_;
    }

    rb::Ref<rb::BinaryStream> stream_;
    std::unique_ptr<char[]> buffer_;
    Int64 capacity_ = 0;
};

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

char* AppendUtf8(char* o, char32_t cp) {
    if (cp < 0x80) {
        *o++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *o++ = static_cast<char>(0xC0 | (cp >> 6));
        *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *o++ = static_cast<char>(0xE0 | (cp >> 12));
        *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *o++ = static_cast<char>(0xF0 | (cp >> 18));
        *o++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return o;
}

// UTF-16 little-endian to UTF-8, into `out`, which holds at least 3 bytes per 2 bytes
// of text plus 3; gives the bytes written. An unpaired surrogate or an odd last byte
// gives U+FFFD, as the framework's conversions do.
std::size_t DecodeUtf16(const unsigned char* p, Int32 length, char* const out) {
    char* o = out;
    const unsigned char* const end = p + (length & ~1);
    while (p < end) {
        char32_t cp = static_cast<char32_t>(p[0] | (p[1] << 8));
        p += 2;
        if (cp < 0x80) {
            *o++ = static_cast<char>(cp);
            continue;
        }
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            const bool high = cp <= 0xDBFF;
            const char32_t low = end - p >= 2 ? static_cast<char32_t>(p[0] | (p[1] << 8)) : 0;
            if (high && low >= 0xDC00 && low <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                p += 2;
            } else {
                cp = 0xFFFD;
            }
        }
        o = AppendUtf8(o, cp);
    }
    if (length & 1)
        o = AppendUtf8(o, 0xFFFD);
    return static_cast<std::size_t>(o - out);
}

// --- Failures --------------------------------------------------------------------------------

rb::String DamagedText() {
    return rb::LocalizedConstant("iPodDatabase.kDamaged",
                                 "The music database is damaged and cannot be read");
}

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

// Decimal text of an entry's track id, and back: entries carry the unsigned id, the
// track list is keyed by the same 32 bits taken as signed.
Int32 TrackIdFromText(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    UInt32 value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + static_cast<UInt32>(text[i] - '0');
    return static_cast<Int32>(negative ? 0u - value : value);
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
        // Room for the entries of a library's file (a few per kilobyte), reserved once.
        store_.entries.reserve(static_cast<std::size_t>(data.Size() / 128));
    }

    void Run() {
        // Only the first record, the root, is read; anything after it is not.
        Open top;
        Begin(top);
        Chunk(0, data_.Size(), top, 1);
        store_.top = End(top);
        store_.mhbdKey = store_.KeyOf("mhbd");
    }

private:
    // A record being read.
    struct Open {
        std::size_t start = 0; // its first entry in pending_
        UInt32 serial = 0;     // tells its keys in keyPlaces_ from other records'
        UInt64 known = 0;      // the known keys it holds, one bit each
        bool other = false;    // it holds a key of another record's tag
        bool placed = false;   // its keys are in keyPlaces_
        UInt32 lastEntry = 0;  // the highest entry number it holds
    };

    void Begin(Open& record) {
        record.start = pending_.size();
        record.serial = serials_++;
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
        } else if (keyClass < 64) {
            mayHold = (record.known >> keyClass) & 1;
            record.known |= UInt64(1) << keyClass;
        } else {
            mayHold = record.other;
            record.other = true;
        }
        if (mayHold) {
            // From the first key met again on, the record's keys are found by their
            // places, so that a record of many keys met again is read in linear time.
            if (!record.placed) {
                record.placed = true;
                for (std::size_t i = record.start; i < pending_.size(); ++i)
                    keyPlaces_.emplace(PlaceKey(record, store_.ClassOf(pending_[i].key)), i);
            }
            if (const auto found = keyPlaces_.find(PlaceKey(record, keyClass));
                found != keyPlaces_.end()) {
                Entry& held = pending_[found->second];
                value.key = held.key;
                held = value;
                return;
            }
        }
        if (record.placed)
            keyPlaces_.emplace(PlaceKey(record, keyClass), pending_.size());
        pending_.push_back(value);
    }

    // The record is done: its entries go to the store; gives its node.
    UInt32 End(Open& record) {
        if (record.placed)
            for (std::size_t i = record.start; i < pending_.size(); ++i)
                keyPlaces_.erase(PlaceKey(record, store_.ClassOf(pending_[i].key)));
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
            Open list;
            Begin(list);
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
            name = store_.KeyOf(std::string_view(reinterpret_cast<const char*>(&h.tag), 4));
        }
        Open record;
        Begin(record);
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
        Open record;
        Begin(record);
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
    // the key's class; only for the records that met a key again.
    std::unordered_map<UInt64, std::size_t> keyPlaces_;
    std::vector<ListItem> listStack_;
    // Entries ("mhip") met so far in the current list item.
    Int32 playlistItem_ = 0;
};

// --- Reading ---------------------------------------------------------------------------------

namespace {

void Report(const rb::RuntimeException& failure) {
    rb::MsgBox(failure.Message().empty()
                   ? rb::LocalizedConstant("iPodDatabase.kReadFailed",
                                           "The music database could not be read.")
                   : failure.Message());
}

} // namespace

iPodDatabase::iPodDatabase(rb::Ref<rb::FolderItem> dbFile) : mDBFile(std::move(dbFile)) {
    if (mDBFile && mDBFile->Exists())
        Read();
}

iPodDatabase::iPodDatabase(const rb::Bytes& contents) {
    if (contents.size() > static_cast<std::size_t>(std::numeric_limits<Int32>::max())) {
        mState = State::Failed;
        Report(rb::UnsupportedFormatException(DamagedText() + " (the file is too large)."));
        return;
    }
    MemorySource source(contents.data(), static_cast<Int32>(contents.size()));
    ReadFrom(source);
}

iPodDatabase::~iPodDatabase() = default;

void iPodDatabase::Read() {
    rb::Ref<rb::BinaryStream> stream;
    Int64 length = 0;
    try {
        stream = mDBFile->OpenAsBinaryFile(false);
        if (!stream)
            throw rb::NilObjectException(
                rb::LocalizedConstant("iPodDatabase.kCannotOpen",
                                      "The music database could not be opened") +
                " (error " + std::to_string(mDBFile->LastErrorCode()) + ").");
        length = stream->Length();
        if (length > std::numeric_limits<Int32>::max())
            throw rb::UnsupportedFormatException(DamagedText() + " (the file is too large).");
    } catch (const rb::RuntimeException& failure) {
        Report(failure);
        return;
    }
    FileSource source(stream, static_cast<Int32>(length));
    ReadFrom(source);
}

void iPodDatabase::ReadFrom(iPodDatabase::Source& source) {
    try {
        try {
            auto store = std::make_unique<Store>(source.Size());
            Walk(source, *store).Run();
            store->Index();
            mStore = std::move(store);
            mState = State::Read;
        } catch (const std::bad_alloc&) {
            throw rb::RuntimeException(CannotReadText());
        }
    } catch (const rb::RuntimeException& failure) {
        mState = State::Failed;
        Report(failure);
    }
}

// --- Records ---------------------------------------------------------------------------------

const std::vector<iPodDatabase::Track>& iPodDatabase::TrackRecords() const {
    static const std::vector<Track> none;
    return mStore ? mStore->tracks : none;
}

rb::Ref<const iPodDatabase::TrackSet> iPodDatabase::AllTracks() const {
    // Made once: the browser asks for it at each list of its chain.
    if (!mAllTracks) {
        auto all = rb::New<TrackSet>();
        all->tracks.resize(TrackRecords().size());
        for (std::size_t i = 0; i < all->tracks.size(); ++i)
            all->tracks[i] = static_cast<UInt32>(i);
        mAllTracks = std::move(all);
    }
    return mAllTracks;
}

bool iPodDatabase::HasTracks() const { return mStore && mStore->trackList != kNone; }
bool iPodDatabase::HasPlaylists() const { return mStore && mStore->playlists != kNone; }
bool iPodDatabase::HasPodcasts() const { return mStore && mStore->podcasts != kNone; }

namespace {
std::vector<iPodDatabase::Playlist> ItemsOf(const std::vector<Node>& nodes,
                                            const std::vector<ListItem>& items, UInt32 list) {
    std::vector<iPodDatabase::Playlist> out;
    if (list == kNone)
        return out;
    const Node& n = nodes[list];
    out.reserve(n.count);
    for (UInt32 i = n.first; i < n.first + n.count; ++i)
        out.push_back({items[i].node});
    return out;
}
} // namespace

std::vector<iPodDatabase::Playlist> iPodDatabase::PlaylistRecords() const {
    return mStore ? ItemsOf(mStore->nodes, mStore->items, mStore->playlists)
                  : std::vector<Playlist>();
}

std::vector<iPodDatabase::Playlist> iPodDatabase::PodcastRecords() const {
    return mStore ? ItemsOf(mStore->nodes, mStore->items, mStore->podcasts)
                  : std::vector<Playlist>();
}

rb::String iPodDatabase::PlaylistName(Playlist playlist) const {
    const Node& n = mStore->nodes[playlist.record];
    if (n.count == 0)
        throw rb::OutOfBoundsException("The playlist has no values.");
    const Entry& first = mStore->entries[n.first];
    switch (first.kind) {
    case Kind::Text:
        return rb::String(mStore->Text(first));
    case Kind::TrackId:
        return std::to_string(first.a);
    case Kind::Int:
        return rb::Variant(static_cast<Int32>(first.a)).StringValue();
    case Kind::Bool:
        return rb::Variant(first.a != 0).StringValue();
    case Kind::Node:
        break;
    }
    throw rb::TypeMismatchException("The playlist's first value is no text.");
}

rb::Ref<iPodDatabase::TrackSet> iPodDatabase::Members(Playlist playlist) const {
    auto members = rb::New<TrackSet>();
    const Store& s = *mStore;
    const Node& n = s.nodes[playlist.record];
    const IdIndex* index = nullptr;
    if (s.trackList != kNone)
        index = &s.trackIndexes.at(s.trackList);
    for (UInt32 e = n.first; e < n.first + n.count; ++e) {
        rb::YieldToRunLoop();
        const Entry& entry = s.entries[e];
        Int32 id;
        if (entry.kind == Kind::TrackId || entry.kind == Kind::Int)
            id = static_cast<Int32>(entry.a);
        else if (entry.kind == Kind::Text && s.ClassOf(entry.key) != kTitle)
            id = TrackIdFromText(s.Text(entry));
        else
            continue;
        if (index)
            if (const UInt32 place = index->Find(id); place != kNone)
                members->tracks.push_back(place);
    }
    return members;
}

std::string_view iPodDatabase::FieldOf(const Track& track, Field field) const {
    switch (field) {
    case Field::Artist:
        return track.artist;
    case Field::Album:
        return track.album;
    case Field::Genre:
        break;
    }
    return track.genre;
}

namespace {

// The framework's text comparison (TextEquals), with the texts' ASCII beginnings
// compared here: an ASCII byte is a whole character on its own in both texts.
bool SameText(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if ((x | y) >= 0x80)
            return rb::TextEquals(a.substr(i), b.substr(i));
        if (AsciiLower(x) != AsciiLower(y))
            return false;
    }
    // Every character folds to exactly one character: a longer rest never matches.
    return a.size() == b.size();
}

} // namespace

std::vector<iPodDatabase::Group> iPodDatabase::Groups(Field field, const TrackSet& scope) const {
    std::vector<Group> groups;
    if (!mStore)
        return groups;
    const std::vector<Track>& tracks = mStore->tracks;
    Store::Values& values = mStore->values[static_cast<std::size_t>(field)];
    if (!values.made) {
        // Each distinct text (ignoring case) gets a number, once per field. The table
        // of numbers grows with the texts: a field has far fewer texts than tracks.
        values.ofTrack.assign(tracks.size(), kNone);
        std::vector<UInt32> slots(64, kNone);
        std::vector<std::string_view> first; // the first text of each number
        std::vector<UInt64> hashes;
        const auto slotOf = [&slots](UInt64 hash) {
            return static_cast<std::size_t>(hash ^ (hash >> 29)) & (slots.size() - 1);
        };
        for (std::size_t t = 0; t < tracks.size(); ++t) {
            const std::string_view text = FieldOf(tracks[t], field);
            if (!text.data())
                continue;
            const UInt64 hash = FoldedHash(text);
            for (std::size_t i = slotOf(hash);; i = (i + 1) & (slots.size() - 1)) {
                const UInt32 v = slots[i];
                if (v == kNone) {
                    slots[i] = static_cast<UInt32>(first.size());
                    values.ofTrack[t] = slots[i];
                    first.push_back(text);
                    hashes.push_back(hash);
                    break;
                }
                if (hashes[v] == hash && SameText(first[v], text)) {
                    values.ofTrack[t] = v;
                    break;
                }
            }
            if (first.size() * 2 > slots.size()) { // at most half full
                slots.assign(slots.size() * 2, kNone);
                for (UInt32 v = 0; v < first.size(); ++v) {
                    std::size_t i = slotOf(hashes[v]);
                    while (slots[i] != kNone)
                        i = (i + 1) & (slots.size() - 1);
                    slots[i] = v;
                }
            }
        }
        values.count = static_cast<UInt32>(first.size());
        values.made = true;
    }
    // The groups in the order of their first tracks, each made with room for all of
    // its tracks, counted first.
    std::vector<UInt32> groupOf(values.count, kNone);
    std::vector<UInt32> sizes;
    for (const UInt32 t : scope.tracks) {
        const UInt32 value = values.ofTrack[t];
        if (value == kNone)
            continue;
        UInt32& group = groupOf[value];
        if (group == kNone) {
            group = static_cast<UInt32>(sizes.size());
            sizes.push_back(0);
            groups.push_back({FieldOf(tracks[t], field), rb::New<TrackSet>()});
        }
        ++sizes[group];
    }
    for (std::size_t g = 0; g < groups.size(); ++g)
        groups[g].tracks->tracks.reserve(sizes[g]);
    for (const UInt32 t : scope.tracks) {
        rb::YieldToRunLoop();
        if (const UInt32 value = values.ofTrack[t]; value != kNone)
            groups[groupOf[value]].tracks->tracks.push_back(t);
    }
    return groups;
}

// --- Dictionaries ----------------------------------------------------------------------------

rb::Variant iPodDatabase::Dictionaries(rb::UInt32 node) const {
    const Store& s = *mStore;
    const Node n = s.nodes[node];
    if (n.kind == NodeKind::Collection) {
        auto list = rb::New<rb::Collection>();
        for (UInt32 i = n.first; i < n.first + n.count; ++i) {
            list->Add(Dictionaries(s.items[i].node));
            rb::YieldToRunLoop();
        }
        return rb::Variant(list);
    }
    auto d = rb::New<rb::Dictionary>();
    if (n.kind == NodeKind::TrackList) {
        for (UInt32 i = n.first; i < n.first + n.count; ++i) {
            d->Value(rb::Variant(s.items[i].id), Dictionaries(s.items[i].node));
            rb::YieldToRunLoop();
        }
        return rb::Variant(d);
    }
    for (UInt32 i = n.first; i < n.first + n.count; ++i) {
        const Entry& e = s.entries[i];
        rb::Variant value;
        switch (e.kind) {
        case Kind::Text:
            value = rb::Variant(s.Text(e));
            break;
        case Kind::Int:
            value = rb::Variant(static_cast<Int32>(e.a));
            break;
        case Kind::Bool:
            value = rb::Variant(e.a != 0);
            break;
        case Kind::TrackId:
            value = rb::Variant(std::to_string(e.a));
            break;
        case Kind::Node:
            value = Dictionaries(e.a);
            break;
        }
        d->Value(rb::Variant(s.KeyText(e.key)), std::move(value));
    }
    return rb::Variant(d);
}

rb::Ref<rb::Dictionary> iPodDatabase::DB() const {
    if (!mDB && mState != State::NotRead) {
        mDB = mState == State::Read ? Dictionaries(mStore->top).ObjectValue<rb::Dictionary>()
                                    : rb::New<rb::Dictionary>();
    }
    return mDB;
}

namespace {
template <class T> rb::Ref<T> ObjectOrNil(const rb::Variant& value) {
    try {
        return value.ObjectValue<T>();
    } catch (const rb::TypeMismatchException&) {
        return nullptr;
    }
}
} // namespace

rb::Variant iPodDatabase::List(std::string_view section) const {
    const rb::Ref<rb::Dictionary> db = DB();
    if (!db)
        return {};
    try {
        const auto root = db->Value(rb::Variant("mhbd")).ObjectValue<rb::Dictionary>();
        const auto sectionRecord = root->Value(rb::Variant(section)).ObjectValue<rb::Dictionary>();
        const auto list =
            sectionRecord->Value(rb::Variant(rb::TextEquals(section, "Tracks") ? "mhlt" : "mhlp"))
                .ObjectValue<rb::Dictionary>();
        return list->Value(rb::Variant("List"));
    } catch (const rb::KeyNotFoundException&) {
        return {};
    }
}

rb::Ref<rb::Dictionary> iPodDatabase::Tracks() const {
    return ObjectOrNil<rb::Dictionary>(List("Tracks"));
}
rb::Ref<rb::Collection> iPodDatabase::Playlists() const {
    return ObjectOrNil<rb::Collection>(List("Playlists"));
}
rb::Ref<rb::Collection> iPodDatabase::Podcasts() const {
    return ObjectOrNil<rb::Collection>(List("Podcasts"));
}

namespace {
void AddToGroup(rb::Dictionary& groups, const rb::Variant& track, const rb::Dictionary& trackRecord,
                const rb::Variant& key) {
    const rb::Variant value = trackRecord.Lookup(key, rb::Variant());
    const auto type = value.VarType();
    if (type == rb::Variant::Type::Nil || type == rb::Variant::Type::Object)
        return;
    const rb::Variant text(value.StringValue());
    rb::Ref<rb::Collection> group = ObjectOrNil<rb::Collection>(groups.Lookup(text, rb::Variant()));
    if (!group) {
        group = rb::New<rb::Collection>();
        groups.Value(text, rb::Variant(group));
    }
    group->Add(track);
}
} // namespace

rb::Ref<rb::Dictionary> iPodDatabase::DataDictionary(std::string_view key) const {
    auto groups = rb::New<rb::Dictionary>();
    const rb::Ref<rb::Dictionary> tracks = Tracks();
    if (!tracks)
        return groups;
    const rb::Variant groupKey(key);
    for (const rb::Variant& track : tracks->Values()) {
        if (const auto record = ObjectOrNil<rb::Dictionary>(track))
            AddToGroup(*groups, track, *record, groupKey);
        rb::YieldToRunLoop();
    }
    return groups;
}

rb::Ref<rb::Dictionary> iPodDatabase::DataDictionary(std::string_view key,
                                                     const rb::Ref<rb::Collection>& tracks) const {
    auto groups = rb::New<rb::Dictionary>();
    if (!tracks)
        throw rb::NilObjectException("no tracks to group");
    const rb::Variant groupKey(key);
    for (Int32 i = 1; i <= tracks->Count(); ++i) {
        const rb::Variant track = tracks->Item(i);
        if (const auto record = ObjectOrNil<rb::Dictionary>(track))
            AddToGroup(*groups, track, *record, groupKey);
        rb::YieldToRunLoop();
    }
    return groups;
}

rb::Ref<rb::Dictionary> iPodDatabase::Artists() const { return DataDictionary("Artist"); }
rb::Ref<rb::Dictionary> iPodDatabase::Albums() const { return DataDictionary("Album"); }
rb::Ref<rb::Dictionary> iPodDatabase::Genres() const { return DataDictionary("Genre"); }
rb::Ref<rb::Dictionary> iPodDatabase::Artists(const rb::Ref<rb::Collection>& tracks) const {
    return DataDictionary("Artist", tracks);
}
rb::Ref<rb::Dictionary> iPodDatabase::Albums(const rb::Ref<rb::Collection>& tracks) const {
    return DataDictionary("Album", tracks);
}
rb::Ref<rb::Dictionary> iPodDatabase::Genres(const rb::Ref<rb::Collection>& tracks) const {
    return DataDictionary("Genre", tracks);
}

rb::Ref<rb::Collection>
iPodDatabase::PlaylistTracks(const rb::Ref<rb::Dictionary>& playlist) const {
    auto result = rb::New<rb::Collection>();
    if (!playlist)
        throw rb::NilObjectException("no playlist");
    const rb::Ref<rb::Dictionary> tracks = Tracks();
    for (Int32 i = 0; i < playlist->Count(); ++i) {
        rb::YieldToRunLoop();
        const rb::Variant key = playlist->Key(i);
        if (key.VarType() == rb::Variant::Type::String &&
            rb::TextEquals(key.StringValue(), "Title"))
            continue;
        const rb::Variant value = playlist->Value(key);
        Int32 id;
        if (value.VarType() == rb::Variant::Type::String)
            id = TrackIdFromText(value.StringValue());
        else if (value.IsNumeric())
            id = value.IntegerValue();
        else
            continue;
        if (tracks) {
            const rb::Variant track = tracks->Lookup(rb::Variant(id), rb::Variant());
            if (!track.IsNil())
                result->Add(track);
        }
    }
    return result;
}
