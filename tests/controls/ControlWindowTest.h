#pragma once
// The fixture of the controls' window tests: a window (not yet shown) that logs the
// presses reaching it, the program's pictures installed as the resource file, and a
// capture of what the window shows; and the pixel checks of the drawn controls.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rbframework/Color.h"
#include "rbframework/Control.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "rbframework/Resources.h"
#include "rbframework/Window.h"
#include "rbframework/WindowCapture.h"
#include "resources/ScribletResourceFile.h"
#include "support/RunLoopPump.h"

namespace controlstest {

using Log = std::vector<rb::String>;

// --- Pixels -------------------------------------------------------------------------------------

inline rb::Color At(const rb::Ref<rb::Picture>& p, rb::Int32 x, rb::Int32 y) {
    return p->Graphics()->Pixel(x, y);
}

inline std::string Text(rb::Color c) {
    return "(" + std::to_string(c.Red) + "," + std::to_string(c.Green) + "," +
           std::to_string(c.Blue) + ")";
}

// Whether `width` columns of `a` from column ax equal those of `b` from column bx, over
// the rows of `b`.
inline ::testing::AssertionResult SameColumns(const rb::Ref<rb::Picture>& a, rb::Int32 ax,
                                              const rb::Ref<rb::Picture>& b, rb::Int32 bx,
                                              rb::Int32 width) {
    for (rb::Int32 x = 0; x < width; ++x)
        for (rb::Int32 y = 0; y < b->Height(); ++y)
            if (At(a, ax + x, y) != At(b, bx + x, y))
                return ::testing::AssertionFailure()
                       << "differ at " << ax + x << "," << y << ": " << Text(At(a, ax + x, y))
                       << " against " << Text(At(b, bx + x, y));
    return ::testing::AssertionSuccess();
}

// The leftmost column of `p` with a pixel that `match` accepts, -1 when none has one.
inline rb::Int32 FirstColumnWhere(const rb::Ref<rb::Picture>& p,
                                  const std::function<bool(rb::Color)>& match) {
    for (rb::Int32 x = 0; x < p->Width(); ++x)
        for (rb::Int32 y = 0; y < p->Height(); ++y)
            if (match(At(p, x, y)))
                return x;
    return -1;
}

inline rb::Int32 FirstColumnOf(const rb::Ref<rb::Picture>& p, rb::Color colour) {
    return FirstColumnWhere(p, [colour](rb::Color c) { return c == colour; });
}

// Text ink: dark, and grey (the disabled caption).
inline bool Dark(rb::Color c) { return c.Red < 70 && c.Green < 70 && c.Blue < 70; }
inline bool MidGrey(rb::Color c) {
    return c.Red > 110 && c.Red < 150 && c.Red == c.Green && c.Green == c.Blue;
}

// A picture of one colour.
inline rb::Ref<rb::Picture> Filled(rb::Int32 width, rb::Int32 height, rb::Color colour) {
    auto p = rb::New<rb::Picture>(width, height);
    p->Graphics()->SetForeColor(colour);
    p->Graphics()->FillRect(0, 0, width, height);
    return p;
}

// --- The window ----------------------------------------------------------------------------------

class HostWindow : public rb::Window {
public:
    explicit HostWindow(Log& log) : log(log) { SetBounds(100, 100, 400, 300); }
    Log& log;

protected:
    bool Event_MouseDown(rb::Int32 x, rb::Int32 y) override {
        log.push_back("window down " + std::to_string(x) + "," + std::to_string(y));
        return true;
    }
};

class ControlWindowTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        previousFork_ = rb::SetApplicationResourceFork(MakeScribletResourceFile());
        window = rb::New<HostWindow>(log);
    }
    void TearDown() override {
        window->Close();
        testsupport::PumpPasses();
        rb::SetApplicationResourceFork(previousFork_);
    }

    template <class C>
    rb::Ref<C> Add(rb::Int32 left, rb::Int32 top, rb::Int32 width, rb::Int32 height,
                   rb::RectControl* parent = nullptr) {
        auto control = rb::New<C>();
        control->SetBounds(left, top, width, height);
        window->AddControl(control, parent);
        return control;
    }

    // What the window shows now, after the pending paints.
    rb::Ref<rb::Picture> Capture() {
        testsupport::PumpPasses();
        return rb::CaptureWindowContent(*window);
    }

    Log log;
    rb::Ref<HostWindow> window;

private:
    rb::Ref<rb::ResourceFork> previousFork_;
};

} // namespace controlstest
