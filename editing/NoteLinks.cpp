#include "editing/NoteLinks.h"

#include <algorithm>

#include "notes_store/iPodLink.h"
#include "rbframework/Text.h"
#include "utilities/GlobalFunctions.h"

namespace NoteLinks {

namespace {

void TakeValue(iPodLink& link, const rb::String& text) {
    link.Value = rb::Mid(text, link.Start + 1, link.Len);
}

void SortByStart(Links& links) {
    std::stable_sort(
        links.begin(), links.end(),
        [](const rb::Ref<iPodLink>& a, const rb::Ref<iPodLink>& b) { return a->Start < b->Start; });
}

} // namespace

void FollowChange(Links& links, const rb::String& text, rb::Int32 p, rb::Int32 m, rb::Int32 n,
                  std::vector<rb::Ref<iPodLink>>* removed) {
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
            if (removed)
                removed->push_back(links[i]);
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

std::vector<LinkRange> Take(const Links& links) {
    std::vector<LinkRange> ranges;
    ranges.reserve(links.size());
    for (const rb::Ref<iPodLink>& link : links)
        ranges.push_back({link, link->Start, link->Len, link->Value});
    return ranges;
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
