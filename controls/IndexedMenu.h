#pragma once
// A pop-up menu entry that knows its position among its owner's entries and reports
// its choice and its enabling to its owner (MenuTarget.h). The owner keeps `idx` equal
// to the entry's position through every insertion and removal. The entry holds its
// owner weakly: an entry that outlives its owner reports to no one.
#include "controls/MenuTarget.h"
#include "rbframework/MenuItem.h"

class IndexedMenu : public rb::MenuItem {
public:
    IndexedMenu(const rb::WeakRef<MenuTarget>& target, rb::Int32 idx);
    ~IndexedMenu() override;

    rb::Int32 idx;
    rb::WeakRef<MenuTarget> mTarget;

protected:
    // Reports the choice to the owner (MenuHit) and answers false, so the framework's
    // dispatch goes on.
    bool Event_Action() override;
    void Event_EnableMenu() override;
};
