/*
 * Stores, clears and fires the single EventFired handler, which runs only while its owner lives.
 */
#include "update_check/VersionCheckEventNotifier.h"

void VersionCheckEventNotifier::AttachEventFired(rb::WeakRef<void> owner, Handler handler) {
    owner_ = std::move(owner);
    handler_ = std::move(handler);
}

void VersionCheckEventNotifier::Detach() {
    owner_.reset();
    handler_ = nullptr;
}

bool VersionCheckEventNotifier::HasHandler() const { return handler_ && !owner_.expired(); }

void VersionCheckEventNotifier::FireEvent(const rb::String& name) {
    // The locked owner stays alive until the handler returns.
    rb::Ref<void> owner = owner_.lock();
    if (!owner || !handler_)
        return;
    // A copy: the handler may detach or replace itself while it runs.
    Handler handler = handler_;
    handler(*this, name);
}
