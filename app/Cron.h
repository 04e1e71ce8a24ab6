#pragma once
// The update-check timer that App owns (period 300000 ms; its mode follows
// App.AutoCheckForUpdates: 2 on, 0 off). What it does when it fires, the weekly
// background check, comes with the update checker, which replaces this class.
#include "rbframework/Timer.h"

class Cron : public rb::Timer {};
