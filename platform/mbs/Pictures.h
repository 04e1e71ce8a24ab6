#pragma once
// The plug-in kit's picture conversions: copies, turns, bitmaps, picture data and
// CoreGraphics images made from a picture and its mask.
//
// A "bitmap" on this platform is a framework Picture of 32-bit depth holding the
// picture's pixels (without its mask); a CGImageMBS is an image with transparency,
// made from a bitmap and a mask bitmap, that the kit's drawing and drag calls take by
// its Handle.
#include "rbframework/Types.h"

namespace rb {
class Picture;
}

namespace mbs {

// A new picture with the same size, depth and pixels; the mask is not copied (nor
// made). nullptr for nullptr.
rb::Ref<rb::Picture> CloneMBS(const rb::Ref<rb::Picture>& picture);
// A new picture turned by 180 degrees (pixels only: turn the mask the same way and
// draw it into the result's mask where one is needed). nullptr for nullptr.
rb::Ref<rb::Picture> Rotate180MBS(const rb::Ref<rb::Picture>& picture);
// The bitmap form of a picture: a new 32-bit picture with its pixels. nullptr for
// nullptr.
rb::Ref<rb::Picture> BitmapMBS(const rb::Ref<rb::Picture>& picture);
// The picture's data as the kit hands it to the pasteboard: here a PNG file's bytes
// (with the mask as alpha). Empty for nullptr.
rb::Bytes PicHandleDataMBS(const rb::Ref<rb::Picture>& picture);

// An image with transparency. Immutable; shared by reference.
class CGImageMBS {
public:
    ~CGImageMBS();
    CGImageMBS(const CGImageMBS&) = delete;
    CGImageMBS& operator=(const CGImageMBS&) = delete;

    rb::Int32 Width() const;
    rb::Int32 Height() const;
    // A number that names the image while it lives (never 0); see FromHandle.
    rb::Int32 Handle() const { return handle_; }
    // The image as a framework picture whose mask carries the transparency (a new
    // picture on every call).
    rb::Ref<rb::Picture> Picture() const;

    // The living image of that handle, nullptr when there is none.
    static rb::Ref<CGImageMBS> FromHandle(rb::Int32 handle);

private:
    friend rb::Ref<CGImageMBS> CGCreateImageMBS(const rb::Ref<rb::Picture>&,
                                                const rb::Ref<rb::Picture>&);
    CGImageMBS() = default;
    rb::Ref<rb::Picture> picture_; // with the transparency as its mask
    rb::Int32 handle_ = 0;
};

// The image of `bitmap` with `maskBitmap` as its transparency (black opaque, white
// transparent, as a picture's mask; a nil mask makes it opaque). nullptr when the
// bitmap is nil or the two differ in size.
rb::Ref<CGImageMBS> CGCreateImageMBS(const rb::Ref<rb::Picture>& bitmap,
                                     const rb::Ref<rb::Picture>& maskBitmap);

} // namespace mbs
