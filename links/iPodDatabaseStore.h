#pragma once
// Inside the music database reader (include links/iPodDatabase.h instead): what one
// read keeps, iPodDatabase::Store. Every record the reader takes is a node with its
// entries in one array, the texts in one block; keys are numbers.
#include <array>
#include <bit>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "links/iPodDatabase.h"
#include "rbframework/Types.h"

namespace ipoddb {

using rb::Int32;
using rb::Int64;
using rb::UInt32;
using rb::UInt64;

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
static_assert(kKnownKeys <= 64);
constexpr UInt32 kEntryKey = 0x80000000u;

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

// Numbers under keys of type K (a number of at most 64 bits): open addressing, never
// full. A key may stand for several numbers (a hash does), which Find's `test` tells
// apart.
template <class K> class FlatIndex {
public:
    // The first number under `key` that passes `test`, else kNone.
    template <class Test> UInt32 Find(K key, Test&& test) const {
        if (slots_.empty())
            return kNone;
        for (std::size_t i = Start(key);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i].value == kNone)
                return kNone;
            if (slots_[i].key == key && test(slots_[i].value))
                return slots_[i].value;
        }
    }
    UInt32 Find(K key) const {
        return Find(key, [](UInt32) { return true; });
    }
    // Stores `value` under `key`, beside any number the key has already.
    void Add(K key, UInt32 value) {
        if ((used_ + 1) * 4 > slots_.size() * 3)
            Grow();
        std::size_t i = Start(key);
        while (slots_[i].value != kNone)
            i = (i + 1) & (slots_.size() - 1);
        slots_[i] = {key, value};
        ++used_;
    }

private:
    struct Slot {
        K key;
        UInt32 value;
    };
    // Every bit of the key moves the top bits, which give the first slot: keys that
    // differ only in a few bits (tags, hashes of short texts) spread all the same.
    std::size_t Start(K key) const {
        auto x = static_cast<UInt64>(key);
        x = (x ^ (x >> 33)) * 0xff51afd7ed558ccdull;
        x = (x ^ (x >> 33)) * 0xc4ceb9fe1a85ec53ull;
        return static_cast<std::size_t>(x >> (64 - std::countr_zero(slots_.size())));
    }
    void Grow() {
        std::vector<Slot> old(slots_.empty() ? 16 : slots_.size() * 2, Slot{K{}, kNone});
        old.swap(slots_);
        used_ = 0;
        for (const Slot& s : old)
            if (s.value != kNone)
                Add(s.key, s.value);
    }
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

// Track ids to their place in a track list.
using IdIndex = FlatIndex<Int32>;

// Texts the framework's comparison finds equal, hashed alike (their folded form; an
// ASCII text's is its lower case, made without a copy).
UInt64 FoldedHash(std::string_view text);
// The framework's text comparison (TextEquals), with the texts' ASCII beginnings
// compared in place.
bool SameText(std::string_view a, std::string_view b);

// An entry's track id from its decimal text: entries carry the unsigned id, the track
// list is keyed by the same 32 bits taken as signed.
Int32 TrackIdFromText(std::string_view text);

} // namespace ipoddb

// --- The records -----------------------------------------------------------------------------

class iPodDatabase::Store {
public:
    using UInt32 = rb::UInt32;

    explicit Store(rb::Int64 sourceSize);

    // --- Keys ---
    // The key of a record named by its tag, its four bytes as they stand: one key for
    // each spelling; keys equal ignoring case (a dictionary's one key) have one class.
    UInt32 KeyOfTag(UInt32 tag);
    UInt32 ClassOf(UInt32 key) const { return key & ipoddb::kEntryKey ? key : classOf_[key]; }
    rb::String KeyText(UInt32 key) const;

    // --- Texts ---
    char* TextSpace() { return texts_.get() + textUsed_; }
    ipoddb::Entry TextEntry(UInt32 key, std::size_t length) {
        const ipoddb::Entry e{key, ipoddb::Kind::Text, static_cast<UInt32>(textUsed_),
                              static_cast<UInt32>(length)};
        textUsed_ += length;
        return e;
    }
    std::string_view Text(const ipoddb::Entry& e) const { return {texts_.get() + e.a, e.b}; }

    // --- Nodes ---
    std::vector<ipoddb::Entry> entries;
    std::vector<ipoddb::Node> nodes;
    std::vector<ipoddb::ListItem> items;
    // The id index of each track list, by node.
    std::unordered_map<UInt32, ipoddb::IdIndex> trackIndexes;
    UInt32 top = ipoddb::kNone;

    // The entry of `record` under a key of `keyClass`; nullptr when none.
    const ipoddb::Entry* Find(UInt32 record, UInt32 keyClass) const;
    // The node under `keys`, one step down for each, from `record`; kNone when a step
    // is missing or is no node.
    UInt32 Follow(UInt32 record, std::initializer_list<UInt32> keys) const;

    // --- What the browser reads, found once the walk is done ---
    void Index();
    UInt32 trackList = ipoddb::kNone, playlists = ipoddb::kNone, podcasts = ipoddb::kNone;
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
    // A key for a new spelling of `tag`, of `keyClass` (kNone: of a class of its own).
    UInt32 NewKey(UInt32 tag, UInt32 keyClass);

    std::unique_ptr<char[]> texts_;
    rb::UInt64 textCapacity_ = 0;
    rb::UInt64 textUsed_ = 0;
    // The tag of each key from kKnownKeys on, and the class of every key. A class is
    // the number of its first key.
    std::vector<UInt32> tags_;
    std::vector<UInt32> classOf_;
    // The classes of ASCII tags, by the tag in lower case. Other letters never make a
    // tag equal to an ASCII text: their classes are found by the hash of their folded
    // text. A spelling that is not its class's first has a key of its own.
    ipoddb::FlatIndex<UInt32> asciiClasses_;
    ipoddb::FlatIndex<rb::UInt64> otherClasses_;
    ipoddb::FlatIndex<UInt32> otherSpellings_; // tag -> key
};
