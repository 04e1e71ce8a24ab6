/*
 * Builds a drag item whose image is either a given picture with its mask or a line of text drawn
 * into a picture; SetImage turns picture and mask into a bitmap image for the drag. The text form
 * measures the text first, sizes its picture from that, keeps the size in w and h for the item
 * rectangle that Drag passes, and adds the text as a flavour.
 */
#include "controls/DragPictItem.h"

#include "mbs/Pictures.h"
#include "mbs/SystemMBS.h"
#include "rbframework/Graphics.h"
#include "rbframework/System.h"

namespace {

// The kit's item reference this class puts its flavours on.
constexpr rb::Int32 kItem = 0;
// Room around the text in the text form's picture.
constexpr rb::Int32 kTextMargin = 4;
// The left edge of the text inside the picture, within the 4-pixel margin.
constexpr rb::Int32 kTextLeft = 2;

} // namespace

DragPictItem::DragPictItem(const rb::Ref<rb::Picture>& picture, const rb::Ref<rb::Picture>& mask,
                           rb::Int32 offsetX, rb::Int32 offsetY) {
    // When the kit's drag item cannot be made, no image is set.
    if (!Create())
        return;
    SetImage(picture, mask, static_cast<float>(offsetX), static_cast<float>(offsetY));
}

DragPictItem::DragPictItem(const rb::String& text, const rb::String& font, rb::Int32 size,
                           const rb::String& flavourType, bool onlyPrivate) {
    // A 1 x 1 picture serves only to measure the text in the chosen font and size; w and h are set
    // before Create, so they keep their values even when Create fails.
    const auto measure = rb::New<rb::Picture>(1, 1, 32);
    rb::Graphics& m = *measure->Graphics();
    m.SetTextFont(font);
    m.SetTextSize(size);
    w = static_cast<rb::Int32>(m.StringWidth(text) + kTextMargin);
    // The height of the text wrapped at width w, plus the margin.
    h = m.StringHeight(text, w) + kTextMargin;

    const auto picture = rb::New<rb::Picture>(w, h, 32);
    const auto mask = rb::New<rb::Picture>(w, h, 16);
    for (const auto& each : {picture, mask}) {
        rb::Graphics& g = *each->Graphics();
        g.SetTextFont(font);
        g.SetTextSize(size);
        // The same text goes into the mask in its default colour, so only the glyphs are opaque
        // (black) and the background shows through.
        g.DrawString(text, kTextLeft, g.TextHeight());
    }
    if (!Create())
        return;
    AddFlavorDataAsString(kItem, mbs::OSTypeFromStringMBS(flavourType), text, onlyPrivate);
    // Example: a 100 x 20 picture hangs at (-20, -6.67) from the pointer.
    SetImage(picture, mask, static_cast<float>(-(picture->Width() / 5.0)),
             static_cast<float>(-(picture->Height() / 3.0)));
}

DragPictItem::~DragPictItem() = default;

void DragPictItem::SetImage(const rb::Ref<rb::Picture>& picture, rb::Ref<rb::Picture> mask,
                            float offsetX, float offsetY) {
    if (!picture)
        return;
    if (!mask) {
        // A nil mask becomes a fully black one, which makes the whole picture opaque.
        mask = rb::New<rb::Picture>(picture->Width(), picture->Height(), 16);
        mask->Graphics()->FillRect(0, 0, mask->Width(), mask->Height()); // black: opaque
    }
    const rb::Ref<mbs::CGImageMBS> image =
        mbs::CGCreateImageMBS(mbs::BitmapMBS(picture), mbs::BitmapMBS(mask));
    if (image)
        SetDragCGImage(image->Handle(), offsetX, offsetY, mbs::kDragDarkerTranslucency);
}

bool DragPictItem::Drag(rb::Int32 left, rb::Int32 top) {
    return StartDrag(rb::System::MouseX(), rb::System::MouseY(), 0, left, top, w, h);
}

void DragPictItem::SetPicture(const rb::Ref<rb::Picture>& picture) {
    AddFlavorData(kItem, mbs::OSTypeFromStringMBS("PICT"), mbs::PicHandleDataMBS(picture));
}

void DragPictItem::SetText(const rb::String& text) {
    AddFlavorDataAsString(kItem, mbs::OSTypeFromStringMBS("TEXT"), text);
}
