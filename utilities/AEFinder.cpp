/*
 * Sends the event series behind each request, the first send carrying no item, and records only
 * the outcome of the final send in Sent.
 */
#include "utilities/AEFinder.h"

#include "carbon/AppleEvents.h"
#include "rbframework/FolderItem.h"

namespace {

bool SendToFinder(const char* eventClass, const char* eventID,
                  const rb::Ref<rb::FolderItem>& item) {
    const rb::Ref<carbon::AppleEvent> event =
        carbon::NewAppleEvent(eventClass, eventID, carbon::kFinderSignature);
    if (item)
        event->SetFolderItemParam(carbon::kDirectObject, item);
    return event->Send();
}

} // namespace

void AEFinder::RevealInFinder(const rb::Ref<rb::FolderItem>& item) {
    // A failed earlier send returns before Sent is touched.
    if (!SendToFinder("misc", "actv", nullptr))
        return;
    if (!SendToFinder("misc", "mvis", item))
        return;
    Sent = SendToFinder("misc", "slct", item);
}

void AEFinder::OpenInFinder(const rb::Ref<rb::FolderItem>& item) {
    if (!SendToFinder("misc", "actv", nullptr))
        return;
    Sent = SendToFinder("aevt", "odoc", item);
}
