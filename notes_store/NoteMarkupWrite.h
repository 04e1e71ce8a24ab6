#pragma once
// Inside the note reader and writer: how elements are put back around a text, shared
// by Compose and by the reader's check that what it read writes back as read.
#include <algorithm>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "notes_store/NoteMarkupText.h"

namespace NoteMarkup::detail {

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
// spans, nested as Nest leaves them, piece by piece to `put`: `text(from, to)` gives the
// characters from `from` to `to` (to `put` too); `element(p)` the tag and the attribute
// text of the element placed at `p`, asked once, when its start tag is written,
// "<" tag [" " attributes] ">"; its end tag "</" tag ">" repeats the tag as it was
// then. `opened()` is called after each start tag. No further element is opened once
// `going()` answers false.
template <class Item, class Text, class ElementOf, class Put, class Going, class Opened>
void WriteElements(const std::vector<Item>& placed, std::size_t length, Text&& text,
                   ElementOf&& element, Put&& put, Going&& going, Opened&& opened) {
    std::size_t at = 0;
    const auto textTo = [&](std::size_t to) {
        text(at, to);
        at = to;
    };
    // The open elements, innermost last: where each is placed and its tag. The stack
    // may come to hold every element (nesting as deep as the note); it grows only as
    // deep as the nesting goes.
    using Tag = std::decay_t<decltype(element(placed.front()).first)>;
    std::vector<std::pair<Index, Tag>> open;
    const auto closeInnermost = [&] {
        textTo(placed[open.back().first].end);
        put("</");
        put(std::string_view(open.back().second));
        put(">");
        open.pop_back();
    };
    for (std::size_t i = 0; i < placed.size() && going(); ++i) {
        const Item& p = placed[i];
        while (!open.empty() && placed[open.back().first].end <= p.start)
            closeInnermost();
        textTo(p.start);
        auto [tag, attributes] = element(p);
        put("<");
        put(std::string_view(tag));
        if (!std::string_view(attributes).empty()) {
            put(" ");
            put(std::string_view(attributes));
        }
        put(">");
        open.emplace_back(static_cast<Index>(i), std::move(tag));
        opened();
    }
    while (!open.empty())
        closeInnermost();
    textTo(length);
}

} // namespace NoteMarkup::detail
