/*
 * Keeps a picture's pixels in shared Data: an RGB32 QImage, a recorded depth, a generation
 * counter, an immutable flag and a cached composition. An optional mask picture gives transparency
 * by its gray levels, black opaque and white clear. Each change of pixels must bump the generation
 * (TouchPicture), so that ComposedImage can return its cached premultiplied result until the
 * picture or its mask changes. Graphics is made on first request over the same Data and is refused
 * for immutable pictures, which is what OpenAsPicture returns. Files are read through
 * QImageReader, with alpha turned into a mask, and written through QImageWriter.
 */
#include "rbframework/Picture.h"

#include <cstdint>

#include <QImageReader>
#include <QImageWriter>

#include "GraphicsPrivate.h"
#include "PictureInternal.h"
#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Graphics.h"

namespace rb {

namespace {

// Larger pictures are refused rather than left to fail inside Qt's allocator.
constexpr Int64 kMaxPixels = Int64{1} << 28;

// Any depth other than 1, 8, 16, 24 or 32 is recorded as 32; 4, for example, becomes 32. The
// constructor stores RGB32 pixels whatever the depth.
Int32 NormalDepth(Int32 depth) {
    switch (depth) {
    case 1:
    case 8:
    case 16:
    case 24:
    case 32:
        return depth;
    default:
        return 32;
    }
}

} // namespace

namespace detail {
// Graphics.cpp: the Graphics of a picture's storage.
Ref<Graphics> MakePictureGraphics(std::shared_ptr<Picture::Data> data);
} // namespace detail

Picture::Picture(Int32 width, Int32 height, Int32 depth) : data_(std::make_shared<Data>()) {
    // A zero width or height is allowed and leaves a null image, so Width and Height report 0.
    if (width < 0 || height < 0)
        throw OutOfBoundsException("A picture cannot have a negative size.");
    // The product is taken in 64 bits so it cannot wrap: 16384×16384 is exactly 2^28 and passes,
    // while 16385×16384 throws.
    if (Int64{width} * height > kMaxPixels)
        throw RuntimeException("Not enough memory for a picture of that size.");
    data_->depth = NormalDepth(depth);
    if (width > 0 && height > 0) {
        data_->image = QImage(width, height, QImage::Format_RGB32);
        // Qt returns a null image when it cannot allocate the pixels.
        if (data_->image.isNull())
            throw RuntimeException("Not enough memory for a picture of that size.");
        data_->image.fill(Qt::white);
    }
}

Picture::~Picture() = default;

Int32 Picture::Width() const { return data_->image.width(); }
Int32 Picture::Height() const { return data_->image.height(); }
Int32 Picture::Depth() const { return data_->depth; }

// The Graphics is cached, so every call on a mutable picture returns the same object.
Ref<rb::Graphics> Picture::Graphics() {
    if (data_->immutable)
        return nullptr;
    if (!graphics_)
        graphics_ = detail::MakePictureGraphics(data_);
    return graphics_;
}

Ref<Picture> Picture::Mask() {
    // The mask is sized to the picture as it is now. Filled black, it is fully opaque in
    // ComposedImage, so a fresh mask changes nothing on screen.
    if (!mask_) {
        auto mask = New<Picture>(Width(), Height(), 8);
        mask->data_->image.fill(Qt::black);
        mask_ = std::move(mask);
    }
    return mask_;
}

bool Picture::HasMask() const { return mask_ != nullptr; }

void Picture::ApplyMask(const Ref<Picture>& mask) {
    if (!mask)
        throw NilObjectException("ApplyMask was given a nil picture.");
    const QImage& pixels = mask->data_->image;
    // A mask with its own mask, this picture's own mask, an empty picture or one of another size
    // is drawn into the mask instead of having its pixels shared.
    if (mask->HasMask() || mask.get() == mask_.get() || pixels.isNull() ||
        pixels.size() != data_->image.size()) {
        Mask()->Graphics()->DrawPicture(mask, 0, 0);
        return;
    }
    // Drawn opaque at its own size, the picture would replace every pixel: its pixels
    // are shared instead (Qt's images copy themselves before the first change).
    if (!mask_)
        mask_ = New<Picture>(0, 0, 8);
    mask_->data_->image = pixels;
    // Raising the mask's generation makes ComposedImage rebuild any composition made with the old
    // mask pixels.
    ++mask_->data_->generation;
}

Ref<Picture> NewPicture(Int32 width, Int32 height, Int32 depth) {
    // Only RuntimeException is turned into nullptr; the constructor throws it for too many pixels
    // or a failed allocation.
    try {
        return New<Picture>(width, height, depth);
    } catch (const RuntimeException&) {
        return nullptr;
    }
}

Ref<Picture> PictureOverPixels(Int32 width, Int32 height, PixelFormat format, const void* bytes,
                               std::size_t size) {
    constexpr std::size_t kPixelSize = 4;
    // Rows must be tightly packed, 4 bytes a pixel: a 3×2 picture needs exactly 24 bytes, aligned
    // for QRgb. Qt does not copy the buffer, so the caller must keep it alive while the picture
    // reads it.
    if (format != PixelFormat::XRGB32 || width <= 0 || height <= 0 ||
        Int64{width} * height > kMaxPixels || !bytes ||
        reinterpret_cast<std::uintptr_t>(bytes) % alignof(QRgb) != 0 ||
        size != kPixelSize * static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return nullptr;
    auto picture = New<Picture>(0, 0, 32);
    // Qt's image over constant data copies it before the first change.
    detail::PictureAccess::DataOf(*picture)->image = QImage(
        static_cast<const uchar*>(bytes), width, height, width * kPixelSize, QImage::Format_RGB32);
    return picture;
}

Bytes PixelBytes(const Picture& picture) {
    const QImage& image = detail::PictureAccess::DataOf(picture)->image;
    Bytes out;
    // Rows are copied one at a time so any scan-line padding is dropped; a 3×2 picture gives 24
    // bytes, and an empty picture none.
    const std::size_t row = static_cast<std::size_t>(image.width()) * 4;
    out.raw().reserve(row * static_cast<std::size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y)
        out.raw().append(reinterpret_cast<const char*>(image.constScanLine(y)), row);
    return out;
}

namespace detail {

QImage& PictureImage(Picture& picture) { return PictureAccess::DataOf(picture)->image; }

// Code that writes into PictureImage must call this, or ComposedImage keeps returning the old
// pixels.
void TouchPicture(Picture& picture) { ++PictureAccess::DataOf(picture)->generation; }

QImage ComposedImage(Picture& picture) {
    Picture::Data& d = *PictureAccess::DataOf(picture);
    Picture* mask = PictureAccess::MaskIfAny(picture);
    const Picture::Data* m = mask ? PictureAccess::DataOf(*mask).get() : nullptr;
    // The cache holds only while the picture, the same mask data and that mask's generation are
    // all unchanged.
    if (d.composedGeneration == d.generation && d.composedMask == m &&
        (!m || d.composedMaskGeneration == m->generation) && !d.composed.isNull())
        return d.composed;

    // The pixels are opaque (RGB32 keeps 0xff in the alpha byte): without a mask they
    // are the composition as they stand.
    QImage out;
    if (!m) {
        out = d.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    } else {
        // One pass: each pixel takes its coverage from the mask (opaque where the mask
        // does not reach) and is premultiplied as Qt's conversion does it.
        const int w = d.image.width();
        const int h = d.image.height();
        // A smaller mask leaves the rest of the picture opaque; a larger one is clipped to the
        // picture.
        const int mw = std::min(w, m->image.width());
        const int mh = std::min(h, m->image.height());
        out = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < h; ++y) {
            const auto* src = reinterpret_cast<const QRgb*>(d.image.constScanLine(y));
            auto* px = reinterpret_cast<QRgb*>(out.scanLine(y));
            int x = 0;
            if (y < mh) {
                const auto* mk = reinterpret_cast<const QRgb*>(m->image.constScanLine(y));
                for (; x < mw; ++x) {
                    // Mask gray 0 gives alpha 255 (opaque) and gray 255 gives alpha 0 (a fully
                    // clear pixel). Gray 128 gives alpha 127, and the colors are scaled by about
                    // 127/255.
                    const auto alpha = static_cast<QRgb>(255 - qGray(mk[x]));
                    px[x] = alpha == 255 ? src[x] | 0xff000000u
                            : alpha == 0 ? 0
                                         : qPremultiply((src[x] & 0x00ffffffu) | (alpha << 24));
                }
            }
            for (; x < w; ++x)
                px[x] = src[x] | 0xff000000u;
        }
    }
    d.composed = out;
    d.composedGeneration = d.generation;
    // The mask is recognised by the address of its Data, so a different mask forces a rebuild.
    d.composedMask = m;
    d.composedMaskGeneration = m ? m->generation : 0;
    return out;
}

Ref<Picture> PictureFromImage(const QImage& image, bool alphaToMask) {
    if (image.isNull())
        return nullptr;
    auto picture = NewPicture(image.width(), image.height(), 32);
    if (!picture)
        return nullptr;
    // The unpremultiplied format keeps the full color of partly clear pixels, and the alpha is
    // dropped when they are stored.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QImage& pixels = PictureImage(*picture);
    bool transparent = false;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(pixels.scanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            dst[x] = qRgb(qRed(src[x]), qGreen(src[x]), qBlue(src[x]));
            transparent = transparent || qAlpha(src[x]) != 255;
        }
    }
    TouchPicture(*picture);
    // A mask is made only when asked for and some pixel is not fully opaque. Its level 255 − alpha
    // turns back into the same alpha in ComposedImage: alpha 200 gives gray 55, and 255 − 55 =
    // 200.
    if (alphaToMask && transparent) {
        auto mask = picture->Mask();
        QImage& mk = PictureImage(*mask);
        for (int y = 0; y < argb.height(); ++y) {
            const auto* src = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            auto* dst = reinterpret_cast<QRgb*>(mk.scanLine(y));
            for (int x = 0; x < argb.width(); ++x) {
                const int level = 255 - qAlpha(src[x]);
                dst[x] = qRgb(level, level, level);
            }
        }
        TouchPicture(*mask);
    }
    return picture;
}

// Once set, Graphics returns nullptr for this picture.
void SetPictureImmutable(Picture& picture) { PictureAccess::DataOf(picture)->immutable = true; }

} // namespace detail

namespace {

bool WriteImage(const Ref<FolderItem>& file, const Ref<Picture>& picture, const char* format) {
    if (!file || !picture || picture->Width() == 0 || picture->Height() == 0 || file->Directory())
        return false;
    // A masked picture is written as its composition turned unpremultiplied, so the file keeps the
    // transparency; otherwise the opaque pixels go as they are.
    QImage image = picture->HasMask()
                       ? detail::ComposedImage(*picture).convertToFormat(QImage::Format_ARGB32)
                       : detail::PictureImage(*picture);
    QImageWriter writer(QString::fromStdString(file->NativePath()), format);
    return writer.write(image);
}

} // namespace

bool SaveAsPicture(const Ref<FolderItem>& file, const Ref<Picture>& picture, Int32 /*format*/) {
    return WriteImage(file, picture, "png");
}

bool SaveAsJPEG(const Ref<FolderItem>& file, const Ref<Picture>& picture) {
    if (!picture)
        return false;
    // JPEG has no alpha: the pixels alone, as the framework writes them.
    auto flat = New<Picture>(picture->Width(), picture->Height(), 32);
    detail::PictureImage(*flat) = detail::PictureImage(*picture).copy();
    return WriteImage(file, flat, "jpeg");
}

Ref<Picture> OpenAsPicture(const Ref<FolderItem>& file) {
    if (!file || !file->Exists() || file->Directory())
        return nullptr;
    QImageReader reader(QString::fromStdString(file->NativePath()));
    // Orientation data in the file, such as EXIF rotation, is applied while reading.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    // An unreadable file gives a null image and so nullptr.
    auto picture = detail::PictureFromImage(image, true);
    if (picture)
        detail::SetPictureImmutable(*picture);
    return picture;
}

} // namespace rb
