#include "editing/NoteLinks.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <queue>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "editing/TextOffsets.h"
#include "notes_store/iPodLink.h"
#include "rbframework/Text.h"
#include "utilities/GlobalFunctions.h"

namespace NoteLinks {

namespace {

using rb::Int32;

Int32 End(const iPodLink& link) { return link.Start + link.Len; }

LinkRange StateOf(const iPodLink& link) { return {link.Start, link.Len, link.Value}; }

// --- Characters of the text ---------------------------------------------------------

bool MayEndALine(char c) {
    switch (static_cast<unsigned char>(c)) {
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case 0xC2: // NEL
    case 0xE2: // LS, PS
        return true;
    default:
        return false;
    }
}

// The characters from `from` up to `to` of a text (cut to its end): where each begins,
// which ones end a line, and one copy of them, made when a link first takes its value
// from it, that all the values share. Finding where `from` begins walks the text from
// its start (or from `near`, a span of the same text before it).
class TextSpan {
public:
    TextSpan(std::string_view text, Int32 from, Int32 to, const TextSpan* near = nullptr)
        : text_(text) {
        from = std::max(from, 0);
        to = std::max(to, from);
        std::size_t byte = 0;
        std::size_t chars = 0;
        if (near && near->from_ <= from) {
            byte = near->fromByte_;
            chars = static_cast<std::size_t>(near->from_);
        }
        TextOffsets::WalkTo(text, byte, chars, static_cast<std::size_t>(from));
        from_ = static_cast<Int32>(chars);
        fromByte_ = byte;
        TextOffsets::WalkTo(text, byte, chars, static_cast<std::size_t>(to));
        to_ = static_cast<Int32>(chars);
        toByte_ = byte;
        atEnd_ = byte >= text.size();
        if (toByte_ - fromByte_ != static_cast<std::size_t>(to_ - from_)) {
            starts_.reserve(static_cast<std::size_t>(to_ - from_));
            for (std::size_t i = fromByte_; i < toByte_; i += TextOffsets::CharBytes(text, i))
                starts_.push_back(i);
        }
    }

    // Whether the span holds the characters from `from` up to `to` (or the text's end).
    bool Holds(Int32 from, Int32 to) const { return from_ <= from && (to <= to_ || atEnd_); }

    // The characters of the range that end a line, in order.
    std::vector<Int32> LineEnds(Int32 from, Int32 to) const {
        if (!lineEnds_) {
            lineEnds_.emplace();
            for (Int32 c = from_; c < to_; ++c) {
                const std::size_t at = ByteAt(c);
                if (MayEndALine(text_[at]) && GlobalFunctions::LineEndLength(text_.substr(at)) > 0)
                    lineEnds_->push_back(c);
            }
        }
        const auto first = std::lower_bound(lineEnds_->begin(), lineEnds_->end(), from);
        const auto last = std::lower_bound(first, lineEnds_->end(), to);
        return {first, last};
    }

    // The link's characters (cut to the span) as its value.
    void GiveValue(iPodLink& link) const {
        if (!copy_)
            copy_ =
                std::make_shared<const rb::String>(text_.substr(fromByte_, toByte_ - fromByte_));
        const Int32 from = std::clamp(link.Start, from_, to_);
        const Int32 to = std::clamp(link.Start + std::max(link.Len, 0), from, to_);
        link.Value.Share(copy_, ByteAt(from) - fromByte_, ByteAt(to) - ByteAt(from));
    }

private:
    std::size_t ByteAt(Int32 index) const {
        if (index >= to_)
            return toByte_;
        const auto i = static_cast<std::size_t>(index - from_);
        return starts_.empty() ? fromByte_ + i : starts_[i];
    }

    std::string_view text_;
    Int32 from_ = 0;
    Int32 to_ = 0;
    std::size_t fromByte_ = 0;
    std::size_t toByte_ = 0;
    bool atEnd_ = false;
    // Where each character begins; only for a span with other characters than bytes.
    std::vector<std::size_t> starts_;
    mutable std::optional<std::vector<Int32>> lineEnds_;
    mutable std::shared_ptr<const rb::String> copy_;
};

// --- What a step did to the links -----------------------------------------------------------

// The links one step (a change, a move, an undo, a link added) changed, with their state
// before it (none: the step made the link), in the order met.
class StepLog {
public:
    struct Entry {
        rb::Ref<iPodLink> link;
        std::optional<LinkRange> before;
        rb::Int32 ties = 0;             // LinkChange::ties
        bool gone = false;              // the step took it out of the list
        const iPodLink* from = nullptr; // a piece the step made: the link it was cut from
    };

    // Notes `link` as changed, unless it is noted already.
    Entry& Note(const rb::Ref<iPodLink>& link, std::optional<LinkRange> before,
                rb::Int32 ties = 0) {
        const auto [at, added] = index_.try_emplace(link.get(), entries.size());
        if (added)
            entries.push_back({link, std::move(before), ties});
        return entries[at->second];
    }
    Entry* Find(const iPodLink* link) {
        const auto at = index_.find(link);
        return at == index_.end() ? nullptr : &entries[at->second];
    }

    std::vector<Entry> entries;

private:
    std::unordered_map<const iPodLink*, std::size_t> index_;
};

// Where a step put a link it did not touch, undone: the link's state before the step.
class Shift {
public:
    static Shift None() { return Shift(Kind::None, {}, {}); }
    static Shift Of(const Change& change) { return Shift(Kind::Change, change, {}); }
    static Shift Of(const Move& move) { return Shift(Kind::Move, {}, move); }

    LinkRange Back(LinkRange state) const {
        switch (kind_) {
        case Kind::None:
            break;
        case Kind::Change:
            // A link before the change ends before it; one after it starts after the new
            // text (Follow).
            if (state.Start + state.Len >= change_.p)
                state.Start -= change_.n - change_.m;
            break;
        case Kind::Move: {
            const Move& v = move_;
            if (state.Start >= v.w && state.Start + state.Len <= v.w + v.k) {
                state.Start -= v.w - v.o; // carried by the block
                break;
            }
            // Through the text without the block: a link that starts at o there started
            // right after the block (one that started with it would have been touched).
            Int32 start = state.Start >= v.w + v.k ? state.Start - v.k : state.Start;
            if (start >= v.o)
                start += v.k;
            state.Start = start;
            break;
        }
        }
        return state;
    }

private:
    enum class Kind { None, Change, Move };
    Shift(Kind kind, Change change, Move move) : kind_(kind), change_(change), move_(move) {}

    Kind kind_;
    Change change_;
    Move move_;
};

// --- Following the text -----------------------------------------------------------------------

// Walking the list in its order: how many links of the same range stand right before
// each (LinkChange::ties), read before the link changes.
class Ties {
public:
    Int32 Next(const iPodLink& link) {
        count_ = first_ || link.Start != start_ || link.Len != len_ ? 0 : count_ + 1;
        first_ = false;
        start_ = link.Start;
        len_ = link.Len;
        return count_;
    }

private:
    bool first_ = true;
    Int32 start_ = 0;
    Int32 len_ = 0;
    Int32 count_ = 0;
};

// The list follows the change (the rules in the header), each link it touches noted in
// `log` and in `touched`; a link left with no character goes. Values are given later.
void Follow(Links& links, const Change& c, StepLog& log, std::vector<iPodLink*>& touched) {
    const Int32 d = c.n - c.m;
    std::size_t kept = 0;
    Ties ties;
    for (std::size_t i = 0; i < links.size(); ++i) {
        iPodLink& link = *links[i];
        const Int32 tied = ties.Next(link);
        // Most links are apart from the change: those after it shift, those before stay.
        if (c.p + c.m < link.Start || (c.p < link.Start && c.n > 0 && c.p + c.m == link.Start)) {
            link.Start += d;
            if (kept != i)
                links[kept] = std::move(links[i]);
            ++kept;
            continue;
        }
        if (link.Start + link.Len < c.p) {
            if (kept != i)
                links[kept] = std::move(links[i]);
            ++kept;
            continue;
        }
        const LinkRange before{link.Start, link.Len, {}};
        bool changed = true;
        switch (GlobalFunctions::Intersect(c.p, c.m, link.Start, link.Len)) {
        case GlobalFunctions::kNoContact:
            if (c.p <= link.Start)
                link.Start += d;
            changed = false;
            // Right after a pure deletion: the reverse insertion would take the link in
            // (text typed at a link's first character becomes part of it), so the link
            // is put back from the record.
            if (c.n == 0 && c.m > 0 && before.Start == c.p + c.m)
                log.Note(links[i], LinkRange{before.Start, before.Len, link.Value}, tied);
            break;
        case GlobalFunctions::kAInsideB:
            link.Len += d;
            break;
        case GlobalFunctions::kACoversB:
            link.Len = 0;
            break;
        case GlobalFunctions::kAEndsInB:
            link.Len = link.Start + link.Len + d - c.p;
            link.Start = c.p;
            break;
        case GlobalFunctions::kAStartsInB:
            link.Len = (c.p - link.Start) + c.n;
            break;
        default:
            changed = false;
            break;
        }
        if (changed) {
            StepLog::Entry& entry =
                log.Note(links[i], LinkRange{before.Start, before.Len, link.Value}, tied);
            if (link.Len < 1) {
                entry.gone = true;
                continue;
            }
            touched.push_back(&link);
        }
        if (kept != i)
            links[kept] = std::move(links[i]);
        ++kept;
    }
    links.resize(kept);
}

void Follow(Links& links, const Move& v, StepLog& log, std::vector<iPodLink*>& touched) {
    if (v.k <= 0)
        return;
    Ties ties;
    for (const rb::Ref<iPodLink>& ref : links) {
        iPodLink& link = *ref;
        const Int32 tied = ties.Next(link);
        const Int32 end = link.Start + link.Len;
        if (v.o <= link.Start && end <= v.o + v.k) {
            // The block carries it over the links between its two places: the move puts
            // it back where it was, so it is not noted, but it is ordered again.
            link.Start += v.w - v.o;
            touched.push_back(&link);
            continue;
        }
        // The block taken out.
        const Int32 overlap = std::max(0, std::min(end, v.o + v.k) - std::max(link.Start, v.o));
        Int32 start = link.Start;
        if (link.Start >= v.o + v.k)
            start = link.Start - v.k;
        else if (link.Start > v.o)
            start = v.o;
        Int32 length = link.Len - overlap;
        // The block put back.
        const bool landsInside = start < v.w && v.w < start + length;
        if (landsInside)
            length += v.k;
        else if (v.w <= start)
            start += v.k;
        // Its characters changed when the block came out of it or went into it, even
        // where its length stays.
        if (overlap > 0 || landsInside) {
            log.Note(ref, StateOf(link), tied);
            touched.push_back(&link);
        }
        link.Start = start;
        link.Len = length;
    }
}

// --- Keeping the list writable ---------------------------------------------------------------

// The order the writer nests links in: by Start, the longer first.
bool NestsBefore(const iPodLink& a, const iPodLink& b) {
    return a.Start != b.Start ? a.Start < b.Start : a.Len > b.Len;
}

// The run of `links` (in the writer's order) over exactly the characters of `link`.
template <class List> auto SameRangeRun(List& links, const iPodLink& link) {
    const auto first = std::lower_bound(
        links.begin(), links.end(), link,
        [](const rb::Ref<iPodLink>& a, const iPodLink& b) { return NestsBefore(*a, b); });
    auto last = first;
    while (last != links.end() && (*last)->Start == link.Start && (*last)->Len == link.Len)
        ++last;
    return std::pair{first, last};
}

rb::Ref<iPodLink> PieceOf(const iPodLink& link, Int32 start, Int32 length) {
    auto piece = rb::New<iPodLink>(link.OwnerNote());
    piece->Tag = link.Tag;
    piece->Link = link.Link;
    piece->Start = start;
    piece->Len = length;
    return piece;
}

// Element names as the reader matches a closing element to its start tag: ASCII
// letter case ignored.
class ElementNames {
public:
    std::size_t Of(const rb::String& tag) {
        if (last_ && *last_ == tag)
            return lastId_;
        std::string folded = tag;
        for (char& c : folded)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        lastId_ = ids_.try_emplace(std::move(folded), ids_.size()).first->second;
        last_ = &tag;
        return lastId_;
    }
    std::size_t Count() const { return ids_.size(); }

private:
    std::unordered_map<std::string, std::size_t> ids_;
    const rb::String* last_ = nullptr;
    std::size_t lastId_ = 0;
};

// Cuts crossing links, and links of one name that one holds without ending with it,
// into pieces (see the header), and puts the links in the writer's order. One pass over
// the links in that order, with the links open at each start on a stack (each inside
// the one below it, so their ends never grow upward) and, for each name, where its
// open links stand on it (they all end together); time linear in the links and the
// pieces made, plus a sort when a cut or an edit put links out of order. The links cut
// or moved are added to `changed`, the pieces made to `made`; neither has its value yet.
void Nest(Links& links, Links& made, std::vector<const iPodLink*>& madeFrom,
          std::vector<iPodLink*>& changed) {
    // A link with its place in the list it came in (rank), a piece after the link it
    // was cut from (seq counts the pieces, held in `made` from `firstMade`).
    struct Item {
        iPodLink* link = nullptr;
        std::size_t rank = 0;
        std::size_t seq = 0;
    };
    const auto before = [](const Item& a, const Item& b) {
        if (a.link->Start != b.link->Start || a.link->Len != b.link->Len)
            return NestsBefore(*a.link, *b.link);
        return std::tie(a.rank, a.seq) < std::tie(b.rank, b.seq);
    };
    std::vector<Item> order;
    order.reserve(links.size());
    for (std::size_t i = 0; i < links.size(); ++i)
        order.push_back({links[i].get(), i, 0});
    const bool sorted = std::is_sorted(order.begin(), order.end(), before);
    if (!sorted)
        std::sort(order.begin(), order.end(), before);

    const auto after = [&](const Item& a, const Item& b) { return before(b, a); };
    std::priority_queue<Item, std::vector<Item>, decltype(after)> pieces(after);
    const std::size_t firstMade = made.size();
    bool reordered = false; // a link moved its start
    const auto cut = [&](const Item& item, Int32 at) {
        iPodLink& link = *item.link;
        made.push_back(PieceOf(link, at, End(link) - at));
        madeFrom.push_back(&link);
        pieces.push({made.back().get(), item.rank, made.size() - firstMade});
        link.Len = at - link.Start;
        changed.push_back(&link);
    };

    std::vector<Item> out;
    out.reserve(links.size());
    struct Open {
        std::size_t at; // in `out`
        std::size_t name;
    };
    std::vector<Open> open;
    ElementNames names;
    std::vector<std::vector<std::size_t>> openOfName; // depths on `open`, outermost first
    const auto endAt = [&](std::size_t depth) { return End(*out[open[depth].at].link); };
    std::size_t next = 0;
    while (next < order.size() || !pieces.empty()) {
        Item item;
        if (!pieces.empty() && (next == order.size() || before(pieces.top(), order[next]))) {
            item = pieces.top();
            pieces.pop();
        } else {
            item = order[next++];
        }
        iPodLink& link = *item.link;
        while (!open.empty() && endAt(open.size() - 1) <= link.Start) {
            openOfName[open.back().name].pop_back();
            open.pop_back();
        }
        // Crossing the innermost open link (the one that ends first): cut where it ends.
        // Where that link has the same tag and target, the part inside it is its own
        // already, and only the rest stays (text typed between two pieces of one link
        // makes no new piece at each key).
        if (!open.empty() && End(link) > endAt(open.size() - 1)) {
            const iPodLink& other = *out[open.back().at].link;
            if (other.Tag == link.Tag && other.Link == link.Link) {
                link.Len = End(link) - End(other);
                link.Start = End(other);
                changed.push_back(&link);
                reordered = true;
                pieces.push(item); // later, in its place
                continue;
            }
            cut(item, End(other));
        }
        // Inside an open link of its name that ends after it: that link, and every one
        // above it on the stack, is cut where this one ends; and so every open link of
        // the name of one cut, which ends with it.
        const std::size_t name = names.Of(link.Tag);
        if (openOfName.size() < names.Count())
            openOfName.resize(names.Count());
        const Int32 end = End(link);
        if (!openOfName[name].empty() && endAt(openOfName[name].front()) > end) {
            std::size_t lo = openOfName[name].front();
            std::size_t hi = lo;
            while (hi < open.size() && endAt(hi) > end)
                ++hi;
            for (std::size_t from = lo, to = hi;;) {
                std::size_t lower = lo;
                for (std::size_t d = from; d < to; ++d)
                    lower = std::min(lower, openOfName[open[d].name].front());
                if (lower == lo)
                    break;
                from = lower;
                to = lo;
                lo = lower;
            }
            for (std::size_t d = lo; d < hi; ++d)
                cut(out[open[d].at], end);
        }
        openOfName[name].push_back(open.size());
        open.push_back({out.size(), name});
        out.push_back(item);
    }
    if (made.size() == firstMade && sorted && !reordered)
        return;
    if (made.size() > firstMade || reordered)
        std::sort(out.begin(), out.end(), before);
    Links nested;
    nested.reserve(out.size());
    for (const Item& item : out)
        nested.push_back(item.seq == 0 ? std::move(links[item.rank])
                                       : made[firstMade + item.seq - 1]);
    links = std::move(nested);
}

// Puts each link of `put` into `window` (the links are in their order, the window in
// the list's) where the links of its range are: after the first `ties` of them.
void PlaceAmongTheirRange(Links& window, Links put,
                          const std::unordered_map<const iPodLink*, Int32>& ties) {
    const auto sameRange = [](const iPodLink& a, const iPodLink& b) {
        return a.Start == b.Start && a.Len == b.Len;
    };
    std::stable_sort(
        window.begin(), window.end(),
        [](const rb::Ref<iPodLink>& a, const rb::Ref<iPodLink>& b) { return NestsBefore(*a, *b); });
    std::stable_sort(put.begin(), put.end(),
                     [&](const rb::Ref<iPodLink>& a, const rb::Ref<iPodLink>& b) {
                         if (!sameRange(*a, *b))
                             return NestsBefore(*a, *b);
                         return ties.at(a.get()) < ties.at(b.get());
                     });
    for (rb::Ref<iPodLink>& link : put) {
        const auto [first, last] = SameRangeRun(window, *link);
        const auto place = first + std::min<std::ptrdiff_t>(ties.at(link.get()), last - first);
        window.insert(place, std::move(link));
    }
}

// From the first start to the last end of the links (at least one).
std::pair<Int32, Int32> Hull(const std::vector<iPodLink*>& links) {
    Int32 from = links.front()->Start;
    Int32 to = End(*links.front());
    for (const iPodLink* link : links) {
        from = std::min(from, link->Start);
        to = std::max(to, End(*link));
    }
    return {from, to};
}

// A link an undo put back as it was before the action, with the links of its range
// that stood right before it then.
struct PutBackLink {
    iPodLink* link = nullptr;
    Int32 ties = 0;
};

// After a step: the links it touched (`touched`, whose ranges it set; of those in
// `putBack`, links an undo put back as they were, in their order before, it set the
// values too) are cut at the line ends they hold, then nested with
// the links over the same characters, and the list is put back in order. Links only
// shifted are in order among themselves and with the others, and keep to the rules
// (header), so only those over the touched characters are looked at. Every link cut or
// made is noted in `log`, one the step did not touch with its state before the step
// (`shift` undone); the changed links get their values from one copy of their
// characters.
void KeepWritable(Links& links, std::string_view text, const std::vector<iPodLink*>& touched,
                  const std::vector<PutBackLink>& putBack, const Shift& shift, StepLog& log) {
    if (touched.empty())
        return;
    const auto [lo, hi] = Hull(touched);
    const TextSpan span(text, lo, hi);
    std::unordered_map<const iPodLink*, Int32> valued; // the links put back, with their ties
    for (const PutBackLink& p : putBack)
        valued.emplace(p.link, p.ties);
    std::vector<iPodLink*> needValue;
    for (iPodLink* link : touched)
        if (!valued.contains(link))
            needValue.push_back(link);

    // Line ends: each touched link keeps its first run of characters between them; its
    // other runs become pieces right after it, and a link of nothing but line ends goes.
    std::unordered_map<const iPodLink*, Links> piecesOf;
    std::unordered_set<const iPodLink*> went;
    for (iPodLink* link : touched) {
        const std::vector<Int32> lineEnds = span.LineEnds(link->Start, End(*link));
        if (lineEnds.empty())
            continue;
        std::vector<std::pair<Int32, Int32>> runs; // (start, length)
        Int32 runFrom = link->Start;
        for (std::size_t at = 0; at <= lineEnds.size(); ++at) {
            const Int32 runTo = at < lineEnds.size() ? lineEnds[at] : End(*link);
            if (runTo > runFrom)
                runs.emplace_back(runFrom, runTo - runFrom);
            runFrom = runTo + 1;
        }
        if (runs.empty()) {
            link->Len = 0;
            went.insert(link);
            if (StepLog::Entry* entry = log.Find(link))
                entry->gone = true;
            continue;
        }
        std::tie(link->Start, link->Len) = runs.front();
        needValue.push_back(link); // cut: its value is set again
        Links& pieces = piecesOf[link];
        for (std::size_t r = 1; r < runs.size(); ++r) {
            pieces.push_back(PieceOf(*link, runs[r].first, runs[r].second));
            log.Note(pieces.back(), std::nullopt).from = link;
            needValue.push_back(pieces.back().get());
        }
    }

    // The links over the touched characters, in the list's order, the pieces after the
    // link they were cut from. Nesting keeps the order of links of one range: each link
    // put back goes where it stood among them.
    std::vector<std::size_t> at;
    Links window;
    Links putBackHere;
    for (std::size_t i = 0; i < links.size(); ++i) {
        const iPodLink& link = *links[i];
        if (link.Len < 1 || link.Start >= hi || End(link) <= lo)
            continue; // apart, or gone
        at.push_back(i);
        if (valued.contains(&link)) {
            putBackHere.push_back(links[i]);
            continue;
        }
        window.push_back(links[i]);
        if (const auto pieces = piecesOf.find(&link); pieces != piecesOf.end())
            window.insert(window.end(), pieces->second.begin(), pieces->second.end());
    }
    if (!putBackHere.empty())
        PlaceAmongTheirRange(window, std::move(putBackHere), valued);
    const Links unnested = window;
    std::vector<std::pair<Int32, Int32>> ranges;
    ranges.reserve(window.size());
    for (const rb::Ref<iPodLink>& link : window)
        ranges.emplace_back(link->Start, link->Len);
    Links made;
    std::vector<const iPodLink*> madeFrom;
    std::vector<iPodLink*> cut;
    Nest(window, made, madeFrom, cut);
    for (std::size_t k = 0; k < made.size(); ++k) {
        log.Note(made[k], std::nullopt).from = madeFrom[k];
        needValue.push_back(made[k].get());
    }
    if (!cut.empty()) {
        std::unordered_map<const iPodLink*, std::size_t> unnestedAt;
        for (std::size_t w = 0; w < unnested.size(); ++w)
            unnestedAt.emplace(unnested[w].get(), w);
        for (iPodLink* link : cut) {
            needValue.push_back(link);
            // One the step did not touch stood where it stood before the nesting, the
            // step's shift undone.
            const auto found = unnestedAt.find(link);
            if (found == unnestedAt.end() || log.Find(link))
                continue;
            const auto [start, length] = ranges[found->second];
            log.Note(unnested[found->second], shift.Back({start, length, link->Value}));
        }
    }

    // The window back in its place: the other links keep their order, and none has the
    // range of one in the window.
    const bool contiguous = went.empty() && !at.empty() && at.back() - at.front() + 1 == at.size();
    const auto fits = [&](std::size_t a, std::size_t b) {
        return (a == 0 || !NestsBefore(*window.front(), *links[a - 1])) &&
               (b == links.size() || !NestsBefore(*links[b], *window.back()));
    };
    if (contiguous && fits(at.front(), at.back() + 1)) {
        const auto first = links.begin() + static_cast<std::ptrdiff_t>(at.front());
        const auto last = links.begin() + static_cast<std::ptrdiff_t>(at.back() + 1);
        if (window.size() == at.size()) {
            std::move(window.begin(), window.end(), first);
        } else {
            links.erase(first, last);
            links.insert(links.begin() + static_cast<std::ptrdiff_t>(at.front()),
                         std::make_move_iterator(window.begin()),
                         std::make_move_iterator(window.end()));
        }
    } else {
        Links merged;
        merged.reserve(links.size() + window.size());
        std::size_t w = 0;
        std::size_t inWindow = 0;
        for (std::size_t i = 0; i < links.size(); ++i) {
            if (inWindow < at.size() && at[inWindow] == i) {
                ++inWindow;
                continue;
            }
            if (went.contains(links[i].get()))
                continue;
            while (w < window.size() && NestsBefore(*window[w], *links[i]))
                merged.push_back(std::move(window[w++]));
            merged.push_back(std::move(links[i]));
        }
        while (w < window.size())
            merged.push_back(std::move(window[w++]));
        links = std::move(merged);
    }

    if (needValue.empty())
        return;
    const auto [from, to] = Hull(needValue);
    std::optional<TextSpan> wider;
    const TextSpan& values = span.Holds(from, to) ? span : wider.emplace(text, from, to, &span);
    for (iPodLink* link : needValue)
        if (link->Len > 0)
            values.GiveValue(*link);
}

// --- Records ---------------------------------------------------------------------------------

// The link a piece was cut from, where the record holds it too (so the pointer stays
// good as long as the record).
const iPodLink* HeldFrom(StepLog& log, const StepLog::Entry& e) {
    return e.from && log.Find(e.from) ? e.from : nullptr;
}

// The record takes in what a step did: a record begun by the earlier changes of a run
// gets the links this change touched first with their state before the run (the run's
// shift undone: they only shifted with it so far), and every recorded link its range
// now.
void TakeIn(LinkRecord& record, StepLog& log, const std::optional<Change>& change) {
    const auto now = [](const iPodLink& link) { return LinkChange::Range{link.Start, link.Len}; };
    if (!record.taken) {
        record.taken = true;
        if (change)
            std::tie(record.p, record.m, record.n) = std::tie(change->p, change->m, change->n);
        record.changes.reserve(log.entries.size());
        for (StepLog::Entry& e : log.entries) {
            std::optional<LinkChange::Range> after;
            if (!e.gone)
                after = now(*e.link);
            record.changes.push_back(
                {e.link, std::move(e.before), after, e.ties, HeldFrom(log, e)});
        }
        return;
    }
    const Shift run = Shift::Of(Change{record.p, record.m, record.n});
    std::unordered_map<const iPodLink*, std::size_t> recorded;
    for (std::size_t i = 0; i < record.changes.size(); ++i)
        recorded.emplace(record.changes[i].link.get(), i);
    for (StepLog::Entry& e : log.entries) {
        if (const auto found = recorded.find(e.link.get()); found != recorded.end()) {
            if (e.gone)
                record.changes[found->second].after.reset();
            continue; // its state before the run is recorded already
        }
        std::optional<LinkRange> before;
        if (e.before)
            before = run.Back(*e.before);
        std::optional<LinkChange::Range> after;
        if (!e.gone)
            after = now(*e.link);
        record.changes.push_back({e.link, std::move(before), after, e.ties, HeldFrom(log, e)});
    }
    for (LinkChange& c : record.changes)
        if (c.after)
            c.after = now(*c.link);
    if (change) {
        // The run's text so far and this change, which touches it, as one change.
        const Int32 lo = std::min(record.p, change->p);
        const Int32 hi = std::max(record.p + record.n, change->p + change->m);
        record.m = hi - (record.n - record.m) - lo;
        record.n = hi - lo + change->n - change->m;
        record.p = lo;
    }
}

const std::vector<PutBackLink> kNonePutBack;

// Which links of `undone` are in the list (those it left there, unless the link
// commands took some out since), each with the links of its range right before it
// (LinkChange::ties; the list is in the writer's order).
struct Place {
    bool present = false;
    Int32 ties = 0;
};
std::vector<Place> Places(const Links& links, const LinkRecord& undone, bool linkCommandsSince) {
    std::vector<Place> places(undone.changes.size());
    if (linkCommandsSince) {
        std::unordered_map<const iPodLink*, std::size_t> wanted;
        for (std::size_t i = 0; i < places.size(); ++i)
            wanted.emplace(undone.changes[i].link.get(), i);
        Ties ties;
        for (const rb::Ref<iPodLink>& link : links) {
            const Int32 tied = ties.Next(*link);
            if (const auto found = wanted.find(link.get()); found != wanted.end())
                places[found->second] = {true, tied};
        }
        return places;
    }
    for (std::size_t i = 0; i < places.size(); ++i) {
        const LinkChange& c = undone.changes[i];
        if (!c.after)
            continue;
        const iPodLink& link = *c.link;
        const auto [first, last] = SameRangeRun(links, link);
        const auto at =
            std::find_if(first, last, [&](const rb::Ref<iPodLink>& l) { return l.get() == &link; });
        // Where the list is not the one the action left, the link is looked for whole.
        if (at == last)
            return Places(links, undone, true);
        places[i] = {true, static_cast<Int32>(at - first)};
    }
    return places;
}

// With link commands since a record was begun, the pieces that may join one of its
// links again, each with that link: those its change cut from it (or from such a
// piece), and those an added link cut from it since (`cuts`). Each is noted in `log`
// with its state, so that the reverse action brings it back.
using Joinable = std::unordered_map<const iPodLink*, const iPodLink*>;

Joinable PiecesToJoin(const Links& links, const LinkRecord& undone, const Cuts& cuts,
                      StepLog& log) {
    std::unordered_map<const iPodLink*, const iPodLink*> fromOf;
    std::unordered_set<const iPodLink*> origins;
    for (const LinkChange& c : undone.changes) {
        if (c.before)
            origins.insert(c.link.get());
        else if (c.from)
            fromOf.emplace(c.link.get(), c.from);
    }
    for (const Cut& cut : cuts)
        if (cut.command > undone.linkCommands)
            fromOf.emplace(cut.piece.get(), cut.from.get());
    Joinable pieces;
    if (fromOf.empty())
        return pieces;
    Ties ties;
    for (const rb::Ref<iPodLink>& link : links) {
        const Int32 tied = ties.Next(*link);
        const iPodLink* origin = nullptr;
        std::size_t steps = 0; // a chain of pieces is never longer than the pieces
        for (auto at = fromOf.find(link.get()); at != fromOf.end() && steps++ < fromOf.size();
             at = fromOf.find(at->second)) {
            if (origins.contains(at->second)) {
                origin = at->second;
                break;
            }
        }
        if (!origin)
            continue;
        pieces.emplace(link.get(), origin);
        StepLog::Entry& entry = log.Note(link, StateOf(*link), tied);
        if (!entry.from)
            entry.from = origin;
    }
    return pieces;
}

// Where a link of the record goes back to after link commands: within its range before
// the change (`before`), the characters that carry it now (where it is, the characters
// the undo put back, which it held when its change took them out, and its pieces still
// there with its tag and target), the run of them that holds where it is. A piece the
// link commands took out or gave another target keeps its characters as they are.
struct Rejoin {
    Int32 start = 0;
    Int32 length = 0;
    // Characters put back that carried the link but lie apart from where it goes.
    std::vector<std::pair<Int32, Int32>> apart;
};

Rejoin Rejoined(const iPodLink& link, bool inList, const LinkRange& before, const Span& back,
                const std::vector<const iPodLink*>& pieces, StepLog& log) {
    const Int32 lo = before.Start;
    const Int32 hi = before.Start + before.Len;
    std::vector<std::pair<Int32, Int32>> parts;
    const auto add = [&](Int32 from, Int32 to) {
        from = std::max(from, lo);
        to = std::min(to, hi);
        if (from < to)
            parts.emplace_back(from, to);
    };
    if (inList)
        add(link.Start, End(link));
    add(back.start, back.start + back.length);
    for (const iPodLink* piece : pieces) {
        const StepLog::Entry* entry = log.Find(piece);
        if (entry && !entry->gone && piece->Tag == link.Tag && piece->Link == link.Link)
            add(piece->Start, End(*piece));
    }
    if (parts.empty())
        return {lo, 0, {}}; // no character carries it any more
    std::sort(parts.begin(), parts.end());
    const Int32 anchor = inList && link.Len > 0 ? std::max(link.Start, lo) : parts.front().first;
    Int32 from = parts.front().first;
    Int32 to = parts.front().second;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (parts[i].first > to) {
            if (anchor < to)
                break; // the run of the anchor is whole
            from = parts[i].first;
        }
        to = std::max(to, parts[i].second);
    }
    Rejoin rejoin{from, to - from, {}};
    const Int32 backFrom = std::max(back.start, lo);
    const Int32 backTo = std::min(back.start + back.length, hi);
    if (backFrom < std::min(backTo, from))
        rejoin.apart.emplace_back(backFrom, std::min(backTo, from));
    if (std::max(backFrom, to) < backTo)
        rejoin.apart.emplace_back(std::max(backFrom, to), backTo);
    return rejoin;
}

// After link commands, the characters an undo or redo put back (`back`) carry only the
// links they had when they were taken out, which are the record's: a link the record
// does not put back over them (one added since, a piece the change cut) leaves them out,
// growing by none of them, and goes on after them as a piece to the same target.
void LeaveOutPutBack(Links& links, const LinkRecord& undone, const Span& back, StepLog& log,
                     std::vector<iPodLink*>& touched) {
    if (back.length <= 0)
        return;
    std::unordered_set<const iPodLink*> recorded;
    for (const LinkChange& c : undone.changes)
        if (c.before)
            recorded.insert(c.link.get());
    const Int32 from = back.start;
    const Int32 to = back.start + back.length;
    Links pieces;
    for (std::size_t i = 0; i < touched.size(); ++i) {
        iPodLink& link = *touched[i];
        if (recorded.contains(&link) || link.Start >= to || End(link) <= from)
            continue;
        const Int32 end = End(link);
        if (link.Start < from && end > to) {
            pieces.push_back(PieceOf(link, to, end - to));
            log.Note(pieces.back(), std::nullopt).from = &link;
            link.Len = from - link.Start;
        } else if (link.Start < from) {
            link.Len = from - link.Start;
        } else {
            link.Len = std::max(0, end - to);
            link.Start = to;
        }
    }
    // One that held nothing but those characters goes.
    if (std::any_of(touched.begin(), touched.end(), [](const iPodLink* l) { return l->Len < 1; })) {
        std::unordered_set<const iPodLink*> gone;
        for (const iPodLink* link : touched)
            if (link->Len < 1) {
                gone.insert(link);
                if (StepLog::Entry* entry = log.Find(link))
                    entry->gone = true;
            }
        std::erase_if(links, [&](const rb::Ref<iPodLink>& l) { return gone.contains(l.get()); });
        std::erase_if(touched, [&](const iPodLink* l) { return gone.contains(l); });
    }
    for (rb::Ref<iPodLink>& piece : pieces) {
        touched.push_back(piece.get());
        links.push_back(std::move(piece));
    }
}

// Whether a link of `undone` that it puts back (one still there, or one its step took
// out) lies over all of `piece` with its tag and target: a piece the step cut there, which
// the undo of a cut made again, goes for it.
bool PutBackOver(const LinkRecord& undone, const std::vector<Place>& places,
                 const iPodLink& piece) {
    for (std::size_t i = 0; i < undone.changes.size(); ++i) {
        const LinkChange& c = undone.changes[i];
        if (!c.before || (c.after && !places[i].present))
            continue;
        if (c.link->Tag == piece.Tag && c.link->Link == piece.Link &&
            c.before->Start <= piece.Start && End(piece) <= c.before->Start + c.before->Len)
            return true;
    }
    return false;
}

// Undo and redo, once the list followed the reverse change: every link of `undone` put
// back as it was before its change (a piece it made goes, a link it took out comes
// back), each noted in `log` and `touched`, and in `putBack` in the record's order.
// After link commands (`join`), a link is put back over the characters that carry it
// (Rejoined), and only the pieces it takes in go; `back` is what the undo put back.
void PutBack(Links& links, const LinkRecord& undone, const std::vector<Place>& places,
             const Joinable& join, const Removed& removed, const Span& back, StepLog& log,
             std::vector<iPodLink*>& touched, std::vector<PutBackLink>& putBack) {
    std::unordered_set<const iPodLink*> goes;
    std::unordered_set<const iPodLink*> inTouched(touched.begin(), touched.end());
    std::unordered_map<const iPodLink*, std::vector<const iPodLink*>> piecesOf;
    for (const auto& [piece, origin] : join)
        piecesOf[origin].push_back(piece);
    for (std::size_t i = 0; i < undone.changes.size(); ++i) {
        const LinkChange& c = undone.changes[i];
        iPodLink& link = *c.link;
        const bool present = places[i].present;
        StepLog::Entry* entry = log.Find(&link);
        const bool inList = present && !(entry && entry->gone);
        if (!c.before) {
            // A link it brought back (an undo's, redone) goes; a piece it cut goes only
            // where its link takes it in again.
            if (inList && (!c.from || PutBackOver(undone, places, link))) {
                goes.insert(&link);
                entry->gone = true; // noted with its state when found present
            }
            continue;
        }
        if (c.after && !present && removed.contains(&link))
            continue; // taken out since by Remove Link
        Int32 start = c.before->Start;
        Int32 length = c.before->Len;
        if (!present && c.from && removed.contains(c.from)) {
            // A piece the step joined to a link the user removed since: it comes back over
            // the characters put back only; the others keep the link they carry now.
            const Int32 from = std::max(start, back.start);
            const Int32 to = std::min(start + length, back.start + back.length);
            if (from >= to)
                continue;
            start = from;
            length = to - from;
        }
        // A link the step did not take out: back over the characters that carry it (one
        // that went since only because its characters went, over those put back).
        if (present || c.after) {
            const auto found = piecesOf.find(&link);
            const Rejoin rejoin = Rejoined(
                link, inList, *c.before, back,
                found == piecesOf.end() ? std::vector<const iPodLink*>{} : found->second, log);
            start = rejoin.start;
            length = rejoin.length;
            for (const auto& [from, to] : rejoin.apart) {
                links.push_back(PieceOf(link, from, to - from));
                log.Note(links.back(), std::nullopt).from = &link;
                touched.push_back(links.back().get());
                inTouched.insert(links.back().get());
            }
            if (length == 0) {
                // The pieces that held its characters were taken out: it stays out.
                if (inList) {
                    goes.insert(&link);
                    entry->gone = true;
                }
                continue;
            }
            if (found != piecesOf.end())
                for (const iPodLink* piece : found->second)
                    if (piece->Start >= start && End(*piece) <= start + length) {
                        StepLog::Entry* pieceEntry = log.Find(piece);
                        if (pieceEntry && !pieceEntry->gone) {
                            goes.insert(piece);
                            pieceEntry->gone = true;
                        }
                    }
        }
        if (!inList) {
            links.push_back(c.link);
            if (entry)
                entry->gone = false;
            else
                log.Note(c.link, std::nullopt).from = c.from;
        }
        link.Start = start;
        link.Len = length;
        if (start == c.before->Start && length == c.before->Len) {
            link.Value = c.before->Value;
            putBack.push_back({&link, c.ties});
        }
        if (inTouched.insert(&link).second)
            touched.push_back(&link);
    }
    if (goes.empty())
        return;
    std::erase_if(links, [&](const rb::Ref<iPodLink>& link) { return goes.contains(link.get()); });
    // A link taken out is no longer the step's to keep writable: cut at its line ends,
    // it would leave pieces the list never gets but the reverse record keeps.
    std::erase_if(touched, [&](const iPodLink* link) { return goes.contains(link); });
}

// The characters whose underline may have changed: from `from` to `to`, what the text
// took, and every link noted, where it lies now and where it lay (`map` takes a
// position of the text before to the text after).
template <class Map> Span Changed(const StepLog& log, Int32 from, Int32 to, const Map& map) {
    for (const StepLog::Entry& e : log.entries) {
        if (!e.gone && e.link->Len > 0) {
            from = std::min(from, e.link->Start);
            to = std::max(to, End(*e.link));
        }
        if (e.before && e.before->Len > 0) {
            from = std::min(from, map(e.before->Start));
            to = std::max(to, map(e.before->Start + e.before->Len));
        }
    }
    return {from, std::max(to - from, 0)};
}

Span Changed(const StepLog& log, const Change& c) {
    return Changed(log, c.p, c.p + c.n, [&](Int32 x) {
        return x <= c.p ? x : x >= c.p + c.m ? x + c.n - c.m : std::min(x, c.p + c.n);
    });
}

// Outside the characters between the block's two places nothing moved.
Span Changed(const StepLog& log, const Move& v) {
    return Changed(log, std::min(v.o, v.w), std::max(v.o, v.w) + v.k, [](Int32 x) { return x; });
}

// The characters a reverse step put in: the text its action took out, or the block.
Span PutIn(const Change& c) { return {c.p, c.n}; }
Span PutIn(const Move& v) { return {v.w, v.k}; }
// Those of them no link but the record's may take in: a moved block carries the links
// it holds whole.
Span PutInBare(const Change& c) { return PutIn(c); }
Span PutInBare(const Move&) { return {}; }

// What a run may grow: a change; a move is never a run's.
std::optional<Change> RunPart(const Change& change) { return change; }
std::optional<Change> RunPart(const Move&) { return std::nullopt; }

template <class Step>
void Forward(Links& links, std::string_view text, const Step& step, LinkRecord& record) {
    StepLog log;
    std::vector<iPodLink*> touched;
    Follow(links, step, log, touched);
    KeepWritable(links, text, touched, kNonePutBack, Shift::Of(step), log);
    TakeIn(record, log, RunPart(step));
}

// The pieces a step cut (from the links they were cut from), for `cuts`.
Cuts CutsOf(const Links& links, const StepLog& log, std::uint64_t command) {
    std::unordered_map<const iPodLink*, const iPodLink*> fromOf;
    for (const StepLog::Entry& e : log.entries)
        if (e.from && !e.before && !e.gone)
            fromOf.emplace(e.link.get(), e.from);
    Cuts cuts;
    if (fromOf.empty())
        return cuts;
    std::unordered_map<const iPodLink*, rb::Ref<iPodLink>> refs;
    for (const rb::Ref<iPodLink>& link : links)
        refs.emplace(link.get(), link);
    for (const StepLog::Entry& e : log.entries) {
        const auto from = fromOf.find(e.link.get());
        const auto ref = from == fromOf.end() ? refs.end() : refs.find(from->second);
        if (ref != refs.end() && refs.contains(e.link.get()))
            cuts.push_back({e.link, ref->second, command});
    }
    return cuts;
}

// Where a character after a reverse step stood before it; none for one it put in.
std::optional<Int32> Before(const Change& c, Int32 x) {
    if (x >= c.p && x < c.p + c.n)
        return std::nullopt;
    return x < c.p ? x : x - c.n + c.m;
}
std::optional<Int32> Before(const Move&, Int32) { return std::nullopt; }

// The list before a step: each link with its range, in the list's order.
struct Was {
    const iPodLink* link;
    Int32 start;
    Int32 len;
};

// An undo or redo keeps how the links over a character it did not put in nest: links it
// left over the same characters (the file nests them in the list's order) keep the order
// the links that carried one such character had before it, a piece the step joined to
// its link standing for that link, and the link a piece the step cut was cut from (or
// the one that was cut from) for it. Where no link command came between, that is the
// order the action found. Only the ranges of the links the step changed are looked at;
// `was`: the list before the step, `join`: the pieces it may join.
template <class Step>
void KeepNesting(Links& links, const Step& reverse, const std::vector<Was>& was,
                 const Joinable& join, StepLog& log) {
    const Shift shift = Shift::Of(reverse);
    // Where a link stood in the list before the step, if it was there over `at`.
    const auto placeOf = [&](const iPodLink* l, Int32 at) -> std::optional<std::size_t> {
        LinkRange range{l->Start, l->Len, {}};
        if (const StepLog::Entry* entry = log.Find(l)) {
            if (!entry->before)
                return std::nullopt;
            range = *entry->before;
        } else {
            range = shift.Back(range);
        }
        if (!(range.Start <= at && at < range.Start + range.Len))
            return std::nullopt;
        auto w =
            std::lower_bound(was.begin(), was.end(), range, [](const Was& a, const LinkRange& b) {
                return a.start != b.Start ? a.start < b.Start : a.len > b.Len;
            });
        for (; w != was.end() && w->start == range.Start && w->len == range.Len; ++w)
            if (w->link == l)
                return static_cast<std::size_t>(w - was.begin());
        return std::nullopt;
    };
    std::unordered_map<const iPodLink*, std::vector<const iPodLink*>> piecesOf;
    for (const auto& [piece, origin] : join)
        piecesOf[origin].push_back(piece);
    // The place before of the link that carried character `at` (before) for `link`.
    const auto placeOver = [&](const iPodLink* link, Int32 at) -> std::optional<std::size_t> {
        std::vector<const iPodLink*> stands{link};
        for (const StepLog::Entry* entry = log.Find(link);
             entry && entry->from && stands.size() <= log.entries.size();
             entry = log.Find(entry->from))
            stands.push_back(entry->from); // a piece of a piece the step made
        for (const iPodLink* l : stands) {
            if (const auto place = placeOf(l, at))
                return place;
            if (const auto pieces = piecesOf.find(l); pieces != piecesOf.end())
                for (const iPodLink* piece : pieces->second)
                    if (const auto place = placeOf(piece, at))
                        return place;
        }
        return std::nullopt;
    };
    std::unordered_set<const iPodLink*> seen; // the first link of each range looked at
    for (const StepLog::Entry& e : log.entries) {
        if (e.gone || e.link->Len < 1)
            continue;
        const iPodLink& changed = *e.link;
        const auto [first, last] = SameRangeRun(links, changed);
        if (last - first < 2 || !seen.insert(first->get()).second)
            continue;
        // One character of theirs the step did not put in.
        std::optional<Int32> at;
        for (Int32 x = changed.Start; x < End(changed) && !at; ++x)
            at = Before(reverse, x);
        if (!at)
            continue;
        std::vector<std::pair<std::size_t, rb::Ref<iPodLink>>> group;
        for (auto k = first; k != last; ++k) {
            const auto place = placeOver(k->get(), *at);
            if (!place)
                break;
            group.emplace_back(*place, *k);
        }
        if (group.size() != static_cast<std::size_t>(last - first))
            continue;
        std::stable_sort(group.begin(), group.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto k = first; k != last; ++k)
            *k = std::move(group[static_cast<std::size_t>(k - first)].second);
    }
}

template <class Step>
Span Backward(Links& links, std::string_view text, const LinkRecord& undone, const Step& reverse,
              std::uint64_t commands, Cuts& cuts, const Removed& removed, LinkRecord& record) {
    const bool linkCommandsSince = undone.linkCommands != commands;
    StepLog log;
    const std::vector<Place> places = Places(links, undone, linkCommandsSince);
    // Their state now: what the reverse action records as before it.
    for (std::size_t i = 0; i < places.size(); ++i)
        if (places[i].present)
            log.Note(undone.changes[i].link, StateOf(*undone.changes[i].link), places[i].ties)
                .from = undone.changes[i].from;
    // Edit Link sets targets without the editor's count, so every undo puts the record's
    // links back over the characters that carry them (which is exactly as they were
    // where nothing changed since).
    const Joinable join = PiecesToJoin(links, undone, cuts, log);
    std::vector<Was> was;
    was.reserve(links.size());
    for (const rb::Ref<iPodLink>& link : links)
        was.push_back({link.get(), link->Start, link->Len});
    std::vector<iPodLink*> touched;
    Follow(links, reverse, log, touched);
    LeaveOutPutBack(links, undone, PutInBare(reverse), log, touched);
    std::vector<PutBackLink> putBack;
    PutBack(links, undone, places, join, removed, PutIn(reverse), log, touched, putBack);
    KeepWritable(links, text, touched, putBack, Shift::Of(reverse), log);
    KeepNesting(links, reverse, was, join, log);
    if (linkCommandsSince) {
        Cuts made = CutsOf(links, log, commands);
        cuts.insert(cuts.end(), std::make_move_iterator(made.begin()),
                    std::make_move_iterator(made.end()));
    }
    const Span changed = Changed(log, reverse);
    TakeIn(record, log, RunPart(reverse));
    return changed;
}

} // namespace

void FollowChange(Links& links, std::string_view text, const Change& change, LinkRecord& record) {
    Forward(links, text, change, record);
}

void FollowMove(Links& links, std::string_view text, const Move& move, LinkRecord& record) {
    Forward(links, text, move, record);
}

Span Reverse(Links& links, std::string_view text, const LinkRecord& undone, const Change& reverse,
             std::uint64_t commands, Cuts& cuts, const Removed& removed, LinkRecord& record) {
    return Backward(links, text, undone, reverse, commands, cuts, removed, record);
}

Span Reverse(Links& links, std::string_view text, const LinkRecord& undone, const Move& reverse,
             std::uint64_t commands, Cuts& cuts, const Removed& removed, LinkRecord& record) {
    return Backward(links, text, undone, reverse, commands, cuts, removed, record);
}

Cuts KeepWritable(Links& links, std::string_view text, const rb::Ref<iPodLink>& added) {
    StepLog log;
    KeepWritable(links, text, {added.get()}, kNonePutBack, Shift::None(), log);
    return CutsOf(links, log, 0);
}

std::vector<std::pair<rb::Ref<iPodLink>, LinkRange>> Take(const Links& links) {
    std::vector<std::pair<rb::Ref<iPodLink>, LinkRange>> ranges;
    ranges.reserve(links.size());
    for (const rb::Ref<iPodLink>& link : links)
        ranges.emplace_back(link, StateOf(*link));
    return ranges;
}

void Put(Links& links, const std::vector<std::pair<rb::Ref<iPodLink>, LinkRange>>& ranges) {
    links.clear();
    links.reserve(ranges.size());
    for (const auto& [link, range] : ranges) {
        link->Start = range.Start;
        link->Len = range.Len;
        link->Value = range.Value;
        links.push_back(link);
    }
}

rb::Ref<iPodLink> LinkAt(const Links& links, rb::Int32 position) {
    for (const rb::Ref<iPodLink>& link : links) {
        if (link->Start > position)
            break;
        if (position < link->Start + link->Len)
            return link;
    }
    return nullptr;
}

rb::Ref<iPodLink> FirstTouching(const Links& links, rb::Int32 start, rb::Int32 length) {
    for (const rb::Ref<iPodLink>& link : links) {
        if (link->Start > start + length)
            break;
        if (link->Start + link->Len < start)
            continue; // before the range (case 0)
        if (GlobalFunctions::Intersect(start, length, link->Start, link->Len) !=
            GlobalFunctions::kNoContact)
            return link;
    }
    return nullptr;
}

} // namespace NoteLinks
