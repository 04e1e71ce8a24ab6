#pragma once
// The single-shot time-out of a version check: when it fires, the check ends with -1.
#include "rbframework/Timer.h"

class CheckSocket;

class TimerOut : public rb::Timer {
public:
    // Period: the checker's siteTimeout, or `periodMs` when given. The creator starts it
    // with Mode 1.
    explicit TimerOut(CheckSocket* owner, rb::Int32 periodMs = -1);

    // The socket that holds this time-out; it outlives the time-out (it owns it, and a
    // finished check releases both together).
    CheckSocket* owner;

protected:
    void Event_Action() override;
};
