#pragma once
// The update-check timer that App owns (period 300000 ms; its mode follows
// App.AutoCheckForUpdates: 2 on, 0 off). At each firing it starts a background check
// when the last recorded outcome is more than a week old and no check is running.
#include "rbframework/Timer.h"

class Cron : public rb::Timer {
public:
    // A week: checks are due when the last outcome is strictly older.
    static constexpr double kCheckIntervalSeconds = 604800;

protected:
    void Event_Action() override;
};
