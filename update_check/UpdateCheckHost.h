#pragma once
// What the update checker needs of the application: starting a check and knowing
// whether one runs. The application object implements it and registers itself, so the
// checker, its timer and its windows never depend on the application's own headers.
// The settings it reads and writes (AutoCheckForUpdates, lastUpdateCheck) are
// Settings()'s.
#include "rbframework/Types.h"

namespace rb {
class Picture;
}
class VersionCheckEventNotifier;

class UpdateCheckHost {
public:
    UpdateCheckHost();
    virtual ~UpdateCheckHost();
    UpdateCheckHost(const UpdateCheckHost&) = delete;
    UpdateCheckHost& operator=(const UpdateCheckHost&) = delete;

    // Starts a check and returns at once; the outcome comes later, through `notifier`
    // when one is given (background: no dialog for an error).
    virtual void CheckVersion(rb::Ref<VersionCheckEventNotifier> notifier, bool background) = 0;

    // A check is running: set when one starts, cleared by its outcome; the weekly
    // timer starts none meanwhile.
    bool updateCheckinProgress = false;

    // The application's icon for the checker's windows; nil when there is none.
    virtual rb::Ref<rb::Picture> ApplicationIcon() const = 0;
};

// The registered host; raises NilObjectException when none is registered.
UpdateCheckHost& UpdateHost();
// The registered host, or nullptr.
UpdateCheckHost* RegisteredUpdateHost();
