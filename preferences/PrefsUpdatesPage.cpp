// The Updates page: automatic update checks on or off (Settings().AutoCheckForUpdates,
// whose setter also switches the weekly timer), a check now, and the status line.
//
// A check started here disables every control of the window but the progress wheel
// until the check reports through the window's notifier, then gives each control back
// the enabled state it had (or that the player page gave it meanwhile): a control that
// was disabled before the check stays disabled. The outcome shows in the status line;
// the notifier is detached when the window closes, so a late outcome reaches no one.
#include "preferences/PrefsWindow.h"
#include "rbframework/Date.h"
#include "rbframework/RunLoop.h"
#include "rbframework/Text.h"
#include "settings/AppSettings.h"
#include "update_check/UpdateCheckHost.h"
#include "update_check/VCLocales.h"

// --- Handlers -------------------------------------------------------------------------

void PrefsWindow::EnableVersionCheckBox_Action() {
    Settings().SetAutoCheckForUpdates(EnableVersionCheckBox->Value());
}

void PrefsWindow::CheckVersionButton_Action() {
    if (mCheckRunning)
        return;
    // The walks yield to the run loop, which may close the window meanwhile.
    const rb::Ref<rb::Window> keepAlive = shared_from_this();
    mCheckRunning = true;
    mRestoredCount = 0;
    mEnabledBeforeCheck.clear();
    for (rb::Int32 i = 0; i < ControlCount(); ++i) {
        const rb::Ref<rb::RectControl> control = Control(i);
        if (control && !std::dynamic_pointer_cast<rb::ProgressWheel>(control)) {
            mEnabledBeforeCheck.emplace_back(control, control->Enabled());
            control->SetEnabled(false);
        }
        rb::YieldToRunLoop();
    }
    if (Closed())
        return;
    CheckVersionWheel->SetVisible(true);
    PrefsCVEvent->AttachEventFired(std::static_pointer_cast<PrefsWindow>(keepAlive),
                                   &PrefsWindow::PrefsCVEvent_EventFired);
    UpdateHost().CheckVersion(PrefsCVEvent, false);
}

void PrefsWindow::PrefsCVEvent_EventFired(VersionCheckEventNotifier& sender,
                                          const rb::String& name) {
    const rb::Ref<rb::Window> keepAlive = shared_from_this();
    rb::String outcome;
    if (!rb::TextEquals(name, VersionCheckEventNotifier::kError)) {
        outcome = VCLocales::kPreferencesWDUpdateFoundTEXT();
        // The results window may have switched automatic checks off or on again.
        EnableVersionCheckBox->SetValue(Settings().AutoCheckForUpdates());
    } else {
        outcome = VCLocales::ErrorMessage(sender.Error);
    }
    CheckStatusInfo->SetText(kStatusTEXT() + outcome);
    CheckVersionWheel->SetVisible(false);

    // Counted before each control is set, so a change the player page makes meanwhile
    // reaches a control already given back at once.
    while (mRestoredCount < mEnabledBeforeCheck.size()) {
        const auto [control, enabled] = mEnabledBeforeCheck[mRestoredCount++];
        if (const rb::Ref<rb::RectControl> alive = control.lock())
            alive->SetEnabled(enabled);
        rb::YieldToRunLoop();
    }
    mEnabledBeforeCheck.clear();
    mRestoredCount = 0;
    mCheckRunning = false;
}

void PrefsWindow::SetControlEnabled(rb::RectControl& control, bool enabled) {
    if (mCheckRunning) {
        for (std::size_t i = 0; i < mEnabledBeforeCheck.size(); ++i) {
            if (mEnabledBeforeCheck[i].first.lock().get() != &control)
                continue;
            mEnabledBeforeCheck[i].second = enabled;
            if (i >= mRestoredCount)
                return; // given back when the check reports
            break;
        }
    }
    control.SetEnabled(enabled);
}

void PrefsWindow::RefreshControls() {
    const rb::Ref<rb::Date>& last = Settings().lastUpdateCheck;
    if (last && last->TotalSeconds() != 0) {
        rb::String line = rb::Replace(kLastCheckTEXT(), "<?TME>", last->ShortTime());
        line = rb::Replace(line, "<?DTE>", last->LongDate());
        CheckStatusInfo->SetText(kStatusTEXT() + line);
    } else {
        CheckStatusInfo->SetText(kStatusTEXT() + kNeverCheckedTEXT());
    }
}
