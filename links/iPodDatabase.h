#pragma once
// The player's music database (iPod_Control/iTunes/iTunesDB), read once when the
// reader is made into nested dictionaries, and the music browser's questions about it.
//
// Shape of DB() after a complete read (every Dictionary and Collection is shared, not
// copied, by every accessor):
//   DB()["mhbd"]                               the root record
//     ["Tracks"]["mhlt"]["List"]               Dictionary: track id (Int32) -> track
//     ["Playlists"]["mhlp"]["List"]            Collection of playlists, in file order
//     ["Podcasts"]["mhlp"]["List"]             Collection of podcast playlists
//     ["Albums"]["mhla"]["List"]               Collection of albums
// A track holds one text per data object of the file ("Title", "Artist", "Album",
// "Genre", "Location", ...) plus "Compilation" (Boolean) and "Track Length" (Int32,
// milliseconds), which are always there. A playlist holds "Title" and "Playlist Item 1",
// "Playlist Item 2", ... whose values are the member tracks' ids as decimal text.
//
// The file is never written. A file that cannot be read, or whose records do not fit
// together, is reported once through the dialog service and leaves the reader empty
// (every list accessor nil); the reader never loops, reads outside the file or nests
// without bound, whatever the file holds.
#include <string_view>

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

    // The whole result: nil when no file was read, an empty Dictionary after a failure.
    rb::Ref<rb::Dictionary> DB() const { return mDB; }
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
    class Block;

    void Read();
    // Walks the file's contents into a new mDB, reporting any failure.
    void ReadContents(const char* contents, rb::Int64 length);
    // Each returns the position of what follows the record or list; `end` is the end
    // of the enclosing record (or of the file) that the record must fit in.
    rb::Int32 ReadChunk(const Block& data, rb::Int32 position, rb::Int32 end, rb::Dictionary& into,
                        int depth);
    rb::Int32 ReadTracks(const Block& data, rb::Int32 position, rb::Int32 count, rb::Int32 end,
                         rb::Dictionary& into, int depth);
    rb::Int32 ReadPlaylists(const Block& data, rb::Int32 position, rb::Int32 count, rb::Int32 end,
                            rb::Dictionary& into, int depth);
    rb::Int32 ReadAlbums(const Block& data, rb::Int32 position, rb::Int32 count, rb::Int32 end,
                         rb::Dictionary& into, int depth);
    // One list item: its children walked into `item`; returns the item's end.
    rb::Int32 ReadItem(const Block& data, rb::Int32 position, rb::Int32 end, rb::Dictionary& item,
                       int depth);
    rb::Int32 ReadCollection(const Block& data, rb::Int32 position, rb::Int32 count, rb::Int32 end,
                             rb::Dictionary& into, int depth);

    rb::Ref<rb::FolderItem> mDBFile;
    rb::Ref<rb::Dictionary> mDB;
    // Entries ("mhip") met so far in the current list item.
    rb::Int32 PlaylistItem = 0;
};
