// scriblet-test: own process (it counts the process's threads, which other tests start)
// Tall scroll bars are drawn in bands so that Qt's painting never hands a fill to its
// thread pool, and most of their lines are copied rather than drawn: the bar must have
// the platform style's own pixels.
#include <gtest/gtest.h>

#include "rbframework/ScrollBarProbe.h"

namespace {

using rb::testhooks::ScrollBarState;

TEST(ScrollBarStyle, ATallBarHasThePlatformStylesPixelsAndIsDrawnWithoutOtherThreads) {
    struct Case {
        rb::Int32 height, value, maximum;
    };
    // The first case is tall: a hand-over would start the pool's first thread there.
    for (const Case& c : {Case{413, 0, 100}, Case{413, 37, 100}, Case{413, 100, 100},
                          Case{95, 50, 100}, Case{96, 50, 100}, Case{190, 3, 1000},
                          Case{191, 1000, 1000}, Case{60, 0, 10}, Case{900, 0, 0}, Case{440, 0, 0},
                          Case{440, 500, 1000}, Case{97, 1, 2}, Case{1200, 999, 1000}}) {
        SCOPED_TRACE(std::to_string(c.height) + " px at " + std::to_string(c.value) + " of " +
                     std::to_string(c.maximum));
        const auto drawing = rb::testhooks::DrawScrollBarBothWays(c.height, c.value, c.maximum);
        EXPECT_EQ(drawing.differingPixels, 0);
        EXPECT_EQ(drawing.threadsStarted, 0);
    }
}

TEST(ScrollBarStyle, APressedOrDisabledTallBarHasThePlatformStylesPixels) {
    struct Case {
        const char* name;
        ScrollBarState state;
        rb::Int32 height, value, maximum;
    };
    for (const Case& c : {Case{"disabled", ScrollBarState::Disabled, 440, 20, 100},
                          Case{"disabled, nothing to scroll", ScrollBarState::Disabled, 440, 0, 0},
                          Case{"slider held", ScrollBarState::SliderPressed, 440, 50, 100},
                          Case{"long slider held", ScrollBarState::SliderPressed, 600, 0, 10},
                          Case{"arrow held", ScrollBarState::DownArrowPressed, 440, 10, 100}}) {
        SCOPED_TRACE(c.name);
        const auto drawing =
            rb::testhooks::DrawScrollBarBothWays(c.height, c.value, c.maximum, c.state);
        EXPECT_GT(drawing.pixelsUnlikePlain, 0) << "the state does not show";
        EXPECT_EQ(drawing.differingPixels, 0);
        EXPECT_EQ(drawing.threadsStarted, 0);
    }
}

TEST(ScrollBarStyle, ATallBarOverAStyleWithSeeThroughPartsShowsWhatLiesBeneath) {
    for (const rb::Int32 height : {96, 440, 900}) {
        SCOPED_TRACE(std::to_string(height) + " px");
        const auto drawing = rb::testhooks::DrawScrollBarOverASeeThroughStyle(height, 20, 100);
        EXPECT_EQ(drawing.differingPixels, 0);
        EXPECT_EQ(drawing.threadsStarted, 0);
    }
}

// Part of a tall bar uncovered: only the bands that show it are drawn, over a style whose
// lines are all drawn (none copied from the line above).
TEST(ScrollBarStyle, APartOfATallBarToPaintAgainDrawsOnlyTheBandsThatShowIt) {
    struct Case {
        const char* name;
        rb::Int32 top, height, mostDraws;
    };
    for (const Case& c :
         {Case{"a few lines at the top", 0, 30, 1}, Case{"a few lines across two bands", 90, 10, 2},
          Case{"the bottom", 860, 40, 1}}) {
        SCOPED_TRACE(c.name);
        const auto drawing =
            rb::testhooks::DrawPartOfABarOverASeeThroughStyle(900, c.top, c.height);
        EXPECT_EQ(drawing.differingPixels, 0);
        EXPECT_GE(drawing.styleDraws, 1);
        EXPECT_LE(drawing.styleDraws, c.mostDraws);
        EXPECT_EQ(drawing.threadsStarted, 0);
    }
    EXPECT_EQ(rb::testhooks::DrawPartOfABarOverASeeThroughStyle(900, 0, 900).styleDraws, 10)
        << "every band of the whole bar";
}

} // namespace
