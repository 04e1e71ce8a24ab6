#pragma once
// The menus of a main window's own menu bar, as the user opens them and chooses in
// them through the platform's event delivery: opening a menu runs the enabling pass,
// so what a menu shows is what the window enabled.
#include <gtest/gtest.h>

#include "main_window/MainWindow.h"
#include "rbframework/MenuTestHooks.h"
#include "support/RunLoopPump.h"

namespace mainwindowtest {

class WindowMenus {
public:
    explicit WindowMenus(MainWindow& window) : window_(window) {}

    // Whether `item` shows enabled once its menu `menu` has opened; the menu is closed
    // again.
    bool Enabled(const rb::String& menu, const rb::String& item) {
        if (!Open(menu))
            return false;
        const bool enabled = rb::MenuTest::ShownEnabled(item);
        Close();
        return enabled;
    }
    // The text `item` shows once its menu has opened (without its shortcut).
    rb::String Text(const rb::String& menu, const rb::String& item) {
        if (!Open(menu))
            return {};
        const rb::String text = rb::MenuTest::ShownText(item);
        Close();
        return text.substr(0, text.find('\t'));
    }
    // Chooses `item` in `menu` as the user does and returns once the menu has gone and
    // the command has run; false (the menu closed again) when the item is not there or
    // shows disabled.
    bool Choose(const rb::String& menu, const rb::String& item) {
        if (!Open(menu))
            return false;
        if (!rb::MenuTest::ShownEnabled(item) || !rb::MenuTest::ChooseInOpenMenu(item)) {
            Close();
            return false;
        }
        EXPECT_TRUE(testsupport::PumpUntil([] { return !rb::MenuTest::MenuOpen(); }));
        testsupport::PumpPasses();
        Reactivate();
        return true;
    }

    // The offscreen platform activates a pop-up menu as it shows, and hands that over at
    // the next pass of the run loop: when the pass comes after the pop-up has closed (one
    // answered at once), no window is left active, where a desktop's window manager
    // gives the activation back. So do the tests, once that pass has come.
    void Reactivate() {
        testsupport::PumpPasses(1);
        if (window_.Visible() && !window_.IsActive()) {
            window_.Show();
            EXPECT_TRUE(testsupport::PumpUntil([this] { return window_.IsActive(); }));
        }
    }

private:
    void Close() {
        rb::MenuTest::DismissOpenMenu();
        Reactivate();
    }
    bool Open(const rb::String& menu) {
        const bool open = rb::MenuTest::OpenWindowMenu(window_, menu);
        EXPECT_TRUE(open) << "the menu " << menu << " does not open";
        return open;
    }

    MainWindow& window_;
};

} // namespace mainwindowtest
