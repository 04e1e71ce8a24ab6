#pragma once
// Minimize for one window listed in the Window menu: claims the item while its window
// is the frontmost visible MenuWindow; minimises the window when the desktop can.
#include "window_bases/AbstractMenuHandler.h"

class MinimizeWindowMenuHandler : public AbstractMenuHandler {
public:
    // A nil window raises RequireException.
    explicit MinimizeWindowMenuHandler(const rb::Ref<rb::Window>& window);
    ~MinimizeWindowMenuHandler() override;

    rb::Ref<rb::Window> window;

protected:
    void Event_EnableMenu(const rb::Ref<NotifyingMenuItem>& item) override;
    // Answers true when the window was minimised.
    bool Event_Action(const rb::Ref<NotifyingMenuItem>& item) override;
};
