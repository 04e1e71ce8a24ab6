// The Window menu over real windows: entries follow the MenuWindows that open and
// close, the handlers claim their items at each enabling pass, and Minimize, Zoom, Bring
// All To Front and the entries act on the right window.
#include <algorithm>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "carbon/Windows.h"
#include "mbs/WindowsMBS.h"
#include "menus/MainMenu.h"
#include "rbframework/MenuBar.h"
#include "rbframework/MenuTestHooks.h"
#include "rbframework/Screen.h"
#include "rbframework/Text.h"
#include "rbframework/Window.h"
#include "support/HostWindow.h"
#include "support/RunLoopPump.h"
#include "utilities/DBCModule.h"
#include "window_bases/MenuWindow.h"
#include "window_bases/NotifyingMenuItem.h"
#include "window_bases/WindowMenuItem.h"

namespace {

using rb::Int32;
using rb::Ref;
using rb::String;
using testsupport::PumpUntil;

// A MenuWindow with a fixed title and bounds. Its open and close events run optional callbacks, so
// a test can look at the Window menu from inside those events.
class TestWindow : public MenuWindow {
public:
    explicit TestWindow(const String& title) {
        SetTitle(title);
        SetBounds(120, 140, 300, 200);
    }
    // Either callback may be empty; the overrides check before calling.
    std::function<void()> onOpen, onClose;

protected:
    void Event_MenuWindowOpen() override {
        if (onOpen)
            onOpen();
    }
    void Event_MenuWindowClose() override {
        if (onClose)
            onClose();
    }
};

// A window of another class, as the iconized view is.
class PlainWindow : public rb::Window {};

// Installs MainMenu as the application's bar and takes MenuWindow's shared Window menu. TearDown
// closes every window and pumps until none is left, then checks that no window is still
// registered, so each test starts with an empty list of entries.
class WindowMenuTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        rb::SetApplicationMenuBar(MainMenu());
        menu = MenuWindow::WindowMenu();
        ASSERT_NE(menu, nullptr);
    }
    void TearDown() override {
        testsupport::CloseOpenWindows();
        EXPECT_TRUE(PumpUntil([] { return rb::WindowCount() == 0; }));
        EXPECT_EQ(menu->WindowsCount(), 0);
    }

    // Showing the window is what registers it and adds its entry.
    Ref<TestWindow> Open(const String& title) {
        auto w = rb::New<TestWindow>(title);
        w->Show();
        return w;
    }
    // Finds the entry by the name EntryName derives from the window's native handle. It gives null
    // once the window is unregistered, as after Close.
    Ref<rb::MenuItem> Entry(const rb::Window& w) const {
        return menu->Child(WindowMenuItem::EntryName(w));
    }
    // The entries' names in menu order.
    std::vector<String> EntryNames() const {
        std::vector<String> names;
        for (Int32 i = 0; i < menu->Count(); ++i) {
            const Ref<rb::MenuItem> item = menu->Item(i);
            // Only NotifyingMenuItems at or after the fixed items count as entries. Items of other
            // types that the menu bar puts in the menu are skipped by the cast.
            if (i >= menu->WindowActions() && std::dynamic_pointer_cast<NotifyingMenuItem>(item))
                names.push_back(item->Name());
        }
        return names;
    }
    // How many handlers are attached to the item.
    size_t Handlers(const Ref<NotifyingMenuItem>& item) const { return item->Handlers().size(); }

    Ref<WindowMenuItem> menu;
};

// Checks the five fixed items at indexes 0 to 4. From the start Bring All To Front has its one
// handler, while Minimize has none until a window registers.
TEST_F(WindowMenuTest, StartsWithItsFiveFixedItems) {
    struct Fixed {
        const char* name;
        const char* text;
        const char* shortcut;
    };
    const Fixed fixed[] = {
        {"WindowMinimizeWindow", "Minimize", "M"},
        {"WindowZoomWindow", "Zoom", "Control+Command+Z"},
        {"WindowSeparator1", "-", ""},
        {"WindowBringAllToFront", "Bring All To Front", ""},
        {"WindowSeparator3", "-", ""},
    };
    ASSERT_GE(menu->Count(), 5);
    for (Int32 i = 0; i < 5; ++i) {
        SCOPED_TRACE(fixed[i].name);
        auto item = std::dynamic_pointer_cast<NotifyingMenuItem>(menu->Item(i));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Name(), fixed[i].name);
        EXPECT_EQ(item->Text(), fixed[i].text);
        EXPECT_EQ(item->KeyboardShortcut(), fixed[i].shortcut);
    }
    EXPECT_EQ(menu->WindowActions(), 5);
    EXPECT_EQ(menu->WindowsCount(), 0);
    EXPECT_EQ(Handlers(menu->WindowBringAllToFront()), 1u);
    EXPECT_EQ(Handlers(menu->WindowMinimizeWindow()), 0u);
    EXPECT_EQ(menu->MenuIndex(menu->WindowMinimizeWindow()), 0);
    EXPECT_EQ(menu->MenuIndex(menu->WindowBringAllToFront()), 3);
    // MenuIndex(nullptr) gives the Window menu's own position in the main bar; an item that is not
    // in the menu gives -1.
    EXPECT_EQ(menu->MenuIndex(nullptr), MainMenu()->IndexOf(menu.get()));
    EXPECT_EQ(menu->MenuIndex(rb::New<NotifyingMenuItem>()), -1);
    // The menu bar's own items in the menu are not window entries.
    EXPECT_GT(menu->Count(), 5);
}

// Each registered window gets an entry named "Window" plus its native handle, showing its title,
// with Option+Command and its position as the shortcut. Minimize and Zoom get one handler per
// window, and each entry gets one of its own.
TEST_F(WindowMenuTest, EntriesFollowTheWindowsThatOpenAndClose) {
    const auto a = Open("Alpha");
    const auto b = Open("Beta");
    const auto c = Open("Gamma");
    ASSERT_EQ(EntryNames().size(), 3u);
    EXPECT_EQ(EntryNames(),
              (std::vector<String>{WindowMenuItem::EntryName(*a), WindowMenuItem::EntryName(*b),
                                   WindowMenuItem::EntryName(*c)}));
    // Entries come after the menu bar's own items, at the end of the menu.
    EXPECT_EQ(menu->IndexOf(Entry(*c).get()), menu->Count() - 1);
    EXPECT_EQ(Entry(*a)->KeyboardShortcut(), "Option+Command1");
    EXPECT_EQ(Entry(*b)->KeyboardShortcut(), "Option+Command2");
    EXPECT_EQ(Entry(*c)->KeyboardShortcut(), "Option+Command3");
    EXPECT_EQ(Entry(*a)->Text(), "Alpha");
    EXPECT_EQ(Handlers(menu->WindowMinimizeWindow()), 3u);
    EXPECT_EQ(Handlers(menu->WindowZoomWindow()), 3u);
    // An entry has exactly one handler, the one that brings its own window forward.
    EXPECT_EQ(std::static_pointer_cast<NotifyingMenuItem>(Entry(*b))->Handlers().size(), 1u);

    // Handles differ between open windows and stay the same for one window.
    const std::set<Int32> handles{WindowMenuItem::NativeHandle(*a),
                                  WindowMenuItem::NativeHandle(*b),
                                  WindowMenuItem::NativeHandle(*c)};
    EXPECT_EQ(handles.size(), 3u);
    EXPECT_EQ(WindowMenuItem::NativeHandle(*b), WindowMenuItem::NativeHandle(*b));
    EXPECT_EQ(WindowMenuItem::EntryName(*a),
              "Window" + std::to_string(WindowMenuItem::NativeHandle(*a)));

    // Closing b removes its entry and takes b's handler off Minimize and Zoom.
    b->Close();
    EXPECT_EQ(Entry(*b), nullptr);
    EXPECT_EQ(EntryNames().size(), 2u);
    EXPECT_EQ(Handlers(menu->WindowMinimizeWindow()), 2u);
    EXPECT_EQ(Handlers(menu->WindowZoomWindow()), 2u);
    // Nothing is renumbered; the next window takes the count of entries plus one.
    EXPECT_EQ(Entry(*a)->KeyboardShortcut(), "Option+Command1");
    EXPECT_EQ(Entry(*c)->KeyboardShortcut(), "Option+Command3");
    const auto d = Open("Delta");
    // Worked: after b closes there are two entries, so Delta takes 2 + 1 = 3, the same shortcut
    // Gamma already has.
    EXPECT_EQ(Entry(*d)->KeyboardShortcut(), "Option+Command3");
    EXPECT_EQ(EntryNames().back(), WindowMenuItem::EntryName(*d));
    EXPECT_FALSE(menu->IsRegistered(*b));

    // Registering twice adds nothing; removing an unregistered window changes nothing.
    menu->AddWindowToMenu(a);
    // b was unregistered by its Close, so the entries stay a, c and d.
    menu->RemoveWindowFromMenu(b);
    EXPECT_EQ(EntryNames().size(), 3u);
    EXPECT_EQ(Handlers(menu->WindowMinimizeWindow()), 3u);
    // A null window breaks the contract on both calls.
    EXPECT_THROW(menu->AddWindowToMenu(nullptr), RequireException);
    EXPECT_THROW(menu->RemoveWindowFromMenu(nullptr), RequireException);
}

// The window is registered before Event_MenuWindowOpen runs and unregistered before
// Event_MenuWindowClose runs. listedAtClose starts true, so the check fails unless the close
// callback actually ran and saw the window gone.
TEST_F(WindowMenuTest, TheWindowIsListedDuringItsOwnOpenAndGoneDuringItsClose) {
    auto w = rb::New<TestWindow>("Listed");
    bool listedAtOpen = false, listedAtClose = true;
    w->onOpen = [&] { listedAtOpen = menu->IsRegistered(*w) && Entry(*w) != nullptr; };
    w->onClose = [&] { listedAtClose = menu->IsRegistered(*w) || Entry(*w) != nullptr; };
    w->Show();
    w->Close();
    EXPECT_TRUE(listedAtOpen);
    EXPECT_FALSE(listedAtClose);
}

TEST_F(WindowMenuTest, AnExceptionOfTheSubclassOpenReachesTheFrameworkUnchanged) {
    auto w = rb::New<TestWindow>("Failing");
    const rb::OutOfBoundsException thrown("boom");
    w->onOpen = [&] { throw thrown; };
    try {
        w->Open();
        FAIL() << "Open raised nothing";
    } catch (rb::OutOfBoundsException& e) {
        EXPECT_EQ(e.Message(), "boom");
    }
    // TearDown still closes this window, which unregisters it.
    EXPECT_TRUE(menu->IsRegistered(*w)); // listed before the subclass ran
}

// Only entries 1 to 9 get a digit shortcut. The tenth, at index 9, and every later one get an
// empty shortcut, as does position 0.
TEST_F(WindowMenuTest, FromTheTenthEntryOnThereIsNoShortcut) {
    std::vector<Ref<TestWindow>> windows;
    for (int i = 1; i <= 11; ++i)
        windows.push_back(Open("Window " + std::to_string(i)));
    EXPECT_EQ(Entry(*windows[8])->KeyboardShortcut(), "Option+Command9");
    EXPECT_EQ(Entry(*windows[9])->KeyboardShortcut(), "");
    EXPECT_EQ(Entry(*windows[10])->KeyboardShortcut(), "");
    // As the menus show them.
    EXPECT_EQ(rb::MenuTest::ShownShortcut(Entry(*windows[0])->Name()), "Ctrl+Alt+1");
    EXPECT_EQ(rb::MenuTest::ShownShortcut(Entry(*windows[9])->Name()), "");
    EXPECT_EQ(WindowMenuItem::EntryShortcut(0), "");
}

// At each pass, Bring All To Front needs any visible window. Minimize and Zoom are claimed by the
// handler of the frontmost visible MenuWindow, and that window's entry gets the check. Every other
// entry stays enabled and unchecked.
TEST_F(WindowMenuTest, TheFrontmostVisibleMenuWindowHasTheCheckAndTheWindowCommands) {
    const auto minimize = menu->WindowMinimizeWindow();
    const auto zoom = menu->WindowZoomWindow();
    const auto bringAll = menu->WindowBringAllToFront();

    rb::EnableMenuItems();
    EXPECT_FALSE(minimize->Enabled());
    EXPECT_FALSE(zoom->Enabled());
    EXPECT_FALSE(bringAll->Enabled()); // no window at all

    const auto a = Open("A window whose title is longer than thirty-one characters");
    const auto b = Open("Front");
    rb::EnableMenuItems();
    EXPECT_TRUE(minimize->Enabled());
    EXPECT_TRUE(zoom->Enabled());
    EXPECT_TRUE(bringAll->Enabled());
    // Handlers are listed in registration order, so index 1 is b's. b was shown last and is
    // frontmost.
    EXPECT_EQ(minimize->ActiveHandler(), minimize->Handlers()[1]); // b's, the frontmost
    EXPECT_TRUE(Entry(*b)->Checked());
    EXPECT_FALSE(Entry(*a)->Checked());
    EXPECT_TRUE(Entry(*a)->Enabled());
    // Worked: the long title is cut to its first 31 characters, and the trailing space is kept.
    EXPECT_EQ(Entry(*a)->Text(), "A window whose title is longer ");
    EXPECT_EQ(rb::Len(Entry(*a)->Text()), 31);

    // The title is read again at each pass.
    b->SetTitle("Renamed");
    rb::EnableMenuItems();
    EXPECT_EQ(Entry(*b)->Text(), "Renamed");

    // A front window without a zoom box: Minimize stays, Zoom goes.
    b->SetResizable(false);
    // Not resizable, b has no zoom box, so Zoom's handler no longer claims while Minimize's still
    // does.
    rb::EnableMenuItems();
    EXPECT_TRUE(minimize->Enabled());
    EXPECT_FALSE(zoom->Enabled());

    // Hidden, b gives the commands to a, the frontmost visible one.
    b->Hide();
    rb::EnableMenuItems();
    EXPECT_TRUE(Entry(*a)->Checked());
    EXPECT_FALSE(Entry(*b)->Checked());
    EXPECT_TRUE(Entry(*b)->Enabled());
    // Index 0 is a's handler: a is now the frontmost visible MenuWindow.
    EXPECT_EQ(minimize->ActiveHandler(), minimize->Handlers()[0]);
    EXPECT_TRUE(zoom->Enabled());

    // Only a window of another class shown: Bring All To Front, the entries; no check.
    a->Hide();
    // PlainWindow is not a MenuWindow, so it has no handlers and no entry. Only Bring All To
    // Front, which needs just some visible window, is enabled.
    auto plain = rb::New<PlainWindow>();
    plain->Show();
    rb::EnableMenuItems();
    EXPECT_TRUE(bringAll->Enabled());
    EXPECT_FALSE(minimize->Enabled());
    EXPECT_FALSE(zoom->Enabled());
    EXPECT_EQ(minimize->ActiveHandler(), nullptr);
    for (const auto& w : {a, b}) {
        EXPECT_TRUE(Entry(*w)->Enabled());
        EXPECT_FALSE(Entry(*w)->Checked());
    }
}

// Choosing the entry of a hidden window shows it and puts it first in the window order. The next
// pass moves the check to its entry.
TEST_F(WindowMenuTest, ChoosingAnEntryShowsItsWindowInFront) {
    const auto a = Open("A");
    const auto b = Open("B");
    a->Hide();
    EXPECT_TRUE(rb::ChooseMenuItem(Entry(*a)));
    EXPECT_TRUE(a->Visible());
    EXPECT_EQ(rb::WindowAt(0), a);
    rb::EnableMenuItems();
    EXPECT_TRUE(Entry(*a)->Checked());
    EXPECT_FALSE(Entry(*b)->Checked());
}

TEST_F(WindowMenuTest, BringAllToFrontShowsTheFrontmostWindow) {
    const auto a = Open("A");
    EXPECT_TRUE(rb::ChooseMenuItem(menu->WindowBringAllToFront()));
    EXPECT_TRUE(a->Visible());
    EXPECT_EQ(rb::WindowAt(0), a);
}

// Minimize collapses the front window. A palette has no collapse box; its handler still claims
// Minimize, and choosing it leaves the palette where and as it was.
TEST_F(WindowMenuTest, MinimizeCollapsesTheFrontWindowWhenItCan) {
    const auto a = Open("Document");
    EXPECT_TRUE(rb::ChooseMenuItem(menu->WindowMinimizeWindow()));
    EXPECT_TRUE(carbon::IsWindowCollapsed(a.get()));
    // a is expanded again before the palette is shown.
    carbon::CollapseWindow(a.get(), false);

    // A palette has no collapse box: the command stays enabled and changes nothing.
    const auto palette = rb::New<TestWindow>("Palette");
    palette->SetFrame(rb::Window::Frame::Floating);
    palette->Show();
    rb::EnableMenuItems();
    EXPECT_TRUE(menu->WindowMinimizeWindow()->Enabled());
    const Int32 left = palette->Left(), top = palette->Top();
    rb::ChooseMenuItem(menu->WindowMinimizeWindow());
    EXPECT_FALSE(carbon::IsWindowCollapsed(palette.get()));
    EXPECT_TRUE(palette->Visible());
    EXPECT_EQ(palette->Left(), left);
    EXPECT_EQ(palette->Top(), top);
    rb::EnableMenuItems();
    EXPECT_TRUE(menu->WindowMinimizeWindow()->Enabled());
}

// A local frame type with a defaulted ==, so EXPECT_EQ compares all four values at once.
struct Frame {
    Int32 left, top, width, height;
    bool operator==(const Frame&) const = default;
};
Frame FrameOf(const rb::Window& w) { return {w.Left(), w.Top(), w.Width(), w.Height()}; }

// Zoom fits the content into screen 0's available area minus the decoration: the title bar height
// t above it and the borders beside it. For example, with available left 0, leftBorder 1 and
// sideBorders 2, the content's left is 1 and its width is the available width minus 2.
TEST_F(WindowMenuTest, ZoomFillsTheMainScreenAndComesBack) {
    const auto w = Open("Zoomed");
    w->SetBounds(150, 170, 320, 240);
    const Frame before = FrameOf(*w);
    const Ref<rb::Screen> screen = rb::ScreenAt(0);
    const auto titleBar = mbs::WindowTitleBarRectMBS(*w);
    ASSERT_NE(titleBar, nullptr);
    const Int32 t = titleBar->Height;
    // The desktop's borders beside the content stay on the screen too.
    const Int32 leftBorder = w->Left() - titleBar->Left;
    // The outer width minus the content width: both side borders together.
    const Int32 sideBorders = titleBar->Width - w->Width();

    ASSERT_TRUE(rb::ChooseMenuItem(menu->WindowZoomWindow()));
    EXPECT_EQ(FrameOf(*w),
              (Frame{screen->AvailableLeft() + leftBorder, screen->AvailableTop() + t,
                     screen->AvailableWidth() - sideBorders, screen->AvailableHeight() - t}));
    // A second Zoom puts back the frame saved before the first one.
    ASSERT_TRUE(rb::ChooseMenuItem(menu->WindowZoomWindow()));
    EXPECT_EQ(FrameOf(*w), before);

    // Moved while zoomed: the next Zoom goes back to the frame before the zoom.
    rb::ChooseMenuItem(menu->WindowZoomWindow());
    // The window is moved while zoomed. The next Zoom still restores the frame saved before the
    // zoom, not the moved one.
    w->SetLeft(w->Left() + 40);
    rb::ChooseMenuItem(menu->WindowZoomWindow());
    EXPECT_EQ(FrameOf(*w), before);

    // Within the window's maximum size.
    w->SetMaxWidth(screen->AvailableWidth() - 100);
    w->SetMaxHeight(screen->AvailableHeight() - t - 50);
    // The zoomed size is limited by the window's maximum width and height instead of filling the
    // screen.
    rb::ChooseMenuItem(menu->WindowZoomWindow());
    EXPECT_EQ(w->Width(), screen->AvailableWidth() - 100);
    EXPECT_EQ(w->Height(), screen->AvailableHeight() - t - 50);
}

// Closing a zoomed window drops its handler. A later window registers with a new handler whose
// zoom state starts unzoomed, so its first Zoom zooms instead of restoring anything.
TEST_F(WindowMenuTest, EachRegistrationHasItsOwnHandlersAndZoomStartsUnzoomed) {
    const auto a = Open("A");
    const auto first = menu->WindowZoomWindow()->Handlers().at(0);
    rb::ChooseMenuItem(menu->WindowZoomWindow()); // a is zoomed when it closes
    a->Close();
    // a's handler left Zoom when a closed, so the list is empty.
    EXPECT_TRUE(menu->WindowZoomWindow()->Handlers().empty());

    const auto b = Open("B");
    b->SetBounds(150, 170, 320, 240);
    ASSERT_EQ(menu->WindowZoomWindow()->Handlers().size(), 1u);
    // A new handler object, not the one a had.
    EXPECT_NE(menu->WindowZoomWindow()->Handlers()[0], first);
    rb::ChooseMenuItem(menu->WindowZoomWindow());
    // Zoomed, not put back: the window's outer edge is at the screen's left.
    EXPECT_EQ(mbs::WindowTitleBarRectMBS(*b)->Left, rb::ScreenAt(0)->AvailableLeft());
}

} // namespace
