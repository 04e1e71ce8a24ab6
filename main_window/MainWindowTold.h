#pragma once
// What the main window tells and asks the user about the note in its editor, and what
// it remembers of it (the rule as a whole: docs/architecture.md, "Changes that cannot
// be written"):
// - the boxes themselves: a message with OK (Tell), and the question a leave asks when
//   the note's changes cannot be written, "Discard" or "Cancel" (AskDiscard);
//   Telling() holds while either shows, so the editor's focus going to the box is no
//   moment to write the note;
// - the text whose changes were told unwritable without a leave: told once per text;
// - the item (a note, a folder, or the source's root) whose loss was told: the
//   recovery that follows tells it no more;
// - what is left for the end of the user's gesture (Pending): what the editor's focus
//   loss found unwritable, told then unless a leave of the same gesture asked about it,
//   and a loss whose recovery waits for the click's own selection.
//
// A gesture is a press through its release, one key or one command, however often the
// run loop turns inside it: its end is the first pass of the run loop with no box of
// ours showing, no mouse button held, no command holding it open (GestureScope) and no
// command's own dialog showing.
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

#include "rbframework/Types.h"

namespace rb {
class Timer;
}

// The sentences of one box, an empty line between each two; empty ones left out.
rb::String Paragraphs(std::initializer_list<rb::String> parts);

class NoteTold {
public:
    struct Pending {
        // What failed, found as the editor lost the keyboard.
        std::optional<rb::String> unwritten;
        bool recovery = false;
        // The notes list's presses when the recovery was put off (a press since: the
        // user clicked in the list).
        rb::UInt32 listPresses = 0;
    };

    // `gestureEnd` runs at the end of the gesture in which something was left for it
    // (AwaitGestureEnd), given what was left (which is then cleared).
    explicit NoteTold(std::function<void(const Pending&)> gestureEnd);
    ~NoteTold();
    NoteTold(const NoteTold&) = delete;
    NoteTold& operator=(const NoteTold&) = delete;

    // Shows `message` with OK and the caution icon, as the question has.
    void Tell(const rb::String& message);
    // Shows `message` with the buttons "Discard" and "Cancel" (the default, and
    // Escape's); true only when the user pressed Discard.
    bool AskDiscard(const rb::String& message);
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
    // The same, the mark kept.
    bool LossTold(const rb::String& id) const { return mLoss && *mLoss == id; }
    void ForgetLoss() { mLoss.reset(); }

    // Left for the end of the gesture; AwaitGestureEnd starts the wait.
    Pending& AtGestureEnd() { return mPending; }
    void AwaitGestureEnd();
    // What the focus loss of this gesture found unwritable, taken by a leave that asks
    // about it.
    std::optional<rb::String> TakeFound();

    // Holds the gesture open for its lifetime: a command that opens windows of its own
    // (a folder chooser) before it leaves the note.
    class GestureScope {
    public:
        explicit GestureScope(NoteTold& told) : mTold(told) { ++mTold.mScopes; }
        ~GestureScope() { --mTold.mScopes; }
        GestureScope(const GestureScope&) = delete;
        GestureScope& operator=(const GestureScope&) = delete;

    private:
        NoteTold& mTold;
    };

    // The window closes: no end-of-gesture work any more.
    void Stop();

private:
    bool GestureGoesOn() const;

    std::function<void(const Pending&)> mGestureEnd;
    Pending mPending;
    std::unique_ptr<rb::Timer> mGestureEndTimer;
    std::optional<rb::String> mUnwritten;
    std::optional<rb::String> mLoss;
    int mScopes = 0;
    bool mTelling = false;
};
