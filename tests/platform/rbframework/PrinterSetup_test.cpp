// The printer setup: its setup string (the serialized page layout) read and written,
// strings it cannot read, and the page-setup dialog answered as a user does.
#include <functional>

#include <gtest/gtest.h>

#include "rbframework/PrinterSetup.h"
#include "rbframework/Timer.h"
#include "support/DialogAnswer.h"
#include "support/RunLoopPump.h"

namespace {

using rb::PrinterSetup;
namespace dialog = rb::PrinterSetupTest;

// Reading a landscape Letter string turns the page: the string stores w=612 and h=792, yet
// PageWidth reports 792 and PageHeight 612. Width and Height are the area inside the margins, read
// here as left, top, right, bottom: 792 minus 36 and 36 gives 720, and 612 minus 18 and 18 gives
// 576.
TEST(PrinterSetup, TheSetupStringCarriesPaperOrientationAndMargins) {
    PrinterSetup setup;
    EXPECT_FALSE(setup.Landscape());
    const rb::String upright = setup.SetupString();
    // rfind with a start of 0 only matches at the very beginning, so this checks that the default
    // string opens with the version tag; on failure the whole string is printed.
    EXPECT_EQ(upright.rfind("PageLayout/1;", 0), 0u) << upright;

    const rb::String letterLandscape =
        "PageLayout/1;paper=Letter;w=612;h=792;orientation=landscape;margins=36,18,36,18";
    setup.SetSetupString(letterLandscape);
    // Writing back what was read must give the identical text, so the field order and number
    // format of the writer have to match the string read.
    EXPECT_EQ(setup.SetupString(), letterLandscape);
    EXPECT_TRUE(setup.Landscape());
    EXPECT_EQ(setup.PageWidth(), 792);
    EXPECT_EQ(setup.PageHeight(), 612);
    EXPECT_EQ(setup.Left(), 36);
    EXPECT_EQ(setup.Top(), 18);
    EXPECT_EQ(setup.Width(), 792 - 72);
    EXPECT_EQ(setup.Height(), 612 - 36);

    // A paper Qt has no name for keeps its size.
    setup.SetSetupString(
        "PageLayout/1;paper=Custom;w=300;h=400;orientation=portrait;margins=10,10,10,10");
    EXPECT_EQ(setup.PageWidth(), 300);
    EXPECT_EQ(setup.PageHeight(), 400);
    // The printable width is 300 minus the left and right margins of 10 each, so 280.
    EXPECT_EQ(setup.Width(), 280);

    // Another PrinterSetup reads what this one wrote.
    PrinterSetup other;
    // A fresh object that reads this string must write it back unchanged, so no state outside the
    // string changes the output.
    other.SetSetupString(setup.SetupString());
    EXPECT_EQ(other.SetupString(), setup.SetupString());
}

// Each case first loads a landscape Letter layout, so a bad string must reset to the defaults and
// not keep the layout held before. The cases cover an empty string, foreign bytes, a missing size,
// sizes that are negative, not numbers or too large, three margins, margins wider than the page,
// an unknown orientation and a field with no value.
TEST(PrinterSetup, AStringItCannotReadGivesTheDefaultLayout) {
    const rb::String defaults = PrinterSetup().SetupString();
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"empty", ""},
        {"another program's", "\x01\x02 binary print record"},
        {"no size", "PageLayout/1;paper=A4;orientation=portrait;margins=1,1,1,1"},
        {"negative width", "PageLayout/1;paper=A4;w=-5;h=800;orientation=portrait;margins=1,1,1,1"},
        {"not a number", "PageLayout/1;paper=A4;w=abc;h=800;orientation=portrait;margins=1,1,1,1"},
        {"huge", "PageLayout/1;paper=A4;w=1e300;h=800;orientation=portrait;margins=1,1,1,1"},
        {"three margins", "PageLayout/1;paper=A4;w=595;h=842;orientation=portrait;margins=1,1,1"},
        {"margins over the page",
         "PageLayout/1;paper=A4;w=595;h=842;orientation=portrait;margins=300,1,300,1"},
        {"odd orientation",
         "PageLayout/1;paper=A4;w=595;h=842;orientation=sideways;margins=1,1,1,1"},
        {"field without value",
         "PageLayout/1;paper;w=595;h=842;orientation=portrait;margins=1,1,1,1"},
    };
    for (const auto& c : cases) {
        PrinterSetup setup;
        setup.SetSetupString(
            "PageLayout/1;paper=Letter;w=612;h=792;orientation=landscape;margins=5,5,5,5");
        setup.SetSetupString(c.text);
        EXPECT_EQ(setup.SetupString(), defaults) << c.name;
    }
}

TEST(PrinterSetup, TheDialogTakesTheChosenLayoutOnlyWhenConfirmed) {
    testsupport::EnsureEventLoop();
    // With no dialog shown, both the open check and Confirm report false.
    EXPECT_FALSE(dialog::DialogOpen());
    EXPECT_FALSE(dialog::Confirm());

    PrinterSetup setup;
    const rb::String before = setup.SetupString();
    {
        // The answer is given the open-dialog check and the steps to run against the dialog; its
        // block ends before the checks that follow.
        testsupport::DialogAnswer answer(dialog::DialogOpen, [] {
            EXPECT_TRUE(dialog::ChooseOrientation(true));
            EXPECT_TRUE(dialog::Cancel());
        });
        // Landscape is chosen but the dialog is cancelled, so PageSetupDialog returns false and
        // the layout stays as it was.
        EXPECT_FALSE(setup.PageSetupDialog());
    }
    EXPECT_EQ(setup.SetupString(), before);
    EXPECT_FALSE(dialog::DialogOpen());

    {
        testsupport::DialogAnswer answer(dialog::DialogOpen, [] {
            EXPECT_TRUE(dialog::ChooseOrientation(true));
            EXPECT_TRUE(dialog::Confirm());
        });
        // The same choice, confirmed this time, makes PageSetupDialog return true and take the new
        // layout.
        EXPECT_TRUE(setup.PageSetupDialog());
    }
    EXPECT_TRUE(setup.Landscape());
    EXPECT_NE(setup.SetupString(), before);
    // The turned page now reports a width greater than its height.
    EXPECT_GT(setup.PageWidth(), setup.PageHeight());
}

} // namespace
