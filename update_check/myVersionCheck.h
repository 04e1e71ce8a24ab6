#pragma once
// The application's version check: fills in this product's values and turns the
// outcome into what the user sees (the results window, a message dialog, or the
// notifier of the window that asked), recording every outcome in App's update state.
#include "update_check/VersionCheckClass.h"

class VersionCheckEventNotifier;

class myVersionCheck : public VersionCheckClass {
public:
    // The product's display name and version as the server is told them.
    static constexpr const char* kProductDisplayName = "Scriblet";
    static constexpr rb::Int32 kProductVersion = 200;

    // Called only by App.CheckVersion.
    myVersionCheck(rb::Ref<VersionCheckEventNotifier> notifier, bool background);

    // Receives the outcome when set. It reaches its window only while that window
    // lives (the notifier holds its handler weakly).
    rb::Ref<VersionCheckEventNotifier> Notifier;
    // No message dialog, neither for an error nor for "no newer version".
    bool Background = false;

protected:
    void Event_Error(rb::Int32 code) override;
    void Event_UpdateAvailable() override;
};
