#pragma once
// The storage shared by a Picture and its Graphics. A Graphics holds the storage, not
// the Picture, so a Graphics kept longer than its picture stays valid.
#include <QImage>

#include "rbframework/Picture.h"

namespace rb {

struct Picture::Data {
    QImage image; // Format_RGB32, the pixels without the mask
    Int32 depth = 32;
    bool immutable = false;
    // Bumped by every change of the pixels; keys the composition cache below.
    UInt64 generation = 0;

    // ComposedImage's cache: the image with the mask as alpha, valid while both the
    // picture's and the mask's generations are those recorded.
    QImage composed;
    UInt64 composedGeneration = ~UInt64{0};
    const Data* composedMask = nullptr;
    UInt64 composedMaskGeneration = ~UInt64{0};
};

namespace detail {

struct PictureAccess {
    using Data = Picture::Data;
    static const std::shared_ptr<Data>& DataOf(const Picture& p) { return p.data_; }
    static Picture* MaskIfAny(const Picture& p) { return p.mask_.get(); }
};

} // namespace detail
} // namespace rb
