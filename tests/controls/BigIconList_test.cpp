// The big icon list: icons kept beside the rows and moved with them (removal, sort,
// a heading press), drawn at the left of column 0 with the row's mask, and the
// one-line text cut with three dots.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "controls/BigIconList.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "rbframework/TestInput.h"
#include "rbframework/Window.h"
#include "rbframework/WindowCapture.h"
#include "support/RunLoopPump.h"

namespace {

using rb::Int32;
using rb::Ref;
using rb::String;
using testsupport::PumpPasses;
using testsupport::PumpUntil;

// Returns a square picture filled with one colour, 10 pixels per side by default.
Ref<rb::Picture> Solid(rb::Color colour, Int32 size = 10) {
    auto picture = rb::NewPicture(size, size);
    picture->Graphics()->SetForeColor(colour);
    picture->Graphics()->FillRect(0, 0, size, size);
    return picture;
}

// The colour of a row's icon entry (nil: none).
String IconOf(const BigIconList& list, Int32 row) {
    // A row beyond the icon array or with a nil entry reads "none". Otherwise the colour of pixel
    // (0, 0) names the icon.
    if (static_cast<std::size_t>(row) >= list.BigIcon.size() ||
        !list.BigIcon[static_cast<std::size_t>(row)])
        return "none";
    const rb::Color c = list.BigIcon[static_cast<std::size_t>(row)]->Graphics()->Pixel(0, 0);
    return c == rb::RGB(255, 0, 0) ? "red" : c == rb::RGB(0, 0, 255) ? "blue" : "other";
}

class BigIconListTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        window->SetBounds(100, 100, 320, 220);
        list->SetBounds(10, 10, 260, 180);
        // Rows are 45 pixels high, which leaves room for the 10-pixel test icons with space above
        // and below.
        list->SetDefaultRowHeight(45);
        window->AddControl(list);
    }
    void TearDown() override {
        window->Close();
        PumpPasses();
    }
    // Each row is read as "text:icon", so one comparison checks both the order of rows and the
    // icon that went with each.
    std::vector<String> Rows() const {
        std::vector<String> rows;
        for (Int32 row = 0; row < list->ListCount(); ++row)
            rows.push_back(list->Cell(row, 0) + ":" + IconOf(*list, row));
        return rows;
    }

    rb::Ref<rb::Window> window = rb::New<rb::Window>();
    rb::Ref<BigIconList> list = rb::New<BigIconList>();
};

TEST_F(BigIconListTest, IconsAreCopiesThatFollowTheirRowsThroughRemovalsAndSorts) {
    for (const char* text : {"cherry", "apple", "banana"})
        list->AddRow(text);
    const auto red = Solid(rb::RGB(255, 0, 0));
    list->SetBigIcon(0, red);
    list->SetBigIcon(2, Solid(rb::RGB(0, 0, 255)));
    // SetBigIcon stores a copy, so the entry is not the very picture passed in.
    EXPECT_NE(list->BigIcon[0], red) << "a copy";
    EXPECT_EQ(Rows(), (std::vector<String>{"cherry:red", "apple:none", "banana:blue"}));

    list->SetListIndex(2);
    list->SetSortedColumn(0);
    // After the sort, each icon is still on its row, the icon and mask arrays each keep one entry
    // per row, and the selection follows banana to index 1.
    list->Sort();
    EXPECT_EQ(Rows(), (std::vector<String>{"apple:none", "banana:blue", "cherry:red"}));
    EXPECT_EQ(list->BigIcon.size(), 3u) << "one entry per row after a sort";
    EXPECT_EQ(list->BigIconMask.size(), 3u);
    EXPECT_EQ(list->ListIndex(), 1) << "the selection stays on banana";
    EXPECT_EQ(list->ColumnCount(), 1);

    list->RemoveRow(1);
    EXPECT_EQ(Rows(), (std::vector<String>{"apple:none", "cherry:red"}));
    // With the array cut to one entry, removing row 1 leaves the array alone. SetBigIcon(5) then
    // grows it to six entries, with nil in the gaps.
    list->BigIcon.resize(1);
    list->RemoveRow(1); // beyond the array: it stays as it is
    EXPECT_EQ(list->BigIcon.size(), 1u);
    list->SetBigIcon(5, red);
    EXPECT_EQ(list->BigIcon.size(), 6u);
    EXPECT_EQ(list->BigIcon[3], nullptr);
    list->DeleteAllRows();
    // DeleteAllRows empties both arrays.
    EXPECT_TRUE(list->BigIcon.empty());
    EXPECT_TRUE(list->BigIconMask.empty());
}

TEST_F(BigIconListTest, APressedHeadingSortsAndTheIconsStayWithTheirRows) {
    list->SetHasHeading(true);
    for (const char* text : {"b", "a"})
        list->AddRow(text);
    list->SetBigIcon(0, Solid(rb::RGB(255, 0, 0)));
    bool handles = false;
    int presses = 0;
    list->HeaderPressed = [&](Int32) {
        ++presses;
        return handles;
    };
    window->Show();
    ASSERT_TRUE(PumpUntil([&] { return window->IsActive(); }));
    // The click lands 8 pixels into the list, within the heading band.
    const auto pressHeading = [&] { rb::testinput::Click(*window, 60, list->Top() + 8); };
    pressHeading();
    EXPECT_EQ(Rows(), (std::vector<String>{"a:none", "b:red"}));
    pressHeading(); // the sorted column again: the other way round
    EXPECT_EQ(Rows(), (std::vector<String>{"b:red", "a:none"}));
    // The list answers the framework false in every case, so the framework's own sort
    // follows even a press its holder handled; the icons go along all the same.
    handles = true;
    pressHeading();
    EXPECT_EQ(Rows(), (std::vector<String>{"a:none", "b:red"}));
    EXPECT_EQ(presses, 3);
}

TEST_F(BigIconListTest, TheIconIsDrawnThroughItsRowsMaskAndOtherCellsGoToTheHolder) {
    list->SetColumnCount(2);
    list->SetColumnWidths("200, *");
    for (const char* text : {"icon", "masked", "plain"})
        list->AddRow(text);
    list->SetBigIcon(0, Solid(rb::RGB(255, 0, 0)));
    list->SetBigIcon(1, Solid(rb::RGB(255, 0, 0)));
    auto clear = rb::NewPicture(10, 10);
    clear->Graphics()->SetForeColor(rb::RGB(255, 255, 255));
    clear->Graphics()->FillRect(0, 0, 10, 10);
    // Row 1's mask is all white, which hides its icon completely.
    list->SetBigIconMask(1, clear);
    std::vector<String> asked;
    list->CellTextPaint = [&](rb::Graphics&, Int32 row, Int32 column, Int32, Int32) {
        asked.push_back(std::to_string(row) + "," + std::to_string(column));
        return false;
    };
    window->Show();
    // Rows with an icon do not hand column 0 to CellTextPaint; row 2 has no icon, so both of its
    // cells go to the holder. Cells can be painted more than once, so the list is sorted and made
    // unique before comparing.
    ASSERT_TRUE(PumpUntil([&] { return asked.size() >= 4; }));
    std::sort(asked.begin(), asked.end());
    asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
    EXPECT_EQ(asked, (std::vector<String>{"0,1", "1,1", "2,0", "2,1"}));

    const Ref<rb::Picture> shot = rb::CaptureWindowContent(*window);
    // (45 - 10) / 2 gives 17 pixels above the icon. Sampling 5 pixels in from the icon's corner,
    // at the list's left plus 1 and its top plus 1, hits its centre.
    const Int32 iconTop = (45 - 10) / 2; // centred in the row
    const auto at = [&](Int32 row) {
        return shot->Graphics()->Pixel(list->Left() + 1 + 5,
                                       list->Top() + 1 + row * 45 + iconTop + 5);
    };
    EXPECT_EQ(at(0), rb::RGB(255, 0, 0));
    EXPECT_EQ(at(1), rb::RGB(255, 255, 255)) << "the row's mask hides it";
}

// The columns of `picture` holding any ink (not white): first and last, or -1, -1.
std::pair<Int32, Int32> InkColumns(const Ref<rb::Picture>& picture) {
    // Columns are scanned from left to right. Each column is left at its first non-white pixel, so
    // first is the leftmost column with ink and last the rightmost.
    Int32 first = -1, last = -1;
    for (Int32 x = 0; x < picture->Width(); ++x)
        for (Int32 y = 0; y < picture->Height(); ++y)
            if (picture->Graphics()->Pixel(x, y) != rb::RGB(255, 255, 255)) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

TEST_F(BigIconListTest, DrawTextCutsALineThatDoesNotFitWithThreeDots) {
    // DrawText draws at x 10 and baseline 20, with its right limit at 10 + room.
    const auto draw = [](const String& text, Int32 room) {
        auto picture = rb::NewPicture(300, 30);
        BigIconList::DrawText(*picture->Graphics(), text, 10, 20, 10 + room);
        return picture;
    };
    auto measure = rb::NewPicture(10, 10);
    const auto width = static_cast<Int32>(std::ceil(measure->Graphics()->StringWidth("Source")));
    const auto dots = static_cast<Int32>(3 * measure->Graphics()->StringWidth("."));

    // When the room equals the text's rounded-up width, the text is drawn whole. Its ink reaches
    // to within 4 pixels of the limit.
    const auto whole = InkColumns(draw("Source", width)); // exactly as wide as the room
    EXPECT_GE(whole.second, 10 + width - 4) << "drawn whole";
    // In 60 pixels, the text stops short so that the three dots fit. The last ink falls before 10
    // + 60 + dots, and more than dots + 8 pixels beyond 10 + 60 - dots - 8.
    const auto cut = InkColumns(draw("A long source name", 60));
    EXPECT_GE(cut.first, 10);
    EXPECT_LT(cut.second, 10 + 60 + dots) << "characters stop before the dots' room";
    EXPECT_GT(cut.second, 10 + 60 - dots - 8) << "the dots follow the characters";
    // With no room, only the dots are drawn, so the ink spans no more than their width plus 2
    // pixels.
    const auto none = InkColumns(draw("Source", 0));
    EXPECT_GE(none.first, 10);
    EXPECT_LE(none.second, 10 + dots + 2) << "no room: only the dots";
}

} // namespace
