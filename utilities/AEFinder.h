#pragma once
// Requests to show a file or folder to the user in the desktop's file manager (the
// Finder's part on the platform the program was made for), each a short series of
// events (carbon/AppleEvents.h says how they are delivered here).
//
// Made empty and used once: Sent is set by the last send of a request to that send's
// result, and left as it was when an earlier send of the request fails, so on a fresh
// object a false Sent means the request did not go through.
#include "rbframework/Types.h"

namespace rb {
class FolderItem;
}

class AEFinder {
public:
    bool Sent = false;

    // Brings the file manager up, makes the item visible and selects it in its folder's
    // window.
    void RevealInFinder(const rb::Ref<rb::FolderItem>& item);
    // Brings the file manager up and has it open the item.
    void OpenInFinder(const rb::Ref<rb::FolderItem>& item);
};
