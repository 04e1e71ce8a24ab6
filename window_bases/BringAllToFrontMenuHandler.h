#pragma once
// Bring All To Front, one handler for the whole Window menu: enabled while any window
// is open; brings the frontmost open window (WindowAt(0)) forward, shown.
#include "window_bases/AbstractMenuHandler.h"

class BringAllToFrontMenuHandler : public AbstractMenuHandler {
public:
    BringAllToFrontMenuHandler();
    ~BringAllToFrontMenuHandler() override;

protected:
    void Event_EnableMenu(const rb::Ref<NotifyingMenuItem>& item) override;
    // Answers true when a window was brought forward.
    bool Event_Action(const rb::Ref<NotifyingMenuItem>& item) override;
};
