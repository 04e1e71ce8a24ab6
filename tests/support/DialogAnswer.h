#pragma once
// Answers a framework dialog that code is about to open and wait on (the page-setup
// and print dialogs block until the user answers): from the run loop, once `open()`
// holds, `answer` runs, once; typically one of the dialog's test-seam answers.
//
//   testsupport::DialogAnswer cancel(rb::PrintDialogTest::DialogOpen,
//                                    [] { rb::PrintDialogTest::Cancel(); });
//   EXPECT_FALSE(rb::OpenPrinterDialog(setup));
#include <functional>

#include "rbframework/Timer.h"

namespace testsupport {

class DialogAnswer {
public:
    DialogAnswer(std::function<bool()> open, std::function<void()> answer) {
        timer_.SetPeriod(10);
        timer_.Action = [open = std::move(open), answer = std::move(answer)](rb::Timer& t) {
            if (!open())
                return;
            t.SetMode(rb::Timer::ModeOff);
            answer();
        };
        timer_.SetMode(rb::Timer::ModeMultiple);
    }

private:
    rb::Timer timer_;
};

} // namespace testsupport
