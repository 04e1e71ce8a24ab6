#pragma once
// The framework's StaticText: a label. Text lines may be separated by "\r", "\n" or
// "\r\n". A one-line label (Multiline false) shows the text on one line, cut at the
// control's right edge; a multi-line one wraps it at word boundaries within its
// width. The text is shown as plain text.
#include "rbframework/Color.h"
#include "rbframework/Control.h"

namespace rb {

class RB_EXPORT StaticText : public RectControl {
public:
    // The framework's alignments.
    enum class Alignment : Int32 { Default = 0, Left = 1, Center = 2, Right = 3 };

    StaticText();
    ~StaticText() override;

    const String& Text() const;
    void SetText(const String& text);
    // Default: the desktop's text colour (Color.h TextColor).
    Color TextColor() const;
    void SetTextColor(Color color);
    Alignment TextAlign() const;
    void SetTextAlign(Alignment align);
    bool Multiline() const;
    void SetMultiline(bool multiline);

private:
    String text_;
    Color color_;
    bool hasColor_ = false;
    Alignment align_ = Alignment::Default;
    bool multiline_ = false;
};

} // namespace rb
