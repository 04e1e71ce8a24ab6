#pragma once
// The undoable edits: records of what changed, with no behaviour of their own. The
// edit field that made an action (its sender, an UndoProvider) reverses it; the undo
// stack keeps the actions the field reported.
//
// Positions and lengths count characters of the field's text from 0; position 0 is
// before the first character.
//
// The reverse of an action, as its sender applies it:
//   ChangeAction  the newContents standing at pos are replaced by oldContents; the
//                 reverse has the same pos, oldContents := newContents, newContents :=
//                 oldContents (what actually went in, should a limit cut it).
//   MoveAction    the block of `length` characters at newPos is taken out and put back
//                 at oldPos; the reverse has oldPos and newPos swapped. Both positions
//                 are insertion points of the text without the block.
// A reverse has no menuText of its own: the stack gives it the one of the action it
// replaces.
//
// Links: a note editor keeps the note's links in step with every change; an action
// carries what its change did to them (LinkRecord), so that undoing and redoing it give
// each character it puts back the links it carried. It holds only the characters the
// change took out and the pieces it cut, not the note's list: its size grows with the
// change, not with the note.
#include <cstdint>
#include <vector>

#include "notes_store/iPodLink.h"
#include "rbframework/Types.h"

class UndoProvider;

// A link's range, and its text.
struct LinkRange {
    rb::Int32 Start = 0;
    rb::Int32 Len = 0;
    LinkValue Value; // shares the link's text: a record copies no text
};

// Characters side by side that carried the same links, outermost first.
struct CarriedRun {
    rb::Int32 length = 0;
    std::vector<rb::Ref<iPodLink>> links;
};

// A piece cut from a link (or from such a piece), to the same target.
struct LinkPiece {
    rb::Ref<iPodLink> piece;
    rb::Ref<iPodLink> from;
};

struct LinkRecord {
    // What the characters the change took out carried, in their order: the characters
    // an undo puts back carry those links again.
    std::vector<CarriedRun> carried;
    // The pieces the change cut, in the order cut: its undo joins each to its link again
    // where they meet.
    std::vector<LinkPiece> pieces;
    // Of an undo or redo: the pieces it joined to their links, which its own reverse cuts
    // off again as the same objects (the records before it name them).
    std::vector<LinkPiece> joined;
    // The change the record follows so far (a typing or delete run grows it): at
    // character p, m characters were replaced by n.
    rb::Int32 p = 0;
    rb::Int32 m = 0;
    rb::Int32 n = 0;
    bool taken = false;
    // The note editor's count of its link commands (Add Link, Remove Link) when the
    // record was begun: pieces an added link cut from a link since may join it again.
    std::uint64_t linkCommands = 0;

    // The links the record names (a link counted once for each run it is over).
    std::size_t Ranges() const;
};

class UndoableAction {
public:
    explicit UndoableAction(const rb::Ref<UndoProvider>& sender);
    virtual ~UndoableAction();

    // The provider that made the action and reverses it. Held weakly: the field holds
    // its runs in progress, and a reference back would keep both alive for ever. An
    // action whose field is gone can no longer be undone.
    rb::WeakRef<UndoProvider> sender;
    // The word after "Undo " and "Redo " in the Edit menu; "" until the maker sets it.
    rb::String menuText;
    // Kept by the note editor (see above); untouched elsewhere.
    LinkRecord links;
};

// At `pos`, oldContents was replaced by newContents: a pure insertion has an empty
// oldContents, a pure deletion an empty newContents.
class ChangeAction : public UndoableAction {
public:
    explicit ChangeAction(const rb::Ref<UndoProvider>& sender);
    ChangeAction(const rb::Ref<UndoProvider>& sender, const rb::String& oldContents);
    ChangeAction(const rb::Ref<UndoProvider>& sender, rb::Int32 pos, const rb::String& oldContents,
                 const rb::String& newContents);

    void changed(const rb::String& oldContents);
    void changed(rb::Int32 pos, const rb::String& oldContents, const rb::String& newContents);

    rb::String oldContents;
    rb::String newContents;
    rb::Int32 pos = 0;
};

// A block of `length` characters that started at oldPos in the text before the move
// starts at newPos in the text after it.
class MoveAction : public UndoableAction {
public:
    explicit MoveAction(const rb::Ref<UndoProvider>& sender);
    MoveAction(const rb::Ref<UndoProvider>& sender, rb::Int32 oldPos, rb::Int32 newPos);
    MoveAction(const rb::Ref<UndoProvider>& sender, rb::Int32 oldPos, rb::Int32 newPos,
               rb::Int32 length);

    void moved(rb::Int32 oldPos, rb::Int32 newPos);
    void moved(rb::Int32 oldPos, rb::Int32 newPos, rb::Int32 length);

    rb::Int32 oldPos = 0;
    rb::Int32 newPos = 0;
    rb::Int32 length = 0;
};
