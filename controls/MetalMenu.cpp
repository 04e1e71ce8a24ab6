/*
 * A button that pops up a menu of IndexedMenu entries, each numbered by its position in that menu.
 * Event_MetalButtonOpen creates Menu before the holder's open handler runs. Every entry accessor
 * goes through TheMenu, which throws until that point. InsertItem and RemoveItem keep each entry's
 * idx equal to its position through Renumber, so MenuHit can take the chosen index straight from
 * the entry. A press calls EnableMenu, pops the menu up and resets the press state. A choice
 * returns through MenuHit, which asks Hit and otherwise sets the caption and check mark.
 */
#include "controls/MetalMenu.h"

#include "rbframework/Exceptions.h"
#include "rbframework/RunLoop.h"
#include "utilities/RectControlExtensions.h"

namespace {

// The pop-up hangs this far below the button's bottom edge.
constexpr rb::Int32 kMenuGap = 6;

} // namespace

MetalMenu::MetalMenu() { SetAccessibleRole(AccessibleRole::MenuButton); }
MetalMenu::~MetalMenu() = default;

// ItemsCount, Entry and every add or remove reach the menu through here, so they all throw before
// Open.
rb::MenuItem& MetalMenu::TheMenu() const {
    if (!Menu)
        throw rb::NilObjectException("The menu of a MetalMenu exists from its Open on.");
    return *Menu;
}

// The cast assumes every child is an IndexedMenu; AddItem and InsertItem add only NewEntry's
// items.
rb::Ref<IndexedMenu> MetalMenu::Entry(rb::Int32 index) const {
    if (index < 0 || index >= ItemsCount())
        return nullptr;
    return std::static_pointer_cast<IndexedMenu>(TheMenu().Item(index));
}

rb::Ref<IndexedMenu> MetalMenu::NewEntry(rb::Int32 index, const rb::String& text,
                                         const rb::Variant& tag) {
    // shared_from_this needs the button to be owned by a shared pointer. The entry keeps only a
    // weak reference back to it as its MenuTarget.
    const rb::Ref<MetalMenu> self = std::static_pointer_cast<MetalMenu>(shared_from_this());
    auto entry = rb::New<IndexedMenu>(rb::WeakRef<MenuTarget>(self), index);
    entry->SetText(text);
    entry->SetTag(tag);
    return entry;
}

// For example, inserting at 1 into three entries gives the new entry idx 1, and Renumber(2) moves
// the old entries now at 2 and 3 from idx 1 and 2 to 2 and 3.
void MetalMenu::Renumber(rb::Int32 from) {
    for (rb::Int32 i = from; i < ItemsCount(); ++i) {
        if (const rb::Ref<IndexedMenu> entry = Entry(i))
            entry->idx = i;
        rb::YieldToRunLoop();
    }
}

void MetalMenu::SetMenuIndex(rb::Int32 index) {
    const rb::Ref<IndexedMenu> entry = Entry(index);
    if (!entry)
        throw rb::OutOfBoundsException("The menu has no entry " + std::to_string(index) + ".");
    // The Reset guard's destructor clears init even when MenuHit or the Hit handler throws.
    init = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{init};
    MenuHit(entry);
}

void MetalMenu::AddItem(const rb::String& text, const rb::Variant& tag) {
    // The new entry's index is the count before appending: with 3 entries it gets 3.
    TheMenu().Append(NewEntry(ItemsCount(), text, tag));
}

void MetalMenu::AddSeparator() { AddItem("-"); }

void MetalMenu::DeleteAllItems() {
    // Removing from the last entry down leaves the remaining entries at their positions, so no
    // renumbering is needed.
    for (rb::Int32 i = ItemsCount() - 1; i >= 0; --i) {
        TheMenu().Remove(i);
        rb::YieldToRunLoop();
    }
}

void MetalMenu::InsertItem(rb::Int32 index, const rb::String& text, const rb::Variant& tag) {
    TheMenu().Insert(index, NewEntry(index, text, tag));
    // The new entry already has idx `index`; only the entries pushed one place down need new
    // numbers.
    Renumber(index + 1);
}

void MetalMenu::RemoveItem(rb::Int32 index) {
    if (!Entry(index))
        return;
    if (index == mMenuIndex)
        mMenuIndex = -1;
    TheMenu().Remove(index);
    // The entries after the removed one have moved down by one, so they are renumbered from its
    // old position.
    Renumber(index);
}

rb::String MetalMenu::ItemText(rb::Int32 index) const {
    const rb::Ref<IndexedMenu> entry = Entry(index);
    return entry ? entry->Text() : rb::String();
}

void MetalMenu::SetItemText(rb::Int32 index, const rb::String& text) {
    if (const rb::Ref<IndexedMenu> entry = Entry(index))
        entry->SetText(text);
}

rb::Variant MetalMenu::ItemTag(rb::Int32 index) const {
    const rb::Ref<IndexedMenu> entry = Entry(index);
    return entry ? entry->Tag() : rb::Variant();
}

void MetalMenu::SetItemTag(rb::Int32 index, const rb::Variant& tag) {
    if (const rb::Ref<IndexedMenu> entry = Entry(index))
        entry->SetTag(tag);
}

rb::Int32 MetalMenu::ItemsCount() const { return TheMenu().Count(); }

rb::Int32 MetalMenu::TagScan(const rb::Variant& tag) const {
    for (rb::Int32 i = 0; i < ItemsCount(); ++i) {
        // Tags are compared with Variant's ==; the lowest matching index wins.
        if (ItemTag(i) == tag)
            return i;
        rb::YieldToRunLoop();
    }
    return -1;
}

rb::String MetalMenu::Text() const { return ItemText(mMenuIndex); }

void MetalMenu::MenuHit(const rb::Ref<IndexedMenu>& item) {
    // The chosen index may name no entry any more (it was removed, or the entries moved).
    if (const rb::Ref<IndexedMenu> previous = Entry(mMenuIndex))
        previous->SetChecked(false);
    // The index is recorded before Hit runs, so a Hit handler reading MenuIndex sees the new
    // choice.
    mMenuIndex = item->idx;
    if (Event_Hit(item))
        return;
    SetCaption(item->Text());
    item->SetChecked(true);
}

void MetalMenu::Event_MetalButtonOpen() {
    // Arrow and menu exist before Event_MetalMenuOpen, so the holder's open handler can fill the
    // menu or turn the arrow off.
    SetDrawMenuArrow(true);
    Menu = rb::New<rb::MenuItem>();
    Event_MetalMenuOpen();
}

void MetalMenu::Event_MetalMenuOpen() { MetalButton::Event_MetalButtonOpen(); }

void MetalMenu::Event_MetalButtonMouseDown(rb::Int32, rb::Int32) {
    Event_EnableMenu();
    // Screen coordinates: a button with top 100 and height 22 pops the menu at y = 128.
    ShowMenu(RectControlExtensions::AbsoluteLeft(*this),
             RectControlExtensions::AbsoluteTop(*this) + Height() + kMenuGap);
    // The pop-up took the release of this press.
    state = 0;
    Redraw();
}

void MetalMenu::ShowMenu(rb::Int32 x, rb::Int32 y) { TheMenu().PopUp(x, y); }

void MetalMenu::Event_EnableMenu() {
    if (EnableMenu)
        EnableMenu();
}

// Without a Hit handler the answer is false, so MenuHit sets the caption and check mark itself.
bool MetalMenu::Event_Hit(const rb::Ref<IndexedMenu>& item) { return Hit ? Hit(item) : false; }
