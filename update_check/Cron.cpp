#include "update_check/Cron.h"

#include "app/App.h"
#include "rbframework/Date.h"
#include "update_check/BgVersionCheckThread.h"

void Cron::Event_Action() {
    class App& app = App();
    // No recorded outcome counts as 0 seconds: a check is due.
    const double last = app.lastUpdateCheck ? app.lastUpdateCheck->TotalSeconds() : 0;
    const double age = rb::Date().TotalSeconds() - last;
    if (age > kCheckIntervalSeconds && !app.updateCheckinProgress)
        rb::New<BgVersionCheckThread>()->Run();
}
