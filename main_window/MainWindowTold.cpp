#include "main_window/MainWindowTold.h"

#include <utility>

#include "rbframework/Dialogs.h"
#include "rbframework/Timer.h"

NoteTold::NoteTold(std::function<void(const Pending&)> gestureEnd)
    : mGestureEnd(std::move(gestureEnd)), mJustNowEnd(std::make_unique<rb::Timer>()) {
    mJustNowEnd->SetPeriod(0);
    mJustNowEnd->Action = [this](rb::Timer&) {
        mJustNow = false;
        const Pending pending = std::exchange(mPending, Pending{});
        if (mGestureEnd)
            mGestureEnd(pending);
    };
}

NoteTold::~NoteTold() { Stop(); }

void NoteTold::Tell(const rb::String& message) {
    const bool telling = std::exchange(mTelling, true);
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{mTelling, telling};
    rb::MsgBox(message);
}

bool NoteTold::TakeLossTold(const rb::String& id) {
    if (mLoss != id)
        return false;
    mLoss.reset();
    return true;
}

void NoteTold::MarkJustNow() {
    mJustNow = true;
    AwaitGestureEnd();
}

void NoteTold::AwaitGestureEnd() { mJustNowEnd->SetMode(rb::Timer::ModeSingle); }

bool NoteTold::TakeJustNow() { return std::exchange(mJustNow, false); }

void NoteTold::Stop() {
    mJustNowEnd->SetMode(rb::Timer::ModeOff);
    mGestureEnd = nullptr;
}
