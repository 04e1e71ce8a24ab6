#pragma once
// Answers a framework dialog that code is about to open and wait on (the page-setup
// and print dialogs block until the user answers): from the run loop, once `open()`
// holds, `answer` runs, once; typically one of the dialog's test-seam answers.
//
//   testsupport::DialogAnswer cancel(rb::PrintDialogTest::DialogOpen,
//                                    [] { rb::PrintDialogTest::Cancel(); });
//   EXPECT_FALSE(rb::OpenPrinterDialog(setup));
#include <functional>

#include "rbframework/Dialogs.h"
#include "rbframework/Timer.h"
#include "rbframework/WidgetDialogs.h"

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

// The program's own dialogs (Qt's windows, answered through rb::DialogTest) in place of
// the dialog service installed now (a recording one), for as long as it lives.
class WidgetDialogsInPlace {
public:
    WidgetDialogsInPlace() : replaced_(rb::InstallDialogService(nullptr)) {
        rb::InstallWidgetDialogService();
    }
    ~WidgetDialogsInPlace() { rb::InstallDialogService(replaced_); }
    WidgetDialogsInPlace(const WidgetDialogsInPlace&) = delete;
    WidgetDialogsInPlace& operator=(const WidgetDialogsInPlace&) = delete;

private:
    rb::DialogService* replaced_;
};

} // namespace testsupport
