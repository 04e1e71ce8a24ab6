#pragma once
// Driving modal windows from inside their wait. A test arms the steps, then makes the
// call that waits (ShowModal, or a check whose result opens a window); each step runs
// at a pass of the run loop -- the modal wait's own included -- once its condition
// holds, in order. Every step has its own timer: a timer does not fire while its own
// action runs, and a step's action may itself wait on a further modal window.
//
// Fail-safe: after `boundMs` of real time every window is hidden, which ends every
// modal wait, and TimedOut() tells the test; a wait that never ends fails instead of
// hanging.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "rbframework/Control.h"
#include "rbframework/TestInput.h"
#include "rbframework/Timer.h"
#include "rbframework/Window.h"

namespace testsupport {

class ModalSteps {
public:
    explicit ModalSteps(rb::Int32 boundMs = 10000) {
        failSafe_.SetPeriod(boundMs);
        failSafe_.Action = [this](rb::Timer&) {
            timedOut_ = true;
            for (auto& step : steps_)
                step->timer.SetMode(rb::Timer::ModeOff);
            for (rb::Int32 i = rb::WindowCount() - 1; i >= 0; --i)
                if (rb::Ref<rb::Window> w = rb::WindowAt(i))
                    w->Hide();
        };
        failSafe_.SetMode(rb::Timer::ModeSingle);
    }

    // Runs `act` once `when` holds and every earlier step has run.
    ModalSteps& Then(std::function<bool()> when, std::function<void()> act) {
        const std::size_t index = steps_.size();
        steps_.push_back(std::make_unique<Step>());
        Step& step = *steps_.back();
        step.when = std::move(when);
        step.act = std::move(act);
        step.timer.SetPeriod(0);
        step.timer.Action = [this, index](rb::Timer& timer) {
            Step& s = *steps_[index];
            if (next_ != index || !s.when())
                return;
            timer.SetMode(rb::Timer::ModeOff);
            ++next_;
            s.act();
        };
        step.timer.SetMode(rb::Timer::ModeMultiple);
        return *this;
    }

    bool Done() const { return next_ == steps_.size(); }
    bool TimedOut() const { return timedOut_; }

private:
    struct Step {
        std::function<bool()> when;
        std::function<void()> act;
        rb::Timer timer;
    };
    std::vector<std::unique_ptr<Step>> steps_;
    std::size_t next_ = 0;
    rb::Timer failSafe_;
    bool timedOut_ = false;
};

// The frontmost shown window of class W; nullptr when none is shown.
template <class W> rb::Ref<W> ShownWindow() {
    for (rb::Int32 i = 0; i < rb::WindowCount(); ++i) {
        auto w = std::dynamic_pointer_cast<W>(rb::WindowAt(i));
        if (w && w->Visible() && !w->Closed())
            return w;
    }
    return nullptr;
}

// A click in the middle of `control`, as the user gives it.
inline void ClickOn(rb::Window& window, const rb::RectControl& control) {
    rb::testinput::Click(window, control.Left() + control.Width() / 2,
                         control.Top() + control.Height() / 2);
}

} // namespace testsupport
