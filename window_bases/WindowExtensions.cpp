/*
 * Keeps a window reachable on the screens. Validated clamps the left edge against the span of all
 * screens, then picks the screen that the clamped left edge and width fall on, and clamps the top
 * against that screen alone. ValidatedFrame feeds it a saved frame raised to the minimum sizes.
 * ValidatePosition feeds it the size the window actually took after Width and Height were set. An
 * empty screen list is replaced by one 1024 x 768 screen before any index is taken.
 */
#include "window_bases/WindowExtensions.h"

#include <algorithm>

#include "rbframework/Window.h"

namespace WindowExtensions {

namespace {

// Outermost left and right edges of all screens; both start at 0, so the span always
// holds the origin.
struct Span {
    rb::Int32 left = 0;
    rb::Int32 right = 0;
};

// Example: screens at 0 wide 1920 and at -1280 wide 1280 give left -1280 and right 1920.
Span DesktopSpan(const std::vector<rb::Screen>& screens) {
    Span span;
    for (const rb::Screen& s : screens) {
        span.left = std::min(span.left, s.Left());
        span.right = std::max(span.right, s.Left() + s.Width());
    }
    return span;
}

// Worked out in 64 bits: saved frames come from a file and may hold any value.
rb::Int32 ClampedLeft(const Span& span, rb::Int32 left, rb::Int32 width) {
    // Example: span 0..1920, width 800: left 5000 gives min(5000, 1900) = 1900, and left -2000
    // gives max(-2000, -780) = -780, so the window's rightmost 20 pixels stay on the desktop.
    const rb::Int64 l = std::max<rb::Int64>(std::min<rb::Int64>(left, rb::Int64{span.right} - 20),
                                            rb::Int64{span.left} + 20 - width);
    return static_cast<rb::Int32>(l);
}

rb::Int32 ClampedTop(const rb::Screen& screen, rb::Int32 top) {
    // Example: screen Top 0, Height 1080, AvailableTop 25: top 2000 gives 1059, and top 0 gives
    // 46.
    const rb::Int64 t = std::max<rb::Int64>(
        std::min<rb::Int64>(top, rb::Int64{screen.Top()} + screen.Height() - 21),
        rb::Int64{screen.AvailableTop()} + 21);
    return static_cast<rb::Int32>(t);
}

// The framework's stand-in without a windowed desktop.
std::vector<rb::Screen> OrOneScreen(const std::vector<rb::Screen>& screens) {
    if (!screens.empty())
        return screens;
    return {rb::Screen(0, 0, 1024, 768, 0, 0, 1024, 768, 32)};
}

Frame Validated(const std::vector<rb::Screen>& given, rb::Int32 width, rb::Int32 height,
                rb::Int32 left, rb::Int32 top) {
    const std::vector<rb::Screen> screens = OrOneScreen(given);
    Frame f;
    f.Width = width;
    f.Height = height;
    f.Left = ClampedLeft(DesktopSpan(screens), left, f.Width);
    // The index is always in range here, because the list is not empty and ScreenIndexFor answers
    // 0 when no screen matches.
    const rb::Screen& screen =
        screens[static_cast<std::size_t>(ScreenIndexFor(screens, f.Left, f.Width))];
    f.Top = ClampedTop(screen, top);
    return f;
}

} // namespace

std::vector<rb::Screen> DesktopScreens() {
    std::vector<rb::Screen> screens;
    const rb::Int32 count = rb::ScreenCount();
    for (rb::Int32 i = 0; i < count; ++i)
        if (const rb::Ref<rb::Screen> s = rb::ScreenAt(i))
            screens.push_back(*s);
    return screens;
}

rb::Int32 ScreenIndexFor(const std::vector<rb::Screen>& screens, rb::Int32 left, rb::Int32 width) {
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const rb::Int64 l = screens[i].Left();
        const rb::Int64 r = l + screens[i].Width();
        // Both tests run for each screen in list order, so an earlier screen that only overlaps
        // wins over a later one that holds the left edge. The sum left + width is taken in 64
        // bits, so a large width cannot overflow.
        if (l <= left && left < r)
            return static_cast<rb::Int32>(i);
        if (l < rb::Int64{left} + width && left < r)
            return static_cast<rb::Int32>(i);
    }
    return 0;
}

Frame ValidatedFrame(const std::vector<rb::Screen>& screens, rb::Int32 minWidth,
                     rb::Int32 minHeight, const Frame& saved) {
    return Validated(screens, std::max(minWidth, saved.Width), std::max(minHeight, saved.Height),
                     saved.Left, saved.Top);
}

rb::Int32 CurrentScreenIndex(const rb::Window& window) {
    return ScreenIndexFor(DesktopScreens(), window.Left(), window.Width());
}

rb::Ref<rb::Screen> CurrentScreen(const rb::Window& window) {
    return rb::ScreenAt(CurrentScreenIndex(window));
}

void ValidatePosition(rb::Window& window, rb::Int32 left, rb::Int32 top, rb::Int32 width,
                      rb::Int32 height) {
    // Each step reads back what the window took: the framework keeps sizes within the
    // window's own maximum too.
    window.SetWidth(std::max(window.MinWidth(), width));
    window.SetHeight(std::max(window.MinHeight(), height));
    const Frame f = Validated(DesktopScreens(), window.Width(), window.Height(), left, top);
    window.SetLeft(f.Left);
    window.SetTop(f.Top);
}

} // namespace WindowExtensions
