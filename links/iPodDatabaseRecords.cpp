// The music database's records as the music browser asks for them: tracks,
// playlists, a playlist's members and groupings of tracks, over the store's nodes,
// with no dictionary made.
#include "links/iPodDatabaseStore.h"
#include "rbframework/Exceptions.h"
#include "rbframework/RunLoop.h"
#include "rbframework/Variant.h"

using namespace ipoddb;

// Without a store the result is a static empty vector, so callers can iterate it either way.
const std::vector<iPodDatabase::Track>& iPodDatabase::TrackRecords() const {
    static const std::vector<Track> none;
    return mStore ? mStore->tracks : none;
}

// Holds the indexes 0 to n-1 into TrackRecords, in order. It is made at the first call and
// returned as is on every later one.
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

// True only when a store exists and Index found the section as a node of the expected kind.
bool iPodDatabase::HasTracks() const { return mStore && mStore->trackList != kNone; }
bool iPodDatabase::HasPlaylists() const { return mStore && mStore->playlists != kNone; }
bool iPodDatabase::HasPodcasts() const { return mStore && mStore->podcasts != kNone; }

namespace {
// Each item of the list node becomes a Playlist naming the item's node; kNone gives an empty
// vector.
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

// The name is the value of the record's first entry, whatever its key. A TrackId prints unsigned,
// an Int signed, and a Bool through Variant. No entries throws OutOfBoundsException, and a node
// entry throws TypeMismatchException. The store must exist.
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

// Each TrackId or Int entry, and each Text entry whose key is not of the Title class, gives a
// track id. The id's place in the track list's index is added; it is also its index into
// TrackRecords, since Index fills tracks in list order. Unknown ids add nothing, and with no track
// list the set is empty.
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

// Genre, and any value outside the three, gives the genre.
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

std::vector<iPodDatabase::Group> iPodDatabase::Groups(Field field, const TrackSet& scope) const {
    std::vector<Group> groups;
    if (!mStore)
        return groups;
    const std::vector<Track>& tracks = mStore->tracks;
    // The numbering is cached per field in the store and reused by every later call, whatever its
    // scope.
    Store::Values& values = mStore->values[static_cast<std::size_t>(field)];
    if (!values.made) {
        // Each distinct text (ignoring case) gets a number, once per field, found by
        // the text's folded hash.
        values.ofTrack.assign(tracks.size(), kNone);
        FlatIndex<UInt64> numbers;
        std::vector<std::string_view> first; // the first text of each number
        for (std::size_t t = 0; t < tracks.size(); ++t) {
            const std::string_view text = FieldOf(tracks[t], field);
            // A field never set is a null view and gets no number. A text that was set but is
            // empty still points into the text block and is numbered.
            if (!text.data())
                continue;
            const UInt64 hash = FoldedHash(text);
            // Texts with equal hashes are told apart by comparing with the first text of each
            // number. "Queen" and "QUEEN" get one number; two texts that merely collide get two.
            UInt32 value = numbers.Find(hash, [&](UInt32 v) { return SameText(first[v], text); });
            if (value == kNone) {
                value = static_cast<UInt32>(first.size());
                numbers.Add(hash, value);
                first.push_back(text);
            }
            values.ofTrack[t] = value;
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
            // The group's label is the spelling of its first track in the scope, not of its first
            // track in the database.
            groups.push_back({FieldOf(tracks[t], field), rb::New<TrackSet>()});
        }
        ++sizes[group];
    }
    for (std::size_t g = 0; g < groups.size(); ++g)
        groups[g].tracks->tracks.reserve(sizes[g]);
    // This pass fills groups in scope order. For example, scope [5, 2, 7] with values A, B, A
    // gives A: [5, 7], then B: [2].
    for (const UInt32 t : scope.tracks) {
        rb::YieldToRunLoop();
        if (const UInt32 value = values.ofTrack[t]; value != kNone)
            groups[groupOf[value]].tracks->tracks.push_back(t);
    }
    return groups;
}
