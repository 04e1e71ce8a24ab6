#pragma once
// The pixels of the application's pictures, drawn by the artwork routines
// (resources/artwork) when the program is built: the bake program
// (resources/bake/main.cpp) writes the table into BakedPictures.cpp in the build folder.
#include <cstddef>
#include <span>

#include "rbframework/Picture.h"

struct BakedPicture {
    rb::Int32 id;
    rb::Int32 width;
    rb::Int32 height;
    const char* bytes; // rb::PixelFormat::XRGB32, 4-byte aligned, constant for the whole run
    std::size_t size;
};

// Every picture resource, in the order of their ids.
std::span<const BakedPicture> BakedPictures();
