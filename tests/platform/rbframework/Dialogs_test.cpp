// The dialog service: the console form, the recording double, and modal waits from
// cooperative threads.
#include <gtest/gtest.h>

#include "rbframework/Clock.h"
#include "rbframework/Dialogs.h"
#include "rbframework/Thread.h"
#include "rbframework/Timer.h"
#include "support/RecordingDialogService.h"
#include "support/RunLoopPump.h"

namespace {

using Kind = testsupport::RecordingDialogService::Kind;
using testsupport::PumpUntil;

// Adds a visible Cancel button to the defaults, so button 0 (the default Action) and button 2
// (Cancel) are shown; the tests below answer by those indices.
rb::MessageDialog CautionDialog() {
    rb::MessageDialog d;
    d.Message = "WARNING! The folder will be emptied.";
    d.Explanation = "This Action cannot be undone.";
    d.IconKind = rb::MessageDialog::Icon::Caution;
    d.CancelButton.Visible = true;
    d.CancelButton.Caption = "Cancel";
    return d;
}

TEST(MessageDialogTest, DefaultsAndDefaultAnswer) {
    rb::MessageDialog d;
    EXPECT_EQ(d.ActionButton.Caption, "OK");
    EXPECT_TRUE(d.ActionButton.Visible);
    EXPECT_TRUE(d.ActionButton.Default);
    EXPECT_FALSE(d.CancelButton.Visible);
    EXPECT_FALSE(d.AlternateActionButton.Visible);

    struct Case {
        const char* name;
        bool actionVisible, actionDefault, alternateVisible, cancelVisible;
        int expected;
    };
    // DefaultAnswer takes the Action button if it is visible and default, else the visible Cancel
    // (2), else the first visible button; in the third row Action is hidden and Alternate shown,
    // giving 1, and with nothing shown it gives -1.
    const Case cases[] = {
        {"action is default", true, true, true, true, 0},
        {"no default: the cancel button", true, false, true, true, 2},
        {"no default, no cancel: first visible", false, false, true, false, 1},
        {"nothing visible", false, false, false, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rb::MessageDialog m;
        m.ActionButton.Visible = c.actionVisible;
        m.ActionButton.Default = c.actionDefault;
        m.AlternateActionButton.Visible = c.alternateVisible;
        m.CancelButton.Visible = c.cancelVisible;
        EXPECT_EQ(m.DefaultAnswer(), c.expected);
    }
    // Button indices run from 0 to 2, with Cancel at 2; ButtonAt gives nullptr for any index
    // outside that range.
    EXPECT_EQ(d.ButtonAt(-1), nullptr);
    EXPECT_EQ(d.ButtonAt(3), nullptr);
    EXPECT_EQ(d.ButtonAt(2), &d.CancelButton);
}

// With no recorder installed, the console form answers at once with the default answer, so
// clearing Action's Default turns the answer to the visible Cancel, and a folder request gives
// nullptr.
TEST(DialogServiceTest, TheConsoleFormAnswersTheDefaultButton) {
    rb::MessageDialog d = CautionDialog();
    EXPECT_EQ(d.ShowModal(), &d.ActionButton);
    d.ActionButton.Default = false;
    EXPECT_EQ(d.ShowModal(), &d.CancelButton);
    EXPECT_EQ(rb::SelectFolder("Choose a folder"), nullptr);
}

// Each recorder takes over rb::Dialogs() while it lives and hands it back to the one it replaced
// when destroyed, so nested recorders stack and calls reach only the innermost.
TEST(DialogServiceTest, RecordersInstallForTheirLifetime) {
    rb::DialogService* console = &rb::Dialogs();
    {
        testsupport::RecordingDialogService outer;
        EXPECT_EQ(&rb::Dialogs(), &outer);
        {
            testsupport::RecordingDialogService inner;
            EXPECT_EQ(&rb::Dialogs(), &inner);
            rb::MsgBox("to the inner one");
            EXPECT_EQ(inner.Count(Kind::MsgBox), 1u);
        }
        EXPECT_EQ(&rb::Dialogs(), &outer);
        EXPECT_EQ(outer.Count(Kind::MsgBox), 0u);
    }
    EXPECT_EQ(&rb::Dialogs(), console);
}

TEST(DialogServiceTest, RecordsEveryCallWithItsContent) {
    testsupport::RecordingDialogService dialogs;
    rb::MsgBox("Sync failed.");
    rb::Beep();
    rb::MessageDialog d = CautionDialog();
    d.ShowModal();
    rb::SelectFolder("Choose the destination", nullptr);

    ASSERT_EQ(dialogs.Records().size(), 4u);
    EXPECT_EQ(dialogs.Records()[0].kind, Kind::MsgBox);
    EXPECT_EQ(dialogs.Records()[1].kind, Kind::Beep);
    const auto& shown = dialogs.Last(Kind::MessageDialog);
    EXPECT_EQ(shown.message, "WARNING! The folder will be emptied.");
    EXPECT_EQ(shown.dialog.Explanation, "This Action cannot be undone.");
    EXPECT_EQ(shown.dialog.IconKind, rb::MessageDialog::Icon::Caution);
    EXPECT_TRUE(shown.dialog.CancelButton.Visible);
    EXPECT_EQ(shown.dialog.CancelButton.Caption, "Cancel");
    EXPECT_FALSE(shown.sheet);
    // Unscripted, the recorder answers with the dialog's default answer, here 0 for the default
    // Action button.
    EXPECT_EQ(shown.answer, 0);
    EXPECT_EQ(dialogs.Last(Kind::SelectFolder).message, "Choose the destination");
    // Messages gathers the text of message boxes and message dialogs only; the folder prompt is
    // not among them.
    EXPECT_EQ(dialogs.Messages(),
              (std::vector<rb::String>{"Sync failed.", "WARNING! The folder will be emptied."}));
}

TEST(DialogServiceTest, ScriptedAnswersComeInOrderThenTheDefault) {
    testsupport::RecordingDialogService dialogs;
    // Queued answers are used in order, one per dialog; -1 makes ShowModal give nullptr, and once
    // the queue is empty the default answer comes back.
    dialogs.AnswerNext(2);
    dialogs.AnswerNext(1);
    dialogs.AnswerNext(-1);
    rb::MessageDialog d = CautionDialog();
    d.AlternateActionButton.Visible = true;
    EXPECT_EQ(d.ShowModal(), &d.CancelButton);
    EXPECT_EQ(d.ShowModal(), &d.AlternateActionButton);
    EXPECT_EQ(d.ShowModal(), nullptr); // could not be shown
    EXPECT_EQ(d.ShowModal(), &d.ActionButton);
    rb::MsgBox("an unheld message box leaves the script alone");
    dialogs.AnswerNext(2);
    EXPECT_EQ(d.ShowModal(), &d.CancelButton);
}

// Each test gets its own test clock, which the tests advance to make timers due, and a recorder
// installed for the test's whole run.
class DialogWaitTest : public testsupport::RunLoopTest {
protected:
    rb::TestClock clock;
    testsupport::RecordingDialogService dialogs;
};

TEST_F(DialogWaitTest, AThreadWaitsOnADialogWhileTheRunLoopGoesOn) {
    // Once held, a shown dialog is not answered at once; it waits, counted by Waiting, until an
    // answer is queued.
    dialogs.Hold();
    const rb::MessageDialog::Button* pressed = nullptr;
    rb::MessageDialog d = CautionDialog();
    auto thread = rb::New<rb::Thread>();
    thread->Body = [&](rb::Thread&) { pressed = d.ShowModal(); };
    thread->Run();
    ASSERT_TRUE(PumpUntil([&] { return dialogs.Waiting() == 1; }));
    EXPECT_EQ(thread->State(), rb::Thread::States::Waiting);
    EXPECT_EQ(dialogs.Count(Kind::MessageDialog), 1u); // up while the thread waits

    // The run loop goes on: a timer fires while the dialog waits.
    rb::Timer timer;
    bool fired = false;
    timer.Action = [&](rb::Timer&) { fired = true; };
    timer.SetPeriod(100);
    timer.SetMode(rb::Timer::ModeSingle);
    // Advancing the test clock by the period makes the single-shot timer due; it fires while
    // pressed is still nullptr, so the run loop goes on under the waiting dialog.
    clock.Advance(100);
    ASSERT_TRUE(PumpUntil([&] { return fired; }));
    EXPECT_EQ(pressed, nullptr);

    // Queuing an answer releases the held dialog, so the thread's ShowModal returns Cancel and the
    // thread ends.
    dialogs.AnswerNext(2);
    ASSERT_TRUE(PumpUntil([&] { return thread->State() == rb::Thread::States::NotRunning; }));
    EXPECT_EQ(pressed, &d.CancelButton);
    EXPECT_EQ(dialogs.Last(Kind::MessageDialog).answer, 2);
    EXPECT_EQ(dialogs.TimedOut(), 0);
}

TEST_F(DialogWaitTest, AHeldDialogOnTheUserInterfaceThreadWaitsInANestedLoop) {
    dialogs.Hold();
    rb::Timer answerer;
    answerer.Action = [&](rb::Timer&) {
        dialogs.AnswerNext(1);
        dialogs.AnswerNextFolder(nullptr);
    };
    // A zero-period single-shot timer fires only when the run loop runs, here inside the nested
    // loop the held ShowModal waits in; it queues answer 1 and a nullptr folder so both calls
    // return.
    answerer.SetPeriod(0);
    answerer.SetMode(rb::Timer::ModeSingle);
    rb::MessageDialog d = CautionDialog();
    d.AlternateActionButton.Visible = true;
    EXPECT_EQ(d.ShowModal(), &d.AlternateActionButton);
    EXPECT_EQ(rb::SelectFolder("Choose"), nullptr);
    EXPECT_EQ(dialogs.TimedOut(), 0);
}

TEST_F(DialogWaitTest, AHeldDialogThatIsNeverAnsweredGivesUpAtItsBound) {
    // The held dialog gets no answer; after its bound of 20 it gives up, counts one timeout and
    // answers as an unscripted dialog would, with the default Action button.
    dialogs.Hold(true, 20);
    rb::MessageDialog d = CautionDialog();
    EXPECT_EQ(d.ShowModal(), &d.ActionButton); // answered as unscripted
    EXPECT_EQ(dialogs.TimedOut(), 1);
}

} // namespace
