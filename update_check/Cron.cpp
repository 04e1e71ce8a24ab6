/*
 * Decides at each firing whether a weekly background check is due, and starts one on a new thread.
 */
#include "update_check/Cron.h"

#include "rbframework/Date.h"
#include "settings/AppSettings.h"
#include "update_check/BgVersionCheckThread.h"
#include "update_check/UpdateCheckHost.h"

void Cron::Event_Action() {
    const AppSettings& settings = Settings();
    // No recorded outcome counts as 0 seconds: a check is due.
    const double last = settings.lastUpdateCheck ? settings.lastUpdateCheck->TotalSeconds() : 0;
    const double age = rb::Date().TotalSeconds() - last;
    // Example: an outcome 604800 seconds old is not yet due, but one 604801 seconds old is.
    if (age > kCheckIntervalSeconds && !UpdateHost().updateCheckinProgress)
        rb::New<BgVersionCheckThread>()->Run();
}
