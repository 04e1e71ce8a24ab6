#include "notes_store/NoteMarkup.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <unordered_map>

#include "rbframework/Exceptions.h"
#include "rbframework/RegEx.h"
#include "rbframework/RunLoop.h"
#include "rbframework/Text.h"

namespace NoteMarkup {

namespace {

using Chars = std::u32string;
using CharsView = std::u32string_view;

// A text that writing back and reading again does not give back is written and read
// again, at most this many times, before it is given without its elements.
constexpr int kStabilityRounds = 3;

// --- Characters, as the framework's regular expressions see them ------------------
// (Unicode properties, any line end): notes read as they did when the reader was a
// regular expression.

// Where "." stops.
bool IsLineEnd(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// "\s".
bool IsSpace(char32_t c) {
    return c == 0x09 || c == 0x20 || IsLineEnd(c) || c == 0xA0 || c == 0x1680 || c == 0x180E ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Letters compared without regard to case; U+017F (long s) and U+212A (Kelvin sign)
// are the only other characters that match an ASCII letter so.
char32_t Fold(char32_t c) {
    if (c >= 'A' && c <= 'Z')
        return c + ('a' - 'A');
    if (c == 0x17F)
        return 's';
    if (c == 0x212A)
        return 'k';
    return c;
}

// "[A-Z]" and "[A-Z0-9]" without regard to case.
bool IsNameLetter(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == 0x17F || c == 0x212A;
}
bool IsNameChar(char32_t c) { return IsNameLetter(c) || (c >= '0' && c <= '9'); }

// "\w": letters and digits of every script and "_". Characters outside ASCII are asked
// of the regular expressions, once each.
class WordChars {
public:
    bool operator()(char32_t c) {
        if (c < 0x80)
            return IsNameChar(c) || c == '_';
        const auto [entry, added] = known_.try_emplace(c, false);
        if (added) {
            if (!test_) {
                test_ = std::make_unique<rb::RegEx>();
                test_->SearchPattern = "^\\w$";
            }
            entry->second = test_->Search(rb::Chr(static_cast<rb::UInt32>(c))) != nullptr;
        }
        return entry->second;
    }

private:
    std::unordered_map<char32_t, bool> known_;
    std::unique_ptr<rb::RegEx> test_;
};

// `literal` (ASCII) at `at`, letter case ignored.
bool LiteralAt(CharsView text, std::size_t at, std::string_view literal) {
    if (at > text.size() || text.size() - at < literal.size())
        return false;
    for (std::size_t i = 0; i < literal.size(); ++i)
        if (Fold(text[at + i]) != Fold(static_cast<unsigned char>(literal[i])))
            return false;
    return true;
}

bool Contains(CharsView text, std::string_view literal) {
    for (std::size_t at = text.find(static_cast<char32_t>(literal[0])); at != CharsView::npos;
         at = text.find(static_cast<char32_t>(literal[0]), at + 1))
        if (LiteralAt(text, at, literal))
            return true;
    return false;
}

// The first position at or after a given one where `holds` is true; the text's size
// when there is none. Queries that move forward, as every search here makes them, are
// answered from the span the last one looked at, so a whole search costs one pass over
// the text and no memory per character.
template <class Test> class NextWhere {
public:
    NextWhere(std::size_t size, Test holds) : size_(size), holds_(std::move(holds)) {}
    std::size_t operator()(std::size_t from) {
        if (from < searchedFrom_ || from > found_) {
            searchedFrom_ = from;
            found_ = from;
            while (found_ < size_ && !holds_(found_))
                ++found_;
        }
        return found_;
    }

private:
    std::size_t size_;
    Test holds_;
    std::size_t searchedFrom_ = static_cast<std::size_t>(-1);
    std::size_t found_ = 0;
};

auto NextLineEnd(CharsView text) {
    return NextWhere(text.size(), [text](std::size_t i) { return IsLineEnd(text[i]); });
}

using Index = std::uint32_t;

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

// The bytes `c` takes in UTF-8.
std::size_t Utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

// Writes `c` in UTF-8 at `to`, which has room for it; the bytes written.
std::size_t EncodeUtf8(char32_t c, char* to) {
    if (c < 0x80) {
        to[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        to[0] = static_cast<char>(0xC0 | (c >> 6));
        to[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        to[0] = static_cast<char>(0xE0 | (c >> 12));
        to[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        to[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    to[0] = static_cast<char>(0xF0 | (c >> 18));
    to[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    to[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    to[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

// Appends `c` to `out` in UTF-8.
void AppendUtf8(rb::String& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
        return;
    }
    char bytes[4];
    out.append(bytes, EncodeUtf8(c, bytes));
}

// Appends `chars` to `out` in UTF-8, growing it once.
void AppendUtf8(rb::String& out, CharsView chars) {
    std::size_t bytes = 0;
    for (const char32_t c : chars)
        bytes += Utf8Length(c);
    const std::size_t at = out.size();
    out.resize(at + bytes);
    char* to = out.data() + at;
    for (const char32_t c : chars)
        to += EncodeUtf8(c, to);
}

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

// The characters of a text as a pass takes some out: one taken out is overwritten with
// a mark and the position of a later character that may still be in, so lookups skip
// what is out and shorten the chains they walk (near-linear time in all), and the text
// needs no memory beside it. A character taken out is never a line end, so searches
// for line ends read the text as it came in.
constexpr char32_t kTakenOut = 0x80000000; // above every character
constexpr std::size_t kMaxLength = kTakenOut - 1;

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

// A piece of markup found in the text: [begin, end), its value [valueBegin, valueEnd).
struct Match {
    std::size_t begin;
    std::size_t end;
    std::size_t valueBegin;
    std::size_t valueEnd;
};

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

// After a match, one CR or LF (not both) goes with it where the reader says so.
std::size_t WithLineEnd(CharsView text, std::size_t end) {
    return end < text.size() && (text[end] == '\r' || text[end] == '\n') ? end + 1 : end;
}

// Markup that begins with `opening` (letter case ignored), found as a regular
// expression's replace-all finds it: from the start, each search going on after the
// last match. `at(begin, from)` gives the match that begins at `begin`, its opening
// ending at `from`, or nothing.
template <class At>
std::vector<Match> FindEach(CharsView text, std::string_view opening, bool firstOnly, At at) {
    std::vector<Match> matches;
    // Every opening begins with "<", which no other character matches.
    const auto first = static_cast<char32_t>(static_cast<unsigned char>(opening[0]));
    for (std::size_t i = text.find(first); i != CharsView::npos; i = text.find(first, i + 1)) {
        if (!LiteralAt(text, i, opening))
            continue;
        if (const std::optional<Match> match = at(i, i + opening.size())) {
            matches.push_back(*match);
            if (firstOnly)
                break;
            i = match->end - 1;
        }
    }
    return matches;
}

constexpr std::string_view kDeclarationOpening = "<?xml encoding=";
constexpr std::string_view kNowPlayingOpening = "<meta name=\"NowPlaying\" content=\"";

// Whether the text may hold markup taken out before the link elements: a closing TITLE
// element, a declaration or a now-playing line. One pass for the three, where most notes
// hold none of them after their title line.
bool MayHoldMarkupBeforeElements(CharsView text) {
    for (std::size_t at = text.find(U'<'); at != CharsView::npos; at = text.find(U'<', at + 1))
        if (LiteralAt(text, at, "</TITLE>") || LiteralAt(text, at, kDeclarationOpening) ||
            LiteralAt(text, at, kNowPlayingOpening))
            return true;
    return false;
}

// <name\b[^>]*>(.*?)</name>: the start tag runs to the first ">" (over line ends too),
// the value to the first closing element and holds no line end.
std::vector<Match> FindNamed(CharsView text, std::string_view name, bool lineEnd, bool firstOnly,
                             WordChars& isWord) {
    const std::string closing = "</" + std::string(name) + ">";
    if (!Contains(text, closing))
        return {};
    const std::size_t n = text.size();
    auto nextEnd = NextLineEnd(text);
    auto nextGt = NextWhere(n, [text](std::size_t i) { return text[i] == '>'; });
    auto nextClosing =
        NextWhere(n, [text, &closing](std::size_t i) { return LiteralAt(text, i, closing); });
    return FindEach(text, "<" + std::string(name), firstOnly,
                    [&](std::size_t begin, std::size_t from) -> std::optional<Match> {
                        if (from < n && isWord(text[from]))
                            return std::nullopt;
                        const std::size_t gt = nextGt(from);
                        if (gt == n)
                            return std::nullopt;
                        const std::size_t close = nextClosing(gt + 1);
                        if (close == n || nextEnd(gt + 1) < close)
                            return std::nullopt;
                        const std::size_t end = close + closing.size();
                        return Match{begin, lineEnd ? WithLineEnd(text, end) : end, gt + 1, close};
                    });
}

// <?xml encoding=.*\?>: up to the last "?>" of the line.
std::vector<Match> FindDeclarations(CharsView text) {
    static constexpr std::string_view kOpening = kDeclarationOpening;
    if (!Contains(text, kOpening))
        return {};
    const std::size_t n = text.size();
    auto nextEnd = NextLineEnd(text);
    // The last "?>" of the line that ends at `lineEnd`, looked for down to `lowest`: the
    // declarations of one line come in order, so one backward search serves them all.
    std::size_t lineEnd = n + 1, lowest = 0, last = n;
    return FindEach(text, kOpening, false,
                    [&](std::size_t begin, std::size_t from) -> std::optional<Match> {
                        const std::size_t end = nextEnd(from);
                        if (end != lineEnd || from < lowest) {
                            lineEnd = end;
                            lowest = from;
                            last = n;
                            for (std::size_t c = end; c >= from + 2; --c)
                                if (text[c - 2] == '?' && text[c - 1] == '>') {
                                    last = c - 2;
                                    break;
                                }
                        }
                        if (last == n || last < from)
                            return std::nullopt;
                        return Match{begin, last + 2, from, last};
                    });
}

// <meta name="NowPlaying" content="(.*?)">: the value runs to the first "\">" and holds
// no line end.
std::vector<Match> FindNowPlaying(CharsView text, bool firstOnly) {
    static constexpr std::string_view kOpening = kNowPlayingOpening;
    if (!Contains(text, kOpening))
        return {};
    const std::size_t n = text.size();
    auto nextEnd = NextLineEnd(text);
    auto nextClose = NextWhere(
        n, [text, n](std::size_t i) { return text[i] == '"' && i + 1 < n && text[i + 1] == '>'; });
    return FindEach(text, kOpening, firstOnly,
                    [&](std::size_t begin, std::size_t from) -> std::optional<Match> {
                        const std::size_t close = nextClose(from);
                        if (close == n || nextEnd(from) < close)
                            return std::nullopt;
                        return Match{begin, WithLineEnd(text, close + 2), from, close};
                    });
}

Chars Folded(CharsView name) {
    Chars folded(name);
    for (char32_t& c : folded)
        c = Fold(c);
    return folded;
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

// The order in which the writer puts elements back and how it nests them: by start;
// of those that start together an empty one first (it holds nothing, so what follows
// is not put inside it), then the longer first, ties in their order. An element that
// starts inside an earlier one is cut to end with it.
// Elements found in the order of their start tags mostly come in that order already,
// which is checked before anything is sorted. Nesting what is nested changes nothing.
struct Placed {
    Index index;
    Index start;
    Index end;
};

template <class Item> void Nest(std::vector<Item>& placed) {
    const auto before = [](const Item& a, const Item& b) {
        if (a.start != b.start)
            return a.start < b.start;
        const bool aEmpty = a.end == a.start;
        const bool bEmpty = b.end == b.start;
        if (aEmpty != bEmpty)
            return aEmpty;
        return a.end > b.end;
    };
    if (!std::is_sorted(placed.begin(), placed.end(), before))
        std::stable_sort(placed.begin(), placed.end(), before);
    // The stack may hold every element (nesting as deep as the note): its room is made
    // once, never grown and copied on the way.
    std::vector<Index> openEnds;
    openEnds.reserve(placed.size());
    for (Item& p : placed) {
        while (!openEnds.empty() && openEnds.back() <= p.start)
            openEnds.pop_back();
        if (!openEnds.empty())
            p.end = std::min(p.end, openEnds.back());
        openEnds.push_back(p.end);
    }
}

// Writes a text of `length` characters with the elements of `placed` around their
// spans, nested as Nest leaves them, through the writer's callbacks: `text(from, to)`
// writes the characters from `from` to `to`, `open(p)` the start tag of the element
// placed at `p`, `close(p)` its end tag (always the innermost open element's). No
// further element is opened once `going()` answers false.
template <class Item, class Text, class Open, class Close, class Going>
void WriteNested(const std::vector<Item>& placed, std::size_t length, Text&& text, Open&& open,
                 Close&& close, Going&& going) {
    std::size_t at = 0;
    const auto textTo = [&](std::size_t to) {
        text(at, to);
        at = to;
    };
    // The open elements, innermost last, as indexes into placed. The stack may hold
    // every element (nesting as deep as the note): its room is made once, and touched
    // only as deep as the nesting goes.
    const auto opened = std::make_unique_for_overwrite<Index[]>(placed.size());
    std::size_t depth = 0;
    const auto closeInnermost = [&] {
        const Item& p = placed[opened[--depth]];
        textTo(p.end);
        close(p);
    };
    for (std::size_t i = 0; i < placed.size() && going(); ++i) {
        const Item& p = placed[i];
        while (depth > 0 && placed[opened[depth - 1]].end <= p.start)
            closeInnermost();
        textTo(p.start);
        open(p);
        opened[depth++] = static_cast<Index>(i);
    }
    while (depth > 0)
        closeInnermost();
    textTo(length);
}

// "<" tag [" " attributes] ">" and "</" tag ">", handed to `put` piece by piece.
template <class Put>
void PutStartTag(Put&& put, std::string_view tag, std::string_view attributes) {
    put("<");
    put(tag);
    if (!attributes.empty()) {
        put(" ");
        put(attributes);
    }
    put(">");
}
template <class Put> void PutEndTag(Put&& put, std::string_view tag) {
    put("</");
    put(tag);
    put(">");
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

// The reading written back, as Compose writes its text and elements (the elements are
// nested already), handed to `out` piece by piece as UTF-8 until it answers false.
template <class Out> void WriteBack(const Reading& r, Out&& out) {
    bool going = true;
    const auto put = [&](std::string_view piece) { going = going && out(piece); };
    const CharsView text(r.text);
    rb::String piece;
    WriteNested(
        r.found, text.size(),
        [&](std::size_t from, std::size_t to) {
            // In pieces of bounded size: a long text needs no copy of its own.
            constexpr std::size_t kPiece = 4096;
            for (; going && from < to; from += kPiece) {
                piece.clear();
                AppendUtf8(piece, text.substr(from, std::min(kPiece, to - from)));
                put(piece);
            }
        },
        [&](const Found& f) { PutStartTag(put, f.Tag(r.names), f.Attributes(r.names)); },
        [&](const Found& f) { PutEndTag(put, f.Tag(r.names)); }, [&] { return going; });
}

void WriteBack(const Reading& r, rb::String& out) {
    out.clear();
    WriteBack(r, [&out](std::string_view piece) {
        out += piece;
        return true;
    });
}

// Whether the reading written back gives `text`, compared as it is written.
bool WritesBack(const Reading& r, std::string_view text) {
    std::size_t at = 0;
    bool same = true;
    WriteBack(r, [&](std::string_view piece) {
        same = text.substr(at, piece.size()) == piece;
        at += piece.size();
        return same;
    });
    return same && at == text.size();
}

bool SameMarkup(const Reading& a, const Reading& b) {
    return a.text == b.text &&
           std::equal(a.found.begin(), a.found.end(), b.found.begin(), b.found.end(),
                      [&](const Found& fx, const Found& fy) {
                          return fx.start == fy.start && fx.end == fy.end &&
                                 fx.Tag(a.names) == fy.Tag(b.names) &&
                                 fx.Attributes(a.names) == fy.Attributes(b.names);
                      });
}

// The reading of a note as it will read once saved (the rules in NoteMarkup.h).
// `spare` may be the memory of the decoded text: it is written once that is read no more.
Reading ReadStable(std::string_view decoded, rb::String& spare) {
    if (decoded.size() > kMaxLength)
        throw rb::OutOfBoundsException("NoteMarkup::Parse: the text is too long");
    Scratch scratch;
    Reading r;
    Settled settled;
    settled.from = &spare;
    ReadOnce(decoded, scratch, r, &settled);
    // Without elements the text is written back as it is, and it holds no markup.
    if (r.found.empty())
        return r;
    // Elements that, written back, give the very text they were read from read the
    // same again: no second reading is needed to know it.
    if (settled.settled && WritesBack(r, settled.fromDecoded ? decoded : spare))
        return r;
    rb::String& written = scratch.written;
    Reading again;
    for (int round = 0; round < kStabilityRounds && !r.found.empty(); ++round) {
        WriteBack(r, written);
        ReadOnce(written, scratch, again, nullptr);
        if (SameMarkup(again, r))
            return r;
        // Elements put back formed markup with the text around them: what a save
        // would give is what the note reads as.
        std::swap(r.text, again.text);
        std::swap(r.found, again.found);
        std::swap(r.names, again.names);
    }
    // The text of a reading holds no markup, so without elements it is written and
    // read back as it is.
    r.found.clear();
    return r;
}

// Hands each element of a reading to `each`, in the writer's order, with `text`, the
// reading's text in UTF-8.
void EachOf(const Reading& r, std::string_view text, const EachElement& each) {
    if (r.found.empty())
        return;
    // Where each character begins in the text's bytes, and the end; not needed where
    // every character is one byte.
    std::vector<Index> bytesAt;
    if (text.size() != r.text.size()) {
        bytesAt.reserve(r.text.size() + 1);
        Index at = 0;
        for (const char32_t c : r.text) {
            bytesAt.push_back(at);
            at += static_cast<Index>(Utf8Length(c));
        }
        bytesAt.push_back(at);
    }
    const auto byteOf = [&](Index c) -> std::size_t { return bytesAt.empty() ? c : bytesAt[c]; };
    Element element;
    for (const Found& f : r.found) {
        element.tag = f.Tag(r.names);
        element.attributes = f.Attributes(r.names);
        element.start = static_cast<rb::Int32>(f.start);
        element.length = static_cast<rb::Int32>(f.end - f.start);
        element.valueAt = byteOf(f.start);
        element.valueBytes = byteOf(f.end) - element.valueAt;
        each(element, r.found.size(), text);
    }
}

} // namespace

Note Parse(std::string_view decoded) {
    std::vector<Element> elements;
    Note note = Parse(decoded, [&](Element& element, std::size_t count, std::string_view) {
        elements.reserve(count);
        elements.push_back(std::move(element));
    });
    note.elements = std::move(elements);
    return note;
}

namespace {

// Parse, the plain text written into `out`, which may hold the decoded text: its memory
// is used again once that has been read.
Note ParseInto(std::string_view decoded, const EachElement& each, rb::String& out) {
    Note note;
    const Reading r = ReadStable(decoded, out);
    out.clear();
    AppendUtf8(out, r.text);
    note.text = std::move(out);
    note.nowPlayingOff = r.nowPlayingOff;
    EachOf(r, note.text, each);
    return note;
}

} // namespace

Note Parse(std::string_view decoded, const EachElement& each) {
    rb::String out;
    return ParseInto(decoded, each, out);
}

Note Parse(rb::String&& decoded, const EachElement& each) {
    return ParseInto(decoded, each, decoded);
}

rb::String Compose(std::string_view text, const std::vector<Span>& spans,
                   const ElementSource& element) {
    // Bytes that are not UTF-8 are written as U+FFFD, as they read.
    if (!rb::IsValidUTF8(text))
        return Compose(rb::FromCodePoints(rb::ToCodePoints(text)), spans, element);
    if (text.size() >= std::numeric_limits<Index>::max())
        throw rb::OutOfBoundsException("NoteMarkup::Compose: the text is too long");
    // Where each character begins, and the end.
    std::vector<Index> offsets;
    offsets.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            offsets.push_back(static_cast<Index>(i));
    offsets.push_back(static_cast<Index>(text.size()));
    const std::size_t length = offsets.size() - 1;

    std::vector<Placed> placed;
    placed.reserve(spans.size());
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const auto start = static_cast<std::size_t>(
            std::clamp<rb::Int64>(spans[i].start, 0, static_cast<rb::Int64>(length)));
        const auto end = static_cast<std::size_t>(
            std::clamp<rb::Int64>(rb::Int64(spans[i].start) + spans[i].length,
                                  static_cast<rb::Int64>(start), static_cast<rb::Int64>(length)));
        placed.push_back(
            {static_cast<Index>(i), static_cast<Index>(start), static_cast<Index>(end)});
    }

    rb::String out;
    out.reserve(text.size() + spans.size() * 32);
    const auto put = [&out](std::string_view piece) { out += piece; };
    // Each tag as it was opened, whatever the element says by the time it closes.
    std::vector<rb::String> tags;
    Nest(placed);
    WriteNested(
        placed, length,
        [&](std::size_t from, std::size_t to) {
            out.append(text, offsets[from], offsets[to] - offsets[from]);
        },
        [&](const Placed& p) {
            auto [tag, attributes] = element(p.index);
            PutStartTag(put, tag, attributes);
            tags.push_back(std::move(tag));
            rb::YieldToRunLoop();
        },
        [&](const Placed&) {
            PutEndTag(put, tags.back());
            tags.pop_back();
        },
        [] { return true; });
    return out;
}

rb::String Compose(std::string_view text, const std::vector<Element>& elements) {
    std::vector<Span> spans;
    spans.reserve(elements.size());
    for (const Element& e : elements)
        spans.push_back({e.start, e.length});
    return Compose(text, spans, [&](std::size_t i) {
        return std::make_pair(elements[i].tag, elements[i].attributes);
    });
}

rb::String FirstElementValue(std::string_view text, std::string_view name) {
    return FindFirstElementValue(text, name).value_or(rb::String());
}

std::optional<rb::String> FindFirstElementValue(std::string_view text, std::string_view name) {
    const Chars chars = rb::ToCodePoints(text);
    WordChars isWord;
    const auto matches = FindNamed(chars, name, false, true, isWord);
    if (matches.empty())
        return std::nullopt;
    const Match& m = matches.front();
    return rb::FromCodePoints(CharsView(chars).substr(m.valueBegin, m.valueEnd - m.valueBegin));
}

rb::String StripElements(std::string_view text, std::string_view name) {
    Chars chars = rb::ToCodePoints(text);
    WordChars isWord;
    std::vector<Found> none;
    Scratch scratch;
    TakeOut(chars, FindNamed(chars, name, true, false, isWord), none, scratch);
    return rb::FromCodePoints(chars);
}

} // namespace NoteMarkup
