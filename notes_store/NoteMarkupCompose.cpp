// The writer: a text with elements put back around their spans.
#include <algorithm>
#include <limits>

#include "notes_store/NoteMarkup.h"
#include "notes_store/NoteMarkupWrite.h"
#include "rbframework/Exceptions.h"
#include "rbframework/RunLoop.h"

namespace NoteMarkup {

using namespace detail;

// Span positions count characters, so a table of each character's byte offset is built first;
// spans are then clamped and handed with the text pieces to the shared writer.
rb::String Compose(std::string_view text, const std::vector<Span>& spans,
                   const ElementSource& element) {
    // Bytes that are not UTF-8 are written as U+FFFD, as they read.
    if (!rb::IsValidUTF8(text))
        return Compose(rb::FromCodePoints(rb::ToCodePoints(text)), spans, element);
    // Offsets, the end offset included, are stored as Index, so the byte count must stay below its
    // maximum.
    if (text.size() >= std::numeric_limits<Index>::max())
        throw rb::OutOfBoundsException("NoteMarkup::Compose: the text is too long");
    // Where each character begins, and the end.
    std::vector<Index> offsets;
    offsets.reserve(text.size() + 1);
    // A byte that is not a UTF-8 continuation byte (10xxxxxx) starts a character: "aé" (61 C3 A9)
    // gives offsets 0, 1 and the end 3, so length is 2.
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            offsets.push_back(static_cast<Index>(i));
    offsets.push_back(static_cast<Index>(text.size()));
    const std::size_t length = offsets.size() - 1;

    std::vector<Placed> placed;
    placed.reserve(spans.size());
    for (std::size_t i = 0; i < spans.size(); ++i) {
        // Clamped in 64 bits, so start plus length cannot overflow: on a ten-character text, start
        // -2 and length 5 give start 0 and end 3.
        const auto start = static_cast<std::size_t>(
            std::clamp<rb::Int64>(spans[i].start, 0, static_cast<rb::Int64>(length)));
        const auto end = static_cast<std::size_t>(
            std::clamp<rb::Int64>(rb::Int64(spans[i].start) + spans[i].length,
                                  static_cast<rb::Int64>(start), static_cast<rb::Int64>(length)));
        placed.push_back(
            {static_cast<Index>(i), static_cast<Index>(start), static_cast<Index>(end)});
    }

    rb::String out;
    // Room for the text plus about 32 bytes of markup per span; only a starting capacity.
    out.reserve(text.size() + spans.size() * 32);
    Nest(placed);
    WriteElements(
        placed, length,
        [&](std::size_t from, std::size_t to) {
            // Text between characters is copied by the byte offsets of the table.
            out.append(text, offsets[from], offsets[to] - offsets[from]);
        },
        [&](const Placed& p) { return element(p.index); },
        [&out](std::string_view piece) { out += piece; }, [] { return true; },
        [] { rb::YieldToRunLoop(); });
    return out;
}

rb::String Compose(std::string_view text, const std::vector<Element>& elements) {
    std::vector<Span> spans;
    spans.reserve(elements.size());
    for (const Element& e : elements)
        spans.push_back({e.start, e.length});
    // Span i and element i share their index, so the source reads the tag and attributes of
    // elements[i].
    return Compose(text, spans, [&](std::size_t i) {
        return std::make_pair(elements[i].tag, elements[i].attributes);
    });
}

} // namespace NoteMarkup
