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
// its start.
class TextSpan {
public:
    TextSpan(std::string_view text, Int32 from, Int32 to) : text_(text) {
        from = std::max(from, 0);
        to = std::max(to, from);
        std::size_t byte = 0;
        std::size_t chars = 0;
        TextOffsets::WalkTo(text, byte, chars, static_cast<std::size_t>(from));
        from_ = static_cast<Int32>(chars);
        fromByte_ = byte;
        TextOffsets::WalkTo(text, byte, chars, static_cast<std::size_t>(to));
        to_ = static_cast<Int32>(chars);
        toByte_ = byte;
        if (toByte_ - fromByte_ != static_cast<std::size_t>(to_ - from_)) {
            starts_.reserve(static_cast<std::size_t>(to_ - from_));
            for (std::size_t i = fromByte_; i < toByte_; i += TextOffsets::CharBytes(text, i))
                starts_.push_back(i);
        }
    }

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
    // Where each character begins; only for a span with other characters than bytes.
    std::vector<std::size_t> starts_;
    mutable std::optional<std::vector<Int32>> lineEnds_;
    mutable std::shared_ptr<const rb::String> copy_;
};

// --- Keeping the list writable ---------------------------------------------------------------

// The order the writer nests links in: by Start, the longer first.
bool NestsBefore(const iPodLink& a, const iPodLink& b) {
    return a.Start != b.Start ? a.Start < b.Start : a.Len > b.Len;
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
        // (No two links of one tag and target share a character: OneOfALike.)
        if (!open.empty() && End(link) > endAt(open.size() - 1))
            cut(item, endAt(open.size() - 1));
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
    if (made.size() == firstMade && sorted)
        return;
    if (made.size() > firstMade)
        std::sort(out.begin(), out.end(), before);
    Links nested;
    nested.reserve(out.size());
    for (const Item& item : out)
        nested.push_back(item.seq == 0 ? std::move(links[item.rank])
                                       : made[firstMade + item.seq - 1]);
    links = std::move(nested);
}

// --- Records ---------------------------------------------------------------------------------

// The first `count` characters of the runs, and the rest.
std::pair<std::vector<CarriedRun>, std::vector<CarriedRun>> SplitRuns(std::vector<CarriedRun> runs,
                                                                      Int32 count) {
    std::vector<CarriedRun> head;
    std::size_t i = 0;
    for (; i < runs.size() && count > 0; ++i) {
        if (runs[i].length > count) {
            head.push_back({count, runs[i].links});
            runs[i].length -= count;
            break;
        }
        count -= runs[i].length;
        head.push_back(std::move(runs[i]));
    }
    runs.erase(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(i));
    return {std::move(head), std::move(runs)};
}

void Append(std::vector<CarriedRun>& runs, std::vector<CarriedRun> more) {
    for (CarriedRun& run : more)
        if (!runs.empty() && runs.back().links == run.links)
            runs.back().length += run.length;
        else
            runs.push_back(std::move(run));
}

// The record takes in a change: what the characters it took out carried (`taken`) and
// the pieces it cut. The next change of a run touches the run's text: what it takes out
// before that text comes before what the run took so far, what it takes out after it
// after, and what it takes out of the run's own text was never there before the run.
void TakeIn(LinkRecord& record, const Change& c, std::vector<CarriedRun> taken,
            std::vector<LinkPiece> cut) {
    record.pieces.insert(record.pieces.end(), std::make_move_iterator(cut.begin()),
                         std::make_move_iterator(cut.end()));
    if (!record.taken) {
        record.taken = true;
        std::tie(record.p, record.m, record.n) = std::tie(c.p, c.m, c.n);
        record.carried = std::move(taken);
        return;
    }
    const Int32 before = std::clamp(record.p - c.p, 0, c.m);
    const Int32 after = std::clamp(c.p + c.m - (record.p + record.n), 0, c.m - before);
    auto [head, rest] = SplitRuns(std::move(taken), before);
    auto tail = SplitRuns(std::move(rest), c.m - before - after).second;
    Append(head, std::move(record.carried));
    Append(head, std::move(tail));
    record.carried = std::move(head);
    // The run's text so far and this change, which touches it, as one change.
    const Int32 lo = std::min(record.p, c.p);
    const Int32 hi = std::max(record.p + record.n, c.p + c.m);
    record.m = hi - (record.n - record.m) - lo;
    record.n = hi - lo + c.n - c.m;
    record.p = lo;
}

void TakeIn(LinkRecord& record, const Move&, std::vector<CarriedRun> taken,
            std::vector<LinkPiece> cut) {
    record.taken = true;
    record.carried = std::move(taken);
    record.pieces = std::move(cut);
}

// --- Characters carrying links ------------------------------------------------------

// An undo or redo as what it does to characters: `out` characters taken out at `from`
// (in the text before it), and `put` characters, the record's, put back at `to` (in the
// text without those).
struct Splice {
    Int32 from = 0;
    Int32 out = 0;
    Int32 to = 0;
    Int32 put = 0;
};
Splice SpliceOf(const Change& c) { return {c.p, c.m, c.p, c.n}; }
Splice SpliceOf(const Move& v) { return {v.o, v.k, v.w, v.k}; }

// Where the links that start after `at` begin in the list (in the writer's order).
std::size_t FirstAfter(const Links& links, Int32 at) {
    return static_cast<std::size_t>(
        std::upper_bound(links.begin(), links.end(), at,
                         [](Int32 x, const rb::Ref<iPodLink>& l) { return x < l->Start; }) -
        links.begin());
}

// The links over the characters an undo or redo changes, as what each character carries
// (a link's pointer, outermost first), from `from` on.
class Carriers {
public:
    // The links of the list that lie over the characters from `lo` up to `hi` (or hold
    // the point, where the two meet; or `touching` them) or that `wanted` names, with
    // every link over their characters: as the list is nested, a link over those either
    // lies within them or holds some of them. `inWindow` marks them in the list.
    Carriers(const Links& links, Int32 lo, Int32 hi,
             const std::unordered_set<const iPodLink*>& wanted, std::vector<char>& inWindow,
             bool touching = false) {
        inWindow.assign(links.size(), 0);
        from_ = lo;
        to_ = hi;
        const auto take = [&](std::size_t i) {
            inWindow[i] = 1;
            from_ = std::min(from_, links[i]->Start);
            to_ = std::max(to_, End(*links[i]));
        };
        // The list is in the writer's order, by start: past `hi` only a wanted link may be.
        const std::size_t scan = wanted.empty() ? FirstAfter(links, hi) : links.size();
        for (std::size_t i = 0; i < scan; ++i) {
            const iPodLink& link = *links[i];
            const bool over = touching  ? link.Start <= hi && End(link) >= lo
                              : lo < hi ? link.Start < hi && End(link) > lo
                                        : link.Start < lo && End(link) > lo;
            if (over || wanted.contains(&link))
                take(i);
        }
        for (bool grew = to_ > from_; grew;) {
            grew = false;
            for (std::size_t i = 0, end = FirstAfter(links, to_); i < end; ++i)
                if (!inWindow[i] && links[i]->Start < to_ && End(*links[i]) > from_) {
                    take(i);
                    grew = true;
                }
        }
        chars_.resize(static_cast<std::size_t>(to_ - from_));
        for (std::size_t i = 0; i < links.size(); ++i)
            if (inWindow[i]) {
                refs_.emplace(links[i].get(), links[i]);
                for (Int32 c = links[i]->Start; c < End(*links[i]); ++c)
                    chars_[static_cast<std::size_t>(c - from_)].push_back(links[i].get());
            }
    }

    Int32 From() const { return from_; }
    Int32 Size() const { return static_cast<Int32>(chars_.size()); }

    // Takes out `count` characters at `at` (of the text), answering what they carried.
    std::vector<CarriedRun> TakeOut(Int32 at, Int32 count) {
        std::vector<CarriedRun> runs;
        const auto first = chars_.begin() + (at - from_);
        for (auto c = first; c != first + count; ++c) {
            std::vector<rb::Ref<iPodLink>> here;
            for (iPodLink* link : *c)
                here.push_back(refs_.at(link));
            Append(runs, {{1, std::move(here)}});
        }
        chars_.erase(first, first + count);
        return runs;
    }

    // Puts `count` characters in at `at`, carrying what the runs say (those past the runs
    // carry nothing), less the links `removed` holds.
    void PutIn(Int32 at, Int32 count, const std::vector<CarriedRun>& runs, const Removed& removed) {
        std::vector<std::vector<iPodLink*>> put;
        put.reserve(static_cast<std::size_t>(count));
        for (const CarriedRun& run : runs) {
            std::vector<iPodLink*> here;
            for (const rb::Ref<iPodLink>& link : run.links)
                if (!removed.contains(link.get())) {
                    refs_.emplace(link.get(), link);
                    here.push_back(link.get());
                }
            for (Int32 k = 0; k < run.length && static_cast<Int32>(put.size()) < count; ++k)
                put.push_back(here);
        }
        put.resize(static_cast<std::size_t>(count));
        chars_.insert(chars_.begin() + (at - from_), std::make_move_iterator(put.begin()),
                      std::make_move_iterator(put.end()));
        putIn_ = {at, at + count};
    }

    // A line end carries no link.
    void LineEnd(Int32 at) { chars_[static_cast<std::size_t>(at - from_)].clear(); }

    // Where a link lies: its first character and after its last; {0, 0} for none.
    std::pair<Int32, Int32> RangeOf(const iPodLink* link) const {
        Int32 start = -1;
        Int32 end = -1;
        for (Int32 c = from_; c < from_ + Size(); ++c)
            if (Carries(c, link)) {
                if (start < 0)
                    start = c;
                end = c + 1;
            }
        return start < 0 ? std::pair<Int32, Int32>{0, 0} : std::pair<Int32, Int32>{start, end};
    }

    // Whether character `at` (of the text) carries the link.
    bool Carries(Int32 at, const iPodLink* link) const {
        if (at < from_ || at >= from_ + Size())
            return false;
        const auto& here = chars_[static_cast<std::size_t>(at - from_)];
        return std::find(here.begin(), here.end(), link) != here.end();
    }

    // The piece's characters carry the link instead.
    void Join(const iPodLink* piece, const rb::Ref<iPodLink>& ref) {
        iPodLink* link = ref.get();
        refs_.emplace(link, ref);
        for (auto& here : chars_) {
            const auto at = std::find(here.begin(), here.end(), piece);
            if (at == here.end())
                continue;
            if (std::find(here.begin(), here.end(), link) != here.end())
                here.erase(at);
            else
                *at = link;
        }
    }

    // A character put in carries one link of a tag and target, the outermost: a link over
    // one of its like is that one's there already. (Characters left as they were keep
    // what the file gave them, an element inside one of its like too.)
    void OneOfALike() {
        for (Int32 c = putIn_.first; c < putIn_.second; ++c) {
            auto& here = chars_[static_cast<std::size_t>(c - from_)];
            for (std::size_t i = 1; i < here.size();) {
                const iPodLink& link = *here[i];
                if (std::any_of(here.begin(), here.begin() + static_cast<std::ptrdiff_t>(i),
                                [&](const iPodLink* outer) {
                                    return outer->Tag == link.Tag && outer->Link == link.Link;
                                }))
                    here.erase(here.begin() + static_cast<std::ptrdiff_t>(i));
                else
                    ++i;
            }
        }
    }

    // The links as the characters carry them, by where they start, those that start
    // together in the order their first character carries them (Nest puts them in the
    // writer's order, keeping that order for links of one range): a link keeps its first
    // run of characters, and each other run is a piece of it (one of `reusable`'s pieces
    // of it first, which leaves the list), added to `cut`. A piece used again that characters
    // carry already may meet them, or lie apart from them and be cut in turn.
    Links Ranges(std::vector<LinkPiece>& reusable, std::vector<LinkPiece>& cut) {
        for (bool again = true; again;) {
            again = false;
            std::unordered_set<const iPodLink*> carried;
            for (const auto& here : chars_)
                carried.insert(here.begin(), here.end());
            // A piece joined to the link, or to such a piece, that no character carries;
            // else one joined to the link that some carry, which may then meet them or lie
            // apart from them and be cut in turn.
            const auto reuse = [&](const iPodLink* link) {
                auto carriedToo = reusable.end();
                std::vector<const iPodLink*> into{link};
                for (std::size_t k = 0; k < into.size() && k <= reusable.size(); ++k)
                    for (auto j = reusable.begin(); j != reusable.end(); ++j)
                        if (j->from.get() == into[k]) {
                            if (!carried.contains(j->piece.get()))
                                return j;
                            if (k == 0 && carriedToo == reusable.end())
                                carriedToo = j;
                            into.push_back(j->piece.get());
                        }
                return carriedToo;
            };
            // Each link met so far: the last character that carried it, and what its run
            // there is now (itself, or a piece).
            std::unordered_map<const iPodLink*, std::pair<std::size_t, iPodLink*>> last;
            for (std::size_t c = 0; c < chars_.size(); ++c)
                for (iPodLink*& link : chars_[c]) {
                    const auto [at, first] = last.try_emplace(link, c, link);
                    if (first)
                        continue;
                    auto& [end, now] = at->second;
                    if (end + 1 < c) {
                        // A run apart from the last: a piece.
                        const rb::Ref<iPodLink>& ref = refs_.at(link);
                        rb::Ref<iPodLink> piece;
                        if (const auto used = reuse(link); used != reusable.end()) {
                            piece = used->piece;
                            piece->Tag = ref->Tag;
                            piece->Link = ref->Link;
                            again = again || carried.contains(piece.get());
                            reusable.erase(used);
                        } else {
                            piece = PieceOf(*ref, 0, 0);
                        }
                        refs_.emplace(piece.get(), piece);
                        carried.insert(piece.get());
                        cut.push_back({piece, ref});
                        now = piece.get();
                    }
                    end = c;
                    link = now;
                }
        }
        struct Part {
            rb::Ref<iPodLink> link;
            Int32 start = 0;
            Int32 length = 0;
            std::size_t depth = 0; // in its first character's links
        };
        std::vector<Part> parts;
        std::unordered_map<const iPodLink*, std::size_t> partOf;
        for (std::size_t c = 0; c < chars_.size(); ++c)
            for (std::size_t d = 0; d < chars_[c].size(); ++d) {
                const auto [at, first] = partOf.try_emplace(chars_[c][d], parts.size());
                if (first)
                    parts.push_back({refs_.at(chars_[c][d]), from_ + static_cast<Int32>(c), 1, d});
                else
                    ++parts[at->second].length;
            }
        std::stable_sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) {
            return std::tie(a.start, a.depth) < std::tie(b.start, b.depth);
        });
        Links ranges;
        ranges.reserve(parts.size());
        for (Part& part : parts) {
            part.link->Start = part.start;
            part.link->Len = part.length;
            ranges.push_back(std::move(part.link));
        }
        return ranges;
    }

    // Links of one range nest in the order their first character carries them: the
    // nesting (`made`: the pieces it cut, each from `madeFrom`'s link) may have put a
    // piece first that stands for a link its character carries after the other.
    void KeepOrder(Links& window, const Links& made,
                   const std::vector<const iPodLink*>& madeFrom) const {
        std::unordered_map<const iPodLink*, const iPodLink*> cutFrom;
        for (std::size_t k = 0; k < made.size(); ++k)
            cutFrom.emplace(made[k].get(), madeFrom[k]);
        const auto depth = [&](const iPodLink* link) {
            const auto& here = chars_[static_cast<std::size_t>(link->Start - from_)];
            for (std::size_t steps = 0; steps <= made.size(); ++steps) {
                const auto at = std::find(here.begin(), here.end(), link);
                if (at != here.end())
                    return static_cast<std::size_t>(at - here.begin());
                const auto from = cutFrom.find(link);
                if (from == cutFrom.end())
                    break;
                link = from->second;
            }
            return here.size();
        };
        for (auto first = window.begin(); first != window.end();) {
            auto last = first + 1;
            while (last != window.end() && (*last)->Start == (*first)->Start &&
                   (*last)->Len == (*first)->Len)
                ++last;
            if (last - first > 1)
                std::stable_sort(first, last,
                                 [&](const rb::Ref<iPodLink>& a, const rb::Ref<iPodLink>& b) {
                                     return depth(a.get()) < depth(b.get());
                                 });
            first = last;
        }
    }

private:
    Int32 from_ = 0;
    Int32 to_ = 0;
    std::pair<Int32, Int32> putIn_; // the characters the step put in
    std::vector<std::vector<iPodLink*>> chars_;
    std::unordered_map<const iPodLink*, rb::Ref<iPodLink>> refs_;
};

// The characters of `chars` (`before` of them before the step; the list's links over
// them marked in `inWindow`; `span` is them in the text after it) carry what they say (a
// line end nothing, one put in one link of a tag and target): the links over them are
// made from it (a run of a link's apart from its first taking one of `reusable`'s pieces
// of it first; each piece cut added to `pieces`) and made writable, the list takes them
// in place of the marked ones, and the links after them shift. Answers the characters.
Span PutLinks(Links& links, const TextSpan& span, Carriers& chars,
              const std::vector<char>& inWindow, Int32 before, std::vector<LinkPiece> reusable,
              std::vector<LinkPiece>& pieces) {
    const Int32 lo = chars.From();
    const Int32 size = chars.Size();
    for (const Int32 end : span.LineEnds(lo, lo + size))
        chars.LineEnd(end);
    chars.OneOfALike();
    Links window = chars.Ranges(reusable, pieces);
    Links made;
    std::vector<const iPodLink*> madeFrom;
    std::vector<iPodLink*> shortened;
    std::unordered_map<const iPodLink*, rb::Ref<iPodLink>> refs;
    for (const rb::Ref<iPodLink>& link : window)
        refs.emplace(link.get(), link);
    Nest(window, made, madeFrom, shortened);
    for (std::size_t k = 0; k < made.size(); ++k) {
        // (A piece of a piece is cut after it: `refs` has it, as whatever stands for it.)
        const rb::Ref<iPodLink> from = refs.at(madeFrom[k]);
        const iPodLink* cutHere = made[k].get();
        // (Not one the characters carry already: it has a range of its own.)
        const auto used = std::find_if(reusable.begin(), reusable.end(), [&](const LinkPiece& j) {
            return j.from == from && !refs.contains(j.piece.get());
        });
        if (used != reusable.end()) {
            const rb::Ref<iPodLink> piece = used->piece;
            reusable.erase(used);
            piece->Tag = made[k]->Tag;
            piece->Link = made[k]->Link;
            piece->Start = made[k]->Start;
            piece->Len = made[k]->Len;
            std::replace(window.begin(), window.end(), made[k], piece);
            made[k] = piece;
        }
        refs.emplace(cutHere, made[k]);
        refs.emplace(made[k].get(), made[k]);
        madeFrom[k] = from.get();
        pieces.push_back({made[k], from});
    }
    chars.KeepOrder(window, made, madeFrom);
    for (const rb::Ref<iPodLink>& link : window)
        span.GiveValue(*link);

    // The list: the links before the characters, theirs, the links after them shifted.
    const Int32 d = size - before;
    Links list;
    list.reserve(links.size() -
                 static_cast<std::size_t>(std::count(inWindow.begin(), inWindow.end(), 1)) +
                 window.size());
    std::size_t i = 0;
    for (; i < links.size() && links[i]->Start < lo; ++i)
        if (!inWindow[i])
            list.push_back(std::move(links[i]));
    list.insert(list.end(), std::make_move_iterator(window.begin()),
                std::make_move_iterator(window.end()));
    for (; i < links.size(); ++i)
        if (!inWindow[i]) {
            links[i]->Start += d;
            list.push_back(std::move(links[i]));
        }
    links = std::move(list);
    return {lo, size};
}

// Whether the text a change puts in joins the link (the cases of the header, on the
// link as it stood before the change).
bool Joins(const iPodLink& link, const Change& c) {
    if (c.n == 0 || c.p + c.m < link.Start || (c.p < link.Start && c.p + c.m == link.Start) ||
        End(link) < c.p)
        return false;
    switch (GlobalFunctions::Intersect(c.p, c.m, link.Start, link.Len)) {
    case GlobalFunctions::kAInsideB:
    case GlobalFunctions::kAEndsInB:
    case GlobalFunctions::kAStartsInB:
        return true;
    default:
        return false;
    }
}

// A change, on the characters around it as characters carrying links: those it takes
// out go, those it puts in carry the links they join, and the links there are made
// again from them.
void ForwardChange(Links& links, std::string_view text, const Change& c, LinkRecord& record) {
    std::vector<char> inWindow;
    Carriers chars(links, c.p, c.p + c.m, {}, inWindow, true);
    if (chars.Size() == 0) {
        // No link touches it: those after it only shift.
        for (std::size_t i = FirstAfter(links, c.p + c.m); i < links.size(); ++i)
            links[i]->Start += c.n - c.m;
        TakeIn(record, c, c.m > 0 ? std::vector<CarriedRun>{{c.m, {}}} : std::vector<CarriedRun>{},
               {});
        return;
    }
    std::vector<rb::Ref<iPodLink>> joined;
    for (std::size_t i = 0; i < links.size(); ++i)
        if (inWindow[i] && Joins(*links[i], c))
            joined.push_back(links[i]);
    const Int32 before = chars.Size();
    std::vector<CarriedRun> taken = chars.TakeOut(c.p, c.m);
    chars.PutIn(c.p, c.n, {{c.n, std::move(joined)}}, {});
    std::vector<LinkPiece> cut;
    PutLinks(links, TextSpan(text, chars.From(), chars.From() + chars.Size()), chars, inWindow,
             before, {}, cut);
    TakeIn(record, c, std::move(taken), std::move(cut));
}

// A moved block, on the characters around its two places: the block's characters keep
// the links it holds whole and lose the others, and take in the links it lands strictly
// inside; the links there are made again from them.
void ForwardMove(Links& links, std::string_view text, const Move& v, LinkRecord& record) {
    const Int32 at = v.w < v.o ? v.w : v.w + v.k; // where it lands, in the text before
    std::vector<char> inWindow;
    Carriers chars(links, std::min(v.o, at), std::max(v.o + v.k, at), {}, inWindow);
    const Int32 before = chars.Size();
    std::vector<CarriedRun> taken = chars.TakeOut(v.o, v.k);
    std::vector<CarriedRun> block = taken;
    for (CarriedRun& run : block)
        std::erase_if(run.links, [&](const rb::Ref<iPodLink>& link) {
            return link->Start < v.o || End(*link) > v.o + v.k;
        });
    std::vector<rb::Ref<iPodLink>> around;
    for (std::size_t i = 0; i < links.size(); ++i)
        if (inWindow[i] && chars.Carries(v.w - 1, links[i].get()) &&
            chars.Carries(v.w, links[i].get()))
            around.push_back(links[i]);
    for (CarriedRun& run : block)
        run.links.insert(run.links.begin(), around.begin(), around.end());
    chars.PutIn(v.w, v.k, block, {});
    std::vector<LinkPiece> cut;
    PutLinks(links, TextSpan(text, chars.From(), chars.From() + chars.Size()), chars, inWindow,
             before, {}, cut);
    TakeIn(record, v, std::move(taken), std::move(cut));
}

// Undo and redo by the rule per character (header): the characters the step takes out
// and puts back are changed as characters carrying links, over the links that lie over
// them, and those links are made from what their characters carry; the rest of the list
// only shifts.
template <class Step>
Span Backward(Links& links, std::string_view text, const LinkRecord& undone, const Step& reverse,
              const Cuts& cuts, const Removed& removed, LinkRecord& record) {
    const Splice s = SpliceOf(reverse);

    // The pieces that may join their links again: those the action cut or joined (an undo
    // joined them: where its redo puts back a piece that meets its link, it is one link
    // again), and those an added link cut since from a link.
    std::vector<LinkPiece> joinable = undone.pieces;
    joinable.insert(joinable.end(), undone.joined.begin(), undone.joined.end());
    for (const Cut& c : cuts)
        if (c.command > undone.linkCommands)
            joinable.push_back({c.piece, c.from});
    std::unordered_set<const iPodLink*> wanted;
    for (const LinkPiece& j : joinable) {
        wanted.insert(j.piece.get());
        wanted.insert(j.from.get());
    }
    for (const CarriedRun& run : undone.carried)
        for (const rb::Ref<iPodLink>& link : run.links)
            wanted.insert(link.get());

    // The characters it changes, in the text before it.
    const Int32 at = s.to < s.from ? s.to : s.to + s.out;
    std::vector<char> inWindow;
    Carriers chars(links, std::min(s.from, at), std::max(s.from + s.out, at), wanted, inWindow);
    const Int32 lo = chars.From();
    const Int32 before = chars.Size();
    record.carried = chars.TakeOut(s.from, s.out);
    // (What a record holds was taken from writable links: a line end carries nothing.)
    chars.PutIn(s.to, s.put, undone.carried, removed);

    // A piece joins its link where they meet (a character beside it carries the link), or
    // where the link has no character left, unless Remove Link took either out or Edit
    // Link gave them two targets; a piece of a piece that joined it joins the link in turn.
    record.joined.clear();
    for (bool again = true; again;) {
        again = false;
        for (const LinkPiece& j : joinable) {
            if (removed.contains(j.piece.get()) || removed.contains(j.from.get()) ||
                j.piece->Tag != j.from->Tag || j.piece->Link != j.from->Link)
                continue;
            const auto piece = chars.RangeOf(j.piece.get());
            if (piece.first == piece.second)
                continue;
            const auto link = chars.RangeOf(j.from.get());
            if (link.first != link.second && !chars.Carries(piece.first - 1, j.from.get()) &&
                !chars.Carries(piece.second, j.from.get()))
                continue;
            chars.Join(j.piece.get(), j.from);
            record.joined.push_back(j);
            again = true;
        }
    }

    // A piece cut again where the step's action joined it is that piece again: the
    // records before it name it.
    record.pieces.clear();
    const Span changed = PutLinks(links, TextSpan(text, lo, lo + chars.Size()), chars, inWindow,
                                  before, undone.joined, record.pieces);

    record.taken = true;
    if constexpr (std::is_same_v<Step, Change>)
        std::tie(record.p, record.m, record.n) = std::tie(reverse.p, reverse.m, reverse.n);
    return changed;
}

} // namespace

void FollowChange(Links& links, std::string_view text, const Change& change, LinkRecord& record) {
    ForwardChange(links, text, change, record);
}

void FollowMove(Links& links, std::string_view text, const Move& move, LinkRecord& record) {
    ForwardMove(links, text, move, record);
}

Span Reverse(Links& links, std::string_view text, const LinkRecord& undone, const Change& reverse,
             const Cuts& cuts, const Removed& removed, LinkRecord& record) {
    return Backward(links, text, undone, reverse, cuts, removed, record);
}

Span Reverse(Links& links, std::string_view text, const LinkRecord& undone, const Move& reverse,
             const Cuts& cuts, const Removed& removed, LinkRecord& record) {
    return Backward(links, text, undone, reverse, cuts, removed, record);
}

Cuts KeepWritable(Links& links, std::string_view text, const rb::Ref<iPodLink>& added) {
    std::vector<char> inWindow;
    Carriers chars(links, added->Start, End(*added), {}, inWindow);
    std::vector<LinkPiece> cut;
    PutLinks(links, TextSpan(text, chars.From(), chars.From() + chars.Size()), chars, inWindow,
             chars.Size(), {}, cut);
    Cuts cuts;
    for (LinkPiece& c : cut)
        cuts.push_back({std::move(c.piece), std::move(c.from), 0});
    return cuts;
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
