#pragma once
// A mark that holds from Set until the run loop's next pass: what the events of one
// gesture, which all come within the pass, go by (a press on the list, a cell editor that
// ended as the press gave the list the focus).
#include <memory>
#include <utility>

#include "rbframework/Timer.h"

class PassMark {
public:
    PassMark() : mEnd(std::make_unique<rb::Timer>()) {
        mEnd->SetPeriod(0);
        mEnd->Action = [this](rb::Timer&) { mSet = false; };
    }
    PassMark(const PassMark&) = delete;
    PassMark& operator=(const PassMark&) = delete;

    void Set() {
        mSet = true;
        mEnd->SetMode(rb::Timer::ModeSingle);
    }
    bool IsSet() const { return mSet; }
    // Whether it was set; it holds no more.
    bool Take() { return std::exchange(mSet, false); }

private:
    bool mSet = false;
    std::unique_ptr<rb::Timer> mEnd;
};
