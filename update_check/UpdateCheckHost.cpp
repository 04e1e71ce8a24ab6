/*
 * Records the most recently constructed host in one process-wide pointer, which both accessors
 * read.
 */
#include "update_check/UpdateCheckHost.h"

#include "rbframework/Exceptions.h"

namespace {
UpdateCheckHost* gHost = nullptr;
}

UpdateCheckHost::UpdateCheckHost() { gHost = this; }

UpdateCheckHost::~UpdateCheckHost() {
    // Destroying an older host leaves a newer host's registration in place.
    if (gHost == this)
        gHost = nullptr;
}

UpdateCheckHost* RegisteredUpdateHost() { return gHost; }

UpdateCheckHost& UpdateHost() {
    if (!gHost)
        throw rb::NilObjectException("No update-check host is registered.");
    return *gHost;
}
