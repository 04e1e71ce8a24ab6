#pragma once
// The framework's EditField: a text field, one line or several, with styled text.
//
// Text: the field keeps the text exactly as code gave it, line ends included ("\r",
// "\n" and "\r\n" each show as one line break), so offsets the program computed on
// that text stay valid in the field. Line ends the user types, pastes or drops are the
// platform's EndOfLine ("\n"), one for each line end of the pasted text; a user's edit
// changes only the characters it touches.
//
// Selection: SelStart and SelLength count characters (Text.h) from 0. Setting SelStart
// puts the insertion point there (SelLength 0); setting SelLength extends the
// selection from SelStart. Both are kept within the text. Setting SelText replaces
// the selection and leaves the insertion point after the new text. Setting Text
// leaves the insertion point at 0.
//
// Events come at once, for the user's changes and for code's alike:
// - TextChange whenever the text changes (setting the same text raises nothing).
//   LastChange then tells what changed: from which character, the text taken out and
//   the text put in (a whole Text set by code: from 0, the old text and the new).
// - SelChange after TextChange, whenever SelStart or SelLength differs from what the
//   last SelChange saw.
// - TextDropped after TextChange and before SelChange, for a drop of text: the
//   dropped text stands selected, and the drop says whether it moved text of this
//   field (a drag inside it) or put in new text (a copy, or text from elsewhere).
//
// Every change the user makes comes through here: typing, the framework's edit
// commands (EditCut, EditCopy, EditPaste, EditClear, EditSelectAll) from the menus and
// from the field's contextual menu, which offers the menu bar's own commands and sends
// them the same way, and drag and drop. The platform's own undo, its contextual menu
// and the pasting of the selection with the middle button are off; EditUndo and
// EditRedo are the holder's business.
//
// Drag and drop: a press on a selected character (CharPosAtXY) that moves starts a
// drag; a press elsewhere places the insertion point, or selects as the mouse moves.
// Released in the field it moves the selected text there (with the Command key held, a
// copy); dragged out of the field it offers the text to other fields and programs as a
// copy (the field's text stays). Text dropped from elsewhere is inserted where it
// falls. Dropped and moved text keeps its styles and stands selected. A read-only
// field lets its text be dragged out only. The platform's own text drag never starts.
//
// Styled text: every character has a font, size, bold, italic and underline of its
// own, which travel with it as the text is edited; a moved or copied block keeps them.
// Text typed, pasted, dropped from elsewhere or set by code takes the style of the
// character before it (at the start: of the first character it replaces, else of the
// one after it; into an empty field: the style last given to an empty selection). A
// character without a font or size of its own shows the field's TextFont and
// TextSize, and the field's Bold, Italic and Underline show on every character. The
// Sel… style setters style the selected characters; with an empty selection they set
// the style of text put into the empty field.
//
// Keys: KeyDown (Control.h) comes first for every key, Tab included. A Tab it does not
// handle is typed into a field that AcceptTabs and moves the focus on in one that does
// not (Shift+Tab: back).
//
// Limits: what the user types, pastes or drops (a copy dragged within the field
// included) is cut to what fits before it reaches the screen, so an insertion of any
// size costs only what goes in; the rest of the text stays. LimitText caps the text at
// that many characters, InsertionRoom (asked before each such insertion) at a number
// of bytes of what goes in; a text already past the limit gets no longer. A cut raises
// InsertionLimited, after the change's own events (also when nothing went in). Code is
// not capped.
//
// ReadOnly: the user can select and copy but not change the text; code still can.
// MultiLine: several lines wrapped at the field's width; Return types a line end.
// One-line: no wrapping, no scroll bars, Return and Enter go on to the window (the
// default button).
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "rbframework/Control.h"
#include "rbframework/StyledText.h"

namespace rb {

namespace detail {
struct EditFieldState;
struct EditFieldAccess;
} // namespace detail

class RB_EXPORT EditField : public RectControl {
public:
    EditField();
    ~EditField() override;

    const String& Text() const;
    void SetText(const String& text);

    // Characters, 0-based.
    Int32 SelStart() const;
    void SetSelStart(Int32 start);
    Int32 SelLength() const;
    void SetSelLength(Int32 length);
    String SelText() const;
    void SetSelText(const String& text);

    // What the latest change of the text did (valid from its TextChange on).
    struct Change {
        enum class Kind {
            Edit, // typed, a command, or code
            Drop, // text dropped: copied within the field or from elsewhere
            Move, // text of the field dragged to another place in it
        };
        Kind kind = Kind::Edit;
        Int32 start = 0; // characters
        String removed;
        String inserted;
    };
    const Change& LastChange() const;

    // A drop, as TextDropped reports it: the dropped text is the `length` characters
    // from `start` (now selected). `moved`: they were taken from `movedFrom` (their
    // start in the text before the move; both positions are also insertion points in
    // the text without them).
    struct Drop {
        Int32 start = 0;
        Int32 length = 0;
        bool moved = false;
        Int32 movedFrom = -1;
    };

    // The character under the point (x, y) in the field's coordinates, 0-based: the one
    // whose box holds the point. A character's box spans its line's height, and across
    // it runs where a selection of that character is highlighted, between the insertion
    // points before and after it (a glyph drawn for several characters, as "fi", is
    // shared out among them; in a line of mixed directions each character keeps its own
    // place). -1 for a point in no box: above the first line, below the last, left or
    // right of a line's text, in the field's margins. So a press is on the selection
    // exactly when SelStart <= CharPosAtXY < SelStart + SelLength, and on a range of
    // text exactly when Start <= CharPosAtXY < Start + Length, both false for -1.
    Int32 CharPosAtXY(Int32 x, Int32 y) const;

    // --- Styled text -----------------------------------------------------------------
    // The style of the first selected character (of the one before the insertion
    // point with an empty selection); set: every selected character.
    String SelTextFont() const;
    void SetSelTextFont(const String& font);
    Int32 SelTextSize() const;
    void SetSelTextSize(Int32 points);
    bool SelBold() const;
    void SetSelBold(bool bold);
    bool SelItalic() const;
    void SetSelItalic(bool italic);
    bool SelUnderline() const;
    void SetSelUnderline(bool underline);
    // Bold, italic and underline off.
    void SetSelPlain();
    // The underline of the `length` characters from `start`, set without touching the
    // selection (code that marks ranges, like a note's links).
    void SetTextUnderline(Int32 start, Int32 length, bool underline);
    // A run of characters, as (start, length).
    using CharRange = std::pair<Int32, Int32>;
    // The underline of the `length` characters from `start`: on over `underlined`
    // (ranges in any order, overlapping or not; what lies outside the range is left
    // alone) and off over the rest. One pass over the text's styles and the ranges, and
    // the platform is given only the characters whose style changed, in one edit that
    // it lays out once: a note of thousands of links is underlined in time linear in
    // its size and links.
    void SetTextUnderlines(Int32 start, Int32 length, std::vector<CharRange> underlined);
    // The text with its styles, as drawn.
    rb::StyledText StyledText() const;

    // --- Properties ----------------------------------------------------------------------
    // Default false.
    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);
    // Default false.
    bool MultiLine() const;
    void SetMultiLine(bool multiLine);
    // A vertical scroll bar on a multi-line field (default true); a one-line field
    // never shows one.
    bool ScrollbarVertical() const;
    void SetScrollbarVertical(bool shown);
    // A frame around the field (default true).
    bool Border() const;
    void SetBorder(bool border);
    // Default false.
    bool AcceptTabs() const;
    void SetAcceptTabs(bool accept);
    // Characters of the text; 0 (the default) for no limit.
    Int32 LimitText() const;
    void SetLimitText(Int32 characters);

    // Called by the default Event_ functions, when set.
    std::function<void()> TextChange;
    std::function<void()> SelChange;
    std::function<void(const Drop& drop)> TextDropped;
    // The most bytes (UTF-8, line ends as the field takes them) the user's insertion in
    // place of the `removed` characters from `start` may bring in; negative (and without
    // a handler): no limit.
    std::function<Int64(Int32 start, Int32 removed)> InsertionRoom;
    std::function<void()> InsertionLimited;

protected:
    virtual void Event_TextChange();
    virtual void Event_SelChange();
    virtual void Event_TextDropped(const Drop& drop);
    virtual Int64 Event_InsertionRoom(Int32 start, Int32 removed);
    virtual void Event_InsertionLimited();

private:
    friend struct detail::EditFieldAccess;
    std::unique_ptr<detail::EditFieldState> state_;
};

} // namespace rb
