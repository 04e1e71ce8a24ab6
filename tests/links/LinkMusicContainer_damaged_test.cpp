// The music browser on damaged databases the reader still takes: what it can list is
// listed, nothing is written.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "links/ItunesDbBuilder.h"
#include "links/MusicBrowserFixture.h"

namespace {

using musictest::Chosen;
using musictest::Rows;
using Strings = std::vector<std::string>;
using namespace dbtest;

class LinkMusicContainerDamagedTest : public musictest::BrowserTest {
protected:
    // The database file holding `bytes`, which the test then checks are left as they are.
    rb::Ref<rb::FolderItem> FileOf(const Blob& bytes) {
        written = bytes;
        path = temp.Path() + "/iTunesDB";
        std::ofstream(path, std::ios::binary) << bytes;
        return rb::New<rb::FolderItem>(path);
    }
    Blob Contents() const {
        std::ifstream in(path, std::ios::binary);
        return Blob(std::istreambuf_iterator<char>(in), {});
    }

    Blob written;
    std::string path;
};

// A playlist record whose name cannot be read (no value at all, or a list where its
// title belongs) among good ones: the browser opens on the library with the other
// playlists listed. The library's own record, so damaged, still stands for the library.
TEST_F(LinkMusicContainerDamagedTest, APlaylistWithoutANameLeavesTheOthersListed) {
    const Blob tracks =
        List("mhlt", 2,
             Track(1, 1000, false,
                   Text(1, u"One") + Text(4, u"Artist") + Text(3, u"Album") + Text(5, u"Genre")) +
                 Track(2, 2000, false, Text(1, u"Two")));
    const Blob library = Playlist(Text(1, u"Library") + Entry(1) + Entry(2));
    const Blob before = Playlist(Text(1, u"Before") + Entry(2));
    const Blob after = Playlist(Text(1, u"After") + Entry(1));
    const struct {
        const char* what;
        std::uint32_t count;
        Blob playlists;
        Strings listed;
    } cases[] = {
        {"no values", 4, library + before + Playlist({}) + after, {"Music", "After", "Before"}},
        {"a list first",
         3,
         library + before + Playlist(List("mhlp", 1, Playlist(Text(1, u"Inner"))) + Entry(1)),
         {"Music", "Before"}},
        {"the library without values", 2, Playlist({}) + before, {"Music", "Before"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpenBrowser(
            FileOf(Root(Section(1, tracks) + Section(2, List("mhlp", c.count, c.playlists)))));
        EXPECT_EQ(Rows(*browser->PlaylistsList), c.listed);
        EXPECT_EQ(Chosen(*browser->PlaylistsList), "Music");
        EXPECT_EQ(Rows(*browser->TracksList), (Strings{"One", "Two"}));
        EXPECT_EQ(Rows(*browser->GenresComboList), (Strings{"All (1 Genres)", "Genre"}));
        EXPECT_NE(browser->ChosenLink, "");
        musictest::Choose(*browser->PlaylistsList, "Before");
        EXPECT_EQ(Rows(*browser->TracksList), (Strings{"Two"}));
        EXPECT_TRUE(dialogs.Messages().empty());
        EXPECT_EQ(Contents(), written) << "the file is only read";
    }
}

} // namespace
