#pragma once
// Writes real music databases with libgpod, the file format's reference writer on
// this platform: a folder is laid out as a player and libgpod writes its iTunesDB.
// Used by the reader's tests and by bench/itunesdb_bench (never by the program).
// Header-only, so that only the programs that include it link libgpod.
#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <glib.h>
#include <gpod/itdb.h>
#include <sys/stat.h>

namespace gpodtest {

struct TrackSpec {
    std::string title, artist, album, genre; // an empty text is not written
    std::string location;                    // the player's path, ":"-separated
    std::string composer, comment;
    std::int32_t lengthMs = 0;
    bool compilation = false;
    // A podcast episode, with its two addresses (written in the UTF-8 layout).
    bool podcast = false;
    std::string podcastUrl, podcastRss;
};

struct PlaylistSpec {
    std::string title;
    std::vector<std::size_t> members; // indexes into the tracks
    bool podcasts = false;            // the player's podcast playlist
};

struct Written {
    std::string databasePath;       // <mount point>/iPod_Control/iTunes/iTunesDB
    std::vector<std::uint32_t> ids; // the id libgpod gave each track, in spec order
};

namespace detail {
inline void MakeFolder(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
        throw std::runtime_error("cannot create " + path);
    }
}
inline gchar* Dup(const std::string& text) {
    return text.empty() ? nullptr : g_strdup(text.c_str());
}
} // namespace detail

// Lays out `mountPoint` (an existing folder) as a player and writes a database of
// `tracks`: a master playlist named `masterTitle` with every track, then `playlists`
// in order. Lists are built by prepending and reversing, so that 50,000 tracks take
// seconds, not minutes.
inline Written WriteDatabase(const std::string& mountPoint, const std::vector<TrackSpec>& tracks,
                             const std::vector<PlaylistSpec>& playlists,
                             const std::string& masterTitle = "iPod") {
    detail::MakeFolder(mountPoint + "/iPod_Control");
    detail::MakeFolder(mountPoint + "/iPod_Control/iTunes");
    detail::MakeFolder(mountPoint + "/iPod_Control/Device");

    Itdb_iTunesDB* db = itdb_new();
    itdb_set_mountpoint(db, mountPoint.c_str());
    Itdb_Playlist* master = itdb_playlist_new(masterTitle.c_str(), FALSE);
    itdb_playlist_set_mpl(master);
    itdb_playlist_add(db, master, -1);

    std::vector<Itdb_Track*> made;
    made.reserve(tracks.size());
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const TrackSpec& spec = tracks[i];
        Itdb_Track* t = itdb_track_new();
        t->title = detail::Dup(spec.title);
        t->artist = detail::Dup(spec.artist);
        t->album = detail::Dup(spec.album);
        t->genre = detail::Dup(spec.genre);
        t->ipod_path = detail::Dup(spec.location);
        t->composer = detail::Dup(spec.composer);
        t->comment = detail::Dup(spec.comment);
        t->tracklen = spec.lengthMs;
        t->compilation = spec.compilation ? 1 : 0;
        if (spec.podcast) {
            t->mediatype = ITDB_MEDIATYPE_PODCAST;
            t->podcasturl = detail::Dup(spec.podcastUrl);
            t->podcastrss = detail::Dup(spec.podcastRss);
        }
        // itdb_track_add walks the whole list for every track; this is what it
        // amounts to for a new track: a unique database id (libgpod's reader relies
        // on it), the time added, and an id that libgpod numbers again when writing.
        std::uint64_t mix = (i + 1) * 0x9E3779B97F4A7C15ull;
        mix = (mix ^ (mix >> 30)) * 0xBF58476D1CE4E5B9ull;
        mix = (mix ^ (mix >> 27)) * 0x94D049BB133111EBull;
        t->dbid = mix ^ (mix >> 31);
        t->dbid2 = t->dbid;
        t->time_added = 1700000000 + static_cast<time_t>(i);
        t->itdb = db;
        t->id = static_cast<guint32>(i + 1);
        db->tracks = g_list_prepend(db->tracks, t);
        master->members = g_list_prepend(master->members, t);
        made.push_back(t);
    }
    db->tracks = g_list_reverse(db->tracks);
    master->members = g_list_reverse(master->members);
    master->num = static_cast<gint32>(tracks.size());

    for (const PlaylistSpec& spec : playlists) {
        Itdb_Playlist* pl = itdb_playlist_new(spec.title.c_str(), FALSE);
        if (spec.podcasts) {
            itdb_playlist_set_podcasts(pl);
        }
        itdb_playlist_add(db, pl, -1);
        // Added at the front from the last member on (appending walks the list).
        for (auto member = spec.members.rbegin(); member != spec.members.rend(); ++member) {
            itdb_playlist_add_track(pl, made.at(*member), 0);
        }
    }

    GError* error = nullptr;
    if (!itdb_write(db, &error)) {
        std::string message = error ? error->message : "itdb_write failed";
        g_clear_error(&error);
        itdb_free(db);
        throw std::runtime_error(message);
    }
    Written written;
    written.databasePath = mountPoint + "/iPod_Control/iTunes/iTunesDB";
    for (Itdb_Track* t : made) {
        written.ids.push_back(t->id);
    }
    itdb_free(db);
    return written;
}

// What libgpod reads from a database, in the form of dbtest::DumpDatabase
// (tests/links/DatabaseDump.h): every track by id, then every playlist with its number
// of members. Empty when libgpod cannot read the file.
inline std::string DumpWithLibgpod(const std::string& databasePath) {
    GError* error = nullptr;
    Itdb_iTunesDB* db = itdb_parse_file(databasePath.c_str(), &error);
    g_clear_error(&error);
    if (!db) {
        return {};
    }
    const auto text = [](const gchar* s) { return std::string(s ? s : ""); };
    std::vector<Itdb_Track*> tracks;
    for (GList* l = db->tracks; l; l = l->next) {
        tracks.push_back(static_cast<Itdb_Track*>(l->data));
    }
    std::sort(tracks.begin(), tracks.end(),
              [](const Itdb_Track* a, const Itdb_Track* b) { return a->id < b->id; });
    std::string out;
    for (const Itdb_Track* t : tracks) {
        out += "track\t" + std::to_string(t->id) + "\t" + text(t->title) + "\t" + text(t->artist) +
               "\t" + text(t->album) + "\t" + text(t->genre) + "\n";
    }
    for (GList* l = db->playlists; l; l = l->next) {
        const auto* pl = static_cast<Itdb_Playlist*>(l->data);
        out += "playlist\t" + text(pl->name) + "\t" + std::to_string(g_list_length(pl->members)) +
               "\n";
    }
    itdb_free(db);
    return out;
}

} // namespace gpodtest
