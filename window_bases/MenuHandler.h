#pragma once
// An object that a NotifyingMenuItem asks, at every enabling pass of the menus, whether
// it wants the item, and to which the item passes its choice when it was claimed.
#include "rbframework/Types.h"

class NotifyingMenuItem;

class MenuHandler {
public:
    virtual ~MenuHandler() = default;

    // Carries out the item's command; true when handled.
    virtual bool PerformAction(const rb::Ref<NotifyingMenuItem>& item) = 0;
    // During an enabling pass: claims the item (item->SetActiveHandler(this handler),
    // then item->Enable()) when it wants it, and leaves it alone otherwise.
    virtual void MenuEnable(const rb::Ref<NotifyingMenuItem>& item) = 0;
};
