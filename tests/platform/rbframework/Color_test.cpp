// Colours: RGB, HSV both ways, and the named system colours.
#include <gtest/gtest.h>

#include "rbframework/Color.h"

namespace {

// One row of the HSV table: hue in turns from 0 to 1 (1/6 is yellow), saturation and value from 0
// to 1, and the colour expected back.
struct HsvCase {
    const char* name;
    double h, s, v;
    rb::Color expected;
};

class HsvTable : public ::testing::TestWithParam<HsvCase> {};

TEST_P(HsvTable, GivesTheColour) {
    const HsvCase& c = GetParam();
    EXPECT_EQ(rb::HSV(c.h, c.s, c.v), c.expected) << c.name;
}

// Each case is named by its name field, which gtest requires to be alphanumeric. darkOrange traces
// as red 0.5 × 255 = 127.5, truncated to 127, and green 63.75, truncated to 63. clampedAbove shows
// saturation and value above 1 taken as 1. A hue of -1/3 wraps to 2/3, which is blue.
INSTANTIATE_TEST_SUITE_P(
    Colours, HsvTable,
    ::testing::Values(
        HsvCase{"red", 0, 1, 1, {255, 0, 0}}, HsvCase{"yellow", 1.0 / 6, 1, 1, {255, 255, 0}},
        HsvCase{"green", 1.0 / 3, 1, 1, {0, 255, 0}}, HsvCase{"cyan", 0.5, 1, 1, {0, 255, 255}},
        HsvCase{"blue", 2.0 / 3, 1, 1, {0, 0, 255}},
        HsvCase{"magenta", 5.0 / 6, 1, 1, {255, 0, 255}},
        HsvCase{"hue1IsRed", 1, 1, 1, {255, 0, 0}}, HsvCase{"black", 0.3, 1, 0, {0, 0, 0}},
        HsvCase{"white", 0.7, 0, 1, {255, 255, 255}},
        // A grey's channels drop their fraction: 0.5 * 255 = 127.5.
        HsvCase{"halfGrey", 0, 0, 0.5, {127, 127, 127}},
        HsvCase{"darkOrange", 1.0 / 12, 1, 0.5, {127, 63, 0}},
        HsvCase{"clampedAbove", 0, 2, 3, {255, 0, 0}},
        HsvCase{"negativeHueWraps", -1.0 / 3, 1, 1, {0, 0, 255}}),
    [](const auto& info) { return info.param.name; });

TEST(ColorTest, HueSaturationAndValueOfKnownColours) {
    const rb::Color orange(255, 128, 0);
    // For orange, red is the largest channel and blue the smallest, so the hue is (128 - 0) / 255
    // / 6 of a turn.
    EXPECT_NEAR(orange.Hue(), 128.0 / 255 / 6, 1e-9);
    EXPECT_DOUBLE_EQ(orange.Saturation(), 1.0);
    EXPECT_DOUBLE_EQ(orange.Value(), 1.0);
    const rb::Color grey(100, 100, 100);
    // With all channels equal, max equals min, so hue and saturation are both reported as 0 rather
    // than divided by zero.
    EXPECT_EQ(grey.Hue(), 0.0);
    EXPECT_EQ(grey.Saturation(), 0.0);
    EXPECT_DOUBLE_EQ(grey.Value(), 100.0 / 255);
    // The default colour has a maximum channel of 0, and its saturation is 0 rather than a
    // division by zero.
    EXPECT_EQ(rb::Color().Saturation(), 0.0);
    // Blue exceeds green while red is largest, so the hue is measured back from a full turn, 1 -
    // 128/255/6.
    EXPECT_NEAR(rb::Color(255, 0, 128).Hue(), 1.0 - 128.0 / 255 / 6,
                1e-9); // magenta side: just under 1
}

TEST(ColorTest, HsvOfAColourGivesTheColourBack) {
    // A lattice of colours with steps 15, 17 and 51 includes both ends of each channel. ASSERT
    // stops at the first colour that fails to come back unchanged.
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 17)
            for (int b = 0; b < 256; b += 51) {
                const rb::Color c(static_cast<rb::UInt8>(r), static_cast<rb::UInt8>(g),
                                  static_cast<rb::UInt8>(b));
                ASSERT_EQ(rb::HSV(c.Hue(), c.Saturation(), c.Value()), c)
                    << r << "," << g << "," << b;
            }
}

TEST(ColorTest, RgbClampsItsChannels) {
    // RGB takes ints and clamps each to 0..255, so -5 becomes 0 and 300 becomes 255.
    EXPECT_EQ(rb::RGB(-5, 128, 300), rb::Color(0, 128, 255));
    EXPECT_EQ(rb::RGB(1, 2, 3), rb::Color(1, 2, 3));
}

TEST(ColorTest, HighlightColourCanBeReplacedByATest) {
    // The desktop's colour, or the documented default when no graphical application
    // has started yet (tests of this program that run earlier may have started one).
    const rb::Color desktop = rb::HighlightColor();
    // The override wins over the desktop's colour until it is cleared with nullopt, after which
    // the earlier reading returns.
    rb::testhooks::SetHighlightColor(rb::Color(255, 255, 255));
    EXPECT_EQ(rb::HighlightColor(), rb::Color(255, 255, 255));
    rb::testhooks::SetHighlightColor(std::nullopt);
    EXPECT_EQ(rb::HighlightColor(), desktop);
}

} // namespace
