// The styled text of an EditField: every character's own style, kept in spans beside
// the text, changed with it, and given to the document as character formats.
#include <algorithm>
#include <utility>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "EditFieldPrivate.h"
#include "GraphicsPrivate.h"
#include "TextInternal.h"
#include "rbframework/Text.h"

namespace rb {

namespace detail {

// --- StyleRuns -------------------------------------------------------------------------------

namespace {

// Merges the spans from `from` to `to` (exclusive), which an edit just made, with each
// other and with the spans on either side, dropping the empty ones: the spans elsewhere
// keep to the rule already (one style from the next, none empty), and a long note's
// thousands of spans are not copied at each key.
void MergeNear(std::vector<StyleSpan>& spans, std::size_t from, std::size_t to) {
    // lo steps one span left of the edit and hi one span right of it, so both neighbours can
    // absorb an edge span. For example, [A:3, B:0, A:2, C:1] with from 1 and to 2 keeps A:3, skips
    // the empty B, folds the second A in to give A:5, then erases the freed slot, leaving [A:5,
    // C:1].
    const std::size_t lo = from > 0 ? from - 1 : 0;
    const std::size_t hi = std::min(to + 1, spans.size());
    std::size_t out = lo;
    for (std::size_t i = lo; i < hi; ++i) {
        if (spans[i].length <= 0)
            continue;
        // Only spans kept in this pass are compared, so nothing before lo is merged. out never
        // passes i, so moving spans[i] down overwrites only slots already read.
        if (out > lo && spans[out - 1].style == spans[i].style) {
            spans[out - 1].length += spans[i].length;
            continue;
        }
        if (out != i)
            spans[out] = std::move(spans[i]);
        ++out;
    }
    // The slots from out to hi held spans that were dropped or folded into an earlier one; spans
    // from hi on move down unchanged.
    spans.erase(spans.begin() + static_cast<std::ptrdiff_t>(out),
                spans.begin() + static_cast<std::ptrdiff_t>(hi));
}

} // namespace

// With no spans, Insert adds one span of the whole length, or none when length is zero or less, so
// an empty field has an empty vector.
void StyleRuns::Reset(Int32 length, const CharStyle& style) {
    spans_.clear();
    length_ = 0;
    // Found(0, 0) points the walk-start hint that Find reads at the first span and position 0.
    Found(0, 0);
    Insert(0, length, style);
}

// Walks from the last span found rather than from the front: backward while that span starts after
// index, and forward while index lies at or past a span's end, so a position on a boundary belongs
// to the span that starts there. With lengths [3, 2, 4] and the hint on the third span at 5, index
// 3 walks back to the second span with start 3. Index 9 or more returns spans_.size() with start
// 9, and an index below zero gives the first span.
std::size_t StyleRuns::Find(Int32 index, Int32& start) const {
    // A hint no greater than spans_.size() is used as it stands. One beyond it, left after spans
    // were erased, makes min change the value, and the walk restarts at span 0, position 0.
    std::size_t i = std::min(hintSpan_, spans_.size());
    Int32 pos = i == hintSpan_ ? hintStart_ : 0;
    if (i != hintSpan_)
        i = 0;
    while (i > 0 && pos > index) {
        --i;
        pos -= spans_[i].length;
    }
    while (i < spans_.size() && index >= pos + spans_[i].length) {
        pos += spans_[i].length;
        ++i;
    }
    // Recording the result makes the next lookup near the same place a walk of a few spans, as
    // edits and pushes look up neighbouring positions in turn.
    Found(i, pos);
    start = pos;
    return i;
}

// An index at or past the end takes the last span's style, and a field with no spans gets a
// default-constructed style that lives for the whole program.
const CharStyle& StyleRuns::At(Int32 index) const {
    static const CharStyle none;
    if (spans_.empty())
        return none;
    Int32 start = 0;
    const std::size_t i = Find(index, start);
    return i < spans_.size() ? spans_[i].style : spans_.back().style;
}

// Returns the spans from the one holding index to the last, with start set to where the first of
// them begins. Callers stop once past their range, and an index past the end gives an empty list.
std::span<const StyleSpan> StyleRuns::Near(Int32 index, Int32& start) const {
    const std::size_t i = Find(index, start);
    return std::span<const StyleSpan>(spans_).subspan(i);
}

// Cuts the span holding index in two at that position and returns the index of the span that now
// starts there. With nothing to cut (index on a boundary or at the end), it returns Find's result.
// For a span A:5 starting at 10, SplitAt(12) leaves A:2 followed by A:3.
std::size_t StyleRuns::SplitAt(Int32 index) {
    Int32 pos = 0;
    const std::size_t i = Find(index, pos);
    if (i == spans_.size() || index == pos)
        return i;
    StyleSpan tail = spans_[i];
    tail.length = pos + spans_[i].length - index;
    spans_[i].length = index - pos;
    spans_.insert(spans_.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
    // The new tail starts exactly at index, so it becomes the hint for the next lookup.
    Found(i + 1, index);
    return i + 1;
}

// start is the character position where span from begins. to bounds the edited spans, and
// MergeNear also looks one span beyond each side.
void StyleRuns::Merge(std::size_t from, std::size_t to, Int32 start) {
    // The span before `from` starts where it did before the merge, which only lengthens it.
    if (from > 0 && from <= spans_.size())
        Found(from - 1, start - spans_[from - 1].length);
    else
        Found(0, 0);
    MergeNear(spans_, from, to);
}

// Copies the styles of the characters from start to start + length, each span clipped to the
// range: with [A:3, B:4], Slice(2, 3) gives [A:1, B:2]. A length of zero or less gives an empty
// vector.
std::vector<StyleSpan> StyleRuns::Slice(Int32 start, Int32 length) const {
    std::vector<StyleSpan> out;
    const Int32 end = start + length;
    Int32 pos = 0;
    for (const StyleSpan& span : Near(start, pos)) {
        const Int32 a = std::max(pos, start);
        const Int32 b = std::min(pos + span.length, end);
        if (a < b)
            out.push_back({b - a, span.style});
        pos += span.length;
        if (pos >= end)
            break;
    }
    return out;
}

void StyleRuns::Erase(Int32 start, Int32 length) {
    // Both bounds are clamped to the text, so an erase that runs past the end removes only what is
    // there.
    start = std::clamp<Int32>(start, 0, length_);
    length = std::clamp<Int32>(length, 0, length_ - start);
    if (length == 0)
        return;
    Int32 pos = 0;
    const std::size_t i = Find(start, pos);
    // The fast path needs the range to end strictly before the span's end, so the span keeps at
    // least one character and no merge is needed. A range ending on the span's end goes the long
    // way, because it may empty that span.
    if (i < spans_.size() && start + length < pos + spans_[i].length) {
        spans_[i].length -= length; // within one span, which keeps characters
        length_ -= length;
        return;
    }
    // Cutting at both ends leaves the erased characters as whole spans between first and last. The
    // second cut lies after the first, so it doesn't move first.
    const std::size_t first = SplitAt(start);
    const std::size_t last = SplitAt(start + length);
    spans_.erase(spans_.begin() + static_cast<std::ptrdiff_t>(first),
                 spans_.begin() + static_cast<std::ptrdiff_t>(last));
    length_ -= length;
    // Merge(first, first, ...) looks at the spans now on either side of the gap, which join when
    // their styles match: erasing B from [A:2, B:1, A:3] gives [A:5].
    Merge(first, first, start);
}

// Grows a span in place when one of that style holds or touches start, preferring the one that
// ends at start; otherwise it hands a one-span vector to the other overload. With [A:3, B:2],
// inserting one B at 3 lengthens B to 3, and inserting one A at 3 lengthens A to 4.
void StyleRuns::Insert(Int32 start, Int32 length, const CharStyle& style) {
    if (length <= 0)
        return;
    start = std::clamp<Int32>(start, 0, length_);
    Int32 pos = 0;
    const std::size_t i = Find(start, pos);
    // Into a span of that style, or after one: it only grows.
    StyleSpan* grows = nullptr;
    if (i < spans_.size() && pos < start && spans_[i].style == style)
        grows = &spans_[i];
    else if (i > 0 && pos == start && spans_[i - 1].style == style) {
        grows = &spans_[i - 1];
        // Growing the left span shifts where span i starts, so the hint moves to the left span,
        // whose start stays the same.
        Found(i - 1, pos - spans_[i - 1].length);
    } else if (i < spans_.size() && pos == start && spans_[i].style == style)
        grows = &spans_[i];
    if (grows) {
        grows->length += length;
        length_ += length;
        return;
    }
    Insert(start, std::vector<StyleSpan>{{length, style}});
}

// Splits at start, inserts the non-empty spans there and merges them with each other and with both
// neighbours. An empty or all-empty list just joins the split halves back together.
void StyleRuns::Insert(Int32 start, const std::vector<StyleSpan>& spans) {
    start = std::clamp<Int32>(start, 0, length_);
    const std::size_t at = SplitAt(start);
    std::vector<StyleSpan> added;
    for (const StyleSpan& span : spans)
        if (span.length > 0) {
            added.push_back(span);
            length_ += span.length;
        }
    spans_.insert(spans_.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
    Merge(at, at + added.size(), start);
}

// on must be sorted by start, as SetTextUnderlines prepares it. The first pass only reads, since
// splitting spans_ could reallocate it under the view Near returns. The result lists the changed
// pieces with their new styles, with adjacent pieces of equal style joined.
std::vector<StyledRange> StyleRuns::SetUnderline(Int32 start, Int32 length,
                                                 const std::vector<std::pair<Int32, Int32>>& on) {
    std::vector<StyledRange> changed;
    const Int32 end = start + length;
    // Which characters of the range change, span by span against the ranges.
    {
        std::size_t next = 0; // the first range of `on` that ends after the point reached
        Int32 pos = 0;
        for (const StyleSpan& span : Near(start, pos)) {
            const Int32 spanEnd = pos + span.length;
            for (Int32 at = std::max(pos, start); at < std::min(spanEnd, end);) {
                // Skips ranges that end at or before at. next then names the first range still
                // around or ahead of at, so underline tells whether at lies inside it, and edge is
                // where that answer next changes.
                while (next < on.size() && on[next].first + on[next].second <= at)
                    ++next;
                const bool underline = next < on.size() && on[next].first <= at;
                const Int32 edge = next == on.size() ? end
                                   : underline       ? on[next].first + on[next].second
                                                     : on[next].first;
                // Each edge lies beyond at, so every step moves forward. For one plain span over 0
                // to 10 with on = {(2, 3)}, the steps are 0 to 2 (unchanged), 2 to 5 (recorded as
                // underlined) and 5 to 10 (unchanged).
                const Int32 to = std::min({spanEnd, end, edge});
                if (span.style.underline != underline) {
                    CharStyle style = span.style;
                    style.underline = underline;
                    StyledRange* last = changed.empty() ? nullptr : &changed.back();
                    if (last && last->start + last->span.length == at && last->span.style == style)
                        last->span.length += to - at;
                    else
                        changed.push_back({at, {to - at, style}});
                }
                at = to;
            }
            pos = spanEnd;
            if (pos >= end)
                break;
        }
    }
    // Only the spans of the changed characters are made again.
    for (const StyledRange& range : changed) {
        // Splits and merges made for earlier pieces change span indexes but not character
        // positions, so each piece is found afresh by position.
        const std::size_t first = SplitAt(range.start);
        const std::size_t last = SplitAt(range.start + range.span.length);
        // The changed characters keep every other part of their styles.
        for (std::size_t k = first; k < last; ++k)
            spans_[k].style.underline = range.span.style.underline;
        Merge(first, last, range.start);
    }
    return changed;
}

// --- Styles of the field ----------------------------------------------------------------------

CharStyle InsertionStyle(const EditFieldState& state, Int32 start, Int32 removed) {
    // Typing takes the style of the character before start, or of the last character when start
    // lies past the end. At the very front it takes the first character's style, and an empty
    // field uses emptyStyle.
    if (state.length == 0)
        return state.emptyStyle;
    if (start > 0)
        return state.styles.At(std::min(start, state.length) - 1);
    if (removed > 0 || start < state.length)
        return state.styles.At(0);
    return state.emptyStyle;
}

// Sets only what the style sets, where a negative size and an empty font mean unset. A size with
// no font is resolved against "System" only to get the point size, so just the size goes into the
// format. A false bold, italic or underline sets nothing.
QTextCharFormat FormatOf(const CharStyle& style) {
    QTextCharFormat format;
    if (!style.font.empty() || style.size >= 0) {
        const QFont font = ResolveFont(style.font.empty() ? "System" : style.font,
                                       style.size < 0 ? 0 : style.size, false, false, false);
        if (!style.font.empty())
            format.setFontFamilies(QStringList{font.family()});
        if (style.size >= 0)
            format.setFontPointSize(font.pointSizeF());
    }
    if (style.bold)
        format.setFontWeight(QFont::Bold);
    if (style.italic)
        format.setFontItalic(true);
    if (style.underline)
        format.setFontUnderline(true);
    return format;
}

namespace {

// Whether the document's characters from `from` to `to` (positions) all have `format`
// already. A change of format lays the whole paragraph out again, which a long
// paragraph feels at every key.
bool HasFormat(const QTextDocument& document, int from, int to, const QTextCharFormat& format) {
    // Walks the blocks from the one holding from to the first that starts at or after to, and
    // checks each fragment that overlaps the range. Formats are compared whole, so a fragment
    // carrying any extra property counts as different.
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.position() + fragment.length() <= from)
                continue;
            if (fragment.position() >= to)
                break;
            if (fragment.charFormat() != format)
                return false;
        }
    }
    return true;
}

} // namespace

// For each span over the range, finds the document positions of its clipped part and keeps the
// part only when the document text there lacks the span's format. What is left goes to the other
// overload, so pieces already right are never reformatted.
void EditFieldAccess::PushStyles(EditField& field, Int32 start, Int32 length) {
    EditFieldState& s = State(field);
    EditBridge* edit = Editor(field);
    if (!edit || length <= 0)
        return;
    const QTextDocument& document = *edit->document();
    std::vector<StyledRange> ranges;
    Walker w = s.AtChar(start);
    const Int32 end = start + length;
    Int32 pos = 0;
    for (const StyleSpan& span : s.styles.Near(start, pos)) {
        const Int32 a = std::max(pos, start);
        const Int32 b = std::min(pos + span.length, end);
        pos += span.length;
        if (a < b) {
            // Seek places the walker at a character index, and Units gives the matching document
            // position; the walker is reused from piece to piece.
            s.index.Seek(s.text, w, a);
            const int from = static_cast<int>(w.Units());
            s.index.Seek(s.text, w, b);
            if (!HasFormat(document, from, static_cast<int>(w.Units()), FormatOf(span.style)))
                ranges.push_back({a, {b - a, span.style}});
        }
        if (pos >= end)
            break;
    }
    PushStyles(field, ranges);
}

// Each range's format replaces the format of its document text outright (setCharFormat, not a
// merge), which is why FormatOf sets only what the style sets and HasFormat compares whole
// formats.
void EditFieldAccess::PushStyles(EditField& field, const std::vector<StyledRange>& ranges) {
    EditFieldState& s = State(field);
    EditBridge* edit = Editor(field);
    if (!edit || ranges.empty())
        return;
    // s.pushing stays true while this runs. exchange keeps the earlier value and puts it back
    // afterwards, so a call made inside another doesn't clear the outer one's flag.
    const bool outer = std::exchange(s.pushing, true);
    QTextCursor cursor(edit->document());
    // One edit: the document tells its layout of the change once, at the end, so the
    // paragraphs are laid out once however many ranges changed (and the cursor's moves
    // inside it lay nothing out).
    cursor.beginEditBlock();
    Walker w = s.AtChar(ranges.front().start);
    const CharStyle* formatted = nullptr;
    QTextCharFormat format;
    for (const StyledRange& range : ranges) {
        s.index.Seek(s.text, w, range.start);
        cursor.setPosition(static_cast<int>(w.Units()));
        s.index.Seek(s.text, w, range.start + range.span.length);
        cursor.setPosition(static_cast<int>(w.Units()), QTextCursor::KeepAnchor);
        // The format is built again only when a range's style differs from the previous one's;
        // formatted points into ranges, which lives through the loop.
        if (!formatted || !(*formatted == range.span.style)) {
            format = FormatOf(range.span.style);
            formatted = &range.span.style;
        }
        cursor.setCharFormat(format);
    }
    cursor.endEditBlock();
    s.pushing = outer;
}

namespace {

// The style that stands for the selection: its first character's, or the one before
// the insertion point.
CharStyle SelectionStyle(const EditFieldState& s) {
    if (s.length == 0)
        return s.emptyStyle;
    if (s.selLength > 0)
        return s.styles.At(s.selStart);
    // With no selection, the style before the insertion point stands for it, or the first
    // character's style when the point is at the front.
    return s.styles.At(std::max<Int32>(0, s.selStart - 1));
}

// With no selection, the change goes to emptyStyle alone and the document isn't touched. Otherwise
// the selected characters' styles are changed, and the same range is pushed.
template <class Change> void StyleSelection(EditField& field, const Change& change) {
    EditFieldState& s = EditFieldAccess::State(field);
    if (s.selLength == 0) {
        change(s.emptyStyle);
        return;
    }
    s.styles.Apply(s.selStart, s.selLength, change);
    EditFieldAccess::PushStyles(field, s.selStart, s.selLength);
}

} // namespace

} // namespace detail

using detail::CharStyle;
using detail::EditFieldAccess;

String EditField::SelTextFont() const {
    const CharStyle style = detail::SelectionStyle(*state_);
    // An empty font is unset in the style and stands for the field's own font; a negative size
    // does the same for the size.
    return style.font.empty() ? TextFont() : style.font;
}
void EditField::SetSelTextFont(const String& font) {
    detail::StyleSelection(*this, [&](CharStyle& c) { c.font = font; });
}

Int32 EditField::SelTextSize() const {
    const CharStyle style = detail::SelectionStyle(*state_);
    return style.size < 0 ? TextSize() : style.size;
}
void EditField::SetSelTextSize(Int32 points) {
    // Negative sizes become 0, so this never sets a size back to unset.
    detail::StyleSelection(*this, [&](CharStyle& c) { c.size = std::max<Int32>(0, points); });
}

// A field-wide Bold makes every selection report bold, whatever the characters' own styles.
bool EditField::SelBold() const { return Bold() || detail::SelectionStyle(*state_).bold; }
void EditField::SetSelBold(bool bold) {
    detail::StyleSelection(*this, [&](CharStyle& c) { c.bold = bold; });
}

bool EditField::SelItalic() const { return Italic() || detail::SelectionStyle(*state_).italic; }
void EditField::SetSelItalic(bool italic) {
    detail::StyleSelection(*this, [&](CharStyle& c) { c.italic = italic; });
}

bool EditField::SelUnderline() const {
    return Underline() || detail::SelectionStyle(*state_).underline;
}
void EditField::SetSelUnderline(bool underline) {
    detail::StyleSelection(*this, [&](CharStyle& c) { c.underline = underline; });
}

// Font and size are kept.
void EditField::SetSelPlain() {
    detail::StyleSelection(*this, [](CharStyle& c) {
        c.bold = false;
        c.italic = false;
        c.underline = false;
    });
}

// Off passes no ranges, so the whole range loses its underline.
void EditField::SetTextUnderline(Int32 start, Int32 length, bool underline) {
    SetTextUnderlines(start, length,
                      underline ? std::vector<CharRange>{{start, length}}
                                : std::vector<CharRange>{});
}

// Clips each given range to the field's range, drops empty ones, sorts them and joins those that
// overlap or touch. It then changes only the characters whose underline differs and pushes just
// those. For example, {2,3}, {4,4} and {8,1} become one range {2,7}, covering 2 to 9.
void EditField::SetTextUnderlines(Int32 start, Int32 length, std::vector<CharRange> underlined) {
    detail::EditFieldState& s = *state_;
    start = std::clamp<Int32>(start, 0, s.length);
    length = std::clamp<Int32>(length, 0, s.length - start);
    const Int64 end = static_cast<Int64>(start) + length;
    // Cut to the range, in order, and merged where they overlap or meet.
    std::erase_if(underlined, [&](CharRange& r) {
        // Int64 keeps first + second from overflowing for lengths near the Int32 limit. A range
        // starting past end gets a negative length here, which is clamped to 0 and dropped.
        const Int64 to = std::min<Int64>(end, static_cast<Int64>(r.first) + r.second);
        r.first = std::max(r.first, start);
        r.second = static_cast<Int32>(std::max<Int64>(0, to - r.first));
        return r.second == 0;
    });
    if (!std::is_sorted(underlined.begin(), underlined.end()))
        std::sort(underlined.begin(), underlined.end());
    std::vector<CharRange> on;
    on.reserve(underlined.size());
    for (const CharRange& r : underlined) {
        if (!on.empty() && r.first <= on.back().first + on.back().second)
            on.back().second =
                std::max(on.back().first + on.back().second, r.first + r.second) - on.back().first;
        else
            on.push_back(r);
    }
    EditFieldAccess::PushStyles(*this, s.styles.SetUnderline(start, length, on));
}

rb::StyledText EditField::StyledText() const {
    rb::StyledText out;
    std::string_view text = state_->text;
    std::size_t byte = 0;
    for (const detail::StyleSpan& span : state_->styles.Spans()) {
        // The text is held as bytes while spans count characters, so ByteOffsetOfChar turns each
        // span's length into a byte count from where the previous span ended.
        const std::size_t next =
            byte +
            detail::ByteOffsetOfChar(text.substr(byte), static_cast<std::size_t>(span.length));
        StyleRun run;
        run.Text = String(text.substr(byte, next - byte));
        // Each run carries the effective style: unset font and size take the field's, and bold,
        // italic and underline are on when either the field or the span sets them.
        run.Font = span.style.font.empty() ? TextFont() : span.style.font;
        run.Size = span.style.size < 0 ? TextSize() : span.style.size;
        run.Bold = Bold() || span.style.bold;
        run.Italic = Italic() || span.style.italic;
        run.Underline = Underline() || span.style.underline;
        byte = next;
        // Spans of different styles can resolve to the same run, as a bold span and a plain span
        // do in a bold field, so equal neighbours are joined.
        if (!out.Runs.empty()) {
            StyleRun& last = out.Runs.back();
            if (last.Font == run.Font && last.Size == run.Size && last.Bold == run.Bold &&
                last.Italic == run.Italic && last.Underline == run.Underline) {
                last.Text += run.Text;
                continue;
            }
        }
        out.Runs.push_back(std::move(run));
    }
    return out;
}

} // namespace rb
