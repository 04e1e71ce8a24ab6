// Music databases in shapes no writer makes, which a file on the player can still
// hold (records repeated thousands of times in one place): the music browser lists
// what they hold, and the reader keeps each key's first place and spelling as it does
// in small files. How long they take to read is itunesdb_bench's.
#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "links/ItunesDbBuilder.h"
#include "links/MusicBrowserFixture.h"

namespace {

using musictest::Rows;
using Strings = std::vector<std::string>;
using namespace dbtest;

// Enough repeats for every record's keys to outgrow the small dictionaries, yet quick.
constexpr rb::Int32 kCount = 3000;

const char* TitleOf(rb::Int32 id) {
    static const char* const titles[] = {"One", "Two", "Three", "Four"};
    return titles[id - 1];
}

rb::Ref<rb::Dictionary> Dict(const rb::Ref<rb::Dictionary>& d, const rb::Variant& key) {
    return d->Value(key).ObjectValue<rb::Dictionary>();
}

std::string KeyAt(const rb::Ref<rb::Dictionary>& d, rb::Int32 index) {
    return d->Key(index).StringValue();
}

class iPodDatabaseCraftedTest : public musictest::BrowserTest {
protected:
    rb::Ref<rb::FolderItem> FileOf(const Blob& bytes) {
        const std::string path = temp.Path() + "/iTunesDB";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return rb::New<rb::FolderItem>(path);
    }
};

TEST_F(iPodDatabaseCraftedTest, TheBrowserListsWhatEachShapeHolds) {
    const auto repeated = [](rb::Int32 n, const std::function<rb::Int32(rb::Int32)>& id) {
        std::vector<rb::Int32> ids;
        for (rb::Int32 i = 0; i < n; ++i)
            ids.push_back(id(i));
        return ids;
    };
    std::vector<rb::Int32> aroundInner{1};
    for (const rb::Int32 id : repeated(kCount, [](rb::Int32) { return 2; }))
        aroundInner.push_back(id);
    const struct {
        const char* name;
        Crafted shape;
        std::vector<rb::Int32> members; // the crafted playlist's, in entry order
        // What the nested dictionaries hold where the repeats were.
        std::function<void(const iPodDatabase&)> dictionaries;
    } cases[] = {
        {"entries between empty lists", Crafted::EntriesBetweenEmptyLists,
         repeated(kCount, [](rb::Int32 i) { return i % 4 + 1; }),
         [](const iPodDatabase& db) {
             // The list records share one key, in the place of the first.
             const auto crafted = db.Playlists()->Item(2).ObjectValue<rb::Dictionary>();
             ASSERT_EQ(crafted->Count(), kCount + 2);
             EXPECT_EQ(KeyAt(crafted, 1), "Playlist Item 1");
             EXPECT_EQ(KeyAt(crafted, 2), "mhlp");
             EXPECT_EQ(KeyAt(crafted, 3), "Playlist Item 2");
             EXPECT_EQ(KeyAt(crafted, kCount + 1), "Playlist Item " + std::to_string(kCount));
             EXPECT_EQ(crafted->Value("Playlist Item 5").StringValue(), "1");
         }},
        {"entries around an inner item", Crafted::EntriesAroundAnInnerItem, aroundInner,
         [](const iPodDatabase& db) {
             // The second run takes the numbers again: each keeps its first place.
             const auto crafted = db.Playlists()->Item(2).ObjectValue<rb::Dictionary>();
             ASSERT_EQ(crafted->Count(), kCount + 3);
             EXPECT_EQ(crafted->Value("Playlist Item 1").StringValue(), "1");
             EXPECT_EQ(crafted->Value("Playlist Item 2").StringValue(), "2");
             EXPECT_EQ(KeyAt(crafted, kCount), "Playlist Item " + std::to_string(kCount));
             EXPECT_EQ(KeyAt(crafted, kCount + 1), "mhlp");
             EXPECT_EQ(KeyAt(crafted, kCount + 2), "Playlist Item " + std::to_string(kCount + 1));
             const auto inner = Dict(crafted, "mhlp")->Value("List").ObjectValue<rb::Collection>();
             ASSERT_EQ(inner->Count(), 1);
             EXPECT_EQ(inner->Item(1)
                           .ObjectValue<rb::Dictionary>()
                           ->Value("Playlist Item 1")
                           .StringValue(),
                       "3");
         }},
        {"distinct unknown tags",
         Crafted::DistinctUnknownTags,
         {4},
         [](const iPodDatabase& db) {
             const auto root = Dict(db.DB(), "mhbd");
             ASSERT_EQ(root->Count(), kCount + 2);
             EXPECT_EQ(KeyAt(root, 0), "Tracks");
             // The tag met again in capitals: the first spelling, the later record.
             EXPECT_EQ(KeyAt(root, 1), UnknownTag(0));
             EXPECT_EQ(Dict(root, UnknownTag(0))->Value("Title").StringValue(), "Again");
             EXPECT_EQ(KeyAt(root, kCount), UnknownTag(kCount - 1u));
             EXPECT_EQ(Dict(root, UnknownTag(kCount - 1u))->Count(), 0);
             EXPECT_EQ(KeyAt(root, kCount + 1), "Playlists");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenBrowser(FileOf(CraftedDatabase(c.shape, static_cast<std::size_t>(kCount))));
        ASSERT_TRUE(dialogs.Messages().empty()) << dialogs.Messages().front();
        EXPECT_EQ(Rows(*browser->PlaylistsList), (Strings{"Music", "Crafted"}));
        EXPECT_EQ(Rows(*browser->TracksList), (Strings{"Four", "One", "Three", "Two"}));

        const iPodDatabase& db = *browser->iPodDB;
        ASSERT_EQ(db.PlaylistRecords().size(), 2u);
        std::vector<rb::Int32> members;
        const auto crafted = db.Members(db.PlaylistRecords()[1]);
        for (const rb::UInt32 t : crafted->tracks)
            members.push_back(db.TrackRecords()[t].id);
        EXPECT_EQ(members, c.members);

        // The track table shows the playlist's members, by title.
        musictest::Choose(*browser->PlaylistsList, "Crafted");
        Strings titles;
        for (const rb::Int32 id : c.members)
            titles.push_back(TitleOf(id));
        std::sort(titles.begin(), titles.end());
        EXPECT_EQ(Rows(*browser->TracksList), titles);

        c.dictionaries(db);
    }
}

} // namespace
