#pragma once
// Requests to other applications, as the system's Apple events: an event class, an
// event ID, the target application's signature and item parameters.
//
// The one target on this platform is the desktop's file manager, addressed by the
// signature "MACS" and reached over the session bus (D-Bus) through the freedesktop
// file-manager interface org.freedesktop.FileManager1:
//
//   event          meaning                     what Send does
//   misc/actv      bring the file manager up   delivered when the file manager's name
//                                              is owned on the bus, or the bus could
//                                              start it (StartServiceByName)
//   misc/mvis      make the item visible       nothing to send: the desktop's file
//                                              manager shows an item's folder and
//                                              selects it in one call (misc/slct);
//                                              delivered when the item exists
//   misc/slct      select the item             ShowItems([item's file:// URL], "")
//   aevt/odoc      open the item               a folder: ShowFolders([URL], ""); a
//                                              file: the desktop's opener for its
//                                              type (xdg-open), which needs the
//                                              graphical application object
//
// Send is true when the request was delivered and the receiver answered without an
// error. The item events fail without sending anything when the direct object ("----")
// is nil or names no existing item. Any other target or event fails.
//
// Sending waits for the answer with RunLoop::RunUntil (bounded by the bus's call
// time-out): on the user-interface thread a nested loop without user input, inside a
// cooperative thread only that thread waits.
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "rbframework/Types.h"

namespace rb {
class FolderItem;
}

namespace carbon {

inline constexpr const char* kFinderSignature = "MACS";
// The direct-object parameter key.
inline constexpr const char* kDirectObject = "----";

class AppleEvent {
public:
    // Codes are four characters each, matched exactly.
    AppleEvent(std::string_view eventClass, std::string_view eventID,
               std::string_view targetSignature);

    const rb::String& EventClass() const { return eventClass_; }
    const rb::String& EventID() const { return eventID_; }
    const rb::String& TargetSignature() const { return target_; }

    // The item parameter under `key` (a later set replaces an earlier one).
    void SetFolderItemParam(std::string_view key, rb::Ref<rb::FolderItem> item);
    rb::Ref<rb::FolderItem> FolderItemParam(std::string_view key) const;

    bool Send();

private:
    bool Deliver() const;

    rb::String eventClass_;
    rb::String eventID_;
    rb::String target_;
    std::vector<std::pair<rb::String, rb::Ref<rb::FolderItem>>> items_;
};

// The framework's NewAppleEvent.
rb::Ref<AppleEvent> NewAppleEvent(std::string_view eventClass, std::string_view eventID,
                                  std::string_view targetSignature);

// Test seams; the program never calls them.
namespace testhooks {
// Sends go to the bus at `address` (a D-Bus address) instead of the session bus;
// "" puts the session bus back.
void UseBus(std::string_view address);
// Called after every Send with the event and Send's result (nullptr: no observer), so
// a test sees which sends a request made and in what order.
using SendObserver = std::function<void(const AppleEvent& event, bool delivered)>;
void SetSendObserver(SendObserver observer);
} // namespace testhooks

} // namespace carbon
