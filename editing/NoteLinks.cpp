#include "editing/NoteLinks.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <queue>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "notes_store/iPodLink.h"
#include "rbframework/Text.h"
#include "utilities/GlobalFunctions.h"

namespace NoteLinks {

namespace {

// The text after a change, walked once: where each character begins and which ones end
// a line. The links given a value share the one copy of the text, so a change costs
// the text's length and the number of links, however much of it the links cover.
class TextIndex {
public:
    explicit TextIndex(const Text& text)
        : text_(text ? text : std::make_shared<const rb::String>()) {
        const std::string_view s = *text_;
        bytesAreChars_ = std::all_of(s.begin(), s.end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        chars_ = bytesAreChars_ ? s.size() : static_cast<std::size_t>(rb::Len(s));
    }

    // The range of characters a link's value covers: its own, cut to the text.
    std::pair<std::size_t, std::size_t> Chars(const iPodLink& link) const {
        if (link.Len <= 0)
            return {0, 0};
        const std::size_t from = std::min<std::size_t>(std::max(link.Start, 0), chars_);
        return {from, std::min<std::size_t>(from + static_cast<std::size_t>(link.Len), chars_)};
    }
    // The link's characters (as Mid cuts them) as its value.
    void GiveValue(iPodLink& link) const {
        const auto [from, to] = Chars(link);
        link.Value.Share(text_, ByteAt(from), ByteAt(to) - ByteAt(from));
    }
    // The characters from `from` up to `to` that end a line, in order.
    std::vector<std::size_t> LineEnds(std::size_t from, std::size_t to) const {
        if (!lineEnds_) {
            lineEnds_.emplace();
            const std::string_view s = *text_;
            for (std::size_t i = 0; i < chars_; ++i)
                if (GlobalFunctions::LineEndLength(s.substr(ByteAt(i))) > 0)
                    lineEnds_->push_back(i);
        }
        const auto first = std::lower_bound(lineEnds_->begin(), lineEnds_->end(), from);
        const auto last = std::lower_bound(first, lineEnds_->end(), to);
        return {first, last};
    }

private:
    std::size_t ByteAt(std::size_t index) const {
        if (bytesAreChars_)
            return index;
        if (!starts_) {
            starts_.emplace();
            starts_->reserve(chars_);
            const std::string_view s = *text_;
            if (rb::IsValidUTF8(s)) {
                for (std::size_t i = 0; i < s.size(); ++i)
                    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
                        starts_->push_back(i);
            } else { // never from the field, whose text is well formed
                std::size_t at = 0;
                for (const rb::String& c : rb::Split(s, "")) {
                    starts_->push_back(at);
                    at += c.size();
                }
            }
        }
        return index < starts_->size() ? (*starts_)[index] : text_->size();
    }

    Text text_;
    bool bytesAreChars_ = true;
    std::size_t chars_ = 0;
    // Where each character begins; only for a text with other characters than bytes.
    mutable std::optional<std::vector<std::size_t>> starts_;
    mutable std::optional<std::vector<std::size_t>> lineEnds_;
};

rb::Int32 End(const iPodLink& link) { return link.Start + link.Len; }

// The range's link, given the range, the text and the value it had.
const rb::Ref<iPodLink>& PutBack(const LinkRange& range) {
    range.link->Start = range.Start;
    range.link->Len = range.Len;
    range.link->Value = range.Value;
    return range.link;
}

// The order the writer nests links in: by Start, the longer first.
bool NestsBefore(const iPodLink& a, const iPodLink& b) {
    return a.Start != b.Start ? a.Start < b.Start : a.Len > b.Len;
}

rb::Ref<iPodLink> PieceOf(const iPodLink& link, rb::Int32 start, rb::Int32 length) {
    auto piece = rb::New<iPodLink>(link.OwnerNote());
    piece->Tag = link.Tag;
    piece->Link = link.Link;
    piece->Start = start;
    piece->Len = length;
    return piece;
}

// Cuts every link at the line ends of the text: each keeps its first run of
// characters between line ends, and its other runs become pieces right after it; a
// link of nothing but line ends goes. The order is otherwise left as it was.
void CutAtLineEnds(Links& links, const TextIndex& index) {
    Links kept;
    bool cut = false;
    for (std::size_t i = 0; i < links.size(); ++i) {
        const rb::Ref<iPodLink>& link = links[i];
        const auto [from, to] = index.Chars(*link);
        const std::vector<std::size_t> lineEnds = index.LineEnds(from, to);
        if (lineEnds.empty()) {
            if (cut)
                kept.push_back(link);
            continue;
        }
        if (!cut) {
            cut = true;
            kept.reserve(links.size());
            kept.assign(links.begin(), links.begin() + static_cast<std::ptrdiff_t>(i));
        }
        // The runs of characters between the line ends, as (start, length).
        std::vector<std::pair<rb::Int32, rb::Int32>> runs;
        std::size_t runFrom = from;
        for (std::size_t at = 0; at <= lineEnds.size(); ++at) {
            const std::size_t runTo = at < lineEnds.size() ? lineEnds[at] : to;
            if (runTo > runFrom)
                runs.emplace_back(link->Start + static_cast<rb::Int32>(runFrom - from),
                                  static_cast<rb::Int32>(runTo - runFrom));
            runFrom = runTo + 1;
        }
        if (runs.empty())
            continue; // nothing but line ends: the link goes
        std::tie(link->Start, link->Len) = runs.front();
        index.GiveValue(*link);
        kept.push_back(link);
        for (std::size_t r = 1; r < runs.size(); ++r) {
            kept.push_back(PieceOf(*link, runs[r].first, runs[r].second));
            index.GiveValue(*kept.back());
        }
    }
    if (cut)
        links = std::move(kept);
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
// into pieces (see the header), and puts the list in the writer's order. One pass over
// the links in that order, with the links open at each start on a stack (each inside
// the one below it, so their ends never grow upward) and, for each name, where its
// open links stand on it (they all end together); time linear in the links and the
// pieces made, plus a sort when a cut or an edit put links out of order.
void Nest(Links& links, const TextIndex& index) {
    // A link with its place in the list it came in (rank), a piece after the link it
    // was cut from (seq counts the pieces, held in `made`).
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
    Links made;
    bool reordered = false; // a link moved its start
    const auto cut = [&](const Item& item, rb::Int32 at) {
        iPodLink& link = *item.link;
        made.push_back(PieceOf(link, at, End(link) - at));
        index.GiveValue(*made.back());
        pieces.push({made.back().get(), item.rank, made.size()});
        link.Len = at - link.Start;
        index.GiveValue(link);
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
                index.GiveValue(link);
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
        const rb::Int32 end = End(link);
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
    if (made.empty() && sorted && !reordered)
        return;
    if (!made.empty() || reordered)
        std::sort(out.begin(), out.end(), before);
    Links nested;
    nested.reserve(out.size());
    for (const Item& item : out)
        nested.push_back(item.seq == 0 ? std::move(links[item.rank])
                                       : std::move(made[item.seq - 1]));
    links = std::move(nested);
}

} // namespace

void FollowChange(Links& links, const Text& text, rb::Int32 p, rb::Int32 m, rb::Int32 n) {
    const rb::Int32 d = n - m;
    std::optional<TextIndex> index;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < links.size(); ++i) {
        iPodLink& link = *links[i];
        bool touched = true;
        switch (GlobalFunctions::Intersect(p, m, link.Start, link.Len)) {
        case GlobalFunctions::kNoContact:
            if (p <= link.Start)
                link.Start += d;
            touched = false;
            break;
        case GlobalFunctions::kAInsideB:
            link.Len += d;
            break;
        case GlobalFunctions::kACoversB:
            link.Len = 0;
            break;
        case GlobalFunctions::kAEndsInB:
            link.Len = link.Start + link.Len + d - p;
            link.Start = p;
            break;
        case GlobalFunctions::kAStartsInB:
            link.Len = (p - link.Start) + n;
            break;
        default:
            touched = false;
            break;
        }
        if (touched) {
            if (link.Len < 1)
                continue; // the link goes
            if (!index)
                index.emplace(text);
            index->GiveValue(link);
        }
        if (kept != i)
            links[kept] = std::move(links[i]);
        ++kept;
    }
    links.resize(kept);
}

void FollowMove(Links& links, const Text& text, rb::Int32 o, rb::Int32 w, rb::Int32 k) {
    if (k <= 0)
        return;
    std::optional<TextIndex> index;
    for (const rb::Ref<iPodLink>& ref : links) {
        iPodLink& link = *ref;
        const rb::Int32 end = link.Start + link.Len;
        if (o <= link.Start && end <= o + k) {
            link.Start += w - o; // the block carries it
            continue;
        }
        // The block taken out.
        const rb::Int32 overlap = std::max(0, std::min(end, o + k) - std::max(link.Start, o));
        rb::Int32 start = link.Start;
        if (link.Start >= o + k)
            start = link.Start - k;
        else if (link.Start > o)
            start = o;
        rb::Int32 length = link.Len - overlap;
        // The block put back.
        const bool landsInside = start < w && w < start + length;
        if (landsInside)
            length += k;
        else if (w <= start)
            start += k;
        // Its characters changed when the block came out of it or went into it, even
        // where its length stays.
        const bool changed = overlap > 0 || landsInside;
        link.Start = start;
        link.Len = length;
        if (changed) {
            if (!index)
                index.emplace(text);
            index->GiveValue(link);
        }
    }
}

void KeepWritable(Links& links, const Text& text) {
    if (links.empty())
        return;
    const TextIndex index(text);
    CutAtLineEnds(links, index);
    Nest(links, index);
}

std::vector<LinkRange> Take(const Links& links) {
    std::vector<LinkRange> ranges;
    ranges.reserve(links.size());
    for (const rb::Ref<iPodLink>& link : links)
        ranges.push_back({link, link->Start, link->Len, link->Value});
    return ranges;
}

void Record(LinkSnapshot& record, const Links& links) { record.after = Take(links); }

void Restore(Links& links, const LinkSnapshot& record, const std::vector<LinkRange>& pending,
             rb::Int32 textLength) {
    const auto held = [](const std::vector<LinkRange>& ranges) {
        std::unordered_set<const iPodLink*> set;
        set.reserve(ranges.size());
        for (const LinkRange& range : ranges)
            set.insert(range.link.get());
        return set;
    };
    const std::unordered_set<const iPodLink*> wasPending = held(pending);
    const std::unordered_set<const iPodLink*> before = held(record.before);
    const std::unordered_set<const iPodLink*> after = held(record.after);
    Links restored;
    restored.reserve(record.before.size() + links.size());
    for (const LinkRange& range : record.before) {
        if (after.contains(range.link.get()) && !wasPending.contains(range.link.get()))
            continue; // taken out since, by other means
        restored.push_back(PutBack(range));
    }
    for (const rb::Ref<iPodLink>& link : links)
        if (!before.contains(link.get()) && !after.contains(link.get()))
            restored.push_back(link); // came in since, by other means
    std::erase_if(restored, [&](const rb::Ref<iPodLink>& ref) {
        iPodLink& link = *ref;
        if (link.Start + link.Len > textLength)
            link.Len = textLength - link.Start;
        return link.Start < 0 || link.Len < 1;
    });
    links = std::move(restored); // in order once KeepWritable has run
}

void Put(Links& links, const std::vector<LinkRange>& ranges) {
    links.clear();
    links.reserve(ranges.size());
    for (const LinkRange& range : ranges)
        links.push_back(PutBack(range));
}

rb::Ref<iPodLink> LinkAt(const Links& links, rb::Int32 position) {
    for (const rb::Ref<iPodLink>& link : links)
        if (link->Start <= position && position < link->Start + link->Len)
            return link;
    return nullptr;
}

} // namespace NoteLinks
