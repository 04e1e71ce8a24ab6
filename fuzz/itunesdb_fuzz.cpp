// Arbitrary bytes read as a music database. Whatever the bytes, the reader must end
// with a result or with one reported failure that leaves it empty: no crash, no
// uncaught exception, no read outside the data, no hang, no leak. The accessors the
// music browser calls are run over whatever was read, records and dictionaries alike.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "links/iPodDatabase.h"
#include "rbframework/Exceptions.h"

namespace {

using fuzzsupport::Check;
using fuzzsupport::CountingDialogs;

CountingDialogs& Dialogs() {
    static CountingDialogs* dialogs = [] {
        auto* d = new CountingDialogs;
        rb::InstallDialogService(d);
        return d;
    }();
    return *dialogs;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CountingDialogs& dialogs = Dialogs();
    dialogs.shown = 0;
    const iPodDatabase db(rb::Bytes(data, size));
    Check(dialogs.shown <= 1);
    Check(db.DB() != nullptr);
    if (dialogs.shown == 1) {
        Check(db.DB()->Count() == 0);
        Check(!db.Tracks() && !db.Playlists() && !db.Podcasts());
        return 0;
    }
    db.List("Tracks");
    db.List("Albums");
    db.Tracks();
    db.Artists();
    db.Albums();
    db.Genres();
    for (const auto& lists : {db.Playlists(), db.Podcasts()}) {
        if (!lists)
            continue;
        for (rb::Int32 i = 1; i <= lists->Count(); ++i) {
            const auto playlist = lists->Item(i).ObjectValue<rb::Dictionary>();
            const auto members = db.PlaylistTracks(playlist);
            db.Artists(members);
            db.Genres(members);
        }
    }
    // The records, which the music browser reads: the same tracks as the dictionaries.
    Check(db.HasTracks() == (db.Tracks() != nullptr));
    Check(db.TrackRecords().size() ==
          static_cast<std::size_t>(db.Tracks() ? db.Tracks()->Count() : 0));
    const auto all = db.AllTracks();
    for (const auto field :
         {iPodDatabase::Field::Artist, iPodDatabase::Field::Album, iPodDatabase::Field::Genre})
        db.Groups(field, *all);
    for (const auto& playlists : {db.PlaylistRecords(), db.PodcastRecords()}) {
        for (const iPodDatabase::Playlist playlist : playlists) {
            try {
                db.PlaylistName(playlist);
            } catch (const rb::OutOfBoundsException&) {
            } catch (const rb::TypeMismatchException&) {
            }
            const auto members = db.Members(playlist);
            db.Groups(iPodDatabase::Field::Artist, *members);
            db.Groups(iPodDatabase::Field::Genre, *members);
        }
    }
    Check(dialogs.shown == 0);
    return 0;
}
