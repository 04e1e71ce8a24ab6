#pragma once
// The plug-in kit's file icons: the icon the desktop shows for a file or folder.
//
// On this platform icons come from the desktop's icon theme: the item's MIME type's
// icon for a file, the folder icon for a folder, a drive icon for the root of a
// mounted volume. Where the theme has none (no graphical application object yet, or a
// theme without the icon), a plain folder or document icon of our own stands in, so
// every call gives an icon of the size asked for.
#include "rbframework/Types.h"

namespace rb {
class FolderItem;
class Graphics;
class Picture;
} // namespace rb

namespace mbs {

// FolderItem.IconImageMBS: the icon's colours at size × size pixels (where the icon is
// transparent the colour is undefined; use the mask). nullptr for a nil item or a size
// below 1.
rb::Ref<rb::Picture> IconImageMBS(const rb::Ref<rb::FolderItem>& item, rb::Int32 size);
// FolderItem.IconMaskMBS: the icon's mask at size × size: black where the icon is
// opaque, white where it is transparent, grey between. nullptr as above.
rb::Ref<rb::Picture> IconMaskMBS(const rb::Ref<rb::FolderItem>& item, rb::Int32 size);

// The icon of an item, drawn scaled into any rectangle.
class IconMBS {
public:
    // Transforms of DrawIcon.
    static constexpr rb::Int32 kTransformNone = 0;
    static constexpr rb::Int32 kTransformDisabled = 1;

    // The icon of `item`; a nil item raises rb::NilObjectException.
    explicit IconMBS(const rb::Ref<rb::FolderItem>& item);
    ~IconMBS();
    IconMBS(const IconMBS&) = delete;
    IconMBS& operator=(const IconMBS&) = delete;

    // Draws the icon through its transparency, scaled into (x, y, width, height).
    // `alignment` is accepted for the kit's signature (the icon always fills the
    // rectangle); `transform` 1 draws the desktop's disabled look.
    void DrawIcon(rb::Graphics& g, rb::Int32 x, rb::Int32 y, rb::Int32 width, rb::Int32 height,
                  rb::Int32 alignment = 0, rb::Int32 transform = kTransformNone) const;

    // The icon's theme name ("folder", "text-plain", ...; "" for our own stand-in).
    const rb::String& ThemeName() const { return themeName_; }

private:
    friend rb::Ref<rb::Picture> IconImageMBS(const rb::Ref<rb::FolderItem>& item, rb::Int32 size);
    friend rb::Ref<rb::Picture> IconMaskMBS(const rb::Ref<rb::FolderItem>& item, rb::Int32 size);
    struct Source;
    std::unique_ptr<Source> source_;
    rb::String themeName_;
};

} // namespace mbs
