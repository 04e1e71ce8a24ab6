#pragma once
// Inside the framework only: the state behind an EditField, its styles, and the Qt
// widget that shows it (a QPlainTextEdit whose document holds the field's text).
//
// The field's own state is the source of truth: text, selection and styles live here
// and are pushed to the document; the user's edits in the document are taken back
// into it (EditField.cpp). Styles: EditFieldStyles.cpp. The framework's edit
// commands, the contextual menu and paste: EditFieldCommands.cpp. Drag and drop:
// EditFieldDrag.cpp.
#include <span>
#include <vector>

#include <QPlainTextEdit>
#include <QPoint>
#include <QString>
#include <QTextCharFormat>

#include "ControlImpl.h"
#include "rbframework/EditField.h"

class QMimeData;

namespace rb::detail {

// --- Positions ------------------------------------------------------------------------
// The document holds the field's text with each line end ("\r\n", "\r" or "\n") as one
// paragraph break, each character as its UTF-16 units, and an ill-formed byte as one
// replacement character. Its positions count those units; walking the field's text in
// step with them maps characters to positions and back.
constexpr QChar kBreak = QChar::ParagraphSeparator;

class Walker {
public:
    explicit Walker(std::string_view text) : text_(text) {}
    // At a place of the text another walker reached: byte, characters and units.
    Walker(std::string_view text, std::size_t byte, Int32 chars, qsizetype units)
        : text_(text), byte_(byte), chars_(chars), units_(units) {}

    bool AtEnd() const { return byte_ >= text_.size(); }
    std::size_t Byte() const { return byte_; }
    Int32 Chars() const { return chars_; }
    qsizetype Units() const { return units_; }

    // The units the next character takes: none for the "\n" of a "\r\n".
    qsizetype NextUnits() const;
    void Step();
    // Walks to document position `pos`: past every character that ends at or before
    // it, and past the "\n" of a "\r\n" whose break ends there.
    void ToPosition(qsizetype pos);
    void ToChar(Int32 index);

private:
    std::string_view text_;
    std::size_t byte_ = 0;
    Int32 chars_ = 0;
    qsizetype units_ = 0;
};

// Where some characters of a text stand (their bytes and document positions), so that
// finding a character or a position walks from the nearest one before it, not from the
// text's start: the fields of long notes find several at every key. Kept in step with
// each change of the text (Changed); a walk of more than kSpacing characters leaves
// marks behind it.
class TextIndex {
public:
    struct Mark {
        std::size_t byte = 0;
        Int32 chars = 0;
        qsizetype units = 0;
    };
    static constexpr Int32 kSpacing = 256;

    // A walker at character `index` (or the text's end).
    Walker AtChar(std::string_view text, Int32 index);
    // A walker at document position `pos`, as Walker::ToPosition leaves it.
    Walker AtPosition(std::string_view text, qsizetype pos);
    // `w` moved on to character `index`: forward from where it is when that is near.
    void Seek(std::string_view text, Walker& w, Int32 index);
    // The mark Changed needs, taken before the text changes: the place after the removed
    // characters and one more (a line feed after a carriage return takes no unit).
    Mark Before(std::string_view text, Int32 start, Int32 removed);
    // After the `removed` characters from `start` became `inserted` ones; `after` is what
    // Before gave for the change.
    void Changed(std::string_view text, Int32 start, Int32 removed, Int32 inserted,
                 const Mark& after);

private:
    static Mark MarkOf(const Walker& w) { return {w.Byte(), w.Chars(), w.Units()}; }
    static Walker WalkerAt(std::string_view text, const Mark& m) {
        return Walker(text, m.byte, m.chars, m.units);
    }
    // The last mark at or before character `index`.
    std::size_t Floor(Int32 index) const;
    // Leaves a mark where `w` stands when the marks around `slot` (the last before it)
    // are far enough; `slot` follows.
    void Leave(const Walker& w, std::size_t& slot);

    std::vector<Mark> marks_{Mark{}}; // in text order, the first at the start
};

QString DocumentText(std::string_view text);
// The document's text of the bytes from `from` to `to` (character boundaries) of `text`,
// the bytes before them read as the whole text's (a "\n" after a "\r" takes no unit).
QString DocumentText(std::string_view text, std::size_t from, std::size_t to);
// Text from the platform (typed, pasted, dropped) as the field takes it: every line
// end ("\r\n", "\r", "\n", Qt's paragraph and line separators) one EndOfLine ("\n").
String FieldTextFromPlatform(QString text);

// How much of an insertion of the user's the field takes: at most `chars` characters
// and `bytes` bytes of its text as the field holds it (negative: any number).
struct InsertionCap {
    Int32 chars = -1;
    Int64 bytes = -1;
};
// The longest start of `text` within `cap`, cut at a character boundary; `cut` tells
// whether anything was left out.
String Capped(const String& text, const InsertionCap& cap, bool& cut);
// FieldTextFromPlatform of the longest start of `text` within `cap`; reads no further
// into `text` than it keeps, however long the text is.
String FieldTextFromPlatform(const QString& text, const InsertionCap& cap, bool& cut);

// --- Styles ---------------------------------------------------------------------------
// A character's own style: font "" and size -1 mean the field's.
struct CharStyle {
    String font;
    Int32 size = -1;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const CharStyle&) const = default;
};

struct StyleSpan {
    Int32 length = 0;
    CharStyle style;
};

// Characters that took a new style: `span.length` of them from `start`.
struct StyledRange {
    Int32 start = 0;
    StyleSpan span;
};

// The styles of a text's characters: spans in text order covering every character,
// adjacent spans of different styles, none empty.
class StyleRuns {
public:
    Int32 Length() const { return length_; }
    const std::vector<StyleSpan>& Spans() const { return spans_; }

    void Reset(Int32 length, const CharStyle& style);
    // The style of character `index` (0 <= index < Length()).
    const CharStyle& At(Int32 index) const;
    // The spans from the one holding character `index` on; `start` gets where it starts.
    std::span<const StyleSpan> Near(Int32 index, Int32& start) const;
    std::vector<StyleSpan> Slice(Int32 start, Int32 length) const;
    void Erase(Int32 start, Int32 length);
    void Insert(Int32 start, Int32 length, const CharStyle& style);
    void Insert(Int32 start, const std::vector<StyleSpan>& spans);
    // The underline of the characters from `start` for `length`: on over `on` (sorted
    // by start, apart, within the range), off over the rest. Answers the characters
    // whose style changed, in order. Linear in the spans and the ranges.
    std::vector<StyledRange> SetUnderline(Int32 start, Int32 length,
                                          const std::vector<std::pair<Int32, Int32>>& on);
    // Changes the style of every character in the range with `change(CharStyle&)`.
    template <class Change> void Apply(Int32 start, Int32 length, const Change& change) {
        std::vector<StyleSpan> middle = Slice(start, length);
        for (StyleSpan& span : middle)
            change(span.style);
        Erase(start, length);
        Insert(start, middle);
    }

private:
    // The span holding character `index` (spans_.size() past the end) and where it
    // starts, walked to from the last span found: edits come near each other, and a
    // long note has tens of thousands of spans.
    std::size_t Find(Int32 index, Int32& start) const;
    // Remembers where span `span` starts, for the next Find.
    void Found(std::size_t span, Int32 start) const {
        hintSpan_ = span;
        hintStart_ = start;
    }
    // Splits the span holding `index` so that a span starts there; its position.
    std::size_t SplitAt(Int32 index);
    // MergeNear over the spans from `from` to `to` that an edit made, the first
    // starting at `start`; the place found stays right.
    void Merge(std::size_t from, std::size_t to, Int32 start);

    std::vector<StyleSpan> spans_;
    Int32 length_ = 0;
    mutable std::size_t hintSpan_ = 0;
    mutable Int32 hintStart_ = 0;
};

// --- The field's state ---------------------------------------------------------------------
struct EditFieldState {
    String text;
    Int32 length = 0; // Len(text), kept in step
    Int32 selStart = 0;
    Int32 selLength = 0;
    // The selection the last SelChange reported.
    Int32 reportedStart = 0;
    Int32 reportedLength = 0;
    bool readOnly = false;
    bool multiLine = false;
    bool scrollbarVertical = true;
    bool border = true;
    bool acceptTabs = false;
    Int32 limit = 0;
    // Set while code pushes its own changes to the widget: the widget's signals are
    // then not the user's.
    bool pushing = false;
    // The document's text as the field last made or took it (DocumentText(text)).
    QString shown;
    // What the document says the user changed and the field has not yet taken: its
    // units from `from` up to `oldTo` (of `shown`) became those up to `newTo`; `from` is
    // -1 when nothing was.
    struct UserEdit {
        qsizetype from = -1;
        qsizetype oldTo = 0;
        qsizetype newTo = 0;
        // Adds the document's report of a change: `removed` units at `pos` became `added`.
        void Add(qsizetype pos, qsizetype removed, qsizetype added);
    } userEdit;
    TextIndex index;
    Walker AtChar(Int32 i) { return index.AtChar(text, i); }
    Int32 CharAt(qsizetype pos) { return index.AtPosition(text, pos).Chars(); }
    qsizetype PositionOf(Int32 i) { return index.AtChar(text, i).Units(); }
    StyleRuns styles;
    // The style text put into the empty field takes.
    CharStyle emptyStyle;
    EditField::Change lastChange;
};

// The widget of a field. Return and Enter: a one-line or read-only field passes them on
// to the window (its default button); a multi-line one types a paragraph break, also
// with Shift (Qt's soft line break is not a line end of the field's text). Presses on
// the text arrive through the scroll area's viewport; they are handed to the control
// in the field's own coordinates.
class EditBridge : public ControlBridge<QPlainTextEdit> {
public:
    bool multiLine = false;
    bool acceptTabs = false;

    // The field's coordinates to the viewport's and back.
    QPoint ToViewport(QPoint fieldPoint) const { return viewport()->mapFromParent(fieldPoint); }
    // The document position nearest a point of the viewport: the insertion point a
    // click there gives.
    int PositionAt(QPoint viewportPoint) {
        ApplyDocumentFont();
        return cursorForPosition(viewportPoint).position();
    }
    // The document position of the character whose box holds a point of the viewport,
    // -1 when no character's does (EditField::CharPosAtXY).
    int CharacterAt(QPoint viewportPoint);
    // The box of the character at a document position in the viewport: where a
    // selection of it alone is highlighted, the line's height; empty for a line end and
    // for a blank a wrap takes (drawn with no highlight).
    QRectF CharacterRect(int position);

    // The widget's font reaches its document when the document is first laid out for
    // someone to see or measure: text goes in, the field takes the focus (a caret is
    // drawn), the user points into it or drags over it, or a position is measured. An
    // empty field without the focus shows nothing of its font, and laying out its one
    // empty line again costs a font of that face and size being loaded, which a window
    // whose editor opens empty need not pay before the editor is used. The widget's own
    // font is always the control's: only the document's waits.
    void ApplyDocumentFont();

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Paste (and any other insertion Qt makes from a clipboard) goes to the field.
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    EditField* Field() const;
    // A mouse or drop event's point in the viewport's coordinates.
    QPoint ViewportPoint(QPointF position) const {
        return viaViewport_ ? position.toPoint() : ToViewport(position.toPoint());
    }
    bool Forward(QMouseEvent* event, bool (ControlImpl::*forward)(QMouseEvent*));
    // A drag of the selection: pending from a press inside it, started once the
    // pointer has moved far enough.
    bool StartsDrag(QMouseEvent* event);
    void DragInside(QPoint viewportPoint);
    void EndDragInside(QMouseEvent* event);
    // Qt's drop caret at a viewport point; hidden with a null point.
    void ShowDropCaret(QPoint viewportPoint);
    void DragOut();

    // The widget's font changed while the document was empty and out of sight.
    bool documentFontPending_ = false;
    bool viaViewport_ = false;
    bool dragPending_ = false;
    bool dragging_ = false;
    QPoint pressPoint_; // viewport
    bool dropCaretShown_ = false;
};

EditBridge* Editor(const EditField& field);

struct EditFieldAccess {
    static EditFieldState& State(EditField& field) { return *field.state_; }
    static const EditFieldState& State(const EditField& field) { return *field.state_; }

    // Replaces the `removed` characters from `start` with `inserted`, whose
    // characters take `insertedStyles` (nullptr: the style of the place, see
    // EditField.h), then selects from `selStart` for `selLength`, pushes it all to the
    // widget and raises TextChange (then TextDropped with `drop`, when given) and
    // SelChange. Nothing when the text stays the same.
    static void Replace(EditField& field, Int32 start, Int32 removed, const String& inserted,
                        const std::vector<StyleSpan>* insertedStyles, Int32 selStart,
                        Int32 selLength, EditField::Change::Kind kind,
                        const EditField::Drop* drop = nullptr);
    // The user's insertion of the platform's `text` (pasted, dropped from elsewhere)
    // over the characters from `start` for `removed`, cut to the field's limits before
    // any of it reaches the document; the inserted text is selected when `select`, else
    // the insertion point follows it. Answers the number of characters that went in.
    static Int32 UserInsert(EditField& field, Int32 start, Int32 removed, const QString& text,
                            bool select, EditField::Change::Kind kind);
    // The limits of the user's insertion over the characters from `start` for
    // `removed` (both within the text).
    static InsertionCap CapOf(EditField& field, Int32 start, Int32 removed);
    // Moves (or, `copy`, copies) the selection to the insertion point `to` (a
    // character position of the text as it is): a drop inside the field.
    static void MoveSelection(EditField& field, Int32 to, bool copy);

    static void PushText(EditField& field);
    // Brings the document to a change of the field's text: the document's units from
    // `from` to `oldTo` become those of the characters from `first` to `last` as they are
    // now (the unchanged characters around the change included); the change itself
    // begins `changeAt` units after `from`.
    static void PushText(EditField& field, Int32 first, Int32 last, qsizetype from, qsizetype oldTo,
                         qsizetype changeAt);
    static void PushSelection(EditField& field);
    // Gives the document the formats of the characters from `start` for `length`.
    static void PushStyles(EditField& field, Int32 start, Int32 length);
    // Gives the document the formats of the ranges (in order, apart), in one edit.
    static void PushStyles(EditField& field, const std::vector<StyledRange>& ranges);
    static void TakeUserEdit(EditField& field);
    static void TakeUserSelection(EditField& field);
    // Raises SelChange when the selection differs from the last one reported.
    static void ReportSelection(EditField& field);

    static void ShowContextMenu(EditField& field, QPoint global);

    static void RaiseTextChange(EditField& field) { field.Event_TextChange(); }
    static void RaiseSelChange(EditField& field) { field.Event_SelChange(); }
    static void RaiseTextDropped(EditField& field, const EditField::Drop& drop) {
        field.Event_TextDropped(drop);
    }
    static void RaiseInsertionLimited(EditField& field) { field.Event_InsertionLimited(); }
};

// The style text inserted at `start` over `removed` characters takes.
CharStyle InsertionStyle(const EditFieldState& state, Int32 start, Int32 removed);
// The document format of a style.
QTextCharFormat FormatOf(const CharStyle& style);

} // namespace rb::detail
