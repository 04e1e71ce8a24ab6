/*
 * Converts framework pictures by copying or transforming their QImage, and wraps a bitmap and its
 * mask as a CGImageMBS. Each image takes the next number from a counter and is registered under it
 * in a map of weak references. FromHandle therefore finds an image only while something still
 * holds it, and the image's destructor erases the entry.
 */
#include "mbs/Pictures.h"

#include <QBuffer>
#include <QImageWriter>

#include <map>

#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "rbframework/src/GraphicsPrivate.h"

namespace mbs {

namespace {

// The result keeps the source's width, height and depth, but its pixels are converted to RGB32, so
// any alpha in the image is dropped.
rb::Ref<rb::Picture> WithImage(const rb::Ref<rb::Picture>& like, const QImage& image) {
    auto out = rb::New<rb::Picture>(like->Width(), like->Height(), like->Depth());
    rb::detail::PictureImage(*out) = image.convertToFormat(QImage::Format_RGB32);
    rb::detail::TouchPicture(*out);
    return out;
}

// Images by handle; an entry lives as long as its image.
std::map<rb::Int32, std::weak_ptr<CGImageMBS>>& Images() {
    static std::map<rb::Int32, std::weak_ptr<CGImageMBS>> images;
    return images;
}

} // namespace

rb::Ref<rb::Picture> CloneMBS(const rb::Ref<rb::Picture>& picture) {
    if (!picture)
        return nullptr;
    // copy() gives pixels that are independent of the source picture.
    return WithImage(picture, rb::detail::PictureImage(*picture).copy());
}

rb::Ref<rb::Picture> Rotate180MBS(const rb::Ref<rb::Picture>& picture) {
    if (!picture)
        return nullptr;
    // Mirroring both horizontally and vertically is the same as a 180-degree turn.
    return WithImage(picture, rb::detail::PictureImage(*picture).mirrored(true, true));
}

rb::Ref<rb::Picture> BitmapMBS(const rb::Ref<rb::Picture>& picture) {
    if (!picture)
        return nullptr;
    auto out = rb::New<rb::Picture>(picture->Width(), picture->Height(), 32);
    rb::detail::PictureImage(*out) = rb::detail::PictureImage(*picture).copy();
    rb::detail::TouchPicture(*out);
    return out;
}

rb::Bytes PicHandleDataMBS(const rb::Ref<rb::Picture>& picture) {
    // A picture with no pixels gives empty bytes, as does a failed PNG encode below.
    if (!picture || picture->Width() == 0 || picture->Height() == 0)
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // With a mask, the composed image carries the mask as alpha into the PNG.
    const QImage image = picture->HasMask() ? rb::detail::ComposedImage(*picture)
                                            : rb::detail::PictureImage(*picture);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        return {};
    return rb::Bytes(data.constData(), static_cast<std::size_t>(data.size()));
}

CGImageMBS::~CGImageMBS() { Images().erase(handle_); }

rb::Int32 CGImageMBS::Width() const { return picture_->Width(); }
rb::Int32 CGImageMBS::Height() const { return picture_->Height(); }

rb::Ref<rb::Picture> CGImageMBS::Picture() const {
    auto out = BitmapMBS(picture_);
    // The stored mask is drawn into the new bitmap's own mask, so the copy carries the
    // transparency.
    out->Mask()->Graphics()->DrawPicture(picture_->Mask(), 0, 0);
    return out;
}

rb::Ref<CGImageMBS> CGImageMBS::FromHandle(rb::Int32 handle) {
    const auto it = Images().find(handle);
    // lock() yields null once the image is gone; the destructor's erase normally removes such an
    // entry first.
    return it == Images().end() ? nullptr : it->second.lock();
}

rb::Ref<CGImageMBS> CGCreateImageMBS(const rb::Ref<rb::Picture>& bitmap,
                                     const rb::Ref<rb::Picture>& maskBitmap) {
    if (!bitmap)
        return nullptr;
    if (maskBitmap &&
        (maskBitmap->Width() != bitmap->Width() || maskBitmap->Height() != bitmap->Height()))
        return nullptr;
    // The counter starts at 0 and is incremented before use, so the first handle is 1 and 0 never
    // names an image.
    static rb::Int32 lastHandle = 0;
    rb::Ref<CGImageMBS> image(new CGImageMBS());
    image->picture_ = BitmapMBS(bitmap);
    if (maskBitmap)
        image->picture_->Mask()->Graphics()->DrawPicture(maskBitmap, 0, 0);
    image->handle_ = ++lastHandle;
    // The map holds a weak reference, so registration does not keep the image alive.
    Images()[image->handle_] = image;
    return image;
}

} // namespace mbs
