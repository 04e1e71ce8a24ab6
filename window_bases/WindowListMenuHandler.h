#pragma once
// The Window menu's entry of one window: always claims the entry, gives it the first
// 31 characters of the window's title and the check mark while the window is the
// frontmost visible MenuWindow; choosing it shows the window and brings it forward.
#include "window_bases/AbstractMenuHandler.h"

class WindowListMenuHandler : public AbstractMenuHandler {
public:
    // A nil window raises RequireException.
    explicit WindowListMenuHandler(const rb::Ref<rb::Window>& window);
    ~WindowListMenuHandler() override;

    rb::Ref<rb::Window> window;

    // Characters of the title an entry shows.
    static constexpr rb::Int32 kEntryTextLength = 31;

protected:
    void Event_EnableMenu(const rb::Ref<NotifyingMenuItem>& item) override;
    // Shows the window; answers true.
    bool Event_Action(const rb::Ref<NotifyingMenuItem>& item) override;
};
