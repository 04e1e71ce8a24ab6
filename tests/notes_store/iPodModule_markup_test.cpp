// Name escaping and the one-line markup readers and removers shared by note files and
// the player's settings file.
#include <gtest/gtest.h>

#include "notes_store/iPodModule.h"
#include "rbframework/Locale.h"
#include "support/HookGuard.h"
#include "utilities/GlobalFunctions.h"

namespace {

struct EscapeCase {
    const char* name;
    const char* input;
    const char* expected;
};

class EscapeNameTest : public testing::TestWithParam<EscapeCase> {};

// EscapeName puts one backslash before each backslash, slash and colon in a single pass over the
// input, so "\\/" becomes three backslashes and a slash. Other characters, including "|" and
// non-ASCII text, pass through unchanged.
TEST_P(EscapeNameTest, PutsABackslashBeforeBackslashSlashAndColon) {
    EXPECT_EQ(iPodModule::EscapeName(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, EscapeNameTest,
    testing::Values(EscapeCase{"Plain", "Work", "Work"}, EscapeCase{"Empty", "", ""},
                    EscapeCase{"Slash", "A/B", "A\\/B"}, EscapeCase{"Colon", ":x", "\\:x"},
                    EscapeCase{"Backslash", "a\\b", "a\\\\b"},
                    // The backslashes added for "/" and ":" are not doubled.
                    EscapeCase{"AllThree", "a/b:c\\d", "a\\/b\\:c\\\\d"},
                    EscapeCase{"AlreadyEscaped", "\\/", "\\\\\\/"},
                    EscapeCase{"BarStays", "a|b", "a|b"},
                    EscapeCase{"NonAscii", "Caf\u00E9/\u65E5", "Caf\u00E9\\/\u65E5"}),
    [](const auto& info) { return std::string(info.param.name); });

struct MarkupCase {
    const char* name;
    const char* text;
    const char* key;      // NAME or TAG
    const char* value;    // what the reader gives
    const char* stripped; // what the remover leaves
};

const char kNowPlayingOff[] = "<meta name=\"NowPlaying\" content=\"false\">";

// Unescape with a backslash as the escape character gives back the name exactly, for slashes and
// colons at the start, middle or end.
TEST(EscapeName, UnescapesToTheNameItEscaped) {
    for (const char* name : {"A/B", "/x", ":x", "back\\slash", "plain"})
        EXPECT_EQ(GlobalFunctions::Unescape(iPodModule::EscapeName(name), "\\"), name);
}

class MetaTest : public testing::TestWithParam<MarkupCase> {};

// GetMetaValue returns the content of the first one-line meta element with the given name,
// stopping at the first quote and bracket. StripMetaValue removes every such element plus at most
// one following line-end character, and keeps any text before or after it on the line.
TEST_P(MetaTest, ReadsFirstAndRemovesEvery) {
    const MarkupCase& c = GetParam();
    EXPECT_EQ(iPodModule::GetMetaValue(c.text, c.key), c.value);
    EXPECT_EQ(iPodModule::StripMetaValue(c.text, c.key), c.stripped);
}

// In TwoElements both elements go with their LF, leaving "mid\nend", while the reader gives only
// the first value.
INSTANTIATE_TEST_SUITE_P(
    Elements, MetaTest,
    testing::Values(
        MarkupCase{"Absent", "Hello\nworld", "NowPlaying", "", "Hello\nworld"},
        MarkupCase{"LineEndsWithLF", "<meta name=\"NowPlaying\" content=\"false\">\nBody\n",
                   "NowPlaying", "false", "Body\n"},
        MarkupCase{"LineEndsWithCR", "<meta name=\"NowPlaying\" content=\"false\">\rBody",
                   "NowPlaying", "false", "Body"},
        // Only one line-end character goes with the element: the LF of CR LF stays.
        MarkupCase{"LineEndsWithCRLF", "<meta name=\"NowPlaying\" content=\"false\">\r\nBody",
                   "NowPlaying", "false", "\nBody"},
        MarkupCase{"AtEndWithoutLineEnd", "Body\n<meta name=\"NowPlaying\" content=\"false\">",
                   "NowPlaying", "false", "Body\n"},
        MarkupCase{"TwoElements",
                   "<meta name=\"NowPlaying\" content=\"first\">\nmid\n<meta name=\"NowPlaying\" "
                   "content=\"second\">\n"
                   "end",
                   "NowPlaying", "first", "mid\nend"},
        MarkupCase{"EmptyContent", "<meta name=\"NowPlaying\" content=\"\">\nBody", "NowPlaying",
                   "", "Body"},
        MarkupCase{"OtherNameUntouched", "<meta name=\"NotesOnly\" content=\"true\">\nBody",
                   "NowPlaying", "", "<meta name=\"NotesOnly\" content=\"true\">\nBody"},
        // The value is the shortest text up to the first quote-and-bracket pair.
        MarkupCase{"ShortestValue", "<meta name=\"A\" content=\"x\">y\">\n", "A", "x", "y\">\n"},
        // The element must stand on one line.
        MarkupCase{"ValueOverLineEnd", "<meta name=\"A\" content=\"x\ny\">\n", "A", "",
                   "<meta name=\"A\" content=\"x\ny\">\n"},
        MarkupCase{"MidLineKeepsTheRest", "  pre <meta name=\"A\" content=\"v\"> post\n", "A", "v",
                   "  pre  post\n"}),
    [](const auto& info) { return std::string(info.param.name); });

class TagTest : public testing::TestWithParam<MarkupCase> {};

// Tag elements follow the meta rules: the start tag may carry attributes, but its name must end
// there, so TITLES never counts as TITLE.
TEST_P(TagTest, ReadsFirstAndRemovesEvery) {
    const MarkupCase& c = GetParam();
    EXPECT_EQ(iPodModule::GetTagValue(c.text, c.key), c.value);
    EXPECT_EQ(iPodModule::StripTagValue(c.text, c.key), c.stripped);
}

// TitleAndTitles shows a TITLES line before the real title is skipped by the reader and kept by
// the remover.
INSTANTIATE_TEST_SUITE_P(
    Elements, TagTest,
    testing::Values(
        MarkupCase{"Absent", "Body", "TITLE", "", "Body"},
        MarkupCase{"TitleLine", "<TITLE>Trips</TITLE>\nBody\n", "TITLE", "Trips", "Body\n"},
        MarkupCase{"WithAttributes", "<TITLE lang=\"en\">Trips</TITLE>\rBody", "TITLE", "Trips",
                   "Body"},
        MarkupCase{"CRLFKeepsLF", "<TITLE>T</TITLE>\r\nBody", "TITLE", "T", "\nBody"},
        // A start tag named TITLES is another element.
        MarkupCase{"LongerNameIsNotIt", "<TITLES>x</TITLES>\nBody", "TITLE", "",
                   "<TITLES>x</TITLES>\nBody"},
        MarkupCase{"TitleAndTitles", "<TITLES>x</TITLES>\n<TITLE>y</TITLE>\nBody", "TITLE", "y",
                   "<TITLES>x</TITLES>\nBody"},
        MarkupCase{"ValueOverLineEnd", "<TITLE>a\nb</TITLE>\nBody", "TITLE", "",
                   "<TITLE>a\nb</TITLE>\nBody"},
        MarkupCase{"TwoTitles", "<TITLE>one</TITLE>\n<TITLE>two</TITLE>\nBody", "TITLE", "one",
                   "Body"},
        MarkupCase{"ShortestValue", "<TITLE>a</TITLE>b</TITLE>\n", "TITLE", "a", "b</TITLE>\n"},
        MarkupCase{"EmptyValue", "<TITLE></TITLE>\nBody", "TITLE", "", "Body"},
        MarkupCase{"NonAscii", "<TITLE>R\u00E9sum\u00E9 \u65E5\u8A18</TITLE>\n", "TITLE",
                   "R\u00E9sum\u00E9 \u65E5\u8A18", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The guard installs a German table for the key "iPodModule.kScribletTitle", and Restore puts the
// English default back before the guard's scope ends.
TEST(ScribletTitle, IsLocalisableWithEnglishDefault) {
    EXPECT_EQ(iPodModule::kScribletTitle(), "Notes");
    testsupport::HookGuard german(rb::InstallTranslations,
                                  {{"iPodModule.kScribletTitle", "Notizen"}});
    EXPECT_EQ(iPodModule::kScribletTitle(), "Notizen");
    german.Restore();
    EXPECT_EQ(iPodModule::kScribletTitle(), "Notes");
}

} // namespace
