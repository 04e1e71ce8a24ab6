#pragma once
// The framework's Clipboard: the system clipboard's text. A Clipboard object reads the
// clipboard as it is when asked; SetText replaces the clipboard's content at once.
// Close is kept for the framework's callers and does nothing more.
#include "rbframework/Types.h"

namespace rb {

class RB_EXPORT Clipboard {
public:
    Clipboard();
    ~Clipboard();
    Clipboard(const Clipboard&) = delete;
    Clipboard& operator=(const Clipboard&) = delete;

    // Whether the clipboard holds text, told by its formats: none of it is read, which
    // for a large text another program holds would take seconds.
    bool TextAvailable() const;
    // The clipboard's text, "" when it holds none.
    String Text() const;
    // An empty text empties the clipboard.
    void SetText(const String& text);
    // The clipboard's text alone stays on it, without the styles and other forms it came
    // with: SetText(Text()) without the copies, whatever its size. Nothing when it holds
    // no text.
    void KeepTextOnly();
    void Close();
};

} // namespace rb
