#pragma once
// The framework's EditField: a text field, one line or several.
//
// Text: the field keeps the text exactly as code gave it, line ends included ("\r",
// "\n" and "\r\n" each show as one line break), so offsets the program computed on
// that text stay valid in the field. Line ends the user types or pastes are the
// platform's EndOfLine ("\n"); a user's edit changes only the characters it touches.
//
// Selection: SelStart and SelLength count characters (Text.h) from 0. Setting SelStart
// puts the insertion point there (SelLength 0); setting SelLength extends the
// selection from SelStart. Both are kept within the text. Setting SelText replaces
// the selection and leaves the insertion point after the new text. Setting Text
// leaves the insertion point at 0.
//
// TextChange comes whenever the text changes: by the user's typing, and at once when
// code sets Text or SelText to something that changes it. Setting the same text
// raises nothing.
//
// ReadOnly: the user can select and copy but not change the text; code still can.
// MultiLine: several lines wrapped at the field's width; Return types a line end.
// One-line: no wrapping, no scroll bars, Return and Enter go on to the window (the
// default button). Tab moves the focus in both.
#include <functional>

#include "rbframework/Control.h"

namespace rb {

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

    // Called by the default Event_TextChange, when set.
    std::function<void()> TextChange;

protected:
    virtual void Event_TextChange();

private:
    void PushText();
    void PushSelection();
    void PushLook();
    // The widget's text or selection changed by the user's hand.
    void TakeUserEdit();
    void TakeUserSelection();

    String text_;
    Int32 selStart_ = 0;
    Int32 selLength_ = 0;
    bool readOnly_ = false;
    bool multiLine_ = false;
    bool scrollbarVertical_ = true;
    bool border_ = true;
    // Set while code pushes its own changes to the widget: the widget's signals are
    // then not the user's.
    bool pushing_ = false;
};

} // namespace rb
