#pragma once
// The callback through which a window learns the outcome of an update check it
// started: the window owns the notifier, attaches its handler of EventFired, and
// hands the notifier to App.CheckVersion; the checker sets Error and calls FireEvent.
//
// The handler is held weakly, by its owner: once the owner is gone, or has detached
// the handler (windows do so when they close), FireEvent does nothing. A check may
// end after the window that asked for it closed; its result then reaches no one.
#include <functional>

#include "rbframework/Types.h"

class VersionCheckEventNotifier {
public:
    // The outcome names FireEvent is given.
    static constexpr const char* kUpdateAvailable = "UpdateAvailable";
    static constexpr const char* kError = "Error";

    using Handler = std::function<void(VersionCheckEventNotifier& sender, const rb::String& name)>;

    // Attaches `owner`'s method as the handler of EventFired; only a weak
    // reference to `owner` is kept.
    template <class Owner>
    void AttachEventFired(const rb::Ref<Owner>& owner,
                          void (Owner::*method)(VersionCheckEventNotifier&, const rb::String&)) {
        rb::WeakRef<Owner> weak = owner;
        AttachEventFired(rb::WeakRef<void>(owner),
                         [weak, method](VersionCheckEventNotifier& sender, const rb::String& name) {
                             if (rb::Ref<Owner> alive = weak.lock())
                                 ((*alive).*method)(sender, name);
                         });
    }
    // The general form: `handler` runs only while `owner` lives. The handler must not
    // hold the owner strongly.
    void AttachEventFired(rb::WeakRef<void> owner, Handler handler);
    void Detach();
    // A handler is attached and its owner lives.
    bool HasHandler() const;

    // Raises EventFired with `name` when a live handler is attached; otherwise does
    // nothing. Neither reads nor changes Error.
    void FireEvent(const rb::String& name);

    // The result code of the check that fired last: 0 with "UpdateAvailable", the
    // checker's code with "Error".
    rb::Int32 Error = 0;

private:
    rb::WeakRef<void> owner_;
    Handler handler_;
};
