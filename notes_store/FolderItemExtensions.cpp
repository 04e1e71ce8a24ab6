#include "notes_store/FolderItemExtensions.h"

#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "rbframework/RunLoop.h"

namespace FolderItemExtensions {

bool Clear(const rb::Ref<rb::FolderItem>& item, bool deleteSelf) {
    if (!item)
        throw rb::NilObjectException("FolderItemExtensions::Clear on a nil item");
    // A dangling link does not "exist" but can still be deleted.
    const bool isLink = item->IsAlias();
    if (!item->Exists() && !isLink)
        return true;
    // Deleting a link removes the link alone. Emptying one (deleteSelf clear) empties
    // the folder it points to, as a caller that empties "this folder" means; its
    // entries are still never followed.
    if (item->Directory() && !(isLink && deleteSelf)) {
        const rb::Int64 device = item->MacVRefNum();
        for (rb::Int32 index = item->Count(); index >= 1; --index) {
            const auto entry = item->TrueItem(index);
            if (entry && entry->Exists()) {
                if (entry->Directory() && entry->MacVRefNum() != device)
                    return false; // a mounted file system: not ours to empty
                if (!Clear(entry, true))
                    return false;
            }
            rb::YieldToRunLoop();
        }
    }
    if (deleteSelf) {
        item->Delete();
        const rb::Int32 code = item->LastErrorCode();
        return code == rb::FolderItem::kErrorNone || code == rb::FolderItem::kErrorFileNotFound;
    }
    return true;
}

} // namespace FolderItemExtensions
