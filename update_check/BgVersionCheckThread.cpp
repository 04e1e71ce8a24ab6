/*
 * Runs the host's version check in background mode, without a notifier.
 */
#include "update_check/BgVersionCheckThread.h"

#include "update_check/UpdateCheckHost.h"
#include "update_check/VersionCheckEventNotifier.h"

void BgVersionCheckThread::Event_Run() { UpdateHost().CheckVersion(nullptr, true); }
