#pragma once
// The owner of IndexedMenu entries: it receives their choice and their enabling
// calls. MetalMenu is the one implementation.
#include "rbframework/Types.h"

class IndexedMenu;

class MenuTarget {
public:
    virtual ~MenuTarget() = default;
    // The user chose `item` (its Action).
    virtual void MenuHit(const rb::Ref<IndexedMenu>& item) = 0;
    // The enabling pass reached `item`. Does nothing unless an owner enables its
    // entries one by one.
    virtual void EnableMenu(const rb::Ref<IndexedMenu>& item);
};
