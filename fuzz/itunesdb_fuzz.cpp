// Arbitrary bytes read as a music database. Whatever the bytes, the reader must end
// with a result or with one reported failure that leaves it empty: no crash, no
// uncaught exception, no read outside the data, no hang, no leak. The accessors the
// music browser calls are run over whatever was read.
#include <cstddef>
#include <cstdint>

#include "links/iPodDatabase.h"
#include "rbframework/Dialogs.h"

namespace {

class CountingDialogs final : public rb::DialogService {
public:
    void MsgBox(const rb::String&) override { ++shown; }
    int ShowMessageDialog(const rb::MessageDialog&, rb::Window*) override {
        ++shown;
        return -1;
    }
    rb::Ref<rb::FolderItem> SelectFolder(const rb::String&, rb::Ref<rb::FolderItem>) override {
        return nullptr;
    }
    void Beep() override {}
    int shown = 0;
};

CountingDialogs& Dialogs() {
    static CountingDialogs* dialogs = [] {
        auto* d = new CountingDialogs;
        rb::InstallDialogService(d);
        return d;
    }();
    return *dialogs;
}

void Check(bool condition) {
    if (!condition)
        __builtin_trap();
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
