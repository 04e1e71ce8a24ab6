// The reader: the markup of a note's decoded text taken out in passes, each linear in
// the text, the link elements kept as ranges of what is left.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

#include "notes_store/NoteMarkupFind.h"
#include "notes_store/NoteMarkupRead.h"
#include "notes_store/NoteMarkupWrite.h"
#include "rbframework/RunLoop.h"

namespace NoteMarkup::detail {

namespace {

// The characters of a text as a pass takes some out: one taken out is overwritten with
// a mark and the position of a later character that may still be in, so lookups skip
// what is out and shorten the chains they walk (near-linear time in all), and the text
// needs no memory beside it. A character taken out is never a line end, so searches
// for line ends read the text as it came in.
class Present {
public:
    explicit Present(Chars& text) : text_(text.data()), size_(text.size()) {}
    // The first position at or after `i` still in; the text's size when none.
    std::size_t From(std::size_t i) {
        std::size_t root = i;
        while (root < size_ && (text_[root] & kTakenOut))
            root = text_[root] & ~kTakenOut;
        while (i < size_ && (text_[i] & kTakenOut)) {
            const std::size_t up = text_[i] & ~kTakenOut;
            text_[i] = kTakenOut | static_cast<char32_t>(root);
            i = up;
        }
        return root;
    }
    void TakeOut(std::size_t i) {
        if (!(text_[i] & kTakenOut))
            text_[i] = kTakenOut | static_cast<char32_t>(i + 1);
    }

private:
    char32_t* text_;
    std::size_t size_;
};

// The number of runs (in order) that begin before a position, looked for from where the
// last answer stood: positions asked in order, as a pass finds its elements, cost a step
// each, and a jump costs the logarithm of its length.
template <class Run, class Bounds> class RunsBefore {
public:
    RunsBefore(const std::vector<Run>& runs, Bounds bounds) : runs_(runs), bounds_(bounds) {}
    std::size_t operator()(std::size_t at) {
        const std::size_t count = runs_.size();
        std::size_t lo = last_, hi = last_; // the answer lies in [lo, hi]
        if (last_ < count && Before(last_, at)) {
            lo = last_ + 1;
            hi = lo;
            for (std::size_t step = 1; hi < count && Before(hi, at); step *= 2) {
                lo = hi + 1;
                hi = std::min(count, hi + step);
            }
        } else if (last_ > 0 && !Before(last_ - 1, at)) {
            hi = last_ - 1;
            lo = hi;
            for (std::size_t step = 1; lo > 0 && !Before(lo - 1, at); step *= 2) {
                hi = lo - 1;
                lo = hi > step ? hi - step : 0;
            }
        }
        while (lo < hi) {
            const std::size_t middle = lo + (hi - lo) / 2;
            if (Before(middle, at))
                lo = middle + 1;
            else
                hi = middle;
        }
        last_ = lo;
        return lo;
    }

private:
    bool Before(std::size_t r, std::size_t at) const { return bounds_(runs_[r]).first < at; }

    const std::vector<Run>& runs_;
    Bounds bounds_;
    std::size_t last_ = 0;
};

// Moves the range ends of `found` to where they stand once `runs` (in order, apart)
// are taken out of the text: back by what the runs before them take out, and an end
// that stood inside a run to where the run stood. `bounds(run)` gives a run's start
// and end.
template <class Run, class Bounds>
void MoveEnds(std::vector<Found>& found, const std::vector<Run>& runs, Bounds bounds,
              std::vector<Index>& before) {
    if (found.empty() || runs.empty())
        return;
    before.assign(runs.size() + 1, 0); // taken out before each run
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const auto [begin, end] = bounds(runs[r]);
        before[r + 1] = static_cast<Index>(before[r] + (end - begin));
    }
    // Starts and ends each come mostly in order: each has its own search.
    RunsBefore starts(runs, bounds), ends(runs, bounds);
    const auto moved = [&](std::size_t at, auto& runsBefore) -> Index {
        const std::size_t after = runsBefore(at);
        if (after == 0)
            return static_cast<Index>(at);
        const std::size_t r = after - 1;
        const auto [begin, end] = bounds(runs[r]);
        return static_cast<Index>(at - before[r] - (std::min<std::size_t>(at, end) - begin));
    };
    for (Found& f : found) {
        f.start = moved(f.start, starts);
        f.end = moved(f.end, ends);
    }
}

// Takes out of `text` the characters a pass marked; a range end that stood on one goes
// to where it stood. The scratch's takenOut gets the runs taken out, in order;
// `newlyFound`, the elements the pass found, each took out a start tag and a closing element.
void Compact(Chars& text, std::vector<Found>& found, std::size_t newlyFound, Scratch& scratch) {
    std::vector<std::pair<Index, Index>>& runs = scratch.takenOut;
    runs.clear();
    runs.reserve(2 * newlyFound); // a start tag and a closing element each

    Index kept = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] & kTakenOut) {
            if (runs.empty() || runs.back().second != i)
                runs.push_back({static_cast<Index>(i), static_cast<Index>(i + 1)});
            else
                ++runs.back().second;
        } else {
            text[kept++] = text[i];
        }
    }
    text.resize(kept);
    MoveEnds(
        found, runs, [](const std::pair<Index, Index>& run) { return run; },
        scratch.takenOutBefore);
}

// Takes the matches (in order, apart) out of the text; a range end that stood inside
// one goes to where it stood.
bool TakeOut(Chars& text, const std::vector<Match>& matches, std::vector<Found>& found,
             Scratch& scratch) {
    if (matches.empty())
        return false;
    MoveEnds(
        found, matches, [](const Match& m) { return std::pair(m.begin, m.end); },
        scratch.takenOutBefore);
    std::size_t kept = matches.front().begin;
    for (std::size_t m = 0; m < matches.size(); ++m) {
        const std::size_t from = matches[m].end;
        const std::size_t to = m + 1 < matches.size() ? matches[m + 1].begin : text.size();
        std::copy(text.begin() + static_cast<std::ptrdiff_t>(from),
                  text.begin() + static_cast<std::ptrdiff_t>(to),
                  text.begin() + static_cast<std::ptrdiff_t>(kept));
        kept += to - from;
    }
    text.resize(kept);
    return true;
}

// One pass over the text for link elements, taken as if each were removed in turn,
// from the first: the element that begins first in the text as it stands is the next.
// An element's start tag runs from "<" and its name (one blank after the name skipped)
// to the first ">", its linked text to the first closing element of its name; both on
// one line. Characters a removal joins are not looked at again here: the caller reads
// the text again until nothing more is found. Positions stay those of the text as it
// came in; what is taken out is marked, and skipped by every lookup.
bool TakeElements(Chars& text, std::vector<Found>& found, Names& names, WordChars& isWord,
                  Scratch& scratch) {
    if (text.find(U"</") == Chars::npos)
        return false;
    const std::size_t n = text.size();
    // Line ends are looked for from the attribute texts and from the linked texts, each
    // in order.
    auto nextEndOfAttributes = NextLineEnd(text);
    auto nextEndOfLinked = NextLineEnd(text);

    // Every ">" in order, and every closing element "</name>" by the number of its name
    // (letter case ignored), with the index of its ">".
    std::vector<Index>& gts = scratch.gts;
    gts.clear();
    gts.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), U'>')));
    std::vector<Closings>& closings = scratch.closings;
    for (Closings& list : closings)
        list.Clear();
    std::size_t closingCount = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (text[i] == '>') {
            gts.push_back(static_cast<Index>(i));
            continue;
        }
        if (i + 3 >= n || text[i] != '<' || text[i + 1] != '/' || !IsNameLetter(text[i + 2]))
            continue;
        std::size_t j = i + 2;
        while (j < n && IsNameChar(text[j]))
            ++j;
        if (j == n || text[j] != '>')
            continue;
        const Index number = names.numbers
                                 .try_emplace(Folded(CharsView(text).substr(i + 2, j - i - 2)),
                                              static_cast<Index>(names.numbers.size()))
                                 .first->second;
        if (number >= closings.size())
            closings.resize(number + 1);
        closings[number].at.push_back(static_cast<Index>(i));
        closings[number].gt.push_back(static_cast<Index>(gts.size())); // its ">", next
        ++closingCount;
        i = j - 1;
    }
    for (Closings& list : closings)
        list.left.Reset(list.storage, list.at.size());
    const auto closingsOf = [&](const Chars& folded) -> Closings* {
        const auto number = names.numbers.find(folded);
        if (number == names.numbers.end() || number->second >= closings.size() ||
            closings[number->second].at.empty())
            return nullptr;
        return &closings[number->second];
    };
    // Each element found takes a closing element: room for all of them at once, never
    // grown (and copied) on the way.
    const std::size_t foundBefore = found.size();
    found.reserve(found.size() + closingCount);

    Present present(text);
    Remaining gtLeft(scratch.gtsLeft, gts.size());
    // A start tag whose attribute text holds "</name" ends with that closing element's
    // ">", and takes it out with it. Its characters are all still in: nothing before
    // its ">" was taken out without the ">".
    const auto takeOutClosingEndingAt = [&](std::size_t gt) {
        std::size_t k = gt;
        while (k > 0 && IsNameChar(text[k - 1]))
            --k;
        if (k == gt || k < 2 || text[k - 1] != '/' || text[k - 2] != '<' || !IsNameLetter(text[k]))
            return;
        Closings* list = closingsOf(Folded(CharsView(text).substr(k, gt - k)));
        if (!list)
            return;
        const auto at =
            std::lower_bound(list->at.begin(), list->at.end(), static_cast<Index>(k - 2));
        if (at != list->at.end() && *at == k - 2)
            list->left.TakeOut(static_cast<std::size_t>(at - list->at.begin()));
    };
    const auto collect = [&](std::size_t from, std::size_t to) {
        const std::size_t before = names.text.size();
        for (std::size_t x = present.From(from); x < to; x = present.From(x + 1))
            AppendUtf8(names.text, text[x]);
        return names.text.size() - before;
    };

    bool changed = false;
    std::size_t firstGtFrom = 0; // the index of the first ">" at or after the last start
    for (std::size_t p = present.From(0); p < n; p = present.From(p + 1)) {
        if (text[p] != '<')
            continue;
        std::size_t q = present.From(p + 1);
        if (q == n || !IsNameLetter(text[q]))
            continue;
        Chars tag;
        for (; q < n && IsNameChar(text[q]); q = present.From(q + 1))
            tag += text[q];
        if (q < n && isWord(text[q]))
            continue;
        // One white-space character after the name is skipped, but never a line end:
        // the writer puts a blank there, so an element that joined two lines would
        // not read back as it was read.
        const std::size_t attributesStart =
            q < n && IsSpace(text[q]) && !IsLineEnd(text[q]) ? present.From(q + 1) : q;
        while (firstGtFrom < gts.size() && gts[firstGtFrom] < attributesStart)
            ++firstGtFrom;
        const std::size_t g = gtLeft.From(firstGtFrom);
        if (g == gts.size())
            break; // no ">" left: no element begins from here on
        const std::size_t gt = gts[g];
        if (nextEndOfAttributes(attributesStart) < gt)
            continue;
        Closings* const list = closingsOf(Folded(tag));
        if (!list)
            continue;
        // The first closing element after the ">": the start tags, and so their ">",
        // come in order.
        while (list->searched < list->at.size() && list->at[list->searched] <= gt)
            ++list->searched;
        const std::size_t c = list->left.From(list->searched);
        if (c == list->at.size())
            continue;
        const std::size_t close = list->at[c];
        if (nextEndOfLinked(gt + 1) < close)
            continue;

        const std::size_t tagAt = names.text.size();
        AppendUtf8(names.text, tag);
        const std::size_t tagLength = names.text.size() - tagAt;
        found.push_back({static_cast<Index>(tagAt), static_cast<Index>(tagLength),
                         static_cast<Index>(collect(attributesStart, gt)),
                         static_cast<Index>(gt + 1), static_cast<Index>(close),
                         static_cast<Index>(list - closings.data())});
        takeOutClosingEndingAt(gt);
        for (std::size_t x = p; x <= gt; ++x)
            present.TakeOut(x);
        gtLeft.TakeOut(g);
        const std::size_t closeEnd = close + tag.size() + 3;
        for (std::size_t x = close; x < closeEnd; ++x)
            present.TakeOut(x);
        gtLeft.TakeOut(list->gt[c]);
        list->left.TakeOut(c);
        changed = true;
        rb::YieldToRunLoop();
        p = gt; // the search goes on with the linked text
    }
    if (changed)
        Compact(text, found, found.size() - foundBefore, scratch);
    return changed;
}

// A closing element closes the first open element of its name, so an element inside
// another of the same name (letter case ignored) reads back as written only when both
// end together: every enclosing one of that name, and every element between, is cut
// to end where the inner one ends. An element is first cut to end with the one that
// holds it, so the open elements' ends never grow inward, and a cut makes every open
// element from a depth on end together: the open elements are kept as runs of depths
// that share one end, and a cut merges the runs it reaches into one, so the whole
// takes time linear in the number of elements.
void EndSameNamesTogether(std::vector<Found>& placed, std::size_t nameCount) {
    struct Run {
        std::size_t from; // the first depth of the run; it lasts to the next run's
        std::size_t end;
    };
    std::vector<Index> open; // indexes into `placed`, outermost first
    open.reserve(placed.size());
    std::vector<Run> runs;
    // The open elements of each name: how many, and the depth of the outermost (the
    // innermost closes first, so it stays until they all have).
    struct OpenOfName {
        std::size_t count = 0;
        std::size_t outermost = 0;
    };
    std::vector<OpenOfName> openByName(nameCount);
    const auto nameOf = [&](std::size_t i) { return placed[i].name; };
    const auto closeInnermost = [&] {
        placed[open.back()].end = runs.back().end;
        --openByName[nameOf(open.back())].count;
        open.pop_back();
        if (runs.back().from == open.size())
            runs.pop_back();
    };
    for (std::size_t i = 0; i < placed.size(); ++i) {
        while (!open.empty() && runs.back().end <= placed[i].start)
            closeInnermost();
        std::size_t end = placed[i].end;
        if (!runs.empty())
            end = std::min(end, runs.back().end);
        OpenOfName& same = openByName[nameOf(i)];
        if (same.count > 0) {
            const std::size_t from = same.outermost;
            while (!runs.empty() && runs.back().from >= from)
                runs.pop_back();
            runs.push_back({from, end});
        }
        if (runs.empty() || runs.back().end != end)
            runs.push_back({open.size(), end});
        if (same.count++ == 0)
            same.outermost = open.size();
        open.push_back(static_cast<Index>(i));
    }
    while (!open.empty())
        closeInnermost();
}

} // namespace

void ReadOnce(std::string_view decoded, Scratch& scratch, Reading& r, Settled* settled) {
    Chars& text = r.text;
    text = rb::ToCodePoints(decoded);
    std::vector<Found>& found = r.found;
    found.clear();
    Names& names = r.names; // of the elements found
    names.Clear();
    // Names and attribute texts are taken out of the text: room for as many bytes as
    // the text has, asked once, and touched only as far as they fill it.
    names.text.reserve(decoded.size());
    WordChars isWord;
    bool nowPlayingDecided = false;
    bool nowPlayingOff = false;
    // Each kind of markup is taken out until none of it is left, then the next kind,
    // the three again until none of them is found; then the link elements; and the
    // whole again while elements were found: markup that a removal joins goes too.
    const auto takeOut = [&](const std::vector<Match>& matches) {
        return TakeOut(text, matches, found, scratch);
    };
    int passes = 0;
    bool strippedBeforeElements = false;
    bool strippedAfterElements = false;
    for (bool changed = true; changed;) {
        // Text that holds none of them has nothing to take out before the link elements.
        const bool mayHold = MayHoldMarkupBeforeElements(text);
        if (!mayHold)
            nowPlayingDecided = true; // the first now-playing line: none
        for (bool stripped = mayHold; stripped;) {
            stripped = false;
            while (takeOut(FindNamed(text, "TITLE", true, false, isWord)))
                stripped = true;
            while (takeOut(FindDeclarations(text)))
                stripped = true;
            if (!nowPlayingDecided) {
                nowPlayingDecided = true;
                const auto first = FindNowPlaying(text, true);
                nowPlayingOff =
                    !first.empty() &&
                    Folded(CharsView(text).substr(
                        first[0].valueBegin, first[0].valueEnd - first[0].valueBegin)) == U"false";
            }
            while (takeOut(FindNowPlaying(text, false)))
                stripped = true;
            strippedBeforeElements = strippedBeforeElements || (stripped && passes == 0);
            strippedAfterElements = strippedAfterElements || (stripped && passes > 0);
            stripped = stripped && MayHoldMarkupBeforeElements(text);
        }
        if (passes == 0 && settled) {
            settled->fromDecoded = !strippedBeforeElements && rb::IsValidUTF8(decoded);
            if (!settled->fromDecoded) {
                settled->from->clear();
                AppendUtf8(*settled->from, text);
            }
        }
        changed = TakeElements(text, found, names, isWord, scratch);
        ++passes;
    }
    if (settled)
        settled->settled = passes == 2 && !strippedAfterElements;

    r.nowPlayingOff = nowPlayingOff;
    Nest(found);
    EndSameNamesTogether(found, names.numbers.size());
    Nest(found);
}

} // namespace NoteMarkup::detail
