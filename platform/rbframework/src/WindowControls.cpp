// Controls joining and leaving windows and containers while the program runs: adding
// a control (with the controls built into it outside a window), taking it out again,
// moving it into another container, and the page a control of a paging panel sits on.
//
// The tree of a window's controls is kept twice: the window's list (`controls`, which
// owns them, in the order they were added) and the parent/children links (which give
// geometry, edge locks and the Qt widget parents). A tree outside any window is owned
// by its root's `adopted` list instead. Every change below keeps both in step.
#include <algorithm>

#include "WindowControls.h"

#include "ControlImpl.h"
#include "WindowImpl.h"
#include "WindowPrivate.h"
#include "rbframework/ContainerControl.h"
#include "rbframework/Exceptions.h"
#include "rbframework/Window.h"

namespace rb {

namespace detail {

namespace {

// Whether `control` is `ancestor` or lies inside it.
bool IsWithin(const RectControl* control, const RectControl* ancestor) {
    for (const RectControl* c = control; c; c = c->Parent())
        if (c == ancestor)
            return true;
    return false;
}

std::vector<RectControl*>& SiblingsOf(ControlImpl& c) {
    if (c.parent)
        return ControlAccess::Impl(*c.parent).children;
    return WindowAccess::Impl(*c.window).children;
}

void Unlink(ControlImpl& c) {
    std::vector<RectControl*>& siblings = SiblingsOf(c);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &c.owner), siblings.end());
}

} // namespace

QWidget* ControlImpl::ContainerWidget() const {
    if (parent) {
        ControlImpl& p = ControlAccess::Impl(*parent);
        if (p.childHost)
            if (QWidget* host = p.childHost(owner))
                return host;
        return p.widget;
    }
    return window ? WindowContentWidget(*window) : nullptr;
}

void ControlImpl::Rehost() {
    if (!widget)
        return;
    QWidget* host = ContainerWidget();
    if (widget->parentWidget() != host)
        widget->setParent(host); // hides it
    ApplyGeometry();
    // Outside a window the widget stays hidden until the window takes it.
    if (window)
        widget->setVisible(visible);
    ApplyCursor();
}

void TakeOut(RectControl& control) {
    ControlImpl& c = ControlAccess::Impl(control);
    if (c.window) {
        c.window->RemoveControl(control);
        return;
    }
    if (!c.parent)
        return;
    RectControl* root = c.parent;
    while (root->Parent())
        root = root->Parent();
    // Its share of the root's list: itself and the controls inside it, in order.
    std::vector<Ref<RectControl>>& owned = ControlAccess::Impl(*root).adopted;
    std::vector<Ref<RectControl>> leaving;
    for (const Ref<RectControl>& each : owned)
        if (IsWithin(each.get(), &control))
            leaving.push_back(each);
    owned.erase(
        std::remove_if(owned.begin(), owned.end(),
                       [&](const Ref<RectControl>& r) { return IsWithin(r.get(), &control); }),
        owned.end());
    Unlink(c);
    c.parent = nullptr;
    for (const Ref<RectControl>& each : leaving)
        if (each.get() != &control)
            c.adopted.push_back(each);
    if (c.widget)
        c.widget->setParent(nullptr);
}

} // namespace detail

using detail::ControlAccess;
using detail::ControlImpl;
using detail::WindowAccess;
using detail::WindowImpl;

// --- Window -----------------------------------------------------------------------------------

void Window::AddControl(const Ref<RectControl>& control, RectControl* parent) {
    if (!control)
        throw NilObjectException("AddControl was given no control.");
    ControlImpl& c = ControlAccess::Impl(*control);
    if (c.window)
        throw RuntimeException("The control belongs to a window already.");
    if (c.parent)
        throw RuntimeException("The control belongs to a container already.");
    if (parent && ControlAccess::Impl(*parent).window != this)
        throw RuntimeException("The container is not a control of this window.");
    if (parent == control.get())
        throw RuntimeException("A control cannot contain itself.");
    c.window = this;
    c.parent = parent;
    (parent ? ControlAccess::Impl(*parent).children : impl_->children).push_back(control.get());
    impl_->controls.push_back(control);
    // The controls built into it outside a window come along, in the order they were
    // added; their widgets sit in its widget already.
    const std::vector<Ref<RectControl>> carried = std::move(c.adopted);
    c.adopted.clear();
    for (const Ref<RectControl>& inner : carried) {
        ControlAccess::Impl(*inner).window = this;
        impl_->controls.push_back(inner);
    }
    c.Rehost();
    for (const Ref<RectControl>& inner : carried) {
        ControlImpl& i = ControlAccess::Impl(*inner);
        if (i.widget)
            i.widget->setVisible(i.visible);
        i.ApplyCursor();
    }
    if (impl_->ring)
        impl_->ring->raise();
    if (!impl_->opened)
        return;
    std::vector<Ref<RectControl>> opening{control};
    opening.insert(opening.end(), carried.begin(), carried.end());
    for (const Ref<RectControl>& each : opening) {
        ControlImpl& e = ControlAccess::Impl(*each);
        if (!e.opened && e.window == this) {
            e.opened = true;
            ControlAccess::Open(*each);
        }
    }
}

void Window::RemoveControl(RectControl& control) {
    ControlImpl& c = ControlAccess::Impl(control);
    if (c.window != this)
        throw RuntimeException("The control is not a control of this window.");
    // The control and the controls inside it, in the window's order; held here until
    // the removal is done, whatever the Close events do.
    std::vector<Ref<RectControl>> leaving;
    for (const Ref<RectControl>& each : impl_->controls)
        if (detail::IsWithin(each.get(), &control))
            leaving.push_back(each);

    // The focus leaves first, with the LostFocus the platform raises.
    QWidget* root = c.widget;
    if (root && impl_->frame) {
        QWidget* focused = impl_->frame->focusWidget();
        if (focused && (focused == root || root->isAncestorOf(focused)))
            focused->clearFocus();
    }

    struct Finish {
        WindowImpl& window;
        ControlImpl& root;
        const std::vector<Ref<RectControl>>& leaving;
        ~Finish() {
            auto& list = window.controls;
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [&](const Ref<RectControl>& r) {
                                          return std::find(leaving.begin(), leaving.end(), r) !=
                                                 leaving.end();
                                      }),
                       list.end());
            detail::Unlink(root);
            root.parent = nullptr;
            root.adopted.clear();
            for (const Ref<RectControl>& each : leaving) {
                ControlImpl& e = ControlAccess::Impl(*each);
                e.window = nullptr;
                e.opened = false;
                e.capturing = false;
                if (&e != &root)
                    root.adopted.push_back(each);
            }
            if (root.widget) {
                root.widget->hide();
                root.widget->setParent(nullptr);
            }
        }
    } finish{*impl_, c, leaving};

    for (const Ref<RectControl>& each : leaving) {
        ControlImpl& e = ControlAccess::Impl(*each);
        if (e.opened && e.window == this) {
            e.opened = false;
            ControlAccess::Close(*each);
        }
    }
}

// --- RectControl -------------------------------------------------------------------------------

void RectControl::SetParent(RectControl* parent) {
    ControlImpl& c = *impl_;
    if (parent == c.parent)
        return;
    if (!c.window)
        throw RuntimeException("Only a control of a window moves to another container.");
    if (parent && ControlAccess::Impl(*parent).window != c.window)
        throw RuntimeException("The container is not a control of this control's window.");
    if (parent && detail::IsWithin(parent, this))
        throw RuntimeException("A control cannot go into itself or a control inside it.");
    detail::Unlink(c);
    c.parent = parent;
    detail::SiblingsOf(c).push_back(this);
    c.Rehost();
}

Int32 RectControl::PanelIndex() const { return impl_->panelIndex; }

void RectControl::SetPanelIndex(Int32 index) {
    if (index < 0)
        index = -1;
    if (index == impl_->panelIndex)
        return;
    impl_->panelIndex = index;
    if (impl_->parent && ControlAccess::Impl(*impl_->parent).childHost)
        impl_->Rehost();
}

// --- ContainerControl -------------------------------------------------------------------------

void ContainerControl::AddControl(const Ref<RectControl>& control, RectControl* parent) {
    if (!control)
        throw NilObjectException("AddControl was given no control.");
    RectControl* host = parent ? parent : this;
    if (!detail::IsWithin(host, this))
        throw RuntimeException("The parent is not this container or a control inside it.");
    if (Window* window = TrueWindow()) {
        window->AddControl(control, host);
        return;
    }
    ControlImpl& c = ControlAccess::Impl(*control);
    if (c.window || c.parent)
        throw RuntimeException("The control belongs to a window or a container already.");
    if (detail::IsWithin(host, control.get()))
        throw RuntimeException("A control cannot contain itself.");
    c.parent = host;
    ControlAccess::Impl(*host).children.push_back(control.get());
    // The root of this tree owns it, with whatever was built into it.
    RectControl* root = this;
    while (root->Parent())
        root = root->Parent();
    std::vector<Ref<RectControl>>& owned = ControlAccess::Impl(*root).adopted;
    owned.push_back(control);
    owned.insert(owned.end(), c.adopted.begin(), c.adopted.end());
    c.adopted.clear();
    c.Rehost();
}

void ContainerControl::EmbedWithin(Window& window, Int32 left, Int32 top) {
    EmbedWithin(window, left, top, Width(), Height());
}

void ContainerControl::EmbedWithin(Window& window, Int32 left, Int32 top, Int32 width,
                                   Int32 height) {
    SetBounds(left, top, width, height);
    window.AddControl(shared_from_this());
}

} // namespace rb
