#pragma once
// The notes tree the benchmarks measure against the player's own limits: 1,000 short
// notes in 50 folders of 20, beside the player's settings file.
#include <filesystem>
#include <fstream>
#include <string>

namespace benchtree {

constexpr int kFolders = 50;
constexpr int kNotesPerFolder = 20;

inline void WriteFile(const std::filesystem::path& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

// `notes`/Folder NN/Note MM.txt and `notes`/Preferences; the folders are made.
inline void WriteNotesTree(const std::filesystem::path& notes) {
    for (int f = 0; f < kFolders; ++f) {
        const std::filesystem::path folder = notes / ("Folder " + std::to_string(f));
        std::filesystem::create_directories(folder);
        for (int n = 0; n < kNotesPerFolder; ++n)
            WriteFile(folder / ("Note " + std::to_string(n) + ".txt"),
                      "\xEF\xBB\xBF<TITLE>Note " + std::to_string(f) + "." + std::to_string(n) +
                          "</TITLE>\nA few words of a note.\n");
    }
    WriteFile(notes / "Preferences", "<TITLE>Notes</TITLE>\n");
}

} // namespace benchtree
