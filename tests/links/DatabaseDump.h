#pragma once
// What the music database reader found, as tab-separated lines that other readers of
// the format can be compared with:
//   track<TAB>id<TAB>title<TAB>artist<TAB>album<TAB>genre     every track, by id
//   playlist<TAB>title<TAB>number of entries                 the playlists section, in file order
// Ids are the unsigned 32-bit values of the file; a missing text is empty. The podcasts
// section is not listed (a podcast playlist standing in the playlists section is).
// Used by the reader's tests and bench/itunesdb_bench --dump.
#include <algorithm>
#include <string>
#include <vector>

#include "links/iPodDatabase.h"
#include "rbframework/Text.h"

namespace dbtest {

inline std::string DumpDatabase(const iPodDatabase& db) {
    std::string out;
    const auto text = [](const rb::Ref<rb::Dictionary>& d, const char* key) {
        const rb::Variant value = d->Lookup(rb::Variant(key), rb::Variant());
        return value.VarType() == rb::Variant::Type::String ? value.StringValue() : std::string();
    };
    if (const rb::Ref<rb::Dictionary> tracks = db.Tracks()) {
        std::vector<std::pair<std::uint32_t, rb::Ref<rb::Dictionary>>> byId;
        byId.reserve(static_cast<std::size_t>(tracks->Count()));
        for (rb::Int32 i = 0; i < tracks->Count(); ++i) {
            const rb::Variant key = tracks->Key(i);
            byId.emplace_back(static_cast<std::uint32_t>(key.IntegerValue()),
                              tracks->Value(key).ObjectValue<rb::Dictionary>());
        }
        std::sort(byId.begin(), byId.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [id, track] : byId)
            out += "track\t" + std::to_string(id) + "\t" + text(track, "Title") + "\t" +
                   text(track, "Artist") + "\t" + text(track, "Album") + "\t" +
                   text(track, "Genre") + "\n";
    }
    if (const rb::Ref<rb::Collection> playlists = db.Playlists()) {
        for (rb::Int32 i = 1; i <= playlists->Count(); ++i) {
            const auto playlist = playlists->Item(i).ObjectValue<rb::Dictionary>();
            int entries = 0;
            for (const rb::Variant& key : playlist->Keys())
                if (key.VarType() == rb::Variant::Type::String &&
                    rb::TextStartsWith(key.StringValue(), "Playlist Item "))
                    ++entries;
            out += "playlist\t" + text(playlist, "Title") + "\t" + std::to_string(entries) + "\n";
        }
    }
    return out;
}

} // namespace dbtest
