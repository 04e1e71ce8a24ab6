#include "editing/NoteLinks.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>

#include "notes_store/iPodLink.h"
#include "rbframework/Text.h"
#include "utilities/GlobalFunctions.h"

namespace NoteLinks {

namespace {

void TakeValue(iPodLink& link, const rb::String& text) {
    link.Value = rb::Mid(text, link.Start + 1, link.Len);
}

bool IsLineEnd(char32_t c) { return GlobalFunctions::LineEndLength(rb::Chr(c)) > 0; }

void SortByStart(Links& links) {
    std::stable_sort(
        links.begin(), links.end(),
        [](const rb::Ref<iPodLink>& a, const rb::Ref<iPodLink>& b) { return a->Start < b->Start; });
}

} // namespace

void FollowChange(Links& links, const rb::String& text, rb::Int32 p, rb::Int32 m, rb::Int32 n) {
    const rb::Int32 d = n - m;
    for (std::size_t i = links.size(); i-- > 0;) {
        iPodLink& link = *links[i];
        const rb::Int32 r = GlobalFunctions::Intersect(p, m, link.Start, link.Len);
        switch (r) {
        case GlobalFunctions::kNoContact:
            if (p <= link.Start)
                link.Start += d;
            continue;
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
            continue;
        }
        if (link.Len < 1) {
            links.erase(links.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            TakeValue(link, text);
        }
    }
}

void FollowMove(Links& links, const rb::String& text, rb::Int32 o, rb::Int32 w, rb::Int32 k) {
    if (k <= 0)
        return;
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
        if (changed)
            TakeValue(link, text);
    }
    SortByStart(links);
}

void KeepOffLineEnds(Links& links, const rb::String& text) {
    bool cut = false;
    for (std::size_t i = links.size(); i-- > 0;) {
        const rb::Ref<iPodLink> link = links[i];
        const rb::String value = rb::Mid(text, link->Start + 1, link->Len);
        if (!iPodLink::HoldsLineEnd(value))
            continue;
        cut = true;
        // The runs of characters between the line ends, as (start, length).
        std::vector<std::pair<rb::Int32, rb::Int32>> runs;
        const std::u32string chars = rb::ToCodePoints(value);
        const auto count = static_cast<rb::Int32>(chars.size());
        rb::Int32 from = -1;
        for (rb::Int32 at = 0; at <= count; ++at) {
            const bool lineEnd = at == count || IsLineEnd(chars[static_cast<std::size_t>(at)]);
            if (!lineEnd && from < 0) {
                from = at;
            } else if (lineEnd && from >= 0) {
                runs.emplace_back(link->Start + from, at - from);
                from = -1;
            }
        }
        const auto at = links.begin() + static_cast<std::ptrdiff_t>(i);
        if (runs.empty()) {
            links.erase(at);
            continue;
        }
        Links pieces;
        for (std::size_t r = 1; r < runs.size(); ++r) {
            auto piece = rb::New<iPodLink>(link->OwnerNote());
            piece->Tag = link->Tag;
            piece->Link = link->Link;
            std::tie(piece->Start, piece->Len) = runs[r];
            TakeValue(*piece, text);
            pieces.push_back(std::move(piece));
        }
        std::tie(link->Start, link->Len) = runs.front();
        TakeValue(*link, text);
        links.insert(at + 1, pieces.begin(), pieces.end());
    }
    if (cut)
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
    for (const LinkRange& range : record.before)
        if (!Holds(links, range.link.get()) &&
            std::find(record.removed.begin(), record.removed.end(), range.link) ==
                record.removed.end())
            record.removed.push_back(range.link);
    for (const rb::Ref<iPodLink>& link : links)
        if (std::none_of(record.before.begin(), record.before.end(),
                         [&](const LinkRange& range) { return range.link == link; }))
            record.before.push_back({link, link->Start, 0, {}});
}

bool Holds(const Links& links, const iPodLink* link) {
    return std::any_of(links.begin(), links.end(),
                       [&](const rb::Ref<iPodLink>& l) { return l.get() == link; });
}

void Restore(Links& links, const std::vector<LinkRange>& before,
             const std::vector<rb::Ref<iPodLink>>& removed, rb::Int32 textLength) {
    for (const LinkRange& range : before) {
        const bool wasRemoved =
            std::any_of(removed.begin(), removed.end(),
                        [&](const rb::Ref<iPodLink>& l) { return l == range.link; });
        if (!Holds(links, range.link.get())) {
            if (!wasRemoved)
                continue; // taken out since, by other means
            links.push_back(range.link);
        }
        range.link->Start = range.Start;
        range.link->Len = range.Len;
        range.link->Value = range.Value;
    }
    for (std::size_t i = links.size(); i-- > 0;) {
        iPodLink& link = *links[i];
        if (link.Start + link.Len > textLength)
            link.Len = textLength - link.Start;
        if (link.Start < 0 || link.Len < 1)
            links.erase(links.begin() + static_cast<std::ptrdiff_t>(i));
    }
    SortByStart(links);
}

rb::Ref<iPodLink> LinkAt(const Links& links, rb::Int32 position) {
    for (const rb::Ref<iPodLink>& link : links)
        if (link->Start <= position && position < link->Start + link->Len)
            return link;
    return nullptr;
}

} // namespace NoteLinks
