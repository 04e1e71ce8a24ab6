#pragma once
// The update results window: tells the user that a newer version is offered, with the
// version file's title and information text, and offers Download (the browser opens
// the download address), Later, and Disable Checking (automatic checks off, then the
// checking-disabled window). A movable modal dialog, application-modal, white.
//
// One implicit instance, reached through VersionCheckResultsWD(): the first call after
// start-up, or after the last instance closed, builds a fresh window, so nothing of an
// earlier result survives.
//
// Download opens only an http or https address (VersionCheckClass::AcceptableDownloadURL);
// with any other address, or none, the button is disabled.
#include "rbframework/EditField.h"
#include "rbframework/PushButton.h"
#include "rbframework/StaticText.h"
#include "rbframework/Window.h"
#include "update_check/AppAlertIconClass.h"

class UpdateResultsDisplay;

class VersionCheckResultsWD : public rb::Window {
public:
    VersionCheckResultsWD();

    // The controls, in the order they are built (the tab order).
    const rb::Ref<rb::PushButton> VersChecResWDdisableBTN = rb::New<rb::PushButton>();
    const rb::Ref<rb::PushButton> VersChecResWDcancBTN = rb::New<rb::PushButton>(); // cancel
    const rb::Ref<rb::PushButton> VersChecResWDokBTN = rb::New<rb::PushButton>();   // default
    const rb::Ref<rb::StaticText> TitleText = rb::New<rb::StaticText>();
    const rb::Ref<rb::EditField> UpdateText = rb::New<rb::EditField>();
    const rb::Ref<AppAlertIconClass> Canvas1 = rb::New<AppAlertIconClass>();

    // The download address as the checker handed it over ("" until then). Setting it
    // enables Download exactly when the address may be opened.
    const rb::String& updateURL() const { return updateURL_; }
    void SetUpdateURL(const rb::String& url);

private:
    void VersChecResWDdisableBTN_Open();
    void VersChecResWDdisableBTN_Action();
    void VersChecResWDcancBTN_Action();
    void VersChecResWDokBTN_Action();

    rb::String updateURL_;
};

// The window's implicit instance; building it runs its controls' Open at once (Disable
// Checking takes the automatic-check setting of that moment).
rb::Ref<class VersionCheckResultsWD> VersionCheckResultsWD();

// The update checker's display that shows this window: a fresh instance filled with the
// title, the information text and the address, shown modally; what UpdateResults()
// gives unless a test installed a display of its own.
UpdateResultsDisplay& UpdateResultsWindow();
