// The main window as a real window: its kind and title, the menu bar over it, its
// Window-menu entry while it is open, its frame as properties, the saved frame kept on
// screen, and its close (close box or File > Close) writing its state and quitting.
#include <gtest/gtest.h>

#include "app/App.h"
#include "window_bases/DragWin.h"
#include "menus/MainMenu.h"
#include "window_bases/MenuWindow.h"
#include "window_bases/WindowMenuItem.h"
#include "main_window/MainWindow.h"
#include "rbframework/MenuBar.h"
#include "rbframework/MenuTestHooks.h"
#include "rbframework/Screen.h"
#include "rbframework/TestInput.h"
#include "support/RunLoopPump.h"

namespace {

using testsupport::PumpUntil;

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::EnsureEventLoop();
        rb::SetApplicationMenuBar(MainMenu());
    }
    void TearDown() override {
        if (!window->Closed())
            window->Close();
        rb::SetApplicationMenuBar(nullptr);
    }

    void ShowWindow() {
        window->Show();
        ASSERT_TRUE(PumpUntil([&] { return window->Visible(); }));
    }

    class App app;
    rb::Ref<MainWindow> window = rb::New<MainWindow>();
};

TEST_F(MainWindowTest, AnEmptyDocumentWindowTitledScribletWithTheMenuBar) {
    EXPECT_NE(std::dynamic_pointer_cast<DragWin>(window), nullptr);
    EXPECT_EQ(window->Title(), "Scriblet");
    EXPECT_EQ(window->FrameType(), rb::Window::Frame::Document);
    EXPECT_EQ(window->ControlCount(), 0);
    EXPECT_EQ(window->Width(), MainWindow::kDefaultWidth);
    EXPECT_FALSE(window->Visible()) << "made hidden";

    ShowWindow();
    EXPECT_TRUE(rb::MenuTest::WindowHasMenuBar(*window));
    const rb::Ref<WindowMenuItem> menu = MenuWindow::WindowMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->IsRegistered(*window));
    EXPECT_NE(menu->FindItem(WindowMenuItem::EntryName(*window)), nullptr);

    window->Close();
    EXPECT_FALSE(menu->IsRegistered(*window));
}

TEST_F(MainWindowTest, TheFrameReadsAndWritesAsProperties) {
    window->SetWidth(480);
    window->SetLeft(30);
    EXPECT_EQ(window->Width(), 480);
    const rb::Window& plain = *window;
    EXPECT_EQ(plain.Width(), 480) << "the window's own geometry";
    EXPECT_EQ(plain.Left(), 30);
    const rb::Int32 top = window->Top();
    EXPECT_EQ(top, plain.Top());
    window->SetHeight(10);
    EXPECT_EQ(window->Height(), plain.MinHeight()) << "kept within the window's limits";
}

TEST_F(MainWindowTest, ASavedFrameOffTheScreensIsBroughtBack) {
    app.PrefsFound = true;
    app.winLeft = 50000;
    app.winTop = -3000;
    app.winWidth = 400;
    app.winHeight = 300;
    app.SplitterValue = 170;
    window->InitWin();
    const rb::Ref<rb::Screen> screen = rb::ScreenAt(0);
    EXPECT_LE(window->Left(), screen->Left() + screen->Width() - 20);
    EXPECT_GE(window->Top(), screen->AvailableTop() + 21);
    EXPECT_EQ(window->Width(), 400);
    EXPECT_EQ(window->Height(), 300);
    EXPECT_EQ(window->ListWidth, 170);
}

TEST_F(MainWindowTest, TheCloseBoxStoresTheFrameAndQuits) {
    ShowWindow();
    window->SetBounds(120, 130, 410, 310);
    window->ListWidth = 205;
    rb::testinput::ClickCloseBox(*window);
    ASSERT_TRUE(PumpUntil([&] { return window->Closed(); }));
    EXPECT_EQ(app.winLeft, 120);
    EXPECT_EQ(app.winTop, 130);
    EXPECT_EQ(app.winWidth, 410);
    EXPECT_EQ(app.winHeight, 310);
    EXPECT_EQ(app.SplitterValue, 205);
    EXPECT_TRUE(app.Quitting());
}

TEST_F(MainWindowTest, FileCloseClosesTheWindowInFront) {
    ShowWindow();
    window->SetWidth(432);
    EXPECT_FALSE(rb::ChooseMenuItem(MainMenu()->FindItem("MENUFileClose")))
        << "the handler answers false: the command goes on";
    EXPECT_TRUE(window->Closed());
    EXPECT_EQ(app.winWidth, 432);
    EXPECT_TRUE(app.Quitting());
}

} // namespace
