#pragma once
// Points of an edit field's first line, in its window's coordinates, found the way a user
// finds them: by where the field puts characters and where clicks put the insertion point.
#include <utility>

#include <gtest/gtest.h>

#include "rbframework/EditField.h"
#include "rbframework/TestInput.h"
#include "rbframework/Window.h"

namespace testsupport {

using FieldPoint = std::pair<rb::Int32, rb::Int32>; // x, y in the window

// The first point of the line at `y` (the field's coordinates) on character `position`,
// past the frame and the document's margin: a click there puts the insertion point
// before it (at the line's end for a position past its text).
inline FieldPoint PointAtPosition(const rb::EditField& field, rb::Int32 position, rb::Int32 y) {
    for (rb::Int32 x = 8; x < field.Width(); ++x)
        if (field.CharPosAtXY(x, y) == position)
            return {field.Left() + x, field.Top() + y};
    ADD_FAILURE() << "no point for position " << position;
    return {};
}

// A point of the line at `y` in the left or right half of character `index`: just left or
// right of its middle, where clicks put the insertion point before or after it. Clicks
// along the line find it (the field's selection moves).
inline FieldPoint InHalfOf(rb::Window& window, rb::EditField& field, rb::Int32 index, bool right,
                           rb::Int32 y) {
    rb::Int32 before = -1;
    for (rb::Int32 x = 4; x < field.Width(); ++x) {
        rb::testinput::Click(window, field.Left() + x, field.Top() + y);
        if (field.SelStart() == index)
            before = x;
        else if (field.SelStart() > index && before >= 0)
            return {field.Left() + (right ? x + 1 : before - 1), field.Top() + y};
    }
    ADD_FAILURE() << "no character " << index;
    return {};
}

} // namespace testsupport
