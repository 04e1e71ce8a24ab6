#pragma once
// The table of the application's pictures: each resource id with its size in pixels
// and the artwork routine that draws it. The program's pictures are drawn from it when
// the program is built (resources/bake/main.cpp); the program holds their pixels.
#include <span>

#include "artwork/ArtCanvas.h"
#include "rbframework/Types.h"

namespace artwork {

struct PictureEntry {
    rb::Int32 id;
    int width;
    int height;
    double scale; // pixels per design unit
    Drawing draw;
    bool mask;
};

// Every picture resource, in the order of their ids.
std::span<const PictureEntry> PictureTable();

// A new picture of the entry, drawn by its routine.
rb::Ref<rb::Picture> Render(const PictureEntry& entry);

} // namespace artwork
