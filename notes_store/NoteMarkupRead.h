#pragma once
// Inside the note reader: one reading of a note's decoded text, the working memory its
// passes share, and what it found.
#include <numeric>
#include <string_view>
#include <utility>
#include <vector>

#include "notes_store/NoteMarkupText.h"

namespace NoteMarkup::detail {

// A character taken out by a pass is overwritten with this mark and the position of a
// later one (NoteMarkupRead.cpp), so a text read is at most kMaxLength characters long.
constexpr char32_t kTakenOut = 0x80000000; // above every character
constexpr std::size_t kMaxLength = kTakenOut - 1;

// Positions 0..count-1 of which some are taken out: From(i) is the first one at or
// after i still in, `count` when none. Each taken-out position points past itself and
// lookups shorten the chains they walk, so a scan costs near-linear time in all.
class Remaining {
public:
    Remaining() = default;
    Remaining(std::vector<Index>& storage, std::size_t count) { Reset(storage, count); }
    void Reset(std::vector<Index>& storage, std::size_t count) {
        storage.resize(count + 1);
        std::iota(storage.begin(), storage.end(), Index{0});
        next_ = storage.data();
    }
    std::size_t From(std::size_t i) {
        Index root = static_cast<Index>(i);
        while (next_[root] != root)
            root = next_[root];
        auto at = static_cast<Index>(i);
        while (next_[at] != root) {
            const Index up = next_[at];
            next_[at] = root;
            at = up;
        }
        return root;
    }
    void TakeOut(std::size_t i) {
        if (next_[i] == i)
            next_[i] = static_cast<Index>(i + 1);
    }

private:
    Index* next_ = nullptr;
};

// The closing elements "</name>" of one name in a pass: where each stands and the index
// of its ">" among the pass's, those still in, and how far the search for the next one
// after a start tag has come (start tags come in order).
struct Closings {
    std::vector<Index> at;
    std::vector<Index> gt;
    std::vector<Index> storage;
    Remaining left;
    std::size_t searched = 0;

    void Clear() {
        at.clear();
        gt.clear();
        searched = 0;
    }
};

// Scratch memory of one parse, used again by each of its passes and rounds: a large
// note costs more in memory first touched than in the work done on it.
struct Scratch {
    std::vector<Index> gts, gtsLeft;
    std::vector<Closings> closings;                // by the number of their name
    std::vector<std::pair<Index, Index>> takenOut; // runs of characters: start, end
    std::vector<Index> takenOutBefore;             // characters taken out before each run
    rb::String written;
};

// The names and attribute texts of the elements of one reading, one after the other in
// UTF-8 (a quarter of their size as characters), and a number for each name as a
// closing element matches it (letter case ignored), the same in every pass.
struct Names {
    rb::String text;
    std::unordered_map<Chars, Index> numbers;

    void Clear() {
        text.clear();
        numbers.clear();
    }
};

// A link element while the text is read: its range in the current text, and its name
// and attribute text, kept one after the other in the names of the reading.
struct Found {
    Index tag = 0; // where the name starts in the names' text
    Index tagLength = 0;
    Index attributesLength = 0; // the attribute text follows the name
    Index start = 0;
    Index end = 0;
    Index name = 0; // the name's number

    std::string_view Tag(const Names& names) const {
        return std::string_view(names.text).substr(tag, tagLength);
    }
    std::string_view Attributes(const Names& names) const {
        return std::string_view(names.text).substr(tag + tagLength, attributesLength);
    }
};

// What one reading found: the plain text, the elements (found in the order of their
// start tags, then put in the writer's order and nested in place: a large note keeps
// no second list of them), and their names and attribute texts.
struct Reading {
    Chars text;
    std::vector<Found> found;
    Names names;
    bool nowPlayingOff = false;
};

// Whether the first pass for link elements took them all, nothing more being found
// after it: the text that pass was given then reads again as the reading did. That
// text is the decoded text itself when nothing was taken out before the pass.
// `from` holds that text otherwise, and may be the decoded text's own memory: it is
// written only once the decoded text is read no more.
struct Settled {
    bool settled = false;
    bool fromDecoded = false;
    rb::String* from = nullptr;
};

// One reading, without the check that it is stable, into `r` (its memory used again).
void ReadOnce(std::string_view decoded, Scratch& scratch, Reading& r, Settled* settled);

} // namespace NoteMarkup::detail
