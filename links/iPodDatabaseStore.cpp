// What one read of the music database keeps: the keys and their texts, the nodes,
// and the browser's records found in them once the walk is done.
#include "links/iPodDatabaseStore.h"

#include <algorithm>

#include "rbframework/Text.h"

using namespace ipoddb;

namespace {

// Only A to Z change; bytes from 0x80 up pass through, so UTF-8 sequences stay whole.
constexpr unsigned char AsciiLower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// Indexed by Key, so the order must match the enum. The four-character entries ("List", "Show" and
// the mh tags) also serve as record tags.
constexpr const char* kKeyTexts[kKnownKeys] = {
    "Title",       "Location",     "Album",        "Artist",   "Genre",       "FileType",
    "EQ Settings", "Comment",      "Category",     "Composer", "Grouping",    "Description",
    "Podcast URL", "RSS URL",      "Chapter",      "Subtitle", "Show",        "Episode",
    "TV Network",  "Album Artist", "Group Artist", "Keywords", "Compilation", "Track Length",
    "List",        "Tracks",       "Playlists",    "Podcasts", "Albums",      "mhlt",
    "mhlp",        "mhla",         "mhbd"};

// The tag's four bytes in memory order, as a view into the tag itself, valid only while that tag
// lives.
std::string_view TagText(const UInt32& tag) { return {reinterpret_cast<const char*>(&tag), 4}; }

bool IsAscii(UInt32 tag) { return (tag & 0x80808080u) == 0; }

UInt32 AsciiLowerTag(UInt32 tag) {
    auto* bytes = reinterpret_cast<unsigned char*>(&tag);
    for (int i = 0; i < 4; ++i)
        bytes[i] = AsciiLower(bytes[i]);
    return tag;
}

} // namespace

namespace ipoddb {

// FNV-1a over ASCII-lowered bytes. At the first byte from 0x80 up, it starts over and hashes the
// whole of rb::FoldCase(text), so only non-ASCII texts pay for a folded copy.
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

// Compares lowered ASCII bytes in place. From the first position where either text has a byte from
// 0x80 up, the rest of both goes to TextEquals. "Abc" and "aBC" match; "Ab" and "Abc" fail on
// length.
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

// Skips leading spaces and tabs, takes one sign, then digits up to the first other character; no
// digits gives 0. The value wraps modulo 2^32, so "-1" and "4294967295" both give -1.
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

} // namespace ipoddb

// Every known key is its own class. The four-character ones are also registered by their
// lower-case tag, so a record tagged "MHBD" or "mhbd" lands in class kMhbd.
iPodDatabase::Store::Store(Int64 sourceSize) {
    for (UInt32 k = 0; k < kKnownKeys; ++k) {
        const std::string_view text = kKeyTexts[k];
        classOf_.push_back(k);
        // A record's tag equal to a known key ignoring case is of its class.
        if (text.size() == 4) {
            UInt32 tag;
            std::memcpy(&tag, text.data(), 4);
            asciiClasses_.Add(AsciiLowerTag(tag), k);
        }
    }
    // Room for every text the file can hold, decoded: UTF-16 gives at most 3 bytes
    // of UTF-8 for 2, an odd last byte 3 for 1 (a UTF-16 text needs a 40-byte
    // record). Reserved, not touched: only the texts read take memory.
    const auto size = static_cast<UInt64>(std::max<Int64>(sourceSize, 0));
    // For example, a 1000-byte source gives 500 * 3 + 25 * 3 + 64 = 1639 bytes.
    textCapacity_ = size / 2 * 3 + size / 40 * 3 + 64;
    texts_.reset(new char[textCapacity_]);
}

// For example, take "MHLT". Its lower case finds class kMhlt, whose text "mhlt" differs, and no
// other spelling matches yet, so a new key of class kMhlt is made and stored by its tag. The next
// "MHLT" is found in otherSpellings_. A new ASCII tag gets a class of its own at once.
rb::UInt32 iPodDatabase::Store::KeyOfTag(UInt32 tag) {
    // Most tags are of a class met before, spelled as when it was first met: one
    // lookup finds them.
    UInt32 keyClass = kNone;
    UInt64 hash = 0;
    if (IsAscii(tag)) {
        const UInt32 lower = AsciiLowerTag(tag);
        keyClass = asciiClasses_.Find(lower);
        if (keyClass == kNone) {
            keyClass = NewKey(tag, kNone);
            asciiClasses_.Add(lower, keyClass);
            return keyClass;
        }
        if (KeyText(keyClass) == TagText(tag))
            return keyClass;
    }
    if (const UInt32 key = otherSpellings_.Find(tag); key != kNone)
        return key;
    // Only non-ASCII tags get here without a class; theirs is looked up by folded hash and then
    // SameText.
    if (keyClass == kNone) {
        const std::string_view text = TagText(tag);
        hash = FoldedHash(text);
        keyClass =
            otherClasses_.Find(hash, [&](UInt32 other) { return SameText(KeyText(other), text); });
    }
    const UInt32 key = NewKey(tag, keyClass);
    // A non-ASCII tag that starts a class is made findable by hash for its later spellings.
    if (keyClass == kNone && !IsAscii(tag))
        otherClasses_.Add(hash, key);
    otherSpellings_.Add(tag, key);
    return key;
}

// Keys past the known ones are numbered in the order tags are met; a key given no class is its own
// class.
rb::UInt32 iPodDatabase::Store::NewKey(UInt32 tag, UInt32 keyClass) {
    const auto key = static_cast<UInt32>(kKnownKeys + tags_.size());
    tags_.push_back(tag);
    classOf_.push_back(keyClass == kNone ? key : keyClass);
    return key;
}

rb::String iPodDatabase::Store::KeyText(UInt32 key) const {
    // Entry keys carry their number in the low bits, so 0x80000003 gives "Playlist Item 3".
    if (key & kEntryKey)
        return "Playlist Item " + std::to_string(key & ~kEntryKey);
    if (key < kKnownKeys)
        return kKeyTexts[key];
    return rb::String(TagText(tags_[key - kKnownKeys]));
}

// A linear scan of the record's entries in which the first entry of the class wins. A track list
// or collection gives nullptr.
const Entry* iPodDatabase::Store::Find(UInt32 record, UInt32 keyClass) const {
    if (record == kNone || nodes[record].kind != NodeKind::Record)
        return nullptr;
    const Node& n = nodes[record];
    for (UInt32 i = n.first; i < n.first + n.count; ++i)
        if (ClassOf(entries[i].key) == keyClass)
            return &entries[i];
    return nullptr;
}

rb::UInt32 iPodDatabase::Store::Follow(UInt32 record, std::initializer_list<UInt32> keys) const {
    for (const UInt32 key : keys) {
        const Entry* e = Find(record, ClassOf(key));
        if (!e || e->kind != Kind::Node)
            return kNone;
        record = e->a;
    }
    return record;
}

// Runs once the walk is done. A section counts only when its node has the expected kind. tracks[i]
// mirrors item i of the track list. A field is set only from an entry of the matching kind, and a
// later entry of the same class overwrites an earlier one.
void iPodDatabase::Store::Index() {
    const UInt32 root = Follow(top, {kMhbd});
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
