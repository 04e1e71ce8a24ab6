#pragma once
// The music browser's tests: a small library written by libgpod (texts in several
// scripts, several playlists, one of them empty, a podcast) and a window hosting a
// browser on it, as the add-link sheet will.
//
// The library, by genre and artist (album):
//   Ambient       Marlowe (Driftwood: Lighthouse, Tide; Open Sea: Second Wind),
//                 Ömer (Driftwood: Evening Star)
//   Électronique  Björk (Homogénic: Café Noir)
//   Rock          Marlowe (Harbour: Rock & Roll), Björk (Homogénic: 50% = half)
//   J-Pop         歌手 (アルバム: 日本語の歌)
//   Podcast       no artist (The Show: Episode 1, a podcast)
//   no genre      Marlowe (Harbour: No genre)
// Playlists: the library ("iPod"), "Evening", "Japanese ♥", "Empty", "Podcasts".
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "links/GpodWriter.h"
#include "links/LinkMusicContainer.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Window.h"
#include "support/RecordingDialogService.h"
#include "support/RunLoopPump.h"
#include "support/TempFolder.h"

namespace musictest {

inline gpodtest::TrackSpec Song(const char* title, const char* artist, const char* album,
                                const char* genre, std::int32_t lengthMs) {
    gpodtest::TrackSpec t;
    t.title = title;
    t.artist = artist;
    t.album = album;
    t.genre = genre;
    t.lengthMs = lengthMs;
    return t;
}

inline std::vector<gpodtest::TrackSpec> LibraryTracks() {
    std::vector<gpodtest::TrackSpec> tracks = {
        Song("Lighthouse", "Marlowe", "Driftwood", "Ambient", 245000),   // 0
        Song("Café Noir", "Björk", "Homogénic", "Électronique", 599999), // 1
        Song("Rock & Roll", "Marlowe", "Harbour", "Rock", 600000),       // 2
        Song("日本語の歌", "歌手", "アルバム", "J-Pop", 3725000),        // 3
        Song("Tide", "Marlowe", "Driftwood", "Ambient", 59999),          // 4
        Song("Evening Star", "Ömer", "Driftwood", "Ambient", 180000),    // 5
        Song("50% = half", "Björk", "Homogénic", "Rock", 1000),          // 6
        Song("Episode 1", "", "The Show", "Podcast", 1800000),           // 7
        Song("No genre", "Marlowe", "Harbour", "", 120000),              // 8
        Song("Second Wind", "Marlowe", "Open Sea", "Ambient", 200000),   // 9
    };
    tracks[7].podcast = true;
    tracks[7].podcastUrl = "http://example.invalid/episode1.mp3";
    tracks[7].podcastRss = "http://example.invalid/feed.xml";
    return tracks;
}

inline std::vector<gpodtest::PlaylistSpec> LibraryPlaylists() {
    return {
        {"Evening", {0, 2, 5, 8}, false},
        {"Japanese \xE2\x99\xA5", {3}, false},
        {"Empty", {}, false},
        {"Podcasts", {7}, true},
    };
}

// The texts of a list's column `column`, top to bottom.
inline std::vector<std::string> Rows(const rb::ListBox& list, rb::Int32 column = 0) {
    std::vector<std::string> rows;
    for (rb::Int32 row = 0; row < list.ListCount(); ++row)
        rows.push_back(list.Cell(row, column));
    return rows;
}

// The chosen row's text; "(none)" when no row is chosen.
inline std::string Chosen(const rb::ListBox& list) {
    return list.ListIndex() < 0 ? "(none)" : list.Cell(list.ListIndex(), 0);
}

// Chooses the row showing `text` in column 0, failing the test when there is none.
inline void Choose(rb::ListBox& list, const std::string& text) {
    rb::Int32 row = -1;
    for (rb::Int32 r = 0; r < list.ListCount() && row < 0; ++r)
        if (list.Cell(r, 0) == text)
            row = r;
    ASSERT_GE(row, 0) << "no row " << text;
    list.SetListIndex(row);
}

// The window the browser is embedded in, where the add-link sheet puts it.
constexpr rb::Int32 kEmbedLeft = 20;
constexpr rb::Int32 kEmbedTop = 30;

class BrowserTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        window = rb::New<rb::Window>();
        window->SetBounds(100, 100, 760, 420);
        window->Show();
    }
    void TearDown() override {
        window->Close();
        testsupport::PumpPasses();
    }

    // Writes the library (once per test) and gives its file.
    rb::Ref<rb::FolderItem> LibraryFile() {
        if (databasePath.empty())
            databasePath =
                gpodtest::WriteDatabase(temp.Path(), LibraryTracks(), LibraryPlaylists(), "iPod")
                    .databasePath;
        return rb::New<rb::FolderItem>(databasePath);
    }

    // A new browser embedded in the window and initialised with `file`, as the sheet
    // makes one each time it goes to music mode.
    rb::Ref<LinkMusicContainer> OpenBrowser(const rb::Ref<rb::FolderItem>& file) {
        if (browser)
            window->RemoveControl(*browser);
        browser = rb::New<LinkMusicContainer>();
        browser->EmbedWithin(*window, kEmbedLeft, kEmbedTop);
        browser->InitWin(file);
        return browser;
    }

    testsupport::TempFolder temp;
    testsupport::RecordingDialogService dialogs;
    rb::Ref<rb::Window> window;
    rb::Ref<LinkMusicContainer> browser;
    std::string databasePath;
};

} // namespace musictest
