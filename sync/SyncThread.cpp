#include "sync/SyncThread.h"

#include "rbframework/Exceptions.h"
#include "sync/SyncWindow.h"

SyncThread::SyncThread(rb::Ref<SyncWindow> w) : mWin(std::move(w)) {
    if (!mWin)
        throw rb::NilObjectException("SyncThread: no sync sheet");
}

// The body uses mWin: it must not outlive the thread object.
SyncThread::~SyncThread() { Kill(); }

void SyncThread::Event_Run() {
    // The sheet closes on every way out of the run, so a failure can never leave it
    // open in its running state, refusing to close.
    struct EndRun {
        SyncWindow& window;
        ~EndRun() { window.RunEnded(); }
    } endRun{*mWin};
    mWin->Sync();
}
