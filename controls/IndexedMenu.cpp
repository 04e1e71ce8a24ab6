/*
 * Passes a menu entry's Action and its enabling pass to its owner. The weak reference is locked on
 * each call, so once the owner is gone the entry reports to no one.
 */
#include "controls/IndexedMenu.h"

void MenuTarget::EnableMenu(const rb::Ref<IndexedMenu>&) {}

IndexedMenu::IndexedMenu(const rb::WeakRef<MenuTarget>& target, rb::Int32 idx)
    : idx(idx), mTarget(target) {}

IndexedMenu::~IndexedMenu() = default;

bool IndexedMenu::Event_Action() {
    if (const rb::Ref<MenuTarget> target = mTarget.lock())
        target->MenuHit(std::static_pointer_cast<IndexedMenu>(shared_from_this()));
    return false;
}

void IndexedMenu::Event_EnableMenu() {
    if (const rb::Ref<MenuTarget> target = mTarget.lock())
        target->EnableMenu(std::static_pointer_cast<IndexedMenu>(shared_from_this()));
}
