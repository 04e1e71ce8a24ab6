#pragma once
// A MetalButton that pops up a menu under itself when pressed. The entries are
// IndexedMenu items that report their choice back by their position. By default the
// chosen entry's text becomes the caption and the entry gets the check mark, as in a
// pop-up selector; a holder whose Hit answers true handles the choice itself and
// leaves both alone (the main window's Action menu keeps its icon-only look).
//
// Open: the menu arrow is turned on and Menu is made before the holder's Open runs
// (Event_MetalMenuOpen, default: the Open handler), so the holder fills the menu there
// and may turn the arrow off again for the first build. Entries cannot be added, read
// or chosen before Open: there is no menu yet (rb::NilObjectException).
//
// A press raises EnableMenu (Event_EnableMenu), where the holder enables entries, then
// pops the menu up with its top-left corner at the button's left edge, 6 pixels below
// its bottom edge, on the screen; the choice arrives as the entry's Action. The pop-up
// takes the press's release, so the button shows its normal look again when the menu
// has closed. A disabled MetalMenu gets no press: it never opens its menu.
//
// MenuIndex is the chosen entry's index: 0 before any choice, -1 once the chosen entry
// was removed. It is not shifted when entries are inserted or removed before it.
#include <functional>

#include "controls/IndexedMenu.h"
#include "controls/MenuTarget.h"
#include "controls/MetalButton.h"
#include "rbframework/MenuItem.h"
#include "rbframework/Variant.h"

class MetalMenu : public MetalButton, public MenuTarget {
public:
    MetalMenu();
    ~MetalMenu() override;

    // The menu's root: its children are the entries. Nil until Open.
    rb::Ref<rb::MenuItem> Menu;
    rb::Int32 mMenuIndex = 0;
    // True while an assignment to MenuIndex runs.
    bool init = false;

    rb::Int32 MenuIndex() const { return mMenuIndex; }
    // Chooses the entry at `index` as if the user had: Hit, then caption and check
    // mark as its answer says. OutOfBoundsException for an index that names no entry.
    void SetMenuIndex(rb::Int32 index);

    void AddItem(const rb::String& text, const rb::Variant& tag = rb::Variant());
    // An entry "-", the framework's separator; it takes an index like any entry.
    void AddSeparator();
    void DeleteAllItems();
    // `index` from 0 to ItemsCount(); OutOfBoundsException otherwise.
    void InsertItem(rb::Int32 index, const rb::String& text,
                    const rb::Variant& tag = rb::Variant());
    // An index that names no entry is ignored.
    void RemoveItem(rb::Int32 index);
    // "" and nil for an index that names no entry; the setters ignore it.
    rb::String ItemText(rb::Int32 index) const;
    void SetItemText(rb::Int32 index, const rb::String& text);
    rb::Variant ItemTag(rb::Int32 index) const;
    void SetItemTag(rb::Int32 index, const rb::Variant& tag);
    rb::Int32 ItemsCount() const;
    // The index of the first entry whose tag equals `tag`, or -1.
    rb::Int32 TagScan(const rb::Variant& tag) const;
    // The chosen entry's text ("" when MenuIndex names no entry).
    rb::String Text() const;

    // MenuTarget.
    void MenuHit(const rb::Ref<IndexedMenu>& item) override;

    // The holder's events: a press is about to pop the menu up; an entry was chosen
    // (true: handled, caption and check marks stay as they are).
    std::function<void()> EnableMenu;
    std::function<bool(const rb::Ref<IndexedMenu>& item)> Hit;

protected:
    void Event_MetalButtonOpen() final;
    void Event_MetalButtonMouseDown(rb::Int32 x, rb::Int32 y) final;

    virtual void Event_MetalMenuOpen();
    virtual void Event_EnableMenu();
    virtual bool Event_Hit(const rb::Ref<IndexedMenu>& item);
    // Pops Menu up with its top-left corner at (x, y) on the screen and waits for the
    // choice (rb::MenuItem::PopUp).
    virtual void ShowMenu(rb::Int32 x, rb::Int32 y);

private:
    rb::MenuItem& TheMenu() const;
    rb::Ref<IndexedMenu> Entry(rb::Int32 index) const;
    rb::Ref<IndexedMenu> NewEntry(rb::Int32 index, const rb::String& text, const rb::Variant& tag);
    // Sets every entry's idx from `from` on to its position.
    void Renumber(rb::Int32 from);
};
