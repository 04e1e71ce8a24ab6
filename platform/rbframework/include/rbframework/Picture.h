#pragma once
// The framework's Picture: an image of width × height pixels with an optional mask.
//
// Mask: a grey picture of the same size that gives each pixel's transparency when
// the picture is drawn: black opaque, white transparent, grey levels in between
// (coverage = 255 − the mask pixel's brightness). `Mask()` creates it on demand, all
// black, so asking for a mask never changes how a picture looks; drawing into the
// mask's Graphics sets the transparency. The mask itself is drawn as a plain grey
// picture wherever it is drawn.
//
// Contents: a new picture is white. Depth is kept as given (1, 8, 16, 24 or 32 bits)
// and reported, but every picture holds full 8-bit channels on this platform.
//
// Pictures are shared by reference (Ref<Picture>); users may compare them by
// identity. A picture read from a file is immutable: its Graphics is nil, as the
// framework's are (its mask is still made on demand and can be drawn into).
#include <cstddef>
#include <memory>

#include "rbframework/Types.h"

namespace rb {

class FolderItem;
class Graphics;
namespace detail {
struct PictureAccess;
}

class RB_EXPORT Picture {
public:
    // A white picture; a negative size raises OutOfBoundsException. depth is one of
    // 1, 8, 16, 24, 32 (any other value is taken as 32).
    Picture(Int32 width, Int32 height, Int32 depth = 32);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    Int32 Width() const;
    Int32 Height() const;
    Int32 Depth() const;

    // The drawing surface; the same object on every call. nullptr for an immutable
    // picture.
    Ref<rb::Graphics> Graphics();
    // The mask, made on demand (all black: opaque); the same object on every call.
    Ref<Picture> Mask();
    // Whether a mask has been made.
    bool HasMask() const;
    // Draws `mask` into the mask (made first when there is none) at (0, 0), as
    // Mask()->Graphics()->DrawPicture(mask, 0, 0) does. A plain picture (without a mask
    // of its own) of this picture's size is not copied: the two share its pixels until
    // either is drawn into. A nil `mask` raises NilObjectException.
    void ApplyMask(const Ref<Picture>& mask);

    // The platform's side, opaque here.
    struct Data;

private:
    friend struct detail::PictureAccess;
    std::shared_ptr<Data> data_;
    Ref<rb::Graphics> graphics_;
    Ref<Picture> mask_;
};

// The framework's NewPicture: a new picture, or nullptr when it cannot be made (a
// negative or overly large size).
RB_EXPORT Ref<Picture> NewPicture(Int32 width, Int32 height, Int32 depth = 32);

// How a picture's pixels lie in bytes: rows from the top without gaps, each pixel four
// bytes holding the 32-bit value 0xffRRGGBB in the machine's byte order.
enum class PixelFormat : Int32 { XRGB32 = 1 };

// A picture over constant pixel bytes in `format` (width × height pixels), read where
// they lie: no copy is made until the picture is first drawn into, which copies them.
// The bytes must stay as they are for as long as a picture made over them exists, as
// the program's constant data does. nullptr when `size` is not the pixels' size, the
// bytes are not 4-byte aligned or the format is not one this platform holds.
RB_EXPORT Ref<Picture> PictureOverPixels(Int32 width, Int32 height, PixelFormat format,
                                         const void* bytes, std::size_t size);
// The picture's pixels (without its mask), in PixelFormat::XRGB32.
RB_EXPORT Bytes PixelBytes(const Picture& picture);

// The framework's picture files (FolderItem.SaveAsPicture, SaveAsJPEG, OpenAsPicture).
// Format 0, the default picture format, is PNG here; a picture with a mask is saved
// with the mask as its alpha channel. JPEG keeps no transparency. False when the file
// cannot be written (or the picture or file is nil).
RB_EXPORT bool SaveAsPicture(const Ref<FolderItem>& file, const Ref<Picture>& picture,
                             Int32 format = 0);
RB_EXPORT bool SaveAsJPEG(const Ref<FolderItem>& file, const Ref<Picture>& picture);
// The picture in a PNG, JPEG, BMP, GIF or other image file this platform reads; an
// image with transparency gets a mask made from it. nullptr when the file is missing
// or holds no image. The result is immutable (no Graphics).
RB_EXPORT Ref<Picture> OpenAsPicture(const Ref<FolderItem>& file);

} // namespace rb
