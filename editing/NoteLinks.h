#pragma once
// How a note's links (iPodNote::Links, ranges of characters of its plain text) follow
// the changes of the text in the note editor. Functions over the list, so that every
// way the text changes (typing, deleting, commands, drops, moves, undo and redo) moves
// the ranges by the same rules.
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
// one copy of the text the changed links cover, which all of them share. A change is
// done on characters, as an undo is (below): the characters around it carry the links
// over them, those it takes out go, and those it puts in carry the links of cases 1, 3
// and 4. A character put in carries one link of a tag and target (the outer one): text
// typed where a link meets a piece of itself is that link's once.
//
// A move: a block of k characters from o (in the text before) lands at w (in the text
// after; both are insertion points of the text without the block). A link the block
// holds whole goes with it; otherwise the link loses what the block took out of it,
// and grows by the block when the block lands strictly inside it. A move removes no
// link; one whose characters it changed (the block came out of it or went into it)
// takes its text as Value, as after a change. A move too is done on characters: the
// block's characters keep the links it holds whole, and take in one it lands strictly
// inside.
//
// The rules above may leave links the note file cannot hold: the writer puts each
// link back as an element, and the reader gives back only elements on one line,
// nested or apart, where a closing element closes the first open one of its name
// (letter case ignored). So after every change (undo and redo included) and every
// link added, the list is made such a set again, keeping what the user sees: the
// underlined characters, and the targets of the links over each character (a piece
// leads where its link does; where links overlap, the one a click or the palette
// finds first stays first, unless links that start together had to be reordered):
//   a line end       a line end at a link's edge stays outside it; one inside cuts the
//                    link into pieces to the same target
//   crossing         a link that starts inside another and ends after it is cut where
//                    the other ends; the rest is a piece to the same target
//   one name         a link inside another of the same element name that ends before
//                    it: the other (and every link between them) is cut where the
//                    inner one ends, the rest a piece to the same target, so that they
//                    end together
//   order            by Start, the longer first, equal ranges in the order they had
//                    (a piece right after the link it was cut from): the order the
//                    writer nests them in and the reader gives them back
// A list already so is left as it is. Only the links a change touched, and those a
// moved block carries, can break these rules or the order (a link after the change or
// before it keeps its place among its neighbours), so only they and the links over the
// same characters are looked at again.
//
// Undo and redo, per character: an undo or redo changes only the characters its action
// put in or took out; every other character keeps the links it carries now, and one put
// back carries the links it had when it was taken out (the record keeps them), less
// those Remove Link took out since, with the targets set since. So the step is done on
// characters carrying links, over the links that lie over the characters it changes;
// those links are made again from what their characters carry: a link keeps its first
// run of characters and each other run is a piece of it, links of one range nest as
// their first character carries them, and the list is made writable. A piece the action
// cut (or an added link cut since) joins its link again where they meet, or where the
// link has no character left, unless Remove Link took either out or Edit Link gave them
// two targets. A link command is never undone.
//
// Cost: a change costs one pass over the list, which shifts the links after it, plus
// the characters and links it touched; an undo or redo the characters of the links
// over those it changes. Never the whole text, and the record holds only what the
// characters taken out carried and the pieces cut.
#include <cstdint>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "editing/UndoableAction.h"
#include "rbframework/Types.h"

class iPodLink;

namespace NoteLinks {

using Links = std::vector<rb::Ref<iPodLink>>;

// A change of the text: at character p, m characters were replaced by n.
struct Change {
    rb::Int32 p = 0;
    rb::Int32 m = 0;
    rb::Int32 n = 0;
};

// A block of k characters moved from o (in the text before) to w (in the text after).
struct Move {
    rb::Int32 o = 0;
    rb::Int32 w = 0;
    rb::Int32 k = 0;
};

// Characters of the text: `length` of them from `start`.
struct Span {
    rb::Int32 start = 0;
    rb::Int32 length = 0;
};

// The list follows a change (a move) of the text, `text` being the text after it, and
// is made writable again; `record` gets the links it changed. A record already begun
// (a typing or delete run) takes the change in as the run's next one: it must touch
// the run's text (follow it, or come right before it).
void FollowChange(Links& links, std::string_view text, const Change& change, LinkRecord& record);
void FollowMove(Links& links, std::string_view text, const Move& move, LinkRecord& record);

// A piece cut from a link, or from such a piece, by a link command (AddLink): `command`
// is the note editor's count of link commands (LinkRecord::linkCommands) once it was
// cut, that command counted.
struct Cut {
    rb::Ref<iPodLink> piece;
    rb::Ref<iPodLink> from;
    std::uint64_t command = 0;
};
using Cuts = std::vector<Cut>;

// Undo and redo of the action whose record is `undone`: the text took `reverse` (the
// reverse of its change; `text` is the text after it). The characters follow it by the
// rule above and the list is made writable; `record` gets what this took out and cut
// (the reverse action's record). `cuts`: the pieces added links cut, each with the count
// of link commands once it was cut; those cut after the action was recorded may join
// their links. `removed`: the links Remove Link took out of the note shown, which no
// character put back carries. Answers the characters whose underline may have changed.
using Removed = std::unordered_set<const iPodLink*>;
Span Reverse(Links& links, std::string_view text, const LinkRecord& undone, const Change& reverse,
             const Cuts& cuts, const Removed& removed, LinkRecord& record);
Span Reverse(Links& links, std::string_view text, const LinkRecord& undone, const Move& reverse,
             const Cuts& cuts, const Removed& removed, LinkRecord& record);

// Makes the list writable after `added` came into it (in its order: after the links of
// its start), over `text`, as a change does on the characters it covers. Links only cut,
// none recorded; answers the pieces cut (`command` left 0).
Cuts KeepWritable(Links& links, std::string_view text, const rb::Ref<iPodLink>& added);

// Every link with its range as it stands (the values share the links' texts), and the
// list put back so, exactly.
std::vector<std::pair<rb::Ref<iPodLink>, LinkRange>> Take(const Links& links);
void Put(Links& links, const std::vector<std::pair<rb::Ref<iPodLink>, LinkRange>>& ranges);

// The first link that holds character `position`; nullptr for none.
rb::Ref<iPodLink> LinkAt(const Links& links, rb::Int32 position);
// The first link the range touches (GlobalFunctions::Intersect, case 1 to 4); nullptr
// for none. The list being in the writer's order, no link after the range is read.
rb::Ref<iPodLink> FirstTouching(const Links& links, rb::Int32 start, rb::Int32 length);

} // namespace NoteLinks
