/*
 * Resizes, dims and converts pictures, and measures text. ScalePict draws the source scaled into a
 * new picture and its mask, then may hand the result to a converter. GetPict and GetJpeg both go
 * through ThroughFile, which round-trips a screen-depth copy through a temporary file. In the
 * masks built here, white marks transparent pixels and black opaque ones.
 */
#include "utilities/GraphicModule.h"

#include <algorithm>

#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "rbframework/Screen.h"
#include "rbframework/SpecialFolder.h"
#include "rbframework/Text.h"

namespace GraphicModule {

namespace {

const rb::Color kWhite(255, 255, 255);
const rb::Color kBlack(0, 0, 0);

rb::Int32 MainScreenDepth() {
    const auto screen = rb::ScreenAt(0);
    // With no screen at index 0, the copy is made at 32 bits.
    return screen ? screen->Depth() : 32;
}

// Writes a screen-depth copy of `picture` with `save`, reads it back and deletes the
// file.
template <class Save>
rb::Ref<rb::Picture> ThroughFile(const rb::Ref<rb::Picture>& picture, Save save) {
    if (!picture)
        return nullptr;
    auto copy = rb::New<rb::Picture>(picture->Width(), picture->Height(), MainScreenDepth());
    copy->Graphics()->DrawPicture(picture, 0, 0);
    const auto file = rb::GetTemporaryFolderItem();
    // Without a temporary file, the copy is returned unconverted instead of failing.
    if (!file)
        return copy;
    rb::Ref<rb::Picture> back;
    try {
        save(file, copy);
        back = rb::OpenAsPicture(file);
    } catch (...) {
        file->Delete();
        throw;
    }
    file->Delete();
    return back;
}

} // namespace

rb::Ref<rb::Picture> ScalePict(const rb::Ref<rb::Picture>& picture, rb::Int32 targetWidth,
                               rb::Int32 targetHeight, bool keepProportions, bool centre,
                               std::string_view format) {
    if (!picture)
        return nullptr;
    const rb::Int32 w = picture->Width(), h = picture->Height();
    rb::Ref<rb::Picture> result;
    // A 100×50 source for a 100×80 target matches the width and fits the height, so the source
    // itself is kept, unscaled.
    if ((w == targetWidth && h <= targetHeight) || (h == targetHeight && w <= targetWidth)) {
        result = picture;
    } else {
        result = rb::NewPicture(targetWidth, targetHeight, 32);
        if (!result)
            return nullptr;
        // Margins stay transparent.
        auto mask = result->Mask()->Graphics();
        mask->SetForeColor(kWhite);
        mask->FillRect(0, 0, targetWidth, targetHeight);
        // A source with no width or height is skipped, so the ratios below never divide by zero;
        // the result stays all transparent.
        if (w > 0 && h > 0) {
            rb::Int32 drawnWidth = targetWidth, drawnHeight = targetHeight;
            if (keepProportions) {
                // For 200×100 into 100×100 the factor is min(0.5, 1.0) = 0.5, giving 100×50;
                // centred, y = (100 − 50) / 2 = 25.
                const double factor = std::min(static_cast<double>(targetWidth) / w,
                                               static_cast<double>(targetHeight) / h);
                drawnWidth = static_cast<rb::Int32>(w * factor);
                drawnHeight = static_cast<rb::Int32>(h * factor);
            }
            rb::Int32 x = 0, y = 0;
            if (centre) {
                x = static_cast<rb::Int32>((targetWidth - drawnWidth) / 2.0);
                y = static_cast<rb::Int32>((targetHeight - drawnHeight) / 2.0);
            }
            result->Graphics()->DrawPicture(picture, x, y, drawnWidth, drawnHeight, 0, 0, w, h);
            // The mask gets the same placement and scale as the image, so transparency lines up
            // with the pixels.
            if (picture->HasMask()) {
                mask->DrawPicture(picture->Mask(), x, y, drawnWidth, drawnHeight, 0, 0, w, h);
            } else {
                // A source without a mask is opaque.
                mask->SetForeColor(kBlack);
                mask->FillRect(x, y, drawnWidth, drawnHeight);
            }
        }
    }
    // Conversion also applies to the fast-path result, so a converter may receive the caller's own
    // picture.
    if (rb::TextEquals(format, "PICT"))
        result = GetPict(result);
    else if (rb::TextEquals(format, "JPEG"))
        result = GetJpeg(result);
    else if (rb::TextEquals(format, "GRPH"))
        result = GetGraphicPict(result);
    return result;
}

rb::Ref<rb::Picture> DimPicture(const rb::Ref<rb::Picture>& picture) {
    if (!picture)
        throw rb::NilObjectException("DimPicture was given a nil picture.");
    const rb::Int32 w = picture->Width(), h = picture->Height();
    auto result = rb::New<rb::Picture>(w, h, 32);
    auto veil = rb::New<rb::Picture>(w, h, 32);
    veil->Graphics()->SetForeColor(kWhite);
    veil->Graphics()->FillRect(0, 0, w, h);
    // Grey 125 in the veil's mask leaves the white veil partly transparent, which washes the
    // source towards white.
    veil->Mask()->Graphics()->SetForeColor(rb::Color(125, 125, 125));
    veil->Mask()->Graphics()->FillRect(0, 0, w, h);
    // Copies the source's transparency, so the dimmed picture keeps its shape.
    if (picture->HasMask())
        result->Mask()->Graphics()->DrawPicture(picture->Mask(), 0, 0);
    else
        result->Mask(); // a new mask is opaque, as a picture without one is
    result->Graphics()->DrawPicture(picture, 0, 0);
    // The veil must be drawn after the source; drawn first, it would be covered.
    result->Graphics()->DrawPicture(veil, 0, 0);
    return result;
}

rb::Ref<rb::Picture> GetPict(const rb::Ref<rb::Picture>& picture) {
    return ThroughFile(picture,
                       [](const rb::Ref<rb::FolderItem>& file, const rb::Ref<rb::Picture>& p) {
                           rb::SaveAsPicture(file, p, 0);
                       });
}

rb::Ref<rb::Picture> GetJpeg(const rb::Ref<rb::Picture>& picture) {
    return ThroughFile(picture, [](const rb::Ref<rb::FolderItem>& file,
                                   const rb::Ref<rb::Picture>& p) { rb::SaveAsJPEG(file, p); });
}

rb::Ref<rb::Picture> GetGraphicPict(const rb::Ref<rb::Picture>& picture) {
    // A picture that already gives a Graphics object is returned itself, not copied.
    if (!picture || picture->Graphics())
        return picture;
    auto copy = rb::New<rb::Picture>(picture->Width(), picture->Height(), 32);
    copy->Graphics()->DrawPicture(picture, 0, 0);
    return copy;
}

rb::Int32 TextWidth(std::string_view text, std::string_view font, rb::Int32 size) {
    // The 1×1 picture only supplies a Graphics object to measure with; nothing is drawn.
    auto scratch = rb::New<rb::Picture>(1, 1, 16);
    auto g = scratch->Graphics();
    g->SetTextFont(font);
    g->SetTextSize(size);
    return static_cast<rb::Int32>(g->StringWidth(text));
}

} // namespace GraphicModule
