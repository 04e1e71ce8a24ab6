// scriblet-test: own process
// The installed font families as a font menu shows them: a family that two foundries
// provide is listed once under its own name (Qt alone would list "Name [Foundry]" for
// each), and a name stored with such a suffix still finds its family. The process
// starts Qt with a second copy of an installed font, made by another foundry, in the
// user's font folder.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rbframework/Application.h"
#include "rbframework/Fonts.h"
#include "rbframework/Text.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

namespace {

constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFamily = "DejaVu Sans";

std::uint32_t Big32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// `font` (a TrueType file) with the vendor of its OS/2 table, the foundry font lists
// name, replaced by `vendor`; "" when the file has no such table.
std::string WithVendor(std::string font, const std::string& vendor) {
    const std::size_t tables = (static_cast<unsigned char>(font[4]) << 8) | font[5];
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t record = 12 + 16 * i;
        if (font.compare(record, 4, "OS/2") == 0) {
            font.replace(Big32(font, record + 8) + 58, 4, vendor);
            return font;
        }
    }
    return {};
}

TEST(FontFamilyName, DropsOnlyATrailingFoundry) {
    const struct {
        const char* name;
        const char* family;
    } cases[] = {
        {"DejaVu Sans [PfEd]", "DejaVu Sans"},
        {"Nimbus Sans [UKWN]", "Nimbus Sans"},
        {"DejaVu Sans", "DejaVu Sans"},
        {"Brackets [a] Inside", "Brackets [a] Inside"},
        {"NoSpace[UKWN]", "NoSpace[UKWN]"},
        {"Empty []", "Empty []"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rb::FontFamilyName(c.name), c.family) << c.name;
}

TEST(Fonts, AFamilyOfTwoFoundriesIsListedOnceUnderItsOwnName) {
    std::ifstream in(kSystemFont, std::ios::binary);
    if (!in)
        GTEST_SKIP() << "no " << kSystemFont;
    const std::string other =
        WithVendor(std::string(std::istreambuf_iterator<char>(in), {}), "ZQXW");
    ASSERT_FALSE(other.empty());
    testsupport::TempFolder temp;
    temp.WriteFile("data/fonts/DejaVuSansZQXW.ttf", other);
    testsupport::ScopedEnvironment environment;
    environment.Set("XDG_DATA_HOME", temp.PathOf("data"));
    environment.Set("XDG_CACHE_HOME", temp.PathOf("cache"));
    rb::InitializeFramework();

    std::vector<std::string> families;
    for (rb::Int32 i = 0; i < rb::FontCount(); ++i)
        families.push_back(rb::Font(i));
    EXPECT_EQ(std::count(families.begin(), families.end(), kFamily), 1);
    for (const std::string& family : families)
        EXPECT_EQ(family.find(" ["), std::string::npos) << family;
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end(), rb::TextLess()));

    for (const char* stored : {"DejaVu Sans [ZQXW]", "dejavu sans [PfEd]", "DejaVu Sans"}) {
        EXPECT_TRUE(rb::FontInstalled(stored)) << stored;
        EXPECT_EQ(rb::InstalledFontFamily(stored), kFamily) << stored;
    }
}

} // namespace
