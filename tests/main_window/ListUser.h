#pragma once
// The user's gestures on the notes tree list in its window, given through the
// platform's event delivery: finding rows by their text, the points of a row's zones,
// clicks on a row's text or picture, a row's text edited in place.
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "main_window/myList.h"
#include "notes_store/myRowData.h"
#include "rbframework/EditField.h"
#include "rbframework/TestInput.h"
#include "rbframework/Window.h"

namespace mainwindowtest {

class ListUser {
public:
    ListUser(rb::Window& window, myList& list) : mWindow(window), mList(list) {}

    myList& List() const { return mList; }
    rb::Int32 RowOf(const rb::String& text) const { return mList.FindString(text, 0); }
    std::vector<rb::String> Rows() const {
        std::vector<rb::String> rows;
        for (rb::Int32 row = 0; row < mList.ListCount(); ++row)
            rows.push_back(mList.Cell(row, 0));
        return rows;
    }
    // A point of the row in window coordinates, `x` pixels from the list's left edge.
    std::pair<rb::Int32, rb::Int32> RowPoint(rb::Int32 row, rb::Int32 x) const {
        for (rb::Int32 y = 0; y < mList.Height(); ++y)
            if (mList.RowFromXY(x, y) == row &&
                mList.RowFromXY(x, y + mList.RowHeight() / 2) == row)
                return {mList.Left() + x, mList.Top() + y + mList.RowHeight() / 2};
        ADD_FAILURE() << "row " << row << " is not shown";
        return {0, 0};
    }
    // A click on the row's text.
    void ClickRowText(rb::Int32 row) const {
        const auto [x, y] = RowPoint(row, myList::kIndent * Depth(row) + myList::kTextLeft + 6);
        rb::testinput::Click(mWindow, x, y);
    }
    // A click on the row's picture.
    void ClickRowPicture(rb::Int32 row) const {
        const auto [x, y] = RowPoint(row, myList::kIndent * Depth(row) + 24);
        rb::testinput::Click(mWindow, x, y);
    }
    // The row selected, Return, `text` in its cell editor, Return again.
    void EditRow(const rb::String& row, const rb::String& text) const {
        mList.SetListIndex(RowOf(row));
        mList.SetFocus();
        rb::testinput::KeyPress(mWindow, "\r");
        ASSERT_TRUE(mList.Editing);
        mList.ActiveCell()->SetText(text);
        rb::testinput::KeyPress(mWindow, "\r");
        ASSERT_FALSE(mList.Editing);
    }

private:
    rb::Int32 Depth(rb::Int32 row) const {
        const rb::Ref<myRowData> data = mList.RowDataOf(row);
        return data ? data->Indent : 0;
    }

    rb::Window& mWindow;
    myList& mList;
};

} // namespace mainwindowtest
