// The reader's check that a note reads as it will once saved, and what Parse hands out.
#include <algorithm>

#include "notes_store/NoteMarkup.h"
#include "notes_store/NoteMarkupRead.h"
#include "notes_store/NoteMarkupWrite.h"
#include "rbframework/Exceptions.h"

namespace NoteMarkup {

using namespace detail;

namespace {

// A text that writing back and reading again does not give back is written and read
// again, at most this many times, before it is given without its elements.
constexpr int kStabilityRounds = 3;

// The reading written back, as Compose writes its text and elements (the elements are
// nested already), handed to `out` piece by piece as UTF-8 until it answers false.
template <class Out> void WriteBack(const Reading& r, Out&& out) {
    bool going = true;
    const auto put = [&](std::string_view piece) { going = going && out(piece); };
    const CharsView text(r.text);
    rb::String piece;
    WriteElements(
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
        [&](const Found& f) { return std::pair(f.Tag(r.names), f.Attributes(r.names)); }, put,
        [&] { return going; }, [] {});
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

} // namespace NoteMarkup
