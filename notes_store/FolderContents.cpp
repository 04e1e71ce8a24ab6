/*
 * Reads a folder's counts from FoldersManagement::CheckFolderContents's dictionary, using 0 and
 * false for any missing key, and turns them into the count phrase placed into warning texts.
 */
#include "notes_store/FolderContents.h"

#include "notes_store/FoldersManagement.h"
#include "rbframework/Dictionary.h"
#include "rbframework/Text.h"
#include "utilities/GlobalFunctions.h"
#include "utilities/GlobalLocales.h"

namespace {

// GetConstant's form for a count: 1 for exactly one, 2 for any other count.
rb::Int32 FormFor(rb::Int32 count) { return count == 1 ? 1 : 2; }

} // namespace

FolderContents FolderContents::Of(const rb::Ref<rb::FolderItem>& folder) {
    FolderContents contents;
    if (const rb::Ref<rb::Dictionary> counts = FoldersManagement::CheckFolderContents(folder)) {
        contents.folders = counts->Lookup("FolderCount", 0).IntegerValue();
        contents.files = counts->Lookup("FilesCount", 0).IntegerValue();
        contents.invisible = counts->Lookup("Invisible", false).BooleanValue();
    }
    return contents;
}

rb::String FolderContents::Phrase() const {
    rb::String phrase;
    if (folders > 0)
        phrase = rb::Str(folders) + " " +
                 GlobalLocales::GetConstant(GlobalLocales::kFolder(), FormFor(folders));
    // With 2 folders and 1 file, the first step gives "2 folders", and AddTrailingChar adds " and
    // " before "1 file" is appended.
    if (files > 0)
        phrase = GlobalFunctions::AddTrailingChar(phrase, " " + GlobalLocales::kAnd() + " ") +
                 rb::Str(files) + " " +
                 GlobalLocales::GetConstant(GlobalLocales::kFile(), FormFor(files));
    return phrase;
}

rb::String FolderContents::InvisibleSuffix() const {
    if (!invisible)
        return {};
    return " " + GlobalLocales::GetConstant(GlobalLocales::kInvisible(), FormFor(Total()));
}

rb::String FolderContents::Told(const rb::String& text) const {
    // The phrase goes in before the suffix is appended, so the suffix itself is never searched for
    // "<?ITC>".
    return rb::ReplaceAll(text, "<?ITC>", Phrase()) + InvisibleSuffix();
}
