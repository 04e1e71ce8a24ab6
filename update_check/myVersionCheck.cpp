#include "update_check/myVersionCheck.h"

#include "rbframework/Date.h"
#include "rbframework/Dialogs.h"
#include "rbframework/Text.h"
#include "settings/AppSettings.h"
#include "update_check/UpdateCheckHost.h"
#include "update_check/UpdateResultsDisplay.h"
#include "update_check/VCLocales.h"
#include "update_check/VersionCheckEventNotifier.h"
#include "utilities/GlobalLocales.h"

namespace {

// Every outcome, errors included, counts as the last check.
void RecordOutcomeTime(AppSettings& settings) {
    const double now = rb::Date().TotalSeconds();
    if (settings.lastUpdateCheck)
        settings.lastUpdateCheck->SetTotalSeconds(now);
    else
        settings.lastUpdateCheck = rb::New<rb::Date>(rb::Date::FromTotalSeconds(now));
}

} // namespace

myVersionCheck::myVersionCheck(rb::Ref<VersionCheckEventNotifier> notifier, bool background)
    : Notifier(std::move(notifier)), Background(background) {
    // The maker's word is not part of the name the server is told.
    productName = rb::ReplaceAll(kProductDisplayName, "Brontal ", "");
    productVersion = rb::Str(kProductVersion);
    productLocalization = GlobalLocales::kLanguage();
    productTag = "Scriblet";
}

void myVersionCheck::Event_Error(rb::Int32 code) {
    RecordOutcomeTime(Settings());
    UpdateHost().updateCheckinProgress = false;
    if (Notifier) {
        Notifier->Error = code;
        Notifier->FireEvent(VersionCheckEventNotifier::kError);
        return;
    }
    if (Background)
        return;
    rb::MessageDialog dialog;
    dialog.ActionButton.Caption = GlobalLocales::kOK();
    dialog.Message = VCLocales::ErrorMessage(code);
    if (code == 0)
        dialog.Explanation = rb::ReplaceAll(VCLocales::kPreferencesWDErrMsg2TEXTSmall(),
                                            "<?\?\?\?>", kProductDisplayName);
    dialog.ShowModal();
}

void myVersionCheck::Event_UpdateAvailable() {
    RecordOutcomeTime(Settings());
    // Shown for every check that finds an update, background ones included (they come
    // by themselves); the check counts as running until the window has closed.
    UpdateResults().ShowModal(updateTitle, updateText, updateURL, !Background);
    UpdateHost().updateCheckinProgress = false;
    if (Notifier) {
        Notifier->Error = 0;
        Notifier->FireEvent(VersionCheckEventNotifier::kUpdateAvailable);
    }
}
