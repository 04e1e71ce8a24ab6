#pragma once
// An outgoing drag that shows a translucent image under the pointer and starts at the
// pointer. The image is a picture with its mask (the notes list drags a row's icon, the
// image hanging above and left of the pointer), or a line of text drawn into a picture
// (the text form, which also carries the text as a flavour).
//
// Use: make the item, check Lasterror() for 0 (the kit's drag was made), add flavours,
// then Drag. A failed Create leaves an item without image or flavour; a nil picture,
// or an image that cannot be made, leaves it without an image; nothing is reported.
// The image is always shown with the darker translucency.
#include "mbs/DragItemMBS.h"
#include "rbframework/Picture.h"

class DragPictItem : public mbs::DragItemMBS {
public:
    // The picture form: the image is `picture` through `mask` (a nil mask: opaque),
    // its top-left corner (offsetX, offsetY) pixels from the pointer.
    DragPictItem(const rb::Ref<rb::Picture>& picture, const rb::Ref<rb::Picture>& mask,
                 rb::Int32 offsetX, rb::Int32 offsetY);
    // The text form: `text` in `font` at `size` points is the image, hanging a fifth of
    // its width left of and a third of its height above the pointer, and the flavour
    // of type `flavourType` (four characters) of item 0.
    DragPictItem(const rb::String& text, const rb::String& font, rb::Int32 size,
                 const rb::String& flavourType, bool onlyPrivate);
    ~DragPictItem() override;

    // The item rectangle handed to the drag: the text picture's size (text form),
    // 0 x 0 otherwise.
    rb::Int32 w = 0;
    rb::Int32 h = 0;

    // Starts the drag from the pointer's current place, with the item rectangle at
    // (left, top) in global pixels; returns when the drag ended (StartDrag).
    bool Drag(rb::Int32 left, rb::Int32 top);
    // Adds a "PICT" flavour with `picture`'s data, or a "TEXT" flavour with `text`, to
    // item 0.
    void SetPicture(const rb::Ref<rb::Picture>& picture);
    void SetText(const rb::String& text);

private:
    void SetImage(const rb::Ref<rb::Picture>& picture, rb::Ref<rb::Picture> mask, float offsetX,
                  float offsetY);
};
