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
// link; one whose characters it changed (the block came out of it or went into it)
// takes its text as Value, as after a change.
//
// The rules above may leave links the note file cannot hold: the writer puts each
// link back as an element, and the reader gives back only elements on one line,
// nested or apart, where a closing element closes the first open one of its name
// (letter case ignored). So after every change (undo and redo included) and every
// link added, KeepWritable makes the list such a set, keeping what the user sees: the
// underlined characters, and the targets of the links over each character (a piece
// leads where its link does; where links overlap, the one a click or the palette
// finds first stays first, unless links that start together had to be reordered):
//   a line end       a line end at a link's edge stays outside it; one inside cuts the
//                    link into pieces to the same target
//   crossing         a link that starts inside another and ends after it is cut where
//                    the other ends; the rest is a piece to the same target (where the
//                    other has the same tag and target, the link keeps only the rest)
//   one name         a link inside another of the same element name that ends before
//                    it: the other (and every link between them) is cut where the
//                    inner one ends, the rest a piece to the same target, so that they
//                    end together
//   order            by Start, the longer first, equal ranges in the order they had
//                    (a piece right after the link it was cut from): the order the
//                    writer nests them in and the reader gives them back
// A list already so is left as it is.
//
// Undo and redo: an action carries the list as it was before its change and as its
// change left it (its links, ranges, values, in order). Undoing it puts back the list
// before, redoing it the list after, exactly: the pieces a cut made and the links it
// took out included. A link that came in since by other means (AddLink) follows the
// change and stays; one taken out since by other means (RemoveLink) stays out.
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
// Makes the list one the note file holds as it stands (above), over `text`.
void KeepWritable(Links& links, const Text& text);

// Every link with its range as it stands (the values share the links' texts).
std::vector<LinkRange> Take(const Links& links);
// Records the list as the action's change left it, `record.before` having been taken
// before it.
void Record(LinkSnapshot& record, const Links& links);
// Brings back the list of `record.before` over the text before the action (`links`
// having followed the reverse change): `pending` is the list as it stood before the
// reverse. Links of neither list of the record stay; links of `record.after` that
// `pending` lacks stay out. Every range is then cut to a text of `textLength`
// characters (a link left with nothing goes); KeepWritable then puts the links that
// came in since in their place.
void Restore(Links& links, const LinkSnapshot& record, const std::vector<LinkRange>& pending,
             rb::Int32 textLength);
// Puts `ranges` back as the list, exactly.
void Put(Links& links, const std::vector<LinkRange>& ranges);

// The first link that holds character `position`; nullptr for none.
rb::Ref<iPodLink> LinkAt(const Links& links, rb::Int32 position);

} // namespace NoteLinks
