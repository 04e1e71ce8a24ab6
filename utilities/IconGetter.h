#pragma once
// The icons the desktop shows for files and folders, as new 32-bit pictures with
// masks. A user makes an instance where it needs one; it keeps no state.
//
// Two ways of making an icon: the fixed-size methods and IconImage draw the kit's icon
// image and icon mask at the size asked for (dimmed with GraphicModule::DimPicture
// when not enabled); HugeIcon and Icon draw the kit's icon object scaled into the
// picture (the desktop's disabled look when not enabled) under the kit's 128-pixel
// mask scaled down. A nil file raises rb::NilObjectException.
#include "rbframework/Types.h"

namespace rb {
class FolderItem;
class Picture;
} // namespace rb

class IconGetter {
public:
    rb::Ref<rb::Picture> SmallIcon(const rb::Ref<rb::FolderItem>& file, bool enabled); // 16 × 16
    rb::Ref<rb::Picture> BigIcon(const rb::Ref<rb::FolderItem>& file, bool enabled);   // 32 × 32
    rb::Ref<rb::Picture> HugeIcon(const rb::Ref<rb::FolderItem>& file, bool enabled);  // 64 × 64
    rb::Ref<rb::Picture> ThumbNail(const rb::Ref<rb::FolderItem>& file, bool enabled); // 128 × 128
    // Never dimmed.
    rb::Ref<rb::Picture> IconImage(const rb::Ref<rb::FolderItem>& file, rb::Int32 size);
    rb::Ref<rb::Picture> Icon(const rb::Ref<rb::FolderItem>& file, rb::Int32 size, bool enabled);
    // The icon of a plain folder and of a plain document without a file type: Icon of
    // a new, empty temporary folder or file, which is deleted again before the call
    // returns (also when it fails). No temporary item available raises
    // rb::NilObjectException.
    rb::Ref<rb::Picture> FolderIcon(rb::Int32 size, bool enabled);
    rb::Ref<rb::Picture> FileIcon(rb::Int32 size, bool enabled);

private:
    rb::Ref<rb::Picture> FixedSize(const rb::Ref<rb::FolderItem>& file, rb::Int32 size);
};
