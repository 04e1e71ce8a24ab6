#include "main_window/MainWindowTold.h"

#include <utility>

#include "main_window/MainWindow.h"
#include "rbframework/Dialogs.h"
#include "rbframework/System.h"
#include "rbframework/Text.h"
#include "rbframework/Timer.h"
#include "rbframework/Window.h"
#include "utilities/CancelFirst.h"

namespace {

// How often the end of a gesture is looked for again while it goes on (a mouse button
// held, a box showing).
constexpr rb::Int32 kGesturePoll = 20; // ms

// Sets a flag while it lives and puts its value back.
class Showing {
public:
    explicit Showing(bool& flag) : mFlag(flag), mWas(std::exchange(flag, true)) {}
    ~Showing() { mFlag = mWas; }
    Showing(const Showing&) = delete;
    Showing& operator=(const Showing&) = delete;

private:
    bool& mFlag;
    bool mWas;
};

} // namespace

rb::String Paragraphs(std::initializer_list<rb::String> parts) {
    rb::String text;
    for (const rb::String& part : parts) {
        if (part.empty())
            continue;
        if (!text.empty())
            text += rb::EndOfLine() + rb::EndOfLine();
        text += part;
    }
    return text;
}

NoteTold::NoteTold(std::function<void(const Pending&)> gestureEnd)
    : mGestureEnd(std::move(gestureEnd)), mGestureEndTimer(std::make_unique<rb::Timer>()) {
    mGestureEndTimer->Action = [this](rb::Timer& timer) {
        if (GestureGoesOn()) {
            timer.SetPeriod(kGesturePoll);
            timer.SetMode(rb::Timer::ModeSingle);
            return;
        }
        const Pending pending = std::exchange(mPending, Pending{});
        if (mGestureEnd)
            mGestureEnd(pending);
    };
}

NoteTold::~NoteTold() { Stop(); }

// A command's own dialog (the link sheet, a delete confirmation) is part of its gesture:
// what the gesture found is told once that dialog has gone.
bool NoteTold::GestureGoesOn() const {
    return mTelling || mScopes > 0 || rb::System::MouseDown() || rb::ModalWindowShowing();
}

void NoteTold::Tell(const rb::String& message) {
    // With the caution icon of the question asked about the same losses.
    rb::MessageDialog box;
    box.IconKind = rb::MessageDialog::Icon::Caution;
    box.Message = message;
    const Showing showing(mTelling);
    box.ShowModal();
}

bool NoteTold::AskDiscard(const rb::String& message) {
    rb::MessageDialog question;
    question.IconKind = rb::MessageDialog::Icon::Caution;
    question.Message = message;
    question.ActionButton.Caption = MainWindow::kDiscardButton();
    StartOnCancel(question); // Return and Enter never discard
    const Showing showing(mTelling);
    // A question that could not be shown counts as Cancel.
    return question.ShowModal() == &question.ActionButton;
}

bool NoteTold::TakeLossTold(const rb::String& id) {
    if (mLoss != id)
        return false;
    mLoss.reset();
    return true;
}

void NoteTold::AwaitGestureEnd() {
    mGestureEndTimer->SetPeriod(0);
    mGestureEndTimer->SetMode(rb::Timer::ModeSingle);
}

std::optional<rb::String> NoteTold::TakeFound() { return std::exchange(mPending.unwritten, {}); }

void NoteTold::Stop() {
    mGestureEndTimer->SetMode(rb::Timer::ModeOff);
    mGestureEnd = nullptr;
}
