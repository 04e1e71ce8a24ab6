// Arbitrary bytes read as a music database. Whatever the bytes, the reader must end
// with a result or with one reported failure that leaves it empty: no crash, no
// uncaught exception, no read outside the data, no hang, no leak. The accessors the
// music browser calls are run over whatever was read.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "links/iPodDatabase.h"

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
    Check(dialogs.shown == 0);
    return 0;
}
