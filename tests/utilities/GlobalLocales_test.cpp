/*
 * GetConstant reads words written as stem|ending|ending… and returns each word in the chosen form.
 * The constant accessors return their English defaults unless an installed translation table
 * supplies their "GlobalLocales.<name>" key. Translations are installed through HookGuard and
 * restored before the last check.
 */
#include <gtest/gtest.h>

#include "rbframework/Locale.h"
#include "support/HookGuard.h"
#include "utilities/GlobalLocales.h"

namespace {

// Form n appends the n-th ending to the stem: "remov|e|ing" gives "remove" for 1 and "removing"
// for 2, and for 3 the bare stem. Words without bars are the same in every form. Splitting is on
// single spaces, so leading, trailing and doubled spaces survive.
TEST(GlobalLocales, GetConstantPutsEachWordInItsForm) {
    struct Row {
        const char* text;
        rb::Int32 form;
        const char* want;
    } rows[] = {
        {"folder||s", 1, "folder"},
        {"folder||s", 2, "folders"},
        {"remov|e|ing", 1, "remove"},
        {"remov|e|ing", 2, "removing"},
        {"open||ing", 1, "open"},
        {"open||ing", 2, "opening"},
        {"reveal", 1, "reveal"},
        {"reveal", 2, "reveal"},
        {"(invisible)", 2, "(invisible)"},
        {"and", 1, "and"},
        {"remov|e|ing", 3, "remov"}, // past the last ending: the bare stem
        {"", 1, ""},
        {"", 2, ""},
        // Word by word, spacing kept (two spaces give an empty word).
        {"remov|e|ing the folder||s", 2, "removing the folders"},
        {"remov|e|ing the folder||s", 1, "remove the folder"},
        {" file||s  and|| ", 2, " files  and "},
    };
    for (const auto& r : rows)
        EXPECT_EQ(GlobalLocales::GetConstant(r.text, r.form), r.want)
            << '"' << r.text << "\" form " << r.form;
}

TEST(GlobalLocales, ConstantsAreLookedUpWithEnglishDefaults) {
    struct Row {
        rb::String (*get)();
        const char* key;
        const char* english;
    } rows[] = {
        {GlobalLocales::kOK, "GlobalLocales.kOK", "OK"},
        {GlobalLocales::kCancel, "GlobalLocales.kCancel", "Cancel"},
        {GlobalLocales::kLanguage, "GlobalLocales.kLanguage", "English"},
        {GlobalLocales::kFolder, "GlobalLocales.kFolder", "folder||s"},
        {GlobalLocales::kFile, "GlobalLocales.kFile", "file||s"},
        {GlobalLocales::kInvisible, "GlobalLocales.kInvisible", "(invisible)"},
        {GlobalLocales::kAnd, "GlobalLocales.kAnd", "and"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.get(), r.english) << r.key;

    rb::TranslationTable german;
    for (const auto& r : rows)
        german[r.key] = rb::String("de:") + r.english;
    // While the guard holds, every accessor returns the "de:" value for its key.
    testsupport::HookGuard installed(rb::InstallTranslations, german);
    for (const auto& r : rows)
        EXPECT_EQ(r.get(), rb::String("de:") + r.english) << r.key;
    // After Restore the English default returns, so the plural form of kFolder is "folders" again.
    installed.Restore();
    EXPECT_EQ(GlobalLocales::GetConstant(GlobalLocales::kFolder(), 2), "folders");
}

} // namespace
