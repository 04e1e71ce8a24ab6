#include "update_check/BgVersionCheckThread.h"

#include "app/App.h"
#include "app/VersionCheckEventNotifier.h"

void BgVersionCheckThread::Event_Run() {
    App().CheckVersion(nullptr, true);
}
