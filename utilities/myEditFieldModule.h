#pragma once
// How edit fields and list boxes classify the keys they are given, and the flag that
// enables Edit > Undo. A key is the text a key-down event delivers; its code is the
// code point of its first character.
#include "rbframework/Types.h"

namespace myEditFieldModule {

// Shared by every edit field: set while the focused field has something to undo.
// Only the undo-aware edit field reads and writes it.
extern bool mEnableUndo;

// Enter (3), Tab (9), line feed (10), Return (13).
bool isaConfirm(std::string_view key);
// A control code that is not a confirming key (Backspace, Escape, the arrows...) or
// Delete (127); printable text is never a command.
bool isaCommand(std::string_view key);
// Option, Command or Control held now (Shift and Caps Lock do not count).
bool ModifierPressed();

} // namespace myEditFieldModule
