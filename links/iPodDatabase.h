#pragma once
// The player's music database (iPod_Control/iTunes/iTunesDB), read once when the
// reader is made, and the music browser's questions about it.
//
// The read keeps plain records, in arrays: every record of the file the reader takes
// (the root, sections, lists, list items) with its fields, the texts in one block. Two
// views are given over them:
//
//  - Records, what the music browser uses: TrackRecords() (one Track per track of the
//    track list), PlaylistRecords() and PodcastRecords(), a playlist's members
//    (Members), and groupings of tracks by artist, album or genre (Groups). No
//    dictionary is made for them.
//  - Nested dictionaries, made from the records at the first call of DB(), List,
//    Tracks, Playlists or Podcasts, then kept. Every Dictionary and Collection is shared,
//    not copied, by every accessor:
//      DB()["mhbd"]                               the root record
//        ["Tracks"]["mhlt"]["List"]               Dictionary: track id (Int32) -> track
//        ["Playlists"]["mhlp"]["List"]            Collection of playlists, in file order
//        ["Podcasts"]["mhlp"]["List"]             Collection of podcast playlists
//        ["Albums"]["mhla"]["List"]               Collection of albums
//    A track holds one text per data object of the file ("Title", "Artist", "Album",
//    "Genre", "Location", ...) plus "Compilation" (Boolean) and "Track Length" (Int32,
//    milliseconds), which are always there. A playlist holds "Title" and "Playlist Item
//    1", "Playlist Item 2", ... whose values are the member tracks' ids as decimal text.
//
// Both views say the same: the tracks of TrackRecords() are the values of Tracks() in
// its order, a playlist's Members are PlaylistTracks of its dictionary, and Groups are
// the groupings of DataDictionary, group for group and track for track.
//
// The file is never written. It is read in pieces with the system's ordinary reads,
// never mapped, so a file cut or gone while it is read (a player unplugged) is a read
// that fails, never a fault. A file that cannot be read, or whose records do not fit
// together, is reported once through the dialog service and leaves the reader empty
// (every list accessor nil, no records); the reader never loops, reads outside the
// file or nests without bound, whatever the file holds, and its time grows linearly
// with the file's size however the records are arranged (records repeated thousands
// of times in one place included).
#include <memory>
#include <string_view>
#include <vector>

#include "rbframework/Collection.h"
#include "rbframework/Dictionary.h"
#include "rbframework/Types.h"
#include "rbframework/Variant.h"

namespace rb {
class FolderItem;
}

class iPodDatabase {
public:
    // Records may nest this deep (the player's files need five levels); deeper
    // nesting is a damaged file.
    static constexpr int kMaxDepth = 32;

    // Reads `dbFile` when it is not nil and exists; a nil or missing file is no error
    // and shows nothing.
    explicit iPodDatabase(rb::Ref<rb::FolderItem> dbFile);
    // Reads a database already in memory (a file's whole contents), with the same
    // checks and failure report as a file.
    explicit iPodDatabase(const rb::Bytes& contents);
    ~iPodDatabase();
    iPodDatabase(const iPodDatabase&) = delete;
    iPodDatabase& operator=(const iPodDatabase&) = delete;

    // --- Records ---------------------------------------------------------------------------
    // A track of the track list. A text the file holds no data object for has a null
    // data() (an empty text that the file holds has not).
    struct Track {
        std::string_view title, artist, album, genre;
        rb::Int32 id = 0;
        rb::Int32 lengthMs = 0;
        bool compilation = false;
    };
    // Tracks as indexes into TrackRecords(), in an order that matters (a playlist's, a
    // group's).
    struct TrackSet {
        std::vector<rb::UInt32> tracks;
    };
    // A playlist of the playlists or podcasts section.
    struct Playlist {
        rb::UInt32 record;
    };
    enum class Field { Artist, Album, Genre };
    // The tracks that have one text under a field; `name` is that text as the first of
    // them has it.
    struct Group {
        std::string_view name;
        rb::Ref<TrackSet> tracks;
    };

    // In the order of Tracks() (the first place of an id; an id met twice keeps the
    // later track). Empty when there is no track list.
    const std::vector<Track>& TrackRecords() const;
    // Every track, in that order; never nil. One set, made at the first call.
    rb::Ref<const TrackSet> AllTracks() const;
    // Whether the lists are there (Tracks(), Playlists() and Podcasts() are not nil).
    bool HasTracks() const;
    bool HasPlaylists() const;
    bool HasPodcasts() const;
    // In file order; empty when the section is not there.
    std::vector<Playlist> PlaylistRecords() const;
    std::vector<Playlist> PodcastRecords() const;
    // What a list of playlists shows for it: the text of its first value (its title in
    // the player's files). A playlist without values raises rb::OutOfBoundsException, one
    // whose first value is no text or number rb::TypeMismatchException, as its
    // dictionary would.
    rb::String PlaylistName(Playlist playlist) const;
    // Its members, as PlaylistTracks gives them.
    rb::Ref<TrackSet> Members(Playlist playlist) const;
    // The tracks of `scope` grouped by their text under `field`, the groups in the
    // order their first tracks come, each group's tracks in scope order. A track
    // without the text joins no group; texts that differ only in letter case form one.
    std::vector<Group> Groups(Field field, const TrackSet& scope) const;
    std::string_view FieldOf(const Track& track, Field field) const;

    // --- Dictionaries ------------------------------------------------------------------------
    // The whole result: nil when no file was read, an empty Dictionary after a failure.
    rb::Ref<rb::Dictionary> DB() const;
    // The "List" of a section ("Tracks", "Playlists", "Podcasts"; case ignored); nil
    // when the database has none.
    rb::Variant List(std::string_view section) const;
    rb::Ref<rb::Dictionary> Tracks() const;
    rb::Ref<rb::Collection> Playlists() const;
    rb::Ref<rb::Collection> Podcasts() const;

    // Groupings: from a track's text under `key` to a Collection of the tracks that
    // have it, built afresh at each call. A track without the key joins no group;
    // texts that differ only in letter case form one group. Over all tracks, a
    // database without tracks gives an empty Dictionary.
    rb::Ref<rb::Dictionary> DataDictionary(std::string_view key) const;
    rb::Ref<rb::Dictionary> DataDictionary(std::string_view key,
                                           const rb::Ref<rb::Collection>& tracks) const;
    rb::Ref<rb::Dictionary> Artists() const;
    rb::Ref<rb::Dictionary> Albums() const;
    rb::Ref<rb::Dictionary> Genres() const;
    rb::Ref<rb::Dictionary> Artists(const rb::Ref<rb::Collection>& tracks) const;
    rb::Ref<rb::Dictionary> Albums(const rb::Ref<rb::Collection>& tracks) const;
    rb::Ref<rb::Dictionary> Genres(const rb::Ref<rb::Collection>& tracks) const;

    // The member tracks of a playlist (an item of Playlists or Podcasts), in the order
    // of its entries. Entries naming no track of the database are left out; so is every
    // value that is not a text or a number. Never nil.
    rb::Ref<rb::Collection> PlaylistTracks(const rb::Ref<rb::Dictionary>& playlist) const;

private:
    // Each in a file of its own: iPodDatabaseSource.h, iPodDatabaseStore.h,
    // iPodDatabaseWalk.cpp.
    class Source; // the bytes being read: in memory or a file
    class MemorySource;
    class FileSource;
    class Store; // the records
    class Walk;  // from the bytes to the records

    void Read();
    // Walks `source` into a new store, reporting any failure.
    void ReadFrom(Source& source);
    // Walks `source` into `store`; a damaged file raises the failure to report.
    static void WalkInto(Source& source, Store& store);
    // The dictionary or collection of a node of the store, and of every node below it.
    rb::Variant Dictionaries(rb::UInt32 node) const;

    rb::Ref<rb::FolderItem> mDBFile;
    enum class State { NotRead, Failed, Read };
    State mState = State::NotRead;
    std::unique_ptr<Store> mStore;
    // The dictionaries, made at the first call that needs them.
    mutable rb::Ref<rb::Dictionary> mDB;
    mutable rb::Ref<const TrackSet> mAllTracks;
};
