/*
 * Sets a check's time-out period and passes each firing on to the socket that owns it.
 */
#include "update_check/TimerOut.h"

#include "update_check/CheckSocket.h"

TimerOut::TimerOut(CheckSocket* owner, rb::Int32 periodMs) : owner(owner) {
    // A negative value means no period was given, so a positive siteTimeout is used, else
    // kDefaultSiteTimeout.
    if (periodMs < 0) {
        periodMs = VersionCheckClass::kDefaultSiteTimeout;
        if (owner && owner->owner && owner->owner->siteTimeout > 0)
            periodMs = owner->owner->siteTimeout;
    }
    SetPeriod(periodMs);
}

void TimerOut::Event_Action() {
    if (owner)
        owner->TimedOut();
}
