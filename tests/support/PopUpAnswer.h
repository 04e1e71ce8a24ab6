#pragma once
// Answers a pop-up menu that code is about to open and wait on (rb::MenuItem::PopUp
// blocks until the user chooses): from the run loop, once the menu is open, `answer`
// runs, typically rb::MenuTest::ChooseInOpenMenu or DismissOpenMenu.
#include <functional>

#include "rbframework/MenuTestHooks.h"
#include "rbframework/Timer.h"

namespace testsupport {

class PopUpAnswer {
public:
    void With(std::function<void()> answer) {
        timer_.SetPeriod(0);
        timer_.Action = [answer = std::move(answer)](rb::Timer& t) {
            if (!rb::MenuTest::MenuOpen()) {
                t.SetMode(rb::Timer::ModeSingle); // not open yet: look again at the next pass
                return;
            }
            answer();
        };
        timer_.SetMode(rb::Timer::ModeSingle);
    }

private:
    rb::Timer timer_;
};

} // namespace testsupport
