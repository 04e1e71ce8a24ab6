/*
 * Checks that installed translations take precedence over the English default given to
 * LocalizedConstant, and that System::Gestalt answers only the lower-case "sysv" selector unless a
 * responder is installed.
 */
#include <gtest/gtest.h>

#include "rbframework/Locale.h"
#include "rbframework/System.h"

namespace {

using namespace rb;

TEST(Locale, InstalledTextsOverTheEnglishDefault) {
    EXPECT_EQ(LocalizedConstant("GlobalLocales.kOK", "OK"), "OK");
    const TranslationTable before = InstallTranslations({{"GlobalLocales.kCancel", "Abbrechen"}});
    EXPECT_EQ(LocalizedConstant("GlobalLocales.kCancel", "Cancel"), "Abbrechen");
    EXPECT_EQ(LocalizedConstant("globallocales.KCANCEL", "Cancel"), "Abbrechen");
    EXPECT_EQ(LocalizedConstant("GlobalLocales.kOK", "OK"), "OK"); // untranslated key
    // InstallTranslations returns the table it replaced. Reinstalling the earlier table therefore
    // brings back the defaults and returns the German table with its one entry.
    const TranslationTable german = InstallTranslations(before);
    EXPECT_EQ(german.size(), 1u);
    EXPECT_EQ(LocalizedConstant("GlobalLocales.kCancel", "Cancel"), "Cancel");
}

TEST(SystemGestalt, AnswersTheSystemVersionOnly) {
    Int32 v = -1;
    EXPECT_TRUE(System::Gestalt("sysv", v));
    EXPECT_EQ(v, System::kStandInSystemVersion);
    EXPECT_GE(v, 0x1000);
    v = -1;
    EXPECT_FALSE(System::Gestalt("cpuf", v));
    // Selectors are matched with case. A refused query leaves the output at its -1 sentinel.
    EXPECT_FALSE(System::Gestalt("SYSV", v));
    EXPECT_EQ(v, -1);
}

TEST(SystemGestalt, ResponderSeamReplacesAndRestoresTheAnswers) {
    System::InstallGestaltResponder([](std::string_view, Int32& r) {
        r = 0x0922;
        return true;
    });
    Int32 v = 0;
    EXPECT_TRUE(System::Gestalt("sysv", v));
    EXPECT_EQ(v, 0x0922);
    System::InstallGestaltResponder({});
    EXPECT_TRUE(System::Gestalt("sysv", v));
    EXPECT_EQ(v, System::kStandInSystemVersion);
}

} // namespace
