#include "editing/NoteLinks.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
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

void SortByStart(Links& links) {
    std::stable_sort(
        links.begin(), links.end(),
        [](const rb::Ref<iPodLink>& a, const rb::Ref<iPodLink>& b) { return a->Start < b->Start; });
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
        if (start < w && w < start + length)
            length += k;
        else if (w <= start)
            start += k;
        const bool changed = length != link.Len;
        link.Start = start;
        link.Len = length;
        if (changed) {
            if (!index)
                index.emplace(text);
            index->GiveValue(link);
        }
    }
    SortByStart(links);
}

void KeepOffLineEnds(Links& links, const Text& text) {
    if (links.empty())
        return;
    const TextIndex index(text);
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
            auto piece = rb::New<iPodLink>(link->OwnerNote());
            piece->Tag = link->Tag;
            piece->Link = link->Link;
            std::tie(piece->Start, piece->Len) = runs[r];
            index.GiveValue(*piece);
            kept.push_back(std::move(piece));
        }
    }
    if (!cut)
        return;
    links = std::move(kept);
    SortByStart(links);
}

std::vector<LinkRange> Take(const Links& links) {
    std::vector<LinkRange> ranges;
    ranges.reserve(links.size());
    for (const rb::Ref<iPodLink>& link : links)
        ranges.push_back({link, link->Start, link->Len, link->Value});
    return ranges;
}

void Record(LinkSnapshot& record, const Links& links) {
    std::unordered_set<const iPodLink*> now;
    for (const rb::Ref<iPodLink>& link : links)
        now.insert(link.get());
    std::unordered_set<const iPodLink*> removed;
    for (const rb::Ref<iPodLink>& link : record.removed)
        removed.insert(link.get());
    for (const LinkRange& range : record.before)
        if (!now.contains(range.link.get()) && removed.insert(range.link.get()).second)
            record.removed.push_back(range.link);
    std::unordered_set<const iPodLink*> before;
    for (const LinkRange& range : record.before)
        before.insert(range.link.get());
    for (const rb::Ref<iPodLink>& link : links)
        if (before.insert(link.get()).second)
            record.before.push_back({link, link->Start, 0, {}});
}

void Restore(Links& links, const std::vector<LinkRange>& before,
             const std::vector<rb::Ref<iPodLink>>& removed, rb::Int32 textLength) {
    std::unordered_set<const iPodLink*> now;
    for (const rb::Ref<iPodLink>& link : links)
        now.insert(link.get());
    std::unordered_set<const iPodLink*> wasRemoved;
    for (const rb::Ref<iPodLink>& link : removed)
        wasRemoved.insert(link.get());
    for (const LinkRange& range : before) {
        if (!now.contains(range.link.get())) {
            if (!wasRemoved.contains(range.link.get()))
                continue; // taken out since, by other means
            links.push_back(range.link);
            now.insert(range.link.get());
        }
        range.link->Start = range.Start;
        range.link->Len = range.Len;
        range.link->Value = range.Value;
    }
    std::erase_if(links, [&](const rb::Ref<iPodLink>& ref) {
        iPodLink& link = *ref;
        if (link.Start + link.Len > textLength)
            link.Len = textLength - link.Start;
        return link.Start < 0 || link.Len < 1;
    });
    SortByStart(links);
}

rb::Ref<iPodLink> LinkAt(const Links& links, rb::Int32 position) {
    for (const rb::Ref<iPodLink>& link : links)
        if (link->Start <= position && position < link->Start + link->Len)
            return link;
    return nullptr;
}

} // namespace NoteLinks
