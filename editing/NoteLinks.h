#pragma once
// How a note's links (iPodNote::Links, ranges of characters of its plain text) follow
// the changes of the text in the note editor. Pure functions over the list, so that
// every way the text changes (typing, deleting, commands, drops, moves, undo and redo)
// moves the ranges by the same rules.
//
// A change: at character p, m characters were replaced by n (d = n - m). For each
// link, the case of the range (p, m) against the link's range (GlobalFunctions::
// Intersect):
//   0 apart       a link after the changed range shifts by d; one before it stays
//   1 within      Len += d: text typed at the link's first character, inside it or
//                 right after its last character becomes part of it
//   2 covers      the link goes
//   3 ends in it  the link begins where the change began and ends where it ended
//   4 starts in   the link keeps its start and takes in the new text
// A link left with no character goes; the others take their text as Value: a range of
// the one copy of the text the change passes in, which all of them share.
//
// A move: a block of k characters from o (in the text before) lands at w (in the text
// after; both are insertion points of the text without the block). A link the block
// holds whole goes with it; otherwise the link loses what the block took out of it,
// and grows by the block when the block lands strictly inside it. A move removes no
// link.
#include <memory>
#include <vector>

#include "editing/UndoableAction.h"
#include "rbframework/Types.h"

class iPodLink;

namespace NoteLinks {

using Links = std::vector<rb::Ref<iPodLink>>;
// The text after a change, one copy the links' values share.
using Text = std::shared_ptr<const rb::String>;

// Each costs the text's length and the number of links (plus the links cut or made),
// however much of the text the links cover.
// `text` is the text after the change.
void FollowChange(Links& links, const Text& text, rb::Int32 p, rb::Int32 m, rb::Int32 n);
void FollowMove(Links& links, const Text& text, rb::Int32 o, rb::Int32 w, rb::Int32 k);
// Cuts every link at the line ends of `text` (above); new links follow the one they
// were cut from, and the list stays in Start order.
void KeepOffLineEnds(Links& links, const Text& text);

// Every link with its range as it stands (the values share the links' texts).
std::vector<LinkRange> Take(const Links& links);
// Completes what an action carries once its change went through, `record.before`
// having been taken before it: a link of `before` the list no longer holds goes into
// `removed` (an undo puts it back), and a link the list holds that `before` lacks
// goes into `before` with an empty range (it was not there: an undo takes it out).
void Record(LinkSnapshot& record, const Links& links);
// Puts back the ranges of `before` on the links still in the list, and the links of
// `removed` that `before` holds into it; every range is then cut to a text of
// `textLength` characters (a link left with nothing goes) and the list put in Start
// order (links of equal Start keep their order).
void Restore(Links& links, const std::vector<LinkRange>& before,
             const std::vector<rb::Ref<iPodLink>>& removed, rb::Int32 textLength);

// The first link that holds character `position`; nullptr for none.
rb::Ref<iPodLink> LinkAt(const Links& links, rb::Int32 position);

} // namespace NoteLinks
