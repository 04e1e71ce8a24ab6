#pragma once
// Points of an edit field's first line, in its window's coordinates, found the way a user
// finds them: by where the field puts characters and where clicks put the insertion point.
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "rbframework/EditField.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "rbframework/TestInput.h"
#include "rbframework/Window.h"
#include "rbframework/WindowCapture.h"
#include "support/RunLoopPump.h"

namespace testsupport {

using FieldPoint = std::pair<rb::Int32, rb::Int32>; // x, y in the window

// The first point of the line at `y` (the field's coordinates) on character `position`,
// past the frame and the document's margin: a click there puts the insertion point
// before it. For the position at the line's end, which is on no character, the last
// point on the character before it, where a click puts the insertion point after it.
inline FieldPoint PointAtPosition(const rb::EditField& field, rb::Int32 position, rb::Int32 y) {
    rb::Int32 onLast = -1; // the last point on the character before `position`
    for (rb::Int32 x = 8; x < field.Width(); ++x) {
        const rb::Int32 at = field.CharPosAtXY(x, y);
        if (at == position)
            return {field.Left() + x, field.Top() + y};
        if (at == position - 1)
            onLast = x;
    }
    if (onLast >= 0)
        return {field.Left() + onLast, field.Top() + y};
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

// Where characters of the line at `y` (the field's coordinates) are highlighted when
// each is selected alone, read from the window's pixels: for each of `characters`
// (first character, length: a cluster of code points is selected whole), the first and
// the last window column that its highlight covers and no other's does (columns where
// two highlights meet are left out). Asked of a field without the focus, so that no
// caret blinks; its selection is left empty.
struct OwnColumns {
    rb::Int32 index = 0;
    rb::Int32 first = -1; // -1: the highlight covers no column of its own
    rb::Int32 last = -1;
};

inline std::vector<OwnColumns>
HighlightedColumns(rb::Window& window, rb::EditField& field, rb::Int32 y,
                   const std::vector<std::pair<rb::Int32, rb::Int32>>& characters) {
    const auto shot = [&] {
        PumpPasses();
        return rb::CaptureWindowContent(window);
    };
    field.SetSelStart(0);
    const rb::Ref<rb::Picture> plain = shot();
    const rb::Ref<rb::Graphics> before = plain ? plain->Graphics() : nullptr;
    std::vector<std::vector<bool>> lit; // by character, by column of the field
    for (const auto& [index, length] : characters) {
        field.SetSelStart(index);
        field.SetSelLength(length);
        const rb::Ref<rb::Picture> selected = shot();
        const rb::Ref<rb::Graphics> after = selected ? selected->Graphics() : nullptr;
        EXPECT_TRUE(before && after) << "no capture";
        std::vector<bool> columns(static_cast<std::size_t>(field.Width()), false);
        for (rb::Int32 x = 0; before && after && x < field.Width(); ++x)
            for (rb::Int32 row = y - 2; row <= y + 2; ++row)
                if (before->Pixel(field.Left() + x, field.Top() + row) !=
                    after->Pixel(field.Left() + x, field.Top() + row))
                    columns[static_cast<std::size_t>(x)] = true;
        lit.push_back(std::move(columns));
    }
    field.SetSelStart(0);
    std::vector<OwnColumns> out;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        OwnColumns own{characters[i].first};
        for (std::size_t x = 0; x < lit[i].size(); ++x) {
            bool shared = false;
            for (std::size_t j = 0; j < lit.size(); ++j)
                shared = shared || (j != i && lit[j][x]);
            if (!lit[i][x] || shared)
                continue;
            const rb::Int32 column = field.Left() + static_cast<rb::Int32>(x);
            if (own.first < 0)
                own.first = column;
            own.last = column;
        }
        out.push_back(own);
    }
    return out;
}

} // namespace testsupport
