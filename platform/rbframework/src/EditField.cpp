#include "rbframework/EditField.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QGlyphRun>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include "EditFieldPrivate.h"
#include "QtConvert.h"
#include "TextInternal.h"
#include "WindowPrivate.h"
#include "rbframework/Text.h"

namespace rb {

namespace detail {

// --- Positions ------------------------------------------------------------------------------

qsizetype Walker::NextUnits() const {
    const char c = text_[byte_];
    if (c == '\n' && byte_ > 0 && text_[byte_ - 1] == '\r')
        return 0;
    if (static_cast<unsigned char>(c) < 0x80)
        return 1;
    const Decoded d = DecodeAt(text_, byte_);
    return d.valid && d.cp > 0xFFFF ? 2 : 1;
}

void Walker::Step() {
    units_ += NextUnits();
    byte_ = static_cast<unsigned char>(text_[byte_]) < 0x80 ? byte_ + 1 : NextChar(text_, byte_);
    ++chars_;
}

namespace {

// Eight bytes of a text as one word (at + 8 <= text.size()): the fields of long notes
// are walked and converted at every key, eight ASCII characters at once.
quint64 EightBytes(std::string_view text, std::size_t at) {
    quint64 word = 0;
    std::char_traits<char>::copy(reinterpret_cast<char*>(&word), text.data() + at, 8); // one load
    return word;
}

constexpr quint64 kOnes = 0x0101010101010101ull;
constexpr quint64 kHighBits = 0x8080808080808080ull;

bool Ascii(quint64 word) { return (word & kHighBits) == 0; }

// Whether an ASCII word holds the byte `c`.
bool Holds(quint64 word, char c) {
    const quint64 zeroWhereC = word ^ (kOnes * static_cast<unsigned char>(c));
    return ((zeroWhereC - kOnes) & ~zeroWhereC & kHighBits) != 0;
}

// Whether the eight bytes from `at` are eight characters of one unit each (ASCII, no line
// feed: after a carriage return it takes none).
bool EightPlain(std::string_view text, std::size_t at) {
    if (text.size() - at < 8)
        return false;
    const quint64 word = EightBytes(text, at);
    return Ascii(word) && !Holds(word, '\n');
}

} // namespace

void Walker::ToPosition(qsizetype pos) {
    while (!AtEnd()) {
        if (units_ + 8 <= pos && EightPlain(text_, byte_)) {
            byte_ += 8;
            chars_ += 8;
            units_ += 8;
            continue;
        }
        const qsizetype units = NextUnits();
        if (units_ + units > pos)
            break;
        Step();
    }
}

void Walker::ToChar(Int32 index) {
    while (!AtEnd() && chars_ < index) {
        if (chars_ + 8 <= index && EightPlain(text_, byte_)) {
            byte_ += 8;
            chars_ += 8;
            units_ += 8;
            continue;
        }
        Step();
    }
}

void EditFieldState::UserEdit::Add(qsizetype pos, qsizetype removed, qsizetype added) {
    if (from < 0) {
        from = pos;
        oldTo = pos + removed;
        newTo = pos + added;
        return;
    }
    // Both in the document as it is before this change: the union of the two, whose
    // part past the earlier change's end stood the same before it.
    const qsizetype end = std::max(newTo, pos + removed);
    oldTo += end - newTo;
    newTo = end + added - removed;
    from = std::min(from, pos);
}

// --- TextIndex ---------------------------------------------------------------------------------

std::size_t TextIndex::Floor(Int32 index) const {
    const auto it = std::upper_bound(marks_.begin(), marks_.end(), index,
                                     [](Int32 i, const Mark& m) { return i < m.chars; });
    return static_cast<std::size_t>(it - marks_.begin()) - 1;
}

void TextIndex::Leave(const Walker& w, std::size_t& slot) {
    if (w.Chars() - marks_[slot].chars < kSpacing)
        return;
    if (slot + 1 < marks_.size() && marks_[slot + 1].chars - w.Chars() < kSpacing)
        return;
    marks_.insert(marks_.begin() + static_cast<std::ptrdiff_t>(slot) + 1, MarkOf(w));
    ++slot;
}

Walker TextIndex::AtChar(std::string_view text, Int32 index) {
    std::size_t slot = Floor(index);
    Walker w = WalkerAt(text, marks_[slot]);
    while (w.Chars() < index && !w.AtEnd()) {
        w.ToChar(std::min(index, w.Chars() + kSpacing));
        Leave(w, slot);
    }
    return w;
}

Walker TextIndex::AtPosition(std::string_view text, qsizetype pos) {
    const auto it = std::upper_bound(marks_.begin(), marks_.end(), pos,
                                     [](qsizetype p, const Mark& m) { return p < m.units; });
    std::size_t slot = static_cast<std::size_t>(it - marks_.begin()) - 1;
    Walker w = WalkerAt(text, marks_[slot]);
    // A place whose units are within `pos` is not past where ToPosition stops.
    for (;;) {
        Walker ahead = w;
        ahead.ToChar(w.Chars() + kSpacing);
        if (ahead.Chars() == w.Chars() || ahead.Units() > pos)
            break;
        w = ahead;
        Leave(w, slot);
    }
    w.ToPosition(pos);
    return w;
}

void TextIndex::Seek(std::string_view text, Walker& w, Int32 index) {
    if (index >= w.Chars() && index - w.Chars() <= kSpacing)
        w.ToChar(index);
    else
        w = AtChar(text, index);
}

TextIndex::Mark TextIndex::Before(std::string_view text, Int32 start, Int32 removed) {
    Walker w = AtChar(text, start + removed);
    if (!w.AtEnd())
        w.Step();
    return MarkOf(w);
}

void TextIndex::Changed(std::string_view text, Int32 start, Int32 removed, Int32 inserted,
                        const Mark& after) {
    const Int32 extra = after.chars - (start + removed); // 0 or 1
    // The marks within the change go; the ones after it move with the text after it.
    const auto first = std::upper_bound(marks_.begin(), marks_.end(), start,
                                        [](Int32 i, const Mark& m) { return i < m.chars; });
    const auto last = std::lower_bound(first, marks_.end(), after.chars,
                                       [](const Mark& m, Int32 i) { return m.chars < i; });
    const auto kept = marks_.erase(first, last);
    Walker w = WalkerAt(text, *(kept - 1));
    w.ToChar(start + inserted + extra);
    const auto bytes =
        static_cast<std::ptrdiff_t>(w.Byte()) - static_cast<std::ptrdiff_t>(after.byte);
    const Int32 chars = w.Chars() - after.chars;
    const qsizetype units = w.Units() - after.units;
    for (auto it = kept; it != marks_.end(); ++it) {
        it->byte = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(it->byte) + bytes);
        it->chars += chars;
        it->units += units;
    }
}

QString DocumentText(std::string_view text) { return DocumentText(text, 0, text.size()); }

QString DocumentText(std::string_view text, std::size_t from, std::size_t to) {
    // Never more units than bytes: written straight into the string, then cut.
    QString out(static_cast<qsizetype>(to - from), Qt::Uninitialized);
    QChar* units = out.data();
    qsizetype n = 0;
    std::size_t at = from;
    while (at < to) {
        if (to - at >= 8) {
            const quint64 word = EightBytes(text, at);
            if (Ascii(word) && !Holds(word, '\n') && !Holds(word, '\r')) {
                for (std::size_t k = 0; k < 8; ++k)
                    units[n++] = QChar(static_cast<char16_t>(text[at + k]));
                at += 8;
                continue;
            }
        }
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c == '\r' || c == '\n') {
            if (!(c == '\n' && at > 0 && text[at - 1] == '\r'))
                units[n++] = kBreak;
            ++at;
        } else if (c < 0x80) {
            units[n++] = QChar(c);
            ++at;
        } else {
            const Decoded d = DecodeAt(text, at);
            if (!d.valid) {
                units[n++] = QChar::ReplacementCharacter;
            } else if (d.cp > 0xFFFF) {
                units[n++] = QChar::highSurrogate(d.cp);
                units[n++] = QChar::lowSurrogate(d.cp);
            } else {
                units[n++] = QChar(static_cast<char16_t>(d.cp));
            }
            at = NextChar(text, at);
        }
    }
    out.truncate(n);
    return out;
}

String FieldTextFromPlatform(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    text.replace(QChar::ParagraphSeparator, QChar('\n'));
    text.replace(QChar::LineSeparator, QChar('\n'));
    return FromQt(text);
}

namespace {

bool Passes(const InsertionCap& cap, Int32 chars, Int64 bytes) {
    return (cap.chars >= 0 && chars > cap.chars) || (cap.bytes >= 0 && bytes > cap.bytes);
}

} // namespace

String Capped(const String& text, const InsertionCap& cap, bool& cut) {
    cut = false;
    Int32 chars = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t next = NextChar(text, at);
        if (Passes(cap, chars + 1, static_cast<Int64>(next))) {
            cut = true;
            return text.substr(0, at);
        }
        ++chars;
        at = next;
    }
    return text;
}

String FieldTextFromPlatform(const QString& text, const InsertionCap& cap, bool& cut) {
    cut = false;
    if (cap.chars < 0 && cap.bytes < 0)
        return FieldTextFromPlatform(text);
    // Walks the characters as the field will hold them: a line end is one byte (a
    // "\r\n" one character), a pair of surrogates four bytes, an unpaired one at most
    // three.
    const qsizetype n = text.size();
    qsizetype at = 0;
    Int32 chars = 0;
    Int64 bytes = 0;
    while (at < n) {
        const char16_t u = text[at].unicode();
        qsizetype units = 1;
        int size = 3;
        if (u == u'\r' && at + 1 < n && text[at + 1] == u'\n') {
            units = 2;
            size = 1;
        } else if (u < 0x80 || u == QChar::ParagraphSeparator || u == QChar::LineSeparator) {
            size = 1;
        } else if (u < 0x800) {
            size = 2;
        } else if (QChar::isHighSurrogate(u) && at + 1 < n && text[at + 1].isLowSurrogate()) {
            units = 2;
            size = 4;
        }
        if (Passes(cap, chars + 1, bytes + size)) {
            cut = true;
            break;
        }
        ++chars;
        bytes += size;
        at += units;
    }
    return FieldTextFromPlatform(cut ? text.left(at) : text);
}

namespace {

// The part two texts do not share: `before` and `after` agree on their first `head`
// and last `tail` units, never splitting a surrogate pair.
struct Difference {
    qsizetype head = 0;
    qsizetype tail = 0;
};

// `hint`: where the change is known to begin when it could begin at several places
// (a line end typed next to another): the head goes no further.
Difference Compare(const QString& before, const QString& after, qsizetype hint = -1) {
    Difference d;
    const qsizetype shorter = std::min(before.size(), after.size());
    // Blocks of units first (Qt compares them at once), then unit by unit: the texts of
    // long notes are compared at every key.
    constexpr qsizetype kBlock = 64;
    const QStringView was(before);
    const QStringView now(after);
    while (d.head + kBlock <= shorter && was.sliced(d.head, kBlock) == now.sliced(d.head, kBlock))
        d.head += kBlock;
    while (d.head < shorter && before[d.head] == after[d.head])
        ++d.head;
    if (hint >= 0 && hint < d.head)
        d.head = hint;
    if (d.head > 0 && before[d.head - 1].isHighSurrogate())
        --d.head;
    while (d.tail + kBlock <= shorter - d.head &&
           was.sliced(was.size() - d.tail - kBlock, kBlock) ==
               now.sliced(now.size() - d.tail - kBlock, kBlock))
        d.tail += kBlock;
    while (d.tail < shorter - d.head &&
           before[before.size() - 1 - d.tail] == after[after.size() - 1 - d.tail])
        ++d.tail;
    if (d.tail > 0 && before[before.size() - d.tail].isLowSurrogate())
        --d.tail;
    return d;
}

// Marks the time code pushes its own state to the widget: the widget's signals meanwhile
// are not the user's.
class Pushing {
public:
    explicit Pushing(bool& flag) : flag_(flag), outer_(std::exchange(flag, true)) {}
    ~Pushing() { flag_ = outer_; }
    Pushing(const Pushing&) = delete;
    Pushing& operator=(const Pushing&) = delete;

private:
    bool& flag_;
    bool outer_;
};

Int32 Clamp(Int32 value, Int32 low, Int32 high) {
    return std::clamp(value, low, std::max(low, high));
}

} // namespace

EditBridge* Editor(const EditField& field) {
    return static_cast<EditBridge*>(ControlWidget(const_cast<EditField&>(field)));
}

// --- Changes ---------------------------------------------------------------------------------

void EditFieldAccess::Replace(EditField& field, Int32 start, Int32 removed, const String& inserted,
                              const std::vector<StyleSpan>* insertedStyles, Int32 selStart,
                              Int32 selLength, EditField::Change::Kind kind,
                              const EditField::Drop* drop) {
    EditFieldState& s = State(field);
    start = Clamp(start, 0, s.length);
    removed = Clamp(removed, 0, s.length - start);
    Walker walk = s.AtChar(start);
    const std::size_t from = walk.Byte();
    s.index.Seek(s.text, walk, start + removed);
    const std::size_t to = walk.Byte();
    const bool changes = s.text.compare(from, to - from, inserted) != 0;
    if (!changes) {
        s.selStart = Clamp(selStart, 0, s.length);
        s.selLength = Clamp(selLength, 0, s.length - s.selStart);
        PushSelection(field);
        ReportSelection(field);
        return;
    }
    const Int32 insertedChars = Len(inserted);
    const CharStyle style = insertedStyles ? CharStyle() : InsertionStyle(s, start, removed);
    String removedText = s.text.substr(from, to - from);
    // The document changes from the character before to the one after (a line end's
    // units depend on the character before it).
    const Int32 first = std::max(0, start - 1);
    const qsizetype firstUnit = s.PositionOf(first);
    const Int32 oldLast = std::min(s.length, start + removed + 1);
    const qsizetype oldLastUnit = s.PositionOf(oldLast);
    const TextIndex::Mark after = s.index.Before(s.text, start, removed);
    s.text.replace(from, to - from, inserted);
    s.index.Changed(s.text, start, removed, insertedChars, after);
    s.length += insertedChars - removed;
    s.styles.Erase(start, removed);
    if (insertedStyles)
        s.styles.Insert(start, *insertedStyles);
    else
        s.styles.Insert(start, insertedChars, style);
    s.lastChange = {kind, start, std::move(removedText), inserted};
    s.selStart = Clamp(selStart, 0, s.length);
    s.selLength = Clamp(selLength, 0, s.length - s.selStart);
    PushText(field, first, oldLast + insertedChars - removed, firstUnit, oldLastUnit,
             s.PositionOf(start) - firstUnit);
    PushStyles(field, start, insertedChars);
    RaiseTextChange(field);
    if (drop)
        RaiseTextDropped(field, *drop);
    ReportSelection(field);
}

InsertionCap EditFieldAccess::CapOf(EditField& field, Int32 start, Int32 removed) {
    const EditFieldState& s = State(field);
    InsertionCap cap;
    if (s.limit > 0)
        cap.chars = std::max(removed, s.limit - (s.length - removed));
    cap.bytes = field.Event_InsertionRoom(start, removed);
    return cap;
}

Int32 EditFieldAccess::UserInsert(EditField& field, Int32 start, Int32 removed, const QString& text,
                                  bool select, EditField::Change::Kind kind) {
    EditFieldState& s = State(field);
    start = Clamp(start, 0, s.length);
    removed = Clamp(removed, 0, s.length - start);
    bool cut = false;
    const String fitting = FieldTextFromPlatform(text, CapOf(field, start, removed), cut);
    const Int32 count = Len(fitting);
    if (count > 0 || removed > 0) {
        const EditField::Drop drop{start, count, false, -1};
        Replace(field, start, removed, fitting, nullptr, select ? start : start + count,
                select ? count : 0, kind,
                kind == EditField::Change::Kind::Drop && count > 0 ? &drop : nullptr);
    }
    if (cut)
        RaiseInsertionLimited(field);
    return count;
}

void EditFieldAccess::MoveSelection(EditField& field, Int32 to, bool copy) {
    EditFieldState& s = State(field);
    const Int32 from = s.selStart;
    Int32 length = s.selLength;
    if (length == 0)
        return;
    String block = field.SelText();
    std::vector<StyleSpan> styles = s.styles.Slice(from, length);
    if (copy) {
        bool cut = false;
        block = Capped(block, CapOf(field, to, 0), cut);
        if (cut) {
            length = Len(block);
            styles = s.styles.Slice(from, length);
        }
        if (length > 0) {
            const EditField::Drop drop{to, length, false, -1};
            Replace(field, to, 0, block, &styles, to, length, EditField::Change::Kind::Drop, &drop);
        }
        if (cut)
            RaiseInsertionLimited(field);
        return;
    }
    if (to >= from && to <= from + length)
        return; // onto itself
    // The text changes between the two places: one change over both.
    const Int32 newPos = to > from + length ? to - length : to;
    const Int32 low = std::min(from, newPos);
    const Int32 high = std::max(from, newPos) + length;
    String after;
    std::vector<StyleSpan> afterStyles;
    if (newPos < from) {
        after = block + Mid(s.text, newPos + 1, from - newPos);
        afterStyles = styles;
        const auto between = s.styles.Slice(newPos, from - newPos);
        afterStyles.insert(afterStyles.end(), between.begin(), between.end());
    } else {
        after = Mid(s.text, from + length + 1, newPos - from) + block;
        afterStyles = s.styles.Slice(from + length, newPos - from);
        afterStyles.insert(afterStyles.end(), styles.begin(), styles.end());
    }
    const EditField::Drop drop{newPos, length, true, from};
    Replace(field, low, high - low, after, &afterStyles, newPos, length,
            EditField::Change::Kind::Move, &drop);
}

// Brings the widget's document to the field's text with the smallest edit, so the
// widget keeps its scroll position, then the selection.
void EditFieldAccess::PushText(EditField& field) {
    EditFieldState& s = State(field);
    const QString wanted = DocumentText(s.text);
    EditBridge* edit = Editor(field);
    if (!edit) {
        s.shown = wanted;
        return;
    }
    const Pushing pushing(s.pushing);
    if (!wanted.isEmpty())
        edit->ApplyDocumentFont();
    QTextDocument* document = edit->document();
    const QString have = document->toRawText();
    bool restyle = false;
    if (have != wanted) {
        const Difference d = Compare(have, wanted);
        QTextCursor cursor(document);
        cursor.setPosition(static_cast<int>(d.head));
        cursor.setPosition(static_cast<int>(have.size() - d.tail), QTextCursor::KeepAnchor);
        const QString middle = wanted.mid(d.head, wanted.size() - d.tail - d.head);
        if (middle.isEmpty())
            cursor.removeSelectedText();
        else
            cursor.insertText(middle);
        if (document->toRawText() != wanted) {
            edit->setPlainText(wanted); // the plain way, should Qt read a break otherwise
            restyle = true;
        }
    }
    s.shown = wanted;
    if (restyle)
        PushStyles(field, 0, s.length);
    PushSelection(field);
}

void EditFieldAccess::PushText(EditField& field, Int32 first, Int32 last, qsizetype from,
                               qsizetype oldTo, qsizetype changeAt) {
    EditFieldState& s = State(field);
    Walker end = s.AtChar(first);
    const std::size_t fromByte = end.Byte();
    s.index.Seek(s.text, end, last);
    const QString wanted = DocumentText(s.text, fromByte, end.Byte());
    s.shown.replace(from, oldTo - from, wanted);
    EditBridge* edit = Editor(field);
    if (!edit)
        return;
    const Pushing pushing(s.pushing);
    if (!s.text.empty())
        edit->ApplyDocumentFont();
    QTextDocument* document = edit->document();
    QTextCursor cursor(document);
    cursor.setPosition(static_cast<int>(from));
    cursor.setPosition(static_cast<int>(oldTo), QTextCursor::KeepAnchor);
    const QString have = cursor.selectedText();
    if (have != wanted) {
        // Only what differs: the characters around keep their formats. Between equal
        // neighbours the change is where the caller made it, not the first place the
        // texts differ: a space taken out before another takes out its own format.
        const Difference d = Compare(have, wanted, changeAt);
        cursor.setPosition(static_cast<int>(from + d.head));
        cursor.setPosition(static_cast<int>(oldTo - d.tail), QTextCursor::KeepAnchor);
        const QString middle = wanted.mid(d.head, wanted.size() - d.tail - d.head);
        if (middle.isEmpty())
            cursor.removeSelectedText();
        else
            cursor.insertText(middle);
        cursor.setPosition(static_cast<int>(from));
        cursor.setPosition(static_cast<int>(from + wanted.size()), QTextCursor::KeepAnchor);
        if (document->characterCount() - 1 != s.shown.size() || cursor.selectedText() != wanted) {
            edit->setPlainText(s.shown); // the plain way, should Qt read a break otherwise
            PushStyles(field, 0, s.length);
        }
    }
    PushSelection(field);
}

void EditFieldAccess::PushSelection(EditField& field) {
    EditFieldState& s = State(field);
    EditBridge* edit = Editor(field);
    if (!edit)
        return;
    const Pushing pushing(s.pushing);
    QTextCursor cursor = edit->textCursor();
    Walker w = s.AtChar(s.selStart);
    cursor.setPosition(static_cast<int>(w.Units()));
    s.index.Seek(s.text, w, s.selStart + s.selLength);
    cursor.setPosition(static_cast<int>(w.Units()), QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
}

namespace {

// The document's units from `from` up to `to`, a paragraph break as kBreak.
QString Units(QTextDocument& document, qsizetype from, qsizetype to) {
    QTextCursor cursor(&document);
    cursor.setPosition(static_cast<int>(from));
    cursor.setPosition(static_cast<int>(to), QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

// Whether the document shows the field's text after a change that put `inserted`
// characters at `start`: the rest was the same before.
bool Shows(EditFieldState& s, QTextDocument& document, Int32 start, Int32 inserted) {
    if (s.PositionOf(s.length) != document.characterCount() - 1)
        return false;
    Walker end = s.AtChar(std::max(0, start - 1));
    const std::size_t fromByte = end.Byte();
    const qsizetype from = end.Units();
    s.index.Seek(s.text, end, std::min(s.length, start + inserted + 1));
    return Units(document, from, end.Units()) == DocumentText(s.text, fromByte, end.Byte());
}

} // namespace

// The user's edit: the characters it touched are replaced in the field's text, the
// rest (line ends included) stays as it was.
void EditFieldAccess::TakeUserEdit(EditField& field) {
    EditFieldState& s = State(field);
    EditBridge* edit = Editor(field);
    if (!edit)
        return;
    // Only the part the document says changed is read: the rest of a long note is
    // neither copied nor compared at each key. Between equal neighbours (a break deleted
    // beside another) the document's report also tells which one went.
    const EditFieldState::UserEdit told = std::exchange(s.userEdit, {});
    if (told.from < 0)
        return; // our own text again
    QTextDocument* document = edit->document();
    const qsizetype from = std::min(told.from, s.shown.size());
    const qsizetype oldTo = std::clamp(told.oldTo, from, s.shown.size());
    const qsizetype newTo = std::clamp<qsizetype>(told.newTo, from, document->characterCount() - 1);
    const QString before = s.shown.mid(from, oldTo - from);
    const QString after = Units(*document, from, newTo);
    if (before == after)
        return;                // a change of format
    edit->ApplyDocumentFont(); // should the text have come in by a way not foreseen
    // Should the report be wider than the edit, the edit begins at the selection or
    // before it (Backspace).
    const Difference d =
        Compare(before, after, std::max<qsizetype>(-1, s.PositionOf(s.selStart) - from));
    const qsizetype head = from + d.head;
    const Walker first = s.index.AtPosition(s.text, head);
    const Walker last = s.index.AtPosition(s.text, oldTo - d.tail);
    const Int32 start = first.Chars();
    const Int32 removed = last.Chars() - first.Chars();
    const QString middle = after.mid(d.head, after.size() - d.tail - d.head);
    bool cut = false;
    const String inserted =
        Capped(FieldTextFromPlatform(middle), CapOf(field, start, removed), cut);
    const Int32 insertedChars = Len(inserted);
    if (removed == 0 && insertedChars == 0) {
        // All of it cut: the document goes back to the field's text.
        PushText(field);
        ReportSelection(field);
        if (cut)
            RaiseInsertionLimited(field);
        return;
    }
    const CharStyle style = InsertionStyle(s, start, removed);
    String removedText = s.text.substr(first.Byte(), last.Byte() - first.Byte());
    const TextIndex::Mark afterMark = s.index.Before(s.text, start, removed);
    s.text.replace(first.Byte(), last.Byte() - first.Byte(), inserted);
    s.index.Changed(s.text, start, removed, insertedChars, afterMark);
    s.length += insertedChars - removed;
    s.styles.Erase(start, removed);
    s.styles.Insert(start, insertedChars, style);
    s.lastChange = {EditField::Change::Kind::Edit, start, std::move(removedText), inserted};
    s.shown.replace(head, oldTo - d.tail - head, middle);
    if (cut || !Shows(s, *document, start, insertedChars)) {
        // What Qt shows is not the field's text (cut to the limit, or a line end of
        // another kind): the field's text goes back to the document.
        s.selStart = start + insertedChars;
        s.selLength = 0;
        PushText(field);
    } else {
        const QTextCursor cursor = edit->textCursor();
        s.selStart = s.CharAt(cursor.selectionStart());
        s.selLength = std::max(0, s.CharAt(cursor.selectionEnd()) - s.selStart);
    }
    PushStyles(field, start, insertedChars);
    RaiseTextChange(field);
    ReportSelection(field);
    if (cut)
        RaiseInsertionLimited(field);
}

void EditFieldAccess::TakeUserSelection(EditField& field) {
    EditFieldState& s = State(field);
    EditBridge* edit = Editor(field);
    if (!edit || s.pushing)
        return;
    if (s.userEdit.from >= 0) {
        // Qt tells of the caret before it tells of the edit that moved it.
        TakeUserEdit(field);
        return;
    }
    const QTextCursor cursor = edit->textCursor();
    const Int32 start = s.CharAt(cursor.selectionStart());
    const Int32 end = s.CharAt(cursor.selectionEnd());
    s.selStart = start;
    s.selLength = std::max(0, end - start);
    ReportSelection(field);
}

void EditFieldAccess::ReportSelection(EditField& field) {
    EditFieldState& s = State(field);
    if (s.selStart == s.reportedStart && s.selLength == s.reportedLength)
        return;
    s.reportedStart = s.selStart;
    s.reportedLength = s.selLength;
    RaiseSelChange(field);
}

// --- The bridge: keys and presses ---------------------------------------------------------

EditField* EditBridge::Field() const {
    return impl ? static_cast<EditField*>(&impl->owner) : nullptr;
}

namespace {

// The box of the character (a cursor cluster) from `start` to `end` of a line, in the
// layout's coordinates: across, where a selection of it is highlighted; down, the
// line's height. The highlight is drawn per glyph run, each run's bounding rectangle
// spanning its selected part (a ligature's glyph shared out among its characters, a
// run of the other direction by its own edges, which cursorToX does not give where the
// direction changes). A tab has no glyph run: its box runs between its caret positions.
QRectF CharacterBox(const QTextLine& line, int start, int end) {
    qreal left = 0;
    qreal right = 0;
    bool any = false;
    for (const QGlyphRun& run : line.glyphRuns(start, end - start)) {
        const QRectF box = run.boundingRect();
        left = any ? std::min(left, box.left()) : box.left();
        right = any ? std::max(right, box.right()) : box.right();
        any = true;
    }
    if (!any) {
        left = line.cursorToX(start);
        right = line.cursorToX(end);
    }
    return QRectF(QPointF(std::min(left, right), line.y()),
                  QPointF(std::max(left, right), line.y() + line.height()));
}

// How a pixel lies in a span [from, to) of the same axis: the highlight fills every
// pixel the span touches, so a pixel where two spans meet is in both; its centre is in
// one of them at most.
enum class PixelIn { None, Touched, Centre };
PixelIn PixelInSpan(int pixel, qreal from, qreal to) {
    if (pixel < std::floor(from) || pixel >= std::ceil(to))
        return PixelIn::None;
    const qreal centre = pixel + 0.5;
    return centre >= from && centre < to ? PixelIn::Centre : PixelIn::Touched;
}

// The end of a line's characters that have a box: the blanks a wrap takes at the end of
// a line that goes on are drawn with no highlight, past the line's text (a tab is
// highlighted: it keeps its box).
int BoxedEnd(const QTextDocument& document, const QTextBlock& block, const QTextLayout& layout,
             int lineIndex) {
    const QTextLine line = layout.lineAt(lineIndex);
    int lineEnd = line.textStart() + line.textLength();
    if (lineIndex + 1 < layout.lineCount())
        while (lineEnd > line.textStart()) {
            const QChar c = document.characterAt(block.position() + lineEnd - 1);
            if (!c.isSpace() || c == QLatin1Char('\t'))
                break;
            --lineEnd;
        }
    return lineEnd;
}

} // namespace

QRectF EditBridge::CharacterRect(int position) {
    ApplyDocumentFont();
    const QTextBlock block = document()->findBlock(position);
    const QTextLayout* layout = block.isValid() ? block.layout() : nullptr;
    if (!layout)
        return {};
    const int relative = position - block.position();
    const QTextLine found = layout->lineForTextPosition(relative);
    if (!found.isValid() || relative >= block.length() - 1)
        return {};
    if (relative >= BoxedEnd(*document(), block, *layout, found.lineNumber()))
        return {};
    const QPointF origin =
        blockBoundingGeometry(block).translated(contentOffset()).topLeft() + layout->position();
    const int end = std::min(layout->nextCursorPosition(relative),
                             BoxedEnd(*document(), block, *layout, found.lineNumber()));
    return CharacterBox(found, relative, end).translated(origin);
}

int EditBridge::CharacterAt(QPoint viewportPoint) {
    const QTextBlock block = document()->findBlock(PositionAt(viewportPoint));
    const QTextLayout* layout = block.isValid() ? block.layout() : nullptr;
    if (!layout)
        return -1;
    // Where the layout is drawn in the viewport.
    const QPointF origin =
        blockBoundingGeometry(block).translated(contentOffset()).topLeft() + layout->position();
    const qreal localX = viewportPoint.x() + 0.5 - origin.x();
    // The line whose highlight holds the pixel, the one holding its centre first.
    int lineIndex = -1;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const PixelIn in = PixelInSpan(viewportPoint.y(), origin.y() + line.y(),
                                       origin.y() + line.y() + line.height());
        if (in == PixelIn::Centre || (in == PixelIn::Touched && lineIndex < 0))
            lineIndex = i;
    }
    if (lineIndex < 0)
        return -1;
    const QTextLine line = layout->lineAt(lineIndex);
    // Qt's hit tests find the character, or one next to it inside a ligature or where
    // the direction changes: the boxes around them decide, as for the line.
    const int between = line.xToCursor(localX, QTextLine::CursorBetweenCharacters);
    const int on = line.xToCursor(localX, QTextLine::CursorOnCharacter);
    // A point on the blanks a wrap takes is on none of them.
    const int lineEnd = BoxedEnd(*document(), block, *layout, lineIndex);
    int found = -1;
    for (const int start : {on, layout->previousCursorPosition(on), layout->nextCursorPosition(on),
                            between, layout->previousCursorPosition(between)}) {
        if (start < line.textStart() || start >= lineEnd)
            continue;
        const QRectF box =
            CharacterBox(line, start, std::min(layout->nextCursorPosition(start), lineEnd));
        const PixelIn in =
            PixelInSpan(viewportPoint.x(), origin.x() + box.left(), origin.x() + box.right());
        if (in == PixelIn::Centre)
            return block.position() + start;
        if (in == PixelIn::Touched && found < 0)
            found = block.position() + start;
    }
    return found;
}

void EditBridge::ApplyDocumentFont() {
    if (!documentFontPending_)
        return;
    documentFontPending_ = false;
    document()->setDefaultFont(font());
}

void EditBridge::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange && document()->isEmpty() && !hasFocus()) {
        // QPlainTextEdit's own handling of a font change is the scroll area's and then
        // the document's new default font, which waits (ApplyDocumentFont).
        QAbstractScrollArea::changeEvent(event);
        documentFontPending_ = true;
        return;
    }
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange)
        documentFontPending_ = false;
    QPlainTextEdit::changeEvent(event);
}

namespace {

// The events that lay the document out for someone: the focus (a caret), typing, and
// pointing or dragging into the field (the field gets the first ones, its viewport the
// others).
bool LaysOutForTheUser(QEvent::Type type) {
    switch (type) {
    case QEvent::FocusIn:
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::InputMethodQuery:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

bool EditBridge::event(QEvent* event) {
    if (LaysOutForTheUser(event->type()))
        ApplyDocumentFont();
    return ControlBridge<QPlainTextEdit>::event(event);
}

bool EditBridge::viewportEvent(QEvent* event) {
    if (LaysOutForTheUser(event->type()))
        ApplyDocumentFont();
    const bool outer = viaViewport_;
    viaViewport_ = true;
    const bool handled = QPlainTextEdit::viewportEvent(event);
    viaViewport_ = outer;
    return handled;
}

// Tab goes to keyPressEvent, so KeyDown sees it first.
bool EditBridge::focusNextPrevChild(bool) { return false; }

void EditBridge::keyPressEvent(QKeyEvent* event) {
    if (impl && impl->Key(event))
        return;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) &&
        !(modifiers & (Qt::ControlModifier | Qt::AltModifier))) {
        const bool back = event->key() == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier);
        if (!back && acceptTabs && !isReadOnly()) {
            QPlainTextEdit::keyPressEvent(event);
        } else {
            QWidget::focusNextPrevChild(!back);
            event->accept();
        }
        return;
    }
    const bool lineEnd = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!lineEnd) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (!multiLine || isReadOnly()) {
        event->ignore();
        return;
    }
    QKeyEvent plain(event->type(), event->key(), modifiers & ~Qt::ShiftModifier, event->text(),
                    event->isAutoRepeat(), static_cast<quint16>(event->count()));
    QPlainTextEdit::keyPressEvent(&plain);
    event->setAccepted(plain.isAccepted());
}

void EditBridge::mousePressEvent(QMouseEvent* event) {
    if (Forward(event, &ControlImpl::Press))
        return;
    if (event->button() == Qt::MiddleButton) {
        event->accept(); // no pasting of the selection
        return;
    }
    if (StartsDrag(event))
        return;
    // Qt starts a drag of its own from a press near the selection (at its edges too),
    // whose drop comes back as text from elsewhere: the selection is let go first, as
    // the press places the caret or begins a selection anyway (Shift alone extends it).
    EditField* field = Field();
    if (field && event->button() == Qt::LeftButton && event->modifiers() != Qt::ShiftModifier &&
        textCursor().hasSelection()) {
        const Pushing pushing(EditFieldAccess::State(*field).pushing);
        QTextCursor cursor = textCursor();
        cursor.clearSelection();
        setTextCursor(cursor);
    }
    QPlainTextEdit::mousePressEvent(event);
    // Qt tells nothing when the press puts the caret where the selection ended.
    if (field && impl)
        EditFieldAccess::TakeUserSelection(*field);
}

void EditBridge::mouseDoubleClickEvent(QMouseEvent* event) {
    if (Forward(event, &ControlImpl::Press))
        return;
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QPlainTextEdit::mouseDoubleClickEvent(event);
}

void EditBridge::mouseMoveEvent(QMouseEvent* event) {
    if (dragPending_ && (event->buttons() & Qt::LeftButton)) {
        const QPoint point = ViewportPoint(event->position());
        if (!dragging_ &&
            (point - pressPoint_).manhattanLength() >= QApplication::startDragDistance())
            dragging_ = true;
        if (dragging_) {
            if (viewport()->rect().contains(point))
                DragInside(point);
            else
                DragOut();
        }
        event->accept();
        return;
    }
    if (!Forward(event, &ControlImpl::Move)) {
        QPlainTextEdit::mouseMoveEvent(event);
    } else if (event->buttons() == Qt::NoButton) {
        QPlainTextEdit::mouseMoveEvent(event); // hover
        event->accept();
    }
}

void EditBridge::mouseReleaseEvent(QMouseEvent* event) {
    if (dragPending_ && event->button() == Qt::LeftButton) {
        EndDragInside(event);
        event->accept();
        return;
    }
    if (Forward(event, &ControlImpl::Release))
        return;
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QPlainTextEdit::mouseReleaseEvent(event);
}

bool EditBridge::Forward(QMouseEvent* event, bool (ControlImpl::*forward)(QMouseEvent*)) {
    if (!impl)
        return false;
    const QPointF at =
        viaViewport_ ? viewport()->mapToParent(event->position()) : event->position();
    QMouseEvent moved(event->type(), at, event->scenePosition(), event->globalPosition(),
                      event->button(), event->buttons(), event->modifiers(),
                      event->pointingDevice());
    moved.setAccepted(event->isAccepted());
    const bool took = (impl->*forward)(&moved);
    event->setAccepted(moved.isAccepted());
    return took;
}

} // namespace detail

// --- EditField -----------------------------------------------------------------------------------

using detail::EditFieldAccess;

EditField::EditField() : state_(std::make_unique<detail::EditFieldState>()) {
    detail::ControlImpl& impl = detail::ControlAccess::Impl(*this);
    auto* edit = impl.Attach(new detail::EditBridge);
    impl.native = true; // a declined press places the caret or selects
    edit->viewport()->setMouseTracking(true);
    edit->setTabChangesFocus(false); // KeyDown sees Tab first (EditBridge::keyPressEvent)
    // Undo is the holder's: the platform's own history would undo behind its back.
    edit->setUndoRedoEnabled(false);
    SetReadOnly(false);
    SetMultiLine(false);
    SetBorder(true);
    detail::ConnectChecked(edit, edit->document(), &QTextDocument::contentsChange,
                           "EditField.TextChange", [this](int position, int removed, int added) {
                               if (!state_->pushing)
                                   state_->userEdit.Add(position, removed, added);
                           });
    detail::ConnectChecked(edit, &QPlainTextEdit::textChanged, "EditField.TextChange", [this] {
        if (!state_->pushing)
            EditFieldAccess::TakeUserEdit(*this);
    });
    const auto selection = [this] { EditFieldAccess::TakeUserSelection(*this); };
    detail::ConnectChecked(edit, &QPlainTextEdit::selectionChanged, "EditField.SelChange",
                           selection);
    detail::ConnectChecked(edit, &QPlainTextEdit::cursorPositionChanged, "EditField.SelChange",
                           selection);
}

EditField::~EditField() {
    // Before the field's own state goes, not only when the base lets go of the widget.
    if (detail::EditBridge* edit = detail::Editor(*this))
        edit->impl = nullptr;
}

const String& EditField::Text() const { return state_->text; }
void EditField::SetText(const String& text) {
    if (text == state_->text)
        return;
    EditFieldAccess::Replace(*this, 0, state_->length, text, nullptr, 0, 0, Change::Kind::Edit);
}

Int32 EditField::SelStart() const { return state_->selStart; }
void EditField::SetSelStart(Int32 start) {
    state_->selStart = detail::Clamp(start, 0, state_->length);
    state_->selLength = 0;
    EditFieldAccess::PushSelection(*this);
    EditFieldAccess::ReportSelection(*this);
}

Int32 EditField::SelLength() const { return state_->selLength; }
void EditField::SetSelLength(Int32 length) {
    state_->selLength = detail::Clamp(length, 0, state_->length - state_->selStart);
    EditFieldAccess::PushSelection(*this);
    EditFieldAccess::ReportSelection(*this);
}

String EditField::SelText() const {
    return Mid(state_->text, state_->selStart + 1, state_->selLength);
}
void EditField::SetSelText(const String& text) {
    const Int32 start = state_->selStart;
    EditFieldAccess::Replace(*this, start, state_->selLength, text, nullptr, start + Len(text), 0,
                             Change::Kind::Edit);
}

const EditField::Change& EditField::LastChange() const { return state_->lastChange; }

Int32 EditField::CharPosAtXY(Int32 x, Int32 y) const {
    detail::EditBridge* edit = detail::Editor(*this);
    if (!edit)
        return -1;
    const int position = edit->CharacterAt(edit->ToViewport(QPoint(x, y)));
    return position < 0 ? -1 : state_->CharAt(position);
}

bool EditField::ReadOnly() const { return state_->readOnly; }
void EditField::SetReadOnly(bool readOnly) {
    state_->readOnly = readOnly;
    detail::EditBridge* edit = detail::Editor(*this);
    if (!edit)
        return;
    const detail::Pushing pushing(state_->pushing);
    edit->setReadOnly(readOnly);
    if (readOnly)
        edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

bool EditField::MultiLine() const { return state_->multiLine; }
void EditField::SetMultiLine(bool multiLine) {
    state_->multiLine = multiLine;
    detail::EditBridge* edit = detail::Editor(*this);
    if (!edit)
        return;
    edit->multiLine = multiLine;
    edit->setLineWrapMode(multiLine ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    SetScrollbarVertical(state_->scrollbarVertical);
}

bool EditField::ScrollbarVertical() const { return state_->scrollbarVertical; }
void EditField::SetScrollbarVertical(bool shown) {
    state_->scrollbarVertical = shown;
    detail::EditBridge* edit = detail::Editor(*this);
    if (!edit)
        return;
    edit->setVerticalScrollBarPolicy(state_->multiLine && shown ? Qt::ScrollBarAlwaysOn
                                                                : Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

bool EditField::Border() const { return state_->border; }
void EditField::SetBorder(bool border) {
    state_->border = border;
    if (detail::EditBridge* edit = detail::Editor(*this))
        edit->setFrameShape(border ? QFrame::StyledPanel : QFrame::NoFrame);
}

bool EditField::AcceptTabs() const { return state_->acceptTabs; }
void EditField::SetAcceptTabs(bool accept) {
    state_->acceptTabs = accept;
    if (detail::EditBridge* edit = detail::Editor(*this))
        edit->acceptTabs = accept;
}

Int32 EditField::LimitText() const { return state_->limit; }
void EditField::SetLimitText(Int32 characters) { state_->limit = std::max<Int32>(0, characters); }

void EditField::Event_TextChange() {
    if (TextChange)
        TextChange();
}

void EditField::Event_SelChange() {
    if (SelChange)
        SelChange();
}

void EditField::Event_TextDropped(const Drop& drop) {
    if (TextDropped)
        TextDropped(drop);
}

Int64 EditField::Event_InsertionRoom(Int32 start, Int32 removed) {
    return InsertionRoom ? InsertionRoom(start, removed) : -1;
}

void EditField::Event_InsertionLimited() {
    if (InsertionLimited)
        InsertionLimited();
}

} // namespace rb
