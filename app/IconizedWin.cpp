/*
 * Implements the iconized view and the toggle that swaps it with the application's windows.
 * Entering, ToggleIconizedView collects the shown windows into App's WinStack, hides them and
 * shows the view. The view's Open event sizes it, picks its icon, places it through PlaceOn from
 * App's saved position, and sets doQuit. A click released inside the view toggles back, clearing
 * doQuit before closing it, so only a close by other means quits; every close stores the position
 * for the next opening.
 */
#include "app/IconizedWin.h"

#include <algorithm>

#include "app/App.h"
#include "mbs/WindowsMBS.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "rbframework/RunLoop.h"
#include "resources/PictureResources.h"
#include "window_bases/WindowExtensions.h"

namespace {

rb::WeakRef<class IconizedWin>& Current() {
    static rb::WeakRef<class IconizedWin> current;
    return current;
}

} // namespace

IconizedWin::IconizedWin() { Layout(); }

IconizedWin::~IconizedWin() = default;

void IconizedWin::Layout() {
    SetFrame(Frame::GlobalFloating);
    SetPlacement(Placement::Default);
    SetTitle("");
    SetResizable(false);
    SetMinWidth(kSmallSize);
    SetMinHeight(kSmallSize);
    SetMaxWidth(32000);
    SetMaxHeight(32000);
    SetWidth(kSmallSize);
    SetHeight(kSmallSize);
}

IconizedWin::Position IconizedWin::PlaceOn(const rb::Screen& screen, rb::Int32 size,
                                           rb::Int32 menuBarHeight, rb::Int32 savedLeft,
                                           rb::Int32 savedTop) {
    // 64-bit: the saved values come from the preferences file and may hold anything.
    const rb::Int64 w = screen.AvailableWidth(), h = screen.AvailableHeight();
    rb::Int64 left = 0, top = 0;
    // Only when both saved values are App::kNeverPlaced does the view go to the default corner:
    // with a 1024 by 768 available area and size 64, left is 955 and top is 679.
    if (savedLeft == App::kNeverPlaced && savedTop == App::kNeverPlaced) {
        left = w - size - 5;
        top = h - size - 25;
    } else {
        // Saved values are made relative to the screen, then clamped; the lower bound is applied
        // last, so it wins when the area is narrower than 5 pixels or shorter than the menu bar.
        left = std::max<rb::Int64>(
            0, std::min<rb::Int64>(w - 5, savedLeft - rb::Int64{screen.Left()}));
        top = std::max<rb::Int64>(menuBarHeight,
                                  std::min<rb::Int64>(h - 5, savedTop - rb::Int64{screen.Top()}));
    }
    return {static_cast<rb::Int32>(left + screen.Left()),
            static_cast<rb::Int32>(top + screen.Top())};
}

void IconizedWin::Event_Open() {
    class App& app = App();
    rb::Ref<rb::Screen> screen = WindowExtensions::CurrentScreen(*this);
    if (!screen) // the screens changed meanwhile
        screen = rb::ScreenAt(0);
    rb::Int32 size = kSmallSize;
    if (app.IconizeBigWin) {
        size = kBigSize;
        backdrop_ = AppIconThumbnail();
        SetTitle(kBigTitle);
    } else {
        backdrop_ = AppIcon64();
        SetTitle("");
    }
    const Position at =
        PlaceOn(*screen, size, mbs::MenuBarHeightMBS(), app.MiniWinLeft, app.MiniWinTop);
    SetMinWidth(size);
    SetMinHeight(size);
    SetWidth(size);
    SetHeight(size);
    SetTop(at.Top);
    SetLeft(at.Left);
    // Set last, so any close from here on quits unless the toggle clears it first.
    doQuit = true;
}

bool IconizedWin::Event_MouseDown(rb::Int32, rb::Int32) { return true; }

void IconizedWin::Event_MouseUp(rb::Int32 x, rb::Int32 y) {
    // Strict bounds: a release on the edge, or after dragging outside, does nothing.
    if (0 < x && x < Width() && 0 < y && y < Height())
        App().ToggleIconizedView();
}

void IconizedWin::Event_Close() {
    class App& app = App();
    // Stored on every close, the toggle's included, so the next opening reuses the spot.
    app.MiniWinTop = Top();
    app.MiniWinLeft = Left();
    if (doQuit)
        app.Quit();
}

void IconizedWin::Event_Paint(rb::Graphics& g) {
    if (backdrop_)
        g.DrawPicture(backdrop_, 0, 0);
}

rb::Ref<class IconizedWin> IconizedWin() {
    rb::Ref<class IconizedWin> window = Current().lock();
    if (!window || window->Closed()) {
        window = rb::New<class IconizedWin>();
        Current() = window;
        window->Open();
    }
    return window;
}

void ToggleIconizedView(class App& app) {
    const bool entering = !app.AppIconized;
    app.AppIconized = entering;
    if (entering) {
        // The framework lists the shown windows first, front to back.
        std::vector<rb::Ref<rb::Window>> shown;
        for (rb::Int32 i = 0; i < rb::WindowCount(); ++i)
            if (rb::Ref<rb::Window> w = rb::WindowAt(i); w && w->Visible())
                shown.push_back(std::move(w));
        // Appended in reverse, so WinStack runs back-most first.
        app.WinStack.insert(app.WinStack.end(), shown.rbegin(), shown.rend());
        // A copy is iterated, so the loop is unaffected if WinStack changes while the run loop
        // takes its turn.
        for (const rb::Ref<rb::Window>& w : std::vector<rb::Ref<rb::Window>>(app.WinStack)) {
            w->Hide();
            rb::YieldToRunLoop();
        }
        IconizedWin()->Show();
    } else {
        mbs::SetFrontmostMBS(true);
        const rb::Ref<class IconizedWin> view = IconizedWin();
        view->Hide();
        // Cleared before Close, so Event_Close stores the position but does not quit.
        view->doQuit = false;
        view->Close();
        for (const rb::Ref<rb::Window>& w : std::vector<rb::Ref<rb::Window>>(app.WinStack)) {
            w->Show();
            rb::YieldToRunLoop();
        }
        app.WinStack.clear();
    }
}
