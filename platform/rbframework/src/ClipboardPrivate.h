#pragma once
// Inside the framework only: what the clipboard's users share.

namespace rb::detail {

// Whether the system clipboard offers text, told by its formats: a text another program
// holds is not read (over the window system, a large one takes seconds), only asked
// for. An empty text is never put on the clipboard (Clipboard::SetText empties it).
bool SystemClipboardHoldsText();

} // namespace rb::detail
