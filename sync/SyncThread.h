#pragma once
// The cooperative thread of a mirror run: runs the sheet's Sync, then closes the
// sheet, however the run ended (done, declined, failed, or an exception, which is then
// reported as unhandled). It holds the sheet until its body returns.
#include "rbframework/Thread.h"

class SyncWindow;

class SyncThread : public rb::Thread {
public:
    // Made with rb::New; `w` must not be nil.
    explicit SyncThread(rb::Ref<SyncWindow> w);
    ~SyncThread() override;

    const rb::Ref<SyncWindow> mWin;

protected:
    void Event_Run() override;
};
