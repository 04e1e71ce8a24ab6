#pragma once
// The checking-disabled window: confirms that automatic version checking has just been
// turned off (by the update results window's Disable Checking), says where to turn it
// on again, and offers to turn it back on at once. A movable modal dialog,
// application-modal, that closes only through its two buttons: OK (the default
// button; checking stays off) and Enable Checking. It has no cancel button, and it
// refuses any other close (the close box) except the application's quit.
//
// One implicit instance, reached through VersionCheckDisableWD(): the first call after
// start-up, or after the last instance closed, builds a fresh window.
#include "rbframework/PushButton.h"
#include "rbframework/StaticText.h"
#include "rbframework/Window.h"
#include "update_check/AppAlertIconClass.h"

class VersionCheckDisableWD : public rb::Window {
public:
    VersionCheckDisableWD();

    // The controls, in the order they are built (the tab order).
    const rb::Ref<rb::PushButton> VersCheckDisableWDokBTN = rb::New<rb::PushButton>(); // default
    const rb::Ref<AppAlertIconClass> Canvas1 = rb::New<AppAlertIconClass>();
    const rb::Ref<rb::StaticText> VersCheckDisableWDInfo1TEXT = rb::New<rb::StaticText>();
    // Named without the leading V of its siblings, as the window has always had it.
    const rb::Ref<rb::StaticText> ersCheckDisableWDInfo2TEXT = rb::New<rb::StaticText>();
    const rb::Ref<rb::PushButton> VersCheckDisableWDEnableBTN = rb::New<rb::PushButton>();

protected:
    bool Event_CancelClose(bool appQuitting) override;

private:
    void VersCheckDisableWDokBTN_Action();
    void VersCheckDisableWDEnableBTN_Action();
    void CloseByButton();

    bool closingByButton_ = false;
};

// The window's implicit instance (built with its controls, opened, not shown).
rb::Ref<class VersionCheckDisableWD> VersionCheckDisableWD();
