/*
 * Keeps a window's done and undone actions and drives undo and redo through each action's
 * provider. Reverse points mIndex at the action being reversed and sets mUndoing, so the reverse
 * the provider reports comes back into record and replaces that slot. Undo and redo then move
 * mIndex only when that happened; outside an undo, record appends.
 */
#include "editing/UndoStack.h"

#include "editing/UndoProvider.h"
#include "editing/UndoableAction.h"
#include "rbframework/MenuBar.h"
#include "rbframework/MenuItem.h"

namespace {

void SetItemText(const char* name, const rb::String& text) {
    if (const rb::Ref<rb::MenuBar> bar = rb::ApplicationMenuBar())
        if (const rb::Ref<rb::MenuItem> item = bar->FindItem(name))
            item->SetText(text);
}

} // namespace

UndoStack::UndoStack() = default;
UndoStack::~UndoStack() = default;

void UndoStack::record(const rb::Ref<UndoableAction>& action) {
    if (!action)
        return;
    // The reverse takes the slot Reverse set mIndex to and keeps the undone action's menu word; an
    // index out of range drops it.
    if (mUndoing) {
        if (mIndex < 0 || mIndex >= static_cast<rb::Int32>(mActions.size()))
            return;
        action->menuText = mActions[static_cast<std::size_t>(mIndex)]->menuText;
        mActions[static_cast<std::size_t>(mIndex)] = action;
        mReversed = true;
        return;
    }
    // Drops the undone tail: with A, B, C, D and index 1, a new E leaves A, B, E and index 2.
    ++mIndex;
    mActions.resize(static_cast<std::size_t>(mIndex));
    mActions.push_back(action);
}

void UndoStack::record(const rb::Ref<UndoableAction>& action, const rb::String& menuText) {
    if (action)
        action->menuText = menuText;
    record(action);
}

bool UndoStack::Reverse(rb::Int32 at) {
    const rb::Ref<UndoableAction> action = mActions[static_cast<std::size_t>(at)];
    const rb::Ref<UndoProvider> sender = action->sender.lock();
    if (!sender)
        return false;
    // mIndex is restored after the call, so only undo and redo move it, and only when mReversed is
    // set.
    const rb::Int32 saved = mIndex;
    mIndex = at;
    mUndoing = true;
    mReversed = false;
    struct Done {
        UndoStack& stack;
        ~Done() { stack.mUndoing = false; }
    } done{*this};
    sender->undo(action);
    mIndex = saved;
    return mReversed;
}

void UndoStack::undo() {
    if (!hasUndo())
        return;
    if (Reverse(mIndex))
        --mIndex;
    rb::EnableMenuItems();
}

void UndoStack::redo() {
    if (!hasRedo())
        return;
    if (Reverse(mIndex + 1))
        ++mIndex;
    rb::EnableMenuItems();
}

bool UndoStack::hasUndo() {
    if (mIndex >= 0) {
        SetItemText("EditUndo", kUndo + mActions[static_cast<std::size_t>(mIndex)]->menuText);
        return true;
    }
    SetItemText("EditUndo", kCantUndo);
    return false;
}

bool UndoStack::hasRedo() {
    if (mIndex < static_cast<rb::Int32>(mActions.size()) - 1) {
        SetItemText("EditRedo", kRedo + mActions[static_cast<std::size_t>(mIndex) + 1]->menuText);
        return true;
    }
    SetItemText("EditRedo", kCantRedo);
    return false;
}

void UndoStack::purge() {
    mActions.clear();
    mIndex = -1;
}
