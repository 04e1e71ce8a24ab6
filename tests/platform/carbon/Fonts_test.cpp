// The font-manager calls over the framework's font queries.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "carbon/Fonts.h"
#include "rbframework/Application.h"
#include "rbframework/Fonts.h"

namespace {

// Reads a length-prefixed Str255: byte 0 holds the length and the characters follow from byte 1,
// so a buffer starting with 5 gives the five bytes after it.
std::string NameOf(const carbon::Str255& name) {
    return std::string(reinterpret_cast<const char*>(name.data() + 1), name[0]);
}

TEST(CarbonFonts, TheSystemFontIsFamilyZeroWithTheFrameworksNameAndSize) {
    EXPECT_EQ(carbon::GetSysFont(), carbon::kSystemFontFamily);
    carbon::Str255 name{};
    EXPECT_EQ(carbon::FMGetFontFamilyName(carbon::GetSysFont(), name), 0);
    EXPECT_EQ(NameOf(name), rb::SystemFontName());
    EXPECT_EQ(carbon::GetDefFontSize(), rb::SystemFontSize());
}

TEST(CarbonFonts, ANumberThatNamesNoFamilyGivesTheEmptyNameAndAnError) {
    // The three numbers are a negative family, one past the last installed family (families run
    // from 1 to FontCount, as the next test checks), and the largest Int16.
    for (const rb::Int16 family :
         {rb::Int16(-1), static_cast<rb::Int16>(rb::FontCount() + 1), rb::Int16(INT16_MAX)}) {
        SCOPED_TRACE(family);
        carbon::Str255 name;
        // Filling the buffer with 'x' first shows that the failing call itself writes the zero
        // length byte, rather than leaving whatever was there.
        name.fill('x');
        EXPECT_EQ(carbon::FMGetFontFamilyName(family, name), carbon::kFMInvalidFontFamilyErr);
        EXPECT_EQ(name[0], 0);
    }
}

TEST(CarbonFonts, InstalledFamiliesAreNumberedFromOneInTheFrameworksOrder) {
    rb::InitializeFramework(); // the font database comes with the graphical application
    if (rb::FontCount() == 0)
        GTEST_SKIP() << "no installed fonts";
    // The cap keeps i + 1, the family number passed below, within Int16 range however many fonts
    // the framework reports.
    for (rb::Int32 i = 0; i < std::min<rb::Int32>(rb::FontCount(), INT16_MAX - 1); ++i) {
        carbon::Str255 name{};
        // Family numbers are offset by one from the framework's font indexes: family 1 is
        // rb::Font(0).
        ASSERT_EQ(carbon::FMGetFontFamilyName(static_cast<rb::Int16>(i + 1), name), 0) << i;
        const std::string family = rb::Font(i);
        // A Str255 holds at most 255 characters, so the expected name is cut to the same length.
        EXPECT_EQ(NameOf(name), family.substr(0, 255)) << i; // family names are short
    }
    carbon::Str255 system{};
    // The system family's name must also be one that the framework reports as installed.
    carbon::FMGetFontFamilyName(carbon::GetSysFont(), system);
    EXPECT_TRUE(rb::FontInstalled(NameOf(system))) << NameOf(system);
}

} // namespace
