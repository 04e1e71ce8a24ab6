#pragma once
// What the main window has told the user about the note in its editor and about what
// was lost under it. Every road that writes the note, leaves it, or recovers from a
// loss reads it, so the same rule holds whichever way the user goes on, for a lost
// source (the player, the disk notes folder) and for a lost note or folder alike:
// - the text whose changes the user was told could not be written: a leave, a quit or
//   a close with that very text goes on without them; an edit (another text) asks
//   again;
// - the item (a note, a folder, or the source's root) whose loss was told: the
//   recovery that follows tells it no more;
// - "just now": the user was told in this gesture (the focus leaving the editor for
//   the list, a write that failed), so the leave of the same gesture (the selection
//   change after the click) keeps the note without a second word. It ends at the run
//   loop's next pass (then the window's end-of-gesture work runs), at an edit, or when
//   the editor gets the keyboard back;
// - whether a message is showing: the editor's focus going to the box is no moment to
//   write the note;
// - what is left for the end of the gesture (Pending): the keyboard to go back to the
//   editor that keeps changes the user was just told about, a loss told as the keyboard
//   left the editor whose recovery no selection change has done yet.
#include <functional>
#include <memory>
#include <optional>

#include "rbframework/Types.h"

namespace rb {
class Timer;
}

class NoteTold {
public:
    struct Pending {
        bool keyboardToEditor = false;
        bool recovery = false;
        // The notes list's presses when the recovery was put off (a press since: the
        // user clicked in the list).
        rb::UInt32 listPresses = 0;
    };

    // `gestureEnd` runs at the run loop's pass after MarkJustNow, given what was left
    // for it (which is then cleared).
    explicit NoteTold(std::function<void(const Pending&)> gestureEnd);
    ~NoteTold();
    NoteTold(const NoteTold&) = delete;
    NoteTold& operator=(const NoteTold&) = delete;

    // Shows `message` in the simple message box; Telling() holds while it shows.
    void Tell(const rb::String& message);
    bool Telling() const { return mTelling; }

    // The changes of `text` were told unwritable.
    void ToldUnwritten(const rb::String& text) { mUnwritten = text; }
    bool UnwrittenToldFor(const rb::String& text) const { return mUnwritten == text; }
    // The changes were written or given up: nothing of them is told any more.
    void ForgetUnwritten() { mUnwritten.reset(); }

    // The loss of the item with `id` was told.
    void ToldLoss(const rb::String& id) { mLoss = id; }
    // Whether the loss of `id` was told; the mark goes with the answer.
    bool TakeLossTold(const rb::String& id);
    void ForgetLoss() { mLoss.reset(); }

    void MarkJustNow();
    // Whether the user was told in this gesture; the mark goes with the answer.
    bool TakeJustNow();
    void EndJustNow() { mJustNow = false; }
    // Left for the end of the gesture (MarkJustNow or AwaitGestureEnd starts the wait).
    Pending& AtGestureEnd() { return mPending; }
    void AwaitGestureEnd();

    // The window closes: no end-of-gesture work any more.
    void Stop();

private:
    std::function<void(const Pending&)> mGestureEnd;
    Pending mPending;
    std::unique_ptr<rb::Timer> mJustNowEnd;
    std::optional<rb::String> mUnwritten;
    std::optional<rb::String> mLoss;
    bool mJustNow = false;
    bool mTelling = false;
};
