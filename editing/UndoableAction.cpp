/*
 * Builds the records of text changes and block moves that the undo stack hands back to their
 * sender, and counts the link ranges a link record holds. Each constructor keeps the sender, which
 * the stack locks before undoing; changed and moved overwrite the fields of an action already
 * made.
 */
#include "editing/UndoableAction.h"

#include "editing/UndoProvider.h"
#include "notes_store/iPodLink.h"

// Each piece and each joined entry is one range, plus every link of each carried run: 2 pieces, 1
// joined and runs of 3 and 1 links give 7.
std::size_t LinkRecord::Ranges() const {
    std::size_t ranges = pieces.size() + joined.size();
    for (const CarriedRun& run : carried)
        ranges += run.links.size();
    return ranges;
}

UndoableAction::UndoableAction(const rb::Ref<UndoProvider>& sender) : sender(sender) {}
UndoableAction::~UndoableAction() = default;

ChangeAction::ChangeAction(const rb::Ref<UndoProvider>& sender) : UndoableAction(sender) {}

ChangeAction::ChangeAction(const rb::Ref<UndoProvider>& sender, const rb::String& oldContents)
    : UndoableAction(sender), oldContents(oldContents) {}

ChangeAction::ChangeAction(const rb::Ref<UndoProvider>& sender, rb::Int32 pos,
                           const rb::String& oldContents, const rb::String& newContents)
    : UndoableAction(sender), oldContents(oldContents), newContents(newContents), pos(pos) {}

// Only the old text changes; pos and newContents stay as they were.
void ChangeAction::changed(const rb::String& old) { oldContents = old; }

void ChangeAction::changed(rb::Int32 at, const rb::String& old, const rb::String& now) {
    pos = at;
    oldContents = old;
    newContents = now;
}

MoveAction::MoveAction(const rb::Ref<UndoProvider>& sender) : UndoableAction(sender) {}

MoveAction::MoveAction(const rb::Ref<UndoProvider>& sender, rb::Int32 oldPos, rb::Int32 newPos)
    : UndoableAction(sender), oldPos(oldPos), newPos(newPos) {}

MoveAction::MoveAction(const rb::Ref<UndoProvider>& sender, rb::Int32 oldPos, rb::Int32 newPos,
                       rb::Int32 length)
    : UndoableAction(sender), oldPos(oldPos), newPos(newPos), length(length) {}

// length stays as it was; the three-argument form sets it too.
void MoveAction::moved(rb::Int32 from, rb::Int32 to) {
    oldPos = from;
    newPos = to;
}

void MoveAction::moved(rb::Int32 from, rb::Int32 to, rb::Int32 count) {
    oldPos = from;
    newPos = to;
    length = count;
}
