#pragma once
// The notes tree the benchmarks measure: at the player's own limit, 1,000 short notes
// in 50 folders of 20, beside the player's settings file, or larger.
#include <filesystem>
#include <fstream>
#include <string>

namespace benchtree {

constexpr int kFolders = 50;
constexpr int kNotesPerFolder = 20;

inline void WriteFile(const std::filesystem::path& path, const std::string& contents) {
    std::ofstream(path, std::ios::binary) << contents;
}

// The title of note `n` of folder `f`, as the tree's files carry it.
inline std::string NoteTitle(int f, int n) {
    return "Note " + std::to_string(f) + "." + std::to_string(n);
}

// `notes`/Folder NN/Note MM.txt and `notes`/Preferences; the folders are made.
inline void WriteNotesTree(const std::filesystem::path& notes, int folders = kFolders,
                           int notesPerFolder = kNotesPerFolder) {
    for (int f = 0; f < folders; ++f) {
        const std::filesystem::path folder = notes / ("Folder " + std::to_string(f));
        std::filesystem::create_directories(folder);
        for (int n = 0; n < notesPerFolder; ++n)
            WriteFile(folder / ("Note " + std::to_string(n) + ".txt"),
                      "\xEF\xBB\xBF<TITLE>" + NoteTitle(f, n) +
                          "</TITLE>\nA few words of a note.\n");
    }
    WriteFile(notes / "Preferences", "<TITLE>Notes</TITLE>\n");
}

} // namespace benchtree
