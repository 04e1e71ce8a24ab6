/*
 * Renders icons of given files, and of a fresh folder and a fresh file, into new 32-bit pictures
 * with masks. FixedSize takes image and mask at one size from the icon library and serves
 * SmallIcon, BigIcon, ThumbNail and IconImage. Icon draws a scaled icon, dimmed by the library's
 * transform when disabled, and serves HugeIcon, FolderIcon and FileIcon. FolderIcon and FileIcon
 * make a temporary item, which TemporaryItem deletes when the call ends.
 */
#include "utilities/IconGetter.h"

#include "mbs/Icons.h"
#include "rbframework/BinaryStream.h"
#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "rbframework/SpecialFolder.h"
#include "utilities/GraphicModule.h"

namespace {

void RequireFile(const rb::Ref<rb::FolderItem>& file) {
    if (!file)
        throw rb::NilObjectException("No file to take the icon of.");
}

// Deletes a temporary item when the call that made it ends, however it ends.
class TemporaryItem {
public:
    explicit TemporaryItem(rb::Ref<rb::FolderItem> item) : item_(std::move(item)) {}
    // Runs after the return value has been computed, so the icon is drawn before the item is
    // deleted.
    ~TemporaryItem() {
        if (item_)
            item_->Delete();
    }
    // Copying is disabled so one item is never deleted by two owners.
    TemporaryItem(const TemporaryItem&) = delete;
    TemporaryItem& operator=(const TemporaryItem&) = delete;
    const rb::Ref<rb::FolderItem>& get() const { return item_; }

private:
    rb::Ref<rb::FolderItem> item_;
};

rb::Ref<rb::FolderItem> NewTemporaryFile() {
    auto file = rb::GetTemporaryFolderItem();
    if (!file)
        throw rb::NilObjectException("No temporary file can be had.");
    return file;
}

} // namespace

rb::Ref<rb::Picture> IconGetter::FixedSize(const rb::Ref<rb::FolderItem>& file, rb::Int32 size) {
    RequireFile(file);
    auto picture = rb::New<rb::Picture>(size, size, 32);
    // Image and mask are fetched separately at the same size and drawn unscaled at 0,0.
    picture->Graphics()->DrawPicture(mbs::IconImageMBS(file, size), 0, 0);
    picture->Mask()->Graphics()->DrawPicture(mbs::IconMaskMBS(file, size), 0, 0);
    return picture;
}

rb::Ref<rb::Picture> IconGetter::SmallIcon(const rb::Ref<rb::FolderItem>& file, bool enabled) {
    auto icon = FixedSize(file, 16);
    // Disabled fixed-size icons are dimmed by DimPicture, not by the library transform that Icon
    // uses.
    return enabled ? icon : GraphicModule::DimPicture(icon);
}

rb::Ref<rb::Picture> IconGetter::BigIcon(const rb::Ref<rb::FolderItem>& file, bool enabled) {
    auto icon = FixedSize(file, 32);
    return enabled ? icon : GraphicModule::DimPicture(icon);
}

rb::Ref<rb::Picture> IconGetter::HugeIcon(const rb::Ref<rb::FolderItem>& file, bool enabled) {
    // 64 goes through Icon, which scales, rather than through FixedSize.
    return Icon(file, 64, enabled);
}

rb::Ref<rb::Picture> IconGetter::ThumbNail(const rb::Ref<rb::FolderItem>& file, bool enabled) {
    auto icon = FixedSize(file, 128);
    return enabled ? icon : GraphicModule::DimPicture(icon);
}

rb::Ref<rb::Picture> IconGetter::IconImage(const rb::Ref<rb::FolderItem>& file, rb::Int32 size) {
    return FixedSize(file, size);
}

rb::Ref<rb::Picture> IconGetter::Icon(const rb::Ref<rb::FolderItem>& file, rb::Int32 size,
                                      bool enabled) {
    RequireFile(file);
    auto picture = rb::New<rb::Picture>(size, size, 32);
    const mbs::IconMBS icon(file);
    if (enabled)
        icon.DrawIcon(*picture->Graphics(), 0, 0, size, size);
    else
        icon.DrawIcon(*picture->Graphics(), 0, 0, size, size, 0, mbs::IconMBS::kTransformDisabled);
    // The mask is always fetched at 128 and scaled to `size`; for a 64-pixel icon it is halved.
    picture->Mask()->Graphics()->DrawPicture(mbs::IconMaskMBS(file, 128), 0, 0, size, size, 0, 0,
                                             128, 128);
    return picture;
}

rb::Ref<rb::Picture> IconGetter::FolderIcon(rb::Int32 size, bool enabled) {
    auto name = NewTemporaryFile();
    // The temporary item is deleted at once so that its path is free to be created as a folder.
    name->Delete();
    const TemporaryItem folder(name);
    folder.get()->CreateAsFolder();
    return Icon(folder.get(), size, enabled);
}

rb::Ref<rb::Picture> IconGetter::FileIcon(rb::Int32 size, bool enabled) {
    const TemporaryItem file(NewTemporaryFile());
    file.get()->CreateBinaryFile(""); // the stream is released at once, which closes the file
    return Icon(file.get(), size, enabled);
}
