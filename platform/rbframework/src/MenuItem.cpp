/*
 * A menu tree node whose data lives in a MenuItemImpl: text, shortcut, state, tag, a raw parent
 * pointer and owning Refs to its children. Setters that change what is shown call
 * MirrorItemChanged, while child changes and name changes call MirrorStructureChanged, so the Qt
 * form follows the tree. Insert, Remove and the destructor keep parent pointers in step with the
 * children lists. The detail helpers walk those same links for the enabling pass and shortcut
 * matching.
 */
#include "rbframework/MenuItem.h"

#include <algorithm>

#include "MenuPrivate.h"
#include "rbframework/Exceptions.h"
#include "rbframework/Text.h"

namespace rb {

using detail::MenuItemImpl;

MenuItem::MenuItem() : MenuItem(Role::Plain) {}

MenuItem::MenuItem(const String& text, const Variant& tag) : MenuItem(Role::Plain, text) {
    impl_->tag = tag;
}

// The other constructors delegate here; self is the pointer ItemOfAction returns for this item's
// Qt objects.
MenuItem::MenuItem(Role role, const String& text) : impl_(std::make_unique<MenuItemImpl>()) {
    impl_->self = this;
    impl_->role = role;
    impl_->text = text;
}

MenuItem::~MenuItem() {
    // Children that live on elsewhere no longer have a parent.
    for (const auto& child : impl_->children)
        child->impl_->parent = nullptr;
}

const String& MenuItem::Name() const { return impl_->name; }

void MenuItem::SetName(const String& name) {
    // The early return on an unchanged name spares a rebuild of the Qt form; the other setters do
    // the same.
    if (impl_->name == name)
        return;
    impl_->name = name;
    // A name decides where application-menu items are shown (MenuItem.h).
    detail::MirrorStructureChanged(*this);
}

const String& MenuItem::Text() const { return impl_->text; }

void MenuItem::SetText(const String& text) {
    if (impl_->text == text)
        return;
    impl_->text = text;
    detail::MirrorItemChanged(*this);
}

// Only text that is exactly "-" marks a separator; UpdateShown draws it without text, and shortcut
// dispatch skips it.
bool MenuItem::IsSeparator() const { return impl_->text == "-"; }

const String& MenuItem::KeyboardShortcut() const { return impl_->shortcut; }

void MenuItem::SetKeyboardShortcut(const String& shortcut) {
    if (impl_->shortcut == shortcut)
        return;
    impl_->shortcut = shortcut;
    // The parsed form is cached for shortcut matching and the shown text; text outside the
    // notation parses to key 0, meaning no shortcut.
    impl_->parsed = detail::ParseShortcut(shortcut);
    detail::MirrorItemChanged(*this);
}

bool MenuItem::Checked() const { return impl_->checked; }

void MenuItem::SetChecked(bool checked) {
    if (impl_->checked == checked)
        return;
    impl_->checked = checked;
    detail::MirrorItemChanged(*this);
}

bool MenuItem::Enabled() const { return impl_->enabled; }

void MenuItem::SetEnabled(bool enabled) {
    if (impl_->enabled == enabled)
        return;
    impl_->enabled = enabled;
    detail::MirrorItemChanged(*this);
}

bool MenuItem::AutoEnable() const { return impl_->autoEnable; }
// These values have no shown form, so no mirror call follows.
void MenuItem::SetAutoEnable(bool autoEnable) { impl_->autoEnable = autoEnable; }
const Variant& MenuItem::Tag() const { return impl_->tag; }
void MenuItem::SetTag(const Variant& tag) { impl_->tag = tag; }
MenuItem::Role MenuItem::ItemRole() const { return impl_->role; }

Int32 MenuItem::Count() const { return static_cast<Int32>(impl_->children.size()); }

Ref<MenuItem> MenuItem::Item(Int32 index) const {
    // With three children the range is 0 to 2; with none the message reads 0 to -1.
    if (index < 0 || index >= Count())
        throw OutOfBoundsException("MenuItem.Item: index " + std::to_string(index) +
                                   " is outside 0 to " + std::to_string(Count() - 1) + ".");
    return impl_->children[static_cast<std::size_t>(index)];
}

void MenuItem::Append(const Ref<MenuItem>& item) {
    // The count is read after a possible removal from this very menu.
    if (!item)
        throw NilObjectException("MenuItem.Append: no item.");
    // Removing first means an item already here moves to the end: appending A to A,B,C gives
    // B,C,A.
    if (item->impl_->parent == this)
        Remove(item);
    Insert(Count(), item);
}

void MenuItem::Insert(Int32 index, const Ref<MenuItem>& item) {
    if (!item)
        throw NilObjectException("MenuItem.Insert: no item.");
    // Walks up from this item; meeting the item means the insert would make a cycle, so it throws
    // before changing anything.
    for (const MenuItem* p = this; p; p = p->impl_->parent)
        if (p == item.get())
            throw RuntimeException(
                "MenuItem.Insert: an item cannot be put into itself or into one of its items.");
    Ref<MenuItem> keep = item; // the old parent may hold the only other reference
    if (MenuItem* old = item->impl_->parent) {
        const Int32 at = old->IndexOf(item.get());
        // Within one menu, removal shifts later children down. With A,B,C, Insert(3, A) finds A at
        // 0, index becomes 2, and A lands after C.
        if (old == this && at < index)
            --index;
        old->Remove(item);
    }
    // This check comes after the removal from the old parent, so a bad index throws with the item
    // already detached.
    if (index < 0 || index > Count())
        throw OutOfBoundsException("MenuItem.Insert: index " + std::to_string(index) +
                                   " is outside 0 to " + std::to_string(Count()) + ".");
    impl_->children.insert(impl_->children.begin() + index, keep);
    keep->impl_->parent = this;
    detail::MirrorStructureChanged(*this);
}

void MenuItem::Remove(Int32 index) {
    if (index < 0 || index >= Count())
        throw OutOfBoundsException("MenuItem.Remove: index " + std::to_string(index) +
                                   " is outside 0 to " + std::to_string(Count() - 1) + ".");
    // The copied Ref keeps the child alive while its parent link is cleared.
    Ref<MenuItem> child = impl_->children[static_cast<std::size_t>(index)];
    impl_->children.erase(impl_->children.begin() + index);
    child->impl_->parent = nullptr;
    detail::MirrorStructureChanged(*this);
    // The child's own Qt form goes with it once nothing holds it.
}

void MenuItem::Remove(const Ref<MenuItem>& item) {
    const Int32 at = IndexOf(item.get());
    // An item that is not a child here is ignored, not an error.
    if (at >= 0)
        Remove(at);
}

Int32 MenuItem::IndexOf(const MenuItem* item) const {
    const auto& c = impl_->children;
    const auto it = std::find_if(c.begin(), c.end(),
                                 [item](const Ref<MenuItem>& r) { return r.get() == item; });
    return it == c.end() ? -1 : static_cast<Int32>(it - c.begin());
}

// Only direct children are searched, and the first match wins; FindItem searches the whole
// subtree.
Ref<MenuItem> MenuItem::Child(const String& name) const {
    for (const auto& child : impl_->children)
        if (TextEquals(child->impl_->name, name))
            return child;
    return nullptr;
}

// Depth first: this item, then each child before that child's own items, so the first match in
// menu order wins.
Ref<MenuItem> MenuItem::FindItem(const String& name) const {
    // When this item is not held by a Ref, the lock is empty and the search goes on to the
    // children.
    if (TextEquals(impl_->name, name)) {
        // This item itself: give it as a Ref when it is held by one.
        if (auto self = std::const_pointer_cast<MenuItem>(weak_from_this().lock()))
            return self;
    }
    for (const auto& child : impl_->children) {
        if (TextEquals(child->impl_->name, name))
            return child;
        if (auto found = child->FindItem(name))
            return found;
    }
    return nullptr;
}

MenuItem* MenuItem::Parent() const { return impl_->parent; }

// RunPopUp ignores the 0, 0 when atPointer is true and uses the pointer's position.
Ref<MenuItem> MenuItem::PopUp() { return detail::RunPopUp(*this, 0, 0, true); }

Ref<MenuItem> MenuItem::PopUp(Int32 x, Int32 y) { return detail::RunPopUp(*this, x, y, false); }

// Default events: nothing to enable, and an action returning false, meaning the choice was not
// handled.
void MenuItem::Event_EnableMenu() {}
bool MenuItem::Event_Action() { return false; }

// Each subclass fixes only the role. ComputeRelocation shows Application items in the bar's last
// menu and Preferences items in the edit menu, which Quit can help identify.
QuitMenuItem::QuitMenuItem() : MenuItem(Role::Quit) {}
QuitMenuItem::QuitMenuItem(const String& text) : MenuItem(Role::Quit, text) {}
AppleMenuItem::AppleMenuItem() : MenuItem(Role::Application) {}
AppleMenuItem::AppleMenuItem(const String& text) : MenuItem(Role::Application, text) {}
PrefsMenuItem::PrefsMenuItem() : MenuItem(Role::Preferences) {}
PrefsMenuItem::PrefsMenuItem(const String& text) : MenuItem(Role::Preferences, text) {}

namespace detail {

// For an item in the installed bar this ends at the MenuBar, which MirrorStructureChanged compares
// against.
MenuItem& RootOf(MenuItem& item) {
    MenuItem* p = &item;
    while (MenuItemAccess::Impl(*p).parent)
        p = MenuItemAccess::Impl(*p).parent;
    return *p;
}

namespace {
void Collect(MenuItem& item, std::vector<Ref<MenuItem>>& out) {
    for (const auto& child : MenuItemAccess::Impl(item).children) {
        // Pushing before recursing puts each menu ahead of its own items.
        out.push_back(child);
        Collect(*child, out);
    }
}
} // namespace

std::vector<Ref<MenuItem>> Descendants(MenuItem& root) {
    std::vector<Ref<MenuItem>> out;
    Collect(root, out);
    return out;
}

// The root is never checked, so a disabled bar or pop-up root does not disable its items. For bar
// > File > Open, Open and File are checked but bar is not.
bool EnabledInTree(const MenuItem& item) {
    for (const MenuItem* p = &item; p && MenuItemAccess::Impl(*p).parent;
         p = MenuItemAccess::Impl(*p).parent)
        if (!MenuItemAccess::Impl(*p).enabled)
            return false;
    return true;
}

} // namespace detail

} // namespace rb
