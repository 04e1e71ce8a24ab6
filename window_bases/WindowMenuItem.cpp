/*
 * Builds the Window menu and keeps its registrations. The constructor appends the fixed items and
 * counts them in windowActions_. AddWindowToMenu records each window in windowHandlerMap_ together
 * with the item and handler pairs it added, and RemoveWindowFromMenu uses that table to undo them.
 * Entries are found by the name EntryName derives from NativeHandle, whose handles live in one
 * process-wide list shared by all menus.
 */
#include "window_bases/WindowMenuItem.h"

#include <algorithm>
#include <limits>

#include "rbframework/Locale.h"
#include "rbframework/RunLoop.h"
#include "rbframework/Text.h"
#include "rbframework/Window.h"
#include "utilities/DBCModule.h"
#include "window_bases/BringAllToFrontMenuHandler.h"
#include "window_bases/MinimizeWindowMenuHandler.h"
#include "window_bases/NotifyingMenuItem.h"
#include "window_bases/WindowListMenuHandler.h"
#include "window_bases/ZoomWindowMenuHandler.h"

namespace {

// The handles given out, while their windows live. A handle is never given to two
// living windows; the numbers count up and are not reused before they wrap.
struct HandleEntry {
    // Empty when the window is not owned by a shared pointer.
    std::weak_ptr<const rb::Window> alive;
    bool shared = false; // a window not held by a Ref keeps its entry for the run
    // Compared by address only; never dereferenced.
    const rb::Window* window = nullptr;
    rb::Int32 handle = 0;
};

std::vector<HandleEntry>& Handles() {
    static std::vector<HandleEntry> handles;
    return handles;
}

} // namespace

WindowMenuItem::WindowMenuItem() {
    try {
        // Each item added here counts as fixed, separators included; WindowsCount subtracts that
        // count.
        auto add = [this](const char* name, const rb::String& text, const char* shortcut) {
            auto item = rb::New<NotifyingMenuItem>();
            item->SetName(name);
            item->SetText(text);
            item->SetKeyboardShortcut(shortcut);
            Append(item);
            ++windowActions_;
            return item;
        };
        add("WindowMinimizeWindow", kMinimizeWindow(), "M");
        add("WindowZoomWindow", kZoomWindow(), "Control+Command+Z");
        add("WindowSeparator1", "-", "");
        add("WindowBringAllToFront", kBringAllToFront(), "")
            ->AddHandler(rb::New<BringAllToFrontMenuHandler>());
        add("WindowSeparator3", "-", "");
        DBCModule::Ensure(windowHandlerMap_.empty());
    } catch (rb::RuntimeException& e) {
        DBCModule::LogException(e, "WindowMenuItem.Constructor");
    }
}

WindowMenuItem::~WindowMenuItem() = default;

rb::String WindowMenuItem::kMinimizeWindow() {
    return rb::LocalizedConstant("WindowMenuItem.kMinimizeWindow", "Minimize");
}
rb::String WindowMenuItem::kZoomWindow() {
    return rb::LocalizedConstant("WindowMenuItem.kZoomWindow", "Zoom");
}
rb::String WindowMenuItem::kBringAllToFront() {
    return rb::LocalizedConstant("WindowMenuItem.kBringAllToFront", "Bring All To Front");
}

namespace {
rb::Ref<NotifyingMenuItem> FixedItem(const WindowMenuItem& menu, const char* name) {
    // The cast yields nullptr for a missing child or for one of another class, and the Ensure then
    // raises.
    auto item = std::dynamic_pointer_cast<NotifyingMenuItem>(menu.Child(name));
    DBCModule::Ensure(item != nullptr);
    return item;
}
} // namespace

rb::Ref<NotifyingMenuItem> WindowMenuItem::WindowZoomWindow() const {
    try {
        return FixedItem(*this, "WindowZoomWindow");
    } catch (rb::RuntimeException& e) {
        DBCModule::LogException(e, "WindowMenuitem.ZoomWindow");
    }
}

rb::Ref<NotifyingMenuItem> WindowMenuItem::WindowMinimizeWindow() const {
    try {
        return FixedItem(*this, "WindowMinimizeWindow");
    } catch (rb::RuntimeException& e) {
        DBCModule::LogException(e, "WindowMenuItem.MinimizeWindow");
    }
}

rb::Ref<NotifyingMenuItem> WindowMenuItem::WindowBringAllToFront() const {
    try {
        return FixedItem(*this, "WindowBringAllToFront");
    } catch (rb::RuntimeException& e) {
        DBCModule::LogException(e, "WindowMenuItem.WindowBringAllToFront");
    }
}

WindowMenuItem::Registration* WindowMenuItem::Find(const rb::Window& window) {
    for (Registration& r : windowHandlerMap_)
        if (r.window.get() == &window)
            return &r;
    return nullptr;
}

bool WindowMenuItem::IsRegistered(const rb::Window& window) const {
    return std::any_of(windowHandlerMap_.begin(), windowHandlerMap_.end(),
                       [&](const Registration& r) { return r.window.get() == &window; });
}

void WindowMenuItem::AddWindowToMenu(const rb::Ref<rb::Window>& window) {
    try {
        DBCModule::Require(window != nullptr);
        if (Find(*window))
            return;
        // Added first and empty so that record can find it; a second call for the same window
        // returns at the check above.
        windowHandlerMap_.push_back(Registration{window, {}});
        // Recorded pair by pair: a failure part way leaves what was done registered.
        auto record = [&](const rb::Ref<NotifyingMenuItem>& item,
                          const rb::Ref<MenuHandler>& handler) {
            item->AddHandler(handler);
            // Looked up anew each time rather than kept as a pointer, because a pointer into the
            // vector does not survive its reallocation.
            if (Registration* r = Find(*window))
                r->handlers.emplace_back(item, handler);
        };
        record(WindowMinimizeWindow(), rb::New<MinimizeWindowMenuHandler>(window));
        record(WindowZoomWindow(), rb::New<ZoomWindowMenuHandler>(window));

        // nullptr when the menu is not held by a Ref; the entry then has no ParentMenu.
        auto self = std::static_pointer_cast<WindowMenuItem>(
            std::const_pointer_cast<rb::MenuItem>(weak_from_this().lock()));
        auto entry = self ? rb::New<NotifyingMenuItem>(self) : rb::New<NotifyingMenuItem>();
        entry->SetName(EntryName(*window));
        entry->SetText(rb::Left(window->Title(), WindowListMenuHandler::kEntryTextLength));
        // Counted before the Append: with two entries already listed, the new one gets 3, giving
        // Option+Command3; with nine listed it gets 10 and no shortcut.
        entry->SetKeyboardShortcut(EntryShortcut(WindowsCount() + 1));
        Append(entry);
        record(entry, rb::New<WindowListMenuHandler>(window));
    } catch (rb::RuntimeException& e) {
        DBCModule::LogException(e, "WindowMenuItem.AddWindowToMenu");
    }
}

void WindowMenuItem::RemoveWindowFromMenu(const rb::Ref<rb::Window>& window) {
    try {
        DBCModule::Require(window != nullptr);
        Registration* registration = Find(*window);
        if (!registration)
            return;
        // The entry is found by its name, so EntryName must give the same name it gave at
        // registration.
        if (const rb::Ref<rb::MenuItem> entry = Child(EntryName(*window)))
            Remove(entry);
        // Copied, because the run loop's turns below may change windowHandlerMap_ and leave
        // registration pointing at another or a freed element.
        const HandlerTable table = registration->handlers;
        for (const auto& [item, handler] : table) {
            item->RemoveHandler(handler);
            rb::YieldToRunLoop();
        }
        // Found again: the run loop's turns may have changed the list.
        windowHandlerMap_.erase(
            std::remove_if(windowHandlerMap_.begin(), windowHandlerMap_.end(),
                           [&](const Registration& r) { return r.window == window; }),
            windowHandlerMap_.end());
    } catch (rb::RuntimeException& e) {
        DBCModule::LogException(e, "WindowMenuItem.RemoveWindowFromMenu");
    }
}

rb::Int32 WindowMenuItem::MenuIndex(const rb::Ref<NotifyingMenuItem>& item) const {
    if (item)
        return IndexOf(item.get());
    const rb::MenuItem* bar = Parent();
    return bar ? bar->IndexOf(this) : -1;
}

rb::Int32 WindowMenuItem::WindowsCount() const {
    rb::Int32 notifying = 0;
    for (rb::Int32 i = 0; i < Count(); ++i)
        if (dynamic_cast<const NotifyingMenuItem*>(Item(i).get()))
            ++notifying;
    // Example: the five fixed items and three entries make 8, giving 3; appended items of another
    // class are not counted.
    return notifying - windowActions_;
}

rb::Int32 WindowMenuItem::NativeHandle(const rb::Window& window) {
    static rb::Int32 next = 0;
    auto& handles = Handles();
    // Entries for Ref-held windows that have died are dropped. Entries whose window was not
    // Ref-held stay for the whole run, so their numbers stay in use.
    handles.erase(
        std::remove_if(handles.begin(), handles.end(),
                       [](const HandleEntry& h) { return h.shared && h.alive.expired(); }),
        handles.end());
    // The same window address answers its earlier handle.
    for (const HandleEntry& h : handles)
        if (h.window == &window)
            return h.handle;
    auto inUse = [&](rb::Int32 handle) {
        return std::any_of(handles.begin(), handles.end(),
                           [&](const HandleEntry& h) { return h.handle == handle; });
    };
    do {
        // Counts from 1 and wraps from the largest Int32 back to 1, so 0 and negative numbers are
        // never given; numbers still listed are skipped.
        next = next == std::numeric_limits<rb::Int32>::max() ? 1 : next + 1;
    } while (inUse(next));
    const std::weak_ptr<const rb::Window> alive = window.weak_from_this();
    // shared is true only when weak_from_this found an owner.
    handles.push_back(HandleEntry{alive, !alive.expired(), &window, next});
    return next;
}

rb::String WindowMenuItem::EntryName(const rb::Window& window) {
    // Example: handle 7 gives "Window7".
    return "Window" + std::to_string(NativeHandle(window));
}

rb::String WindowMenuItem::EntryShortcut(rb::Int32 number) {
    // Example: 3 gives "Option+Command3"; 0 and 10 give an empty String.
    if (number < 1 || number > 9)
        return rb::String();
    return "Option+Command" + std::to_string(number);
}
