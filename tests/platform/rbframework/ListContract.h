#pragma once
// The contract every list-like control keeps (list boxes, pop-up menus, combo boxes
// and the program's own lists): rows kept in order, a chosen row that follows its row
// as rows come and go, and Change once for every change of the choice, made by code
// or by the user. A test program instantiates the suite with its own kinds:
//
//     const ListKind kKinds[] = {ListKindOf<rb::ListBox>("ListBox", ChooseByClick), ...};
//     INSTANTIATE_TEST_SUITE_P(Framework, ListContract, ::testing::ValuesIn(kKinds), KindName);
#include <functional>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "rbframework/Exceptions.h"
#include "rbframework/ListBox.h"
#include "rbframework/PopupMenu.h"
#include "rbframework/TestInput.h"
#include "rbframework/Window.h"
#include "support/RunLoopPump.h"

namespace listcontract {

using rb::Int32;
using rb::String;

// The operations every kind shares, over the control as a RectControl.
struct ListKind {
    const char* name;
    std::function<rb::Ref<rb::RectControl>()> make;
    std::function<void(rb::RectControl&, const String&)> addRow;
    std::function<void(rb::RectControl&, Int32, const String&)> insertRow;
    std::function<void(rb::RectControl&, Int32)> removeRow;
    std::function<void(rb::RectControl&)> deleteAllRows;
    std::function<Int32(rb::RectControl&)> count;
    std::function<String(rb::RectControl&, Int32)> text;
    std::function<Int32(rb::RectControl&)> listIndex;
    std::function<void(rb::RectControl&, Int32)> setListIndex;
    std::function<void(rb::RectControl&, std::function<void()>)> onChange;
    // The user chooses `row` of the shown control, as a user of that kind does.
    std::function<void(rb::Window&, rb::RectControl&, Int32)> userChooses;
    // Whether DeleteAllRows reports a choice it removes (the program's own lists clear
    // themselves silently).
    bool deleteAllRaisesChange;
};

inline void PrintTo(const ListKind& kind, std::ostream* out) { *out << kind.name; }
inline String KindName(const ::testing::TestParamInfo<ListKind>& info) { return info.param.name; }

inline String RowText(rb::ListBox& list, Int32 row) { return list.Cell(row, 0); }
inline String RowText(rb::PopupMenu& menu, Int32 row) { return menu.List(row); }

using Chooser = std::function<void(rb::Window&, rb::RectControl&, Int32)>;

// A click on the row (a list box, no heading, not scrolled).
inline void ChooseByClick(rb::Window& window, rb::RectControl& control, Int32 row) {
    auto& list = static_cast<rb::ListBox&>(control);
    const Int32 y = list.Top() + 1 + row * list.RowHeight() + list.RowHeight() / 2;
    rb::testinput::Click(window, list.Left() + 40, y);
}

// The down-arrow key on the focused menu, from the first row on.
inline void ChooseByKeys(rb::Window& window, rb::RectControl& control, Int32 row) {
    auto& menu = static_cast<rb::PopupMenu&>(control);
    control.SetFocus();
    for (Int32 i = menu.ListIndex(); i < row; ++i)
        rb::testinput::KeyPress(window, "\x1f");
}

template <class L>
ListKind ListKindOf(const char* name, Chooser chooser, bool deleteAllRaisesChange = true) {
    const auto as = [](rb::RectControl& c) -> L& { return static_cast<L&>(c); };
    return ListKind{
        name,
        [] { return rb::Ref<rb::RectControl>(rb::New<L>()); },
        [as](rb::RectControl& c, const String& text) { as(c).AddRow(text); },
        [as](rb::RectControl& c, Int32 row, const String& text) { as(c).InsertRow(row, text); },
        [as](rb::RectControl& c, Int32 row) { as(c).RemoveRow(row); },
        [as](rb::RectControl& c) { as(c).DeleteAllRows(); },
        [as](rb::RectControl& c) { return as(c).ListCount(); },
        [as](rb::RectControl& c, Int32 row) { return RowText(as(c), row); },
        [as](rb::RectControl& c) { return as(c).ListIndex(); },
        [as](rb::RectControl& c, Int32 row) { as(c).SetListIndex(row); },
        [as](rb::RectControl& c, std::function<void()> handler) {
            as(c).Change = std::move(handler);
        },
        std::move(chooser),
        deleteAllRaisesChange,
    };
}

class ListContract : public testsupport::RunLoopTest,
                     public ::testing::WithParamInterface<ListKind> {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        window->SetBounds(120, 120, 300, 200);
        control->SetBounds(10, 10, 200, 120);
        window->AddControl(control);
        kind.onChange(*control, [this] { changes.push_back(kind.listIndex(*control)); });
    }
    void TearDown() override {
        window->Close();
        testsupport::PumpPasses();
    }
    std::vector<String> Texts() {
        std::vector<String> texts;
        for (Int32 row = 0; row < kind.count(*control); ++row)
            texts.push_back(kind.text(*control, row));
        return texts;
    }
    void Fill(std::initializer_list<const char*> texts) {
        for (const char* text : texts)
            kind.addRow(*control, text);
    }

    const ListKind& kind = GetParam();
    rb::Ref<rb::Window> window = rb::New<rb::Window>();
    rb::Ref<rb::RectControl> control = kind.make();
    std::vector<Int32> changes; // ListIndex at each Change
};

TEST_P(ListContract, StartsEmptyAndKeepsItsRowsInOrder) {
    EXPECT_EQ(kind.count(*control), 0);
    EXPECT_EQ(kind.listIndex(*control), -1);
    EXPECT_THROW(kind.text(*control, 0), rb::OutOfBoundsException);
    Fill({"b", "c"});
    kind.insertRow(*control, 0, "a");
    kind.insertRow(*control, 99, "d"); // beyond the end: the end
    EXPECT_EQ(Texts(), (std::vector<String>{"a", "b", "c", "d"}));
    kind.removeRow(*control, 1);
    EXPECT_EQ(Texts(), (std::vector<String>{"a", "c", "d"}));
    EXPECT_THROW(kind.removeRow(*control, 3), rb::OutOfBoundsException);
    kind.deleteAllRows(*control);
    EXPECT_EQ(kind.count(*control), 0);
    EXPECT_TRUE(changes.empty());
}

TEST_P(ListContract, CodeThatChangesTheChoiceRaisesChangeOnce) {
    Fill({"a", "b", "c"});
    kind.setListIndex(*control, 2);
    kind.setListIndex(*control, 2);
    EXPECT_EQ(kind.listIndex(*control), 2);
    kind.setListIndex(*control, -1);
    EXPECT_EQ(changes, (std::vector<Int32>{2, -1}));
    EXPECT_THROW(kind.setListIndex(*control, 3), rb::OutOfBoundsException);
}

TEST_P(ListContract, TheChoiceFollowsItsRowAndLeavesWithIt) {
    Fill({"a", "b", "c"});
    kind.setListIndex(*control, 1);
    changes.clear();
    kind.insertRow(*control, 0, "first");
    EXPECT_EQ(kind.listIndex(*control), 2);
    kind.removeRow(*control, 0);
    EXPECT_EQ(kind.listIndex(*control), 1);
    EXPECT_TRUE(changes.empty()) << "rows moving are no change";
    kind.removeRow(*control, 1);
    EXPECT_EQ(kind.listIndex(*control), -1);
    EXPECT_EQ(changes, (std::vector<Int32>{-1}));
    kind.setListIndex(*control, 0);
    kind.deleteAllRows(*control);
    EXPECT_EQ(kind.listIndex(*control), -1);
    const std::vector<Int32> expected =
        kind.deleteAllRaisesChange ? std::vector<Int32>{-1, 0, -1} : std::vector<Int32>{-1, 0};
    EXPECT_EQ(changes, expected);
}

TEST_P(ListContract, TheUsersChoiceRaisesChange) {
    Fill({"a", "b", "c"});
    window->Show();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return window->IsActive(); }));
    kind.userChooses(*window, *control, 1);
    EXPECT_EQ(kind.listIndex(*control), 1);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back(), 1);
}

} // namespace listcontract
