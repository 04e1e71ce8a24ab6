#include "links/iPodDatabase.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "rbframework/Dialogs.h"
#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Locale.h"
#include "rbframework/MappedFile.h"
#include "rbframework/RunLoop.h"
#include "rbframework/Text.h"

using rb::Int32;
using rb::Int64;
using rb::UInt32;

// The file's bytes, read in place by offset. Every read is preceded by a check that
// it lies inside the record being read, and every record inside its parent and the
// file, so the accessors themselves check nothing.
class iPodDatabase::Block {
public:
    Block(const char* bytes, Int32 size)
        : bytes_(reinterpret_cast<const unsigned char*>(bytes)), size_(size) {}

    Int32 Size() const { return size_; }

    UInt32 U32(Int32 offset) const {
        UInt32 value;
        std::memcpy(&value, bytes_ + offset, sizeof value);
        if constexpr (std::endian::native == std::endian::big)
            value = __builtin_bswap32(value);
        return value;
    }
    Int32 I32(Int32 offset) const { return static_cast<Int32>(U32(offset)); }
    unsigned char U8(Int32 offset) const { return bytes_[offset]; }

    // Whether the four bytes at `offset` are `tag`, letter case ignored. `tag` is four
    // lower-case letters, so setting bit 5 of each byte matches exactly its two cases.
    bool TagIs(Int32 offset, const char (&tag)[5]) const {
        UInt32 want;
        std::memcpy(&want, tag, 4);
        UInt32 have;
        std::memcpy(&have, bytes_ + offset, 4);
        return (have | 0x20202020u) == want;
    }
    rb::String Raw(Int32 offset, Int32 length) const {
        return rb::String(reinterpret_cast<const char*>(bytes_) + offset,
                          static_cast<std::size_t>(length));
    }

    // UTF-16 little-endian to UTF-8. An unpaired surrogate or an odd last byte gives
    // U+FFFD, as the framework's conversions do.
    rb::String Utf16(Int32 offset, Int32 length) const {
        // Short texts (most of them) are decoded on the stack first, so that a text
        // that fits in the string itself needs no allocation at all.
        constexpr Int32 kShort = 256;
        if (length <= kShort) {
            char buffer[kShort * 3 / 2 + 4];
            const std::size_t n = DecodeUtf16(offset, length, buffer);
            return rb::String(buffer, n);
        }
        rb::String out(static_cast<std::size_t>(length) + static_cast<std::size_t>(length) / 2 + 4,
                       '\0');
        out.resize(DecodeUtf16(offset, length, out.data()));
        return out;
    }

private:
    // Decodes into `out`, which holds at least 3 bytes per 2 bytes of text plus 4 (a
    // UTF-16 unit gives at most 3 bytes of UTF-8, a pair of them 4); returns the
    // number of bytes written.
    std::size_t DecodeUtf16(Int32 offset, Int32 length, char* const out) const {
        char* o = out;
        const unsigned char* p = bytes_ + offset;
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
            o = Append(o, cp);
        }
        if (length & 1)
            o = Append(o, 0xFFFD);
        return static_cast<std::size_t>(o - out);
    }

    static char* Append(char* o, char32_t cp) {
        if (cp < 0x800) {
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

    const unsigned char* bytes_;
    Int32 size_;
};

namespace {

// Dictionary keys, made once: the walk stores hundreds of thousands of entries.
struct Keys {
    rb::Variant title{"Title"}, location{"Location"}, album{"Album"}, artist{"Artist"},
        genre{"Genre"}, fileType{"FileType"}, eq{"EQ Settings"}, comment{"Comment"},
        category{"Category"}, composer{"Composer"}, grouping{"Grouping"},
        description{"Description"}, podcastUrl{"Podcast URL"}, rssUrl{"RSS URL"},
        chapter{"Chapter"}, subtitle{"Subtitle"}, show{"Show"}, episode{"Episode"},
        tvNetwork{"TV Network"}, albumArtist{"Album Artist"}, groupArtist{"Group Artist"},
        keywords{"Keywords"}, compilation{"Compilation"}, trackLength{"Track Length"}, list{"List"},
        tracks{"Tracks"}, playlists{"Playlists"}, podcasts{"Podcasts"}, albums{"Albums"},
        mhbd{"mhbd"}, mhlt{"mhlt"}, mhlp{"mhlp"}, mhla{"mhla"};
};
const Keys& K() {
    static const Keys keys;
    return keys;
}

// The key under which a data object of `type` stores its text; nullptr: not read.
const rb::Variant* DataObjectKey(UInt32 type) {
    const Keys& k = K();
    switch (type) {
    case 1:
        return &k.title;
    case 2:
        return &k.location;
    case 3:
        return &k.album;
    case 4:
        return &k.artist;
    case 5:
        return &k.genre;
    case 6:
        return &k.fileType;
    case 7:
        return &k.eq;
    case 8:
        return &k.comment;
    case 9:
        return &k.category;
    case 12:
        return &k.composer;
    case 13:
        return &k.grouping;
    case 14:
        return &k.description;
    case 15:
        return &k.podcastUrl;
    case 16:
        return &k.rssUrl;
    case 17:
        return &k.chapter;
    case 18:
        return &k.subtitle;
    case 19:
        return &k.show;
    case 20:
        return &k.episode;
    case 21:
        return &k.tvNetwork;
    case 22:
        return &k.albumArtist;
    case 23:
        return &k.groupArtist;
    case 24:
        return &k.keywords;
    case 200:
        return &k.album;
    case 201:
        return &k.artist;
    case 203:
        return &k.podcastUrl;
    default:
        return nullptr;
    }
}

// Where a section of `type` is stored in the root; nullptr: walked, not stored.
const rb::Variant* SectionKey(UInt32 type) {
    const Keys& k = K();
    switch (type) {
    case 1:
        return &k.tracks;
    case 2:
        return &k.playlists;
    case 3:
        return &k.podcasts;
    case 4:
        return &k.albums;
    default:
        return nullptr;
    }
}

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
};

template <class Data> Header ReadHeader(const Data& data, Int32 position, Int32 end) {
    if (static_cast<Int64>(end) - position < 12)
        PastEnd(PastEndOf(end == data.Size()), position);
    return {position, data.I32(position + field::kHeaderLength), data.I32(position + field::kTotal),
            end == data.Size()};
}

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

template <class T> rb::Ref<T> ObjectOrNil(const rb::Variant& value) {
    try {
        return value.ObjectValue<T>();
    } catch (const rb::TypeMismatchException&) {
        return nullptr;
    }
}

} // namespace

iPodDatabase::iPodDatabase(rb::Ref<rb::FolderItem> dbFile) : mDBFile(std::move(dbFile)) {
    if (mDBFile && mDBFile->Exists())
        Read();
}

iPodDatabase::iPodDatabase(const rb::Bytes& contents) {
    ReadContents(contents.data(), static_cast<Int64>(contents.size()));
}

namespace {
void Report(const rb::RuntimeException& failure) {
    rb::MsgBox(failure.Message().empty()
                   ? rb::LocalizedConstant("iPodDatabase.kReadFailed",
                                           "The music database could not be read.")
                   : failure.Message());
}
} // namespace

void iPodDatabase::Read() {
    // The whole file at once, walked in place: mapped where that is safe (a file on a
    // local disk), else read into memory in one piece (the player's own volume).
    rb::Ref<rb::MappedFile> contents;
    try {
        rb::Int32 error = rb::FolderItem::kErrorNone;
        contents = rb::MappedFile::Open(*mDBFile, &error);
        if (!contents &&
            (error == rb::FolderItem::kErrorIO || error == rb::FolderItem::kErrorNotEnoughMemory))
            throw rb::RuntimeException(rb::LocalizedConstant(
                "iPodDatabase.kCannotRead", "The music database could not be read from the disk."));
        if (!contents)
            throw rb::NilObjectException(
                rb::LocalizedConstant("iPodDatabase.kCannotOpen",
                                      "The music database could not be opened") +
                " (error " + std::to_string(error) + ").");
        if (contents->Size() > std::numeric_limits<Int32>::max())
            throw rb::UnsupportedFormatException(DamagedText() + " (the file is too large).");
    } catch (const rb::RuntimeException& failure) {
        Report(failure);
        return;
    }
    ReadContents(contents->Data(), contents->Size());
}

void iPodDatabase::ReadContents(const char* contents, Int64 length) {
    mDB = rb::New<rb::Dictionary>();
    try {
        if (length > std::numeric_limits<Int32>::max())
            throw rb::UnsupportedFormatException(DamagedText() + " (the file is too large).");
        const Block data(contents, static_cast<Int32>(length));
        // Only the first record, the root, is read; anything after it is not.
        ReadChunk(data, 0, data.Size(), *mDB, 1);
    } catch (const rb::RuntimeException& failure) {
        Report(failure);
    }
}

Int32 iPodDatabase::ReadChunk(const Block& data, Int32 position, Int32 end, rb::Dictionary& into,
                              int depth) {
    if (depth > kMaxDepth)
        Malformed("records nested too deeply", position);
    const Header h = ReadHeader(data, position, end);

    if (data.TagIs(position, "mhod")) {
        CheckExtent(h, end, 16);
        const UInt32 type = data.U32(position + field::kDataObjectType);
        const rb::Variant* key = DataObjectKey(type);
        if (!key)
            return position + h.total;
        if (type == kEnclosureUrlObject || type == kFeedUrlObject) {
            // The text fills the rest of the record after a 24-byte header.
            const Int64 length = static_cast<Int64>(h.total) - h.headerLength;
            if (length < 0 || 24 + length > h.total)
                PastEnd("a text runs past the end of its record", position);
            into.Value(*key, data.Raw(position + field::kUrlText, static_cast<Int32>(length)));
        } else {
            if (h.total < 40)
                Malformed("a record too short for its own fields", position);
            const UInt32 length = data.U32(position + field::kTextLength);
            if (40 + static_cast<Int64>(length) > h.total)
                PastEnd("a text runs past the end of its record", position);
            into.Value(*key, data.Utf16(position + field::kText, static_cast<Int32>(length)));
        }
        return position + h.total;
    }

    if (data.TagIs(position, "mhip")) {
        CheckExtent(h, end, 28);
        ++PlaylistItem;
        into.Value(rb::Variant("Playlist Item " + std::to_string(PlaylistItem)),
                   rb::Variant(std::to_string(data.U32(position + field::kPlaylistItemTrack))));
        return position + h.total;
    }

    const bool tracks = data.TagIs(position, "mhlt");
    const bool playlists = !tracks && data.TagIs(position, "mhlp");
    const bool albums = !tracks && !playlists && data.TagIs(position, "mhla");
    if (tracks || playlists || albums) {
        CheckHeaderLength(h);
        if (static_cast<Int64>(position) + h.headerLength > end)
            PastEnd(PastEndOf(h.inFile), position);
        // The items follow the list's header; they are bounded by the list's parent.
        auto list = rb::New<rb::Dictionary>();
        const Int32 first = position + h.headerLength;
        Int32 next;
        if (tracks)
            next = ReadTracks(data, first, h.total, end, *list, depth + 1);
        else if (playlists)
            next = ReadPlaylists(data, first, h.total, end, *list, depth + 1);
        else
            next = ReadAlbums(data, first, h.total, end, *list, depth + 1);
        into.Value(tracks ? K().mhlt : playlists ? K().mhlp : K().mhla, rb::Variant(list));
        return next;
    }

    // Any other record: the root, a section, or a record of a kind not read here,
    // whose children are walked.
    CheckExtent(h, end);
    CheckHeaderLength(h);
    const Int32 recordEnd = position + h.total;
    const rb::Variant* name = nullptr;
    rb::Variant tagName;
    if (data.TagIs(position, "mhsd")) {
        CheckExtent(h, end, 16);
        // A section whose list is of a kind this reader does not know (current
        // players' artist lists, for one) is passed over whole: its items are not
        // records of the kinds read here.
        const Int32 first = FirstChild(h, recordEnd);
        if (static_cast<Int64>(first) + 4 <= recordEnd && !data.TagIs(first, "mhlt") &&
            !data.TagIs(first, "mhlp") && !data.TagIs(first, "mhla"))
            return recordEnd;
        name = SectionKey(data.U32(position + field::kSectionType));
    } else {
        tagName = rb::Variant(data.Raw(position, 4));
        name = &tagName;
    }
    auto record = rb::New<rb::Dictionary>();
    for (Int32 p = FirstChild(h, recordEnd); p < recordEnd;) {
        const Int32 next = ReadChunk(data, p, recordEnd, *record, depth + 1);
        if (next <= p)
            Malformed("a record that does not move the walk forward", p);
        p = next;
        rb::YieldToRunLoop();
    }
    if (name)
        into.Value(*name, rb::Variant(record));
    return recordEnd;
}

Int32 iPodDatabase::ReadItem(const Block& data, Int32 position, Int32 end, rb::Dictionary& item,
                             int depth) {
    if (depth > kMaxDepth)
        Malformed("records nested too deeply", position);
    const Header h = ReadHeader(data, position, end);
    CheckExtent(h, end);
    CheckHeaderLength(h);
    PlaylistItem = 0;
    const Int32 itemEnd = position + h.total;
    for (Int32 p = FirstChild(h, itemEnd); p < itemEnd;) {
        const Int32 next = ReadChunk(data, p, itemEnd, item, depth + 1);
        if (next <= p)
            Malformed("a record that does not move the walk forward", p);
        p = next;
        rb::YieldToRunLoop();
    }
    return itemEnd;
}

Int32 iPodDatabase::ReadTracks(const Block& data, Int32 position, Int32 count, Int32 end,
                               rb::Dictionary& into, int depth) {
    auto list = rb::New<rb::Dictionary>();
    const Keys& k = K();
    for (Int32 i = 0; i < count; ++i) {
        auto track = rb::New<rb::Dictionary>();
        const Int32 itemEnd = ReadItem(data, position, end, *track, depth);
        if (itemEnd - position < 44)
            Malformed("a record too short for its own fields", position);
        // Stored after the children, so that these two win over a data object of
        // the same name.
        track->Value(k.compilation, rb::Variant(data.U8(position + field::kCompilation) != 0));
        track->Value(k.trackLength, rb::Variant(data.I32(position + field::kTrackLength)));
        list->Value(rb::Variant(data.I32(position + field::kTrackId)), rb::Variant(track));
        position = itemEnd;
        rb::YieldToRunLoop();
    }
    into.Value(k.list, rb::Variant(list));
    return position;
}

Int32 iPodDatabase::ReadPlaylists(const Block& data, Int32 position, Int32 count, Int32 end,
                                  rb::Dictionary& into, int depth) {
    return ReadCollection(data, position, count, end, into, depth);
}

Int32 iPodDatabase::ReadAlbums(const Block& data, Int32 position, Int32 count, Int32 end,
                               rb::Dictionary& into, int depth) {
    return ReadCollection(data, position, count, end, into, depth);
}

Int32 iPodDatabase::ReadCollection(const Block& data, Int32 position, Int32 count, Int32 end,
                                   rb::Dictionary& into, int depth) {
    auto list = rb::New<rb::Collection>();
    for (Int32 i = 0; i < count; ++i) {
        auto item = rb::New<rb::Dictionary>();
        position = ReadItem(data, position, end, *item, depth);
        list->Add(rb::Variant(item));
        rb::YieldToRunLoop();
    }
    into.Value(K().list, rb::Variant(list));
    return position;
}

rb::Variant iPodDatabase::List(std::string_view section) const {
    if (!mDB)
        return {};
    try {
        const auto root = mDB->Value(K().mhbd).ObjectValue<rb::Dictionary>();
        const auto sectionRecord = root->Value(rb::Variant(section)).ObjectValue<rb::Dictionary>();
        const auto list =
            sectionRecord->Value(rb::TextEquals(section, "Tracks") ? K().mhlt : K().mhlp)
                .ObjectValue<rb::Dictionary>();
        return list->Value(K().list);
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
