#pragma once
// Operations the program adds to the framework's FolderItem.
#include "rbframework/Types.h"

namespace rb {
class FolderItem;
}

namespace FolderItemExtensions {

// Empties a folder and, with `deleteSelf`, deletes it (or a file or link) too.
// True when everything that was to go is gone; a missing item gives true at once.
// Entries go from the last to the first, each taken as itself (a link is deleted,
// never followed). The item itself, when a link to a folder, is deleted as a link
// with `deleteSelf`, and emptied through (its folder's entries go) without. The first
// entry that cannot go stops the work with false, leaving the rest in place; so does
// a folder of another mounted file system below the item, which is never entered.
// Gives the run loop a turn after each entry. A nil item raises
// rb::NilObjectException.
bool Clear(const rb::Ref<rb::FolderItem>& item, bool deleteSelf);

} // namespace FolderItemExtensions
