/*
 * Classifies key text by the code point of its first character, and reads which modifiers are held
 * right now.
 */
#include "utilities/myEditFieldModule.h"

#include "rbframework/Keyboard.h"
#include "rbframework/Text.h"

namespace myEditFieldModule {

bool mEnableUndo = false;

bool isaConfirm(std::string_view key) {
    const rb::UInt32 code = rb::Asc(key);
    return code == 3 || code == 9 || code == 10 || code == 13;
}

bool isaCommand(std::string_view key) {
    const rb::UInt32 code = rb::Asc(key);
    // Return (13) is a control code but a confirming one, so it is no command; Backspace (8) is a
    // command.
    return (code < 32 && !isaConfirm(key)) || code == 127;
}

bool ModifierPressed() {
    return rb::Keyboard::AsyncOptionKey() || rb::Keyboard::AsyncCommandKey() ||
           rb::Keyboard::AsyncControlKey();
}

} // namespace myEditFieldModule
