// The gradient list box: a selected row is a vertical gradient, strong in the focused
// list of the active window, pale otherwise; the text colour is set before the holder
// is asked; unselected rows go to the holder.
#include <cmath>

#include <gtest/gtest.h>

#include "controls/FSGradientListbox.h"
#include "rbframework/Canvas.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "rbframework/Window.h"
#include "rbframework/WindowCapture.h"
#include "support/RunLoopPump.h"

namespace {

using rb::Int32;
using testsupport::PumpPasses;
using testsupport::PumpUntil;

// The fixed row height. It is used both for the list's rows and for the expected gradient lines.
constexpr Int32 kRow = 20;

// The gradient's colour on line y of a cell kRow pixels high.
rb::Color Expected(const FSGradientListbox::Shades& shades, Int32 y) {
    const double a = static_cast<double>(kRow - y) / kRow;
    const double b = static_cast<double>(y) / kRow;
    const auto mix = [&](rb::UInt8 bottom, rb::UInt8 top) {
        return static_cast<Int32>(bottom * b + top * a);
    };
    return rb::RGB(mix(shades.bottom.Red, shades.top.Red),
                   mix(shades.bottom.Green, shades.top.Green),
                   mix(shades.bottom.Blue, shades.top.Blue));
}

// A shown window with three rows in the list. It also holds a canvas that accepts focus, so focus
// can be taken from the list without deactivating the window.
class GradientTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        window->SetBounds(100, 100, 300, 200);
        list->SetBounds(10, 10, 200, 120);
        list->SetDefaultRowHeight(kRow);
        for (const char* text : {"a", "b", "c"})
            list->AddRow(text);
        other->SetBounds(220, 10, 40, 40);
        other->SetAcceptFocus(true);
        window->AddControl(list);
        window->AddControl(other);
        window->Show();
        ASSERT_TRUE(PumpUntil([&] { return window->IsActive(); }));
    }
    void TearDown() override {
        window->Close();
        PumpPasses();
    }
    // Row 1's column of pixels at x = 50 of the list, as shown now.
    std::vector<rb::Color> RowPixels() {
        // Top + 1 + kRow is the first line of row 1, one pixel below the list's top.
        const rb::Ref<rb::Picture> shot = rb::CaptureWindowContent(*window);
        std::vector<rb::Color> pixels;
        for (Int32 y = 0; y < kRow; ++y)
            pixels.push_back(
                shot->Graphics()->Pixel(list->Left() + 50, list->Top() + 1 + kRow + y));
        return pixels;
    }
    std::vector<rb::Color> Gradient(const FSGradientListbox::Shades& shades) {
        std::vector<rb::Color> pixels;
        for (Int32 y = 0; y < kRow; ++y)
            pixels.push_back(Expected(shades, y));
        return pixels;
    }

    rb::Ref<rb::Window> window = rb::New<rb::Window>();
    rb::Ref<FSGradientListbox> list = rb::New<FSGradientListbox>();
    rb::Ref<rb::Canvas> other = rb::New<rb::Canvas>();
};

TEST_F(GradientTest, ASelectedRowIsStrongOnlyInTheFocusedEnabledListOfTheActiveWindow) {
    list->SetListIndex(1);
    list->SetFocus();
    EXPECT_TRUE(list->Focused);
    EXPECT_EQ(RowPixels(), Gradient(FSGradientListbox::kStrong));

    other->SetFocus();
    EXPECT_FALSE(list->Focused);
    // Focus on the canvas leaves the window active, yet the selected row turns pale.
    EXPECT_EQ(RowPixels(), Gradient(FSGradientListbox::kPale));

    list->SetFocus();
    // The list is focused again but disabled, and that alone gives the pale gradient.
    list->SetEnabled(false);
    EXPECT_EQ(RowPixels(), Gradient(FSGradientListbox::kPale));
}

TEST_F(GradientTest, TheHolderPaintsUnselectedRowsAndFindsTheTextColourSet) {
    list->SetListIndex(1);
    std::vector<Int32> backgrounds;
    std::vector<std::pair<Int32, rb::Color>> texts;
    // Returning false from either callback leaves the cell's default painting in place. Only the
    // colour in force when the holder is called is recorded.
    list->CellBackgroundPaint = [&](rb::Graphics&, Int32 row, Int32) {
        backgrounds.push_back(row);
        return false;
    };
    list->CellTextPaint = [&](rb::Graphics& g, Int32 row, Int32, Int32, Int32) {
        texts.emplace_back(row, g.ForeColor());
        return false;
    };
    // -1, -1 invalidates every cell. The wait lasts until all three rows' text has been painted.
    list->InvalidateCell(-1, -1);
    ASSERT_TRUE(PumpUntil([&] { return texts.size() >= 3; }));
    for (Int32 row : backgrounds)
        EXPECT_NE(row, 1) << "the selected row is the list's";
    for (const auto& [row, colour] : texts)
        EXPECT_EQ(colour, row == 1 ? rb::RGB(255, 255, 255) : rb::RGB(0, 0, 0)) << row;
}

} // namespace
