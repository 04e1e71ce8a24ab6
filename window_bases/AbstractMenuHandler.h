#pragma once
// The common base of the Window menu's handlers: PerformAction and MenuEnable raise
// the subclass's events Event_Action and Event_EnableMenu. Handlers are made with
// rb::New (a claim hands the item a Ref to the handler).
#include <memory>

#include "window_bases/MenuHandler.h"

namespace rb {
class Window;
}
class MenuWindow;

class AbstractMenuHandler : public MenuHandler,
                            public std::enable_shared_from_this<AbstractMenuHandler> {
public:
    ~AbstractMenuHandler() override;

    // A nil item raises RequireException. Exceptions go through DBCModule::LogException
    // ("AbstractMenuHandler.PerformAction" / ".MenuEnable").
    bool PerformAction(const rb::Ref<NotifyingMenuItem>& item) override;
    void MenuEnable(const rb::Ref<NotifyingMenuItem>& item) override;

    // The window the Window menu serves: the first visible MenuWindow of the
    // framework's windows, front to back; nullptr when none is visible.
    static rb::Ref<MenuWindow> FrontmostWindow();

protected:
    AbstractMenuHandler();

    // Claims `item`: makes this handler its active handler, then enables it.
    void Claim(const rb::Ref<NotifyingMenuItem>& item);

    virtual void Event_EnableMenu(const rb::Ref<NotifyingMenuItem>& item);
    // False by default.
    virtual bool Event_Action(const rb::Ref<NotifyingMenuItem>& item);
};
