#pragma once
// What an edit field's widget draws, read from its document rather than from the
// field's own state: tests compare it with what the field and its holder say.
#include <vector>

#include "rbframework/Types.h"

namespace rb {
class EditField;
}

namespace rb::testhooks {

struct DrawnText {
    String text;                 // UTF-8, each line break as "\n"
    std::vector<bool> underline; // one for each character of `text`
};

// The document's text and the underline of each of its characters; empty when the
// field has no widget.
RB_EXPORT DrawnText DrawnTextOf(EditField& field);

} // namespace rb::testhooks
