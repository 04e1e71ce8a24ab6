#pragma once
// Starts a background update check on a cooperative thread; the thread ends as soon as
// the check has asked for its connection.
#include "rbframework/Thread.h"

class BgVersionCheckThread : public rb::Thread {
protected:
    void Event_Run() override;
};
