#include <gtest/gtest.h>

#include "rbframework/Exceptions.h"
#include "rbframework/RegEx.h"

namespace {

using namespace rb;

Ref<RegExMatch> Find(std::string_view pattern, std::string_view target, RegExOptions options = {}) {
    RegEx re;
    re.SearchPattern = String(pattern);
    re.Options = options;
    return re.Search(target);
}

TEST(RegExDefaults, AsTheFrameworkSetsThem) {
    const RegExOptions o;
    EXPECT_FALSE(o.CaseSensitive);
    EXPECT_TRUE(o.Greedy);
    EXPECT_FALSE(o.ReplaceAllMatches);
    EXPECT_FALSE(o.DotMatchAll);
    EXPECT_FALSE(o.TreatTargetAsOneLine);

    // Case ignored, also beyond ASCII.
    ASSERT_TRUE(Find("title", "<TITLE>"));
    ASSERT_TRUE(Find("\xC3\xBC"
                     "ber",
                     "\xC3\x9C"
                     "BER"));
    RegExOptions exact;
    exact.CaseSensitive = true;
    EXPECT_FALSE(Find("title", "<TITLE>", exact));

    // Greedy: runs to the last quote.
    auto m = Find("HREF=\"(.*)\"", "<A HREF=\"a\" X=\"b\">");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->SubExpressionString(1), "a\" X=\"b");

    // The dot matches no line end (CR or LF); "^" and "$" match at each line.
    EXPECT_FALSE(Find("a.b", "a\nb"));
    EXPECT_FALSE(Find("a.b", "a\rb"));
    RegExOptions dotAll;
    dotAll.DotMatchAll = true;
    EXPECT_TRUE(Find("a.b", "a\nb", dotAll));
    m = Find("^two$", "one\ntwo\nthree");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->SubExpressionStart(0), 4);
    RegExOptions oneLine;
    oneLine.TreatTargetAsOneLine = true;
    EXPECT_FALSE(Find("^two$", "one\ntwo\nthree", oneLine));
}

TEST(RegExGreedy, OffInvertsEveryQuantifier) {
    RegExOptions lazy;
    lazy.Greedy = false;
    // The note-element pattern: with greed off each element is taken on its own.
    const char* element = R"re(<([A-Z][A-Z0-9]*)\b\s??(.*)>(.*)</\1>\n?)re";
    auto m = Find(element, "x <A HREF=\"1\">one</A> y <A HREF=\"2\">two</A>\n", lazy);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->SubExpressionString(1), "A");
    EXPECT_EQ(m->SubExpressionString(2), "HREF=\"1\"");
    EXPECT_EQ(m->SubExpressionString(3), "one");
    EXPECT_EQ(m->SubExpressionStart(0), 2);

    // "?" now asks for the longest run.
    m = Find("a.*?b", "aXbXb", lazy);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->SubExpressionString(0), "aXbXb");
    m = Find("a.*b", "aXbXb", lazy);
    EXPECT_EQ(m->SubExpressionString(0), "aXb");
}

TEST(RegExOffsets, CountCharactersEvenAfterMultiByteText) {
    // "日本 äö <TITLE>Grüße</TITLE>": 6 characters (12 bytes) before the element.
    const String target = "\xE6\x97\xA5\xE6\x9C\xAC \xC3\xA4\xC3\xB6 <TITLE>Gr\xC3\xBC\xC3\x9F"
                          "e</TITLE>";
    auto m = Find("<TITLE\\b[^>]*>(.*?)</TITLE>", target);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->SubExpressionCount(), 2);
    EXPECT_EQ(m->SubExpressionStart(0), 6);
    EXPECT_EQ(m->SubExpressionStartB(0), 12);
    EXPECT_EQ(m->SubExpressionStart(1), 13);
    EXPECT_EQ(m->SubExpressionLength(1), 5);
    EXPECT_EQ(m->SubExpressionLengthB(1), 7);
    EXPECT_EQ(m->SubExpressionString(1), "Gr\xC3\xBC\xC3\x9F"
                                         "e");

    // The start position is a character offset too.
    RegEx re;
    re.SearchPattern = "\\w";
    m = re.Search(target, 3);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->SubExpressionString(0), "\xC3\xA4");
    EXPECT_EQ(m->SubExpressionStart(0), 3);
    EXPECT_FALSE(re.Search("abc", 9));
}

TEST(RegExMatches, UnsetGroupsBoundsAndContinuedSearch) {
    auto m = Find("(a)|(b)", "b");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->SubExpressionCount(), 3);
    EXPECT_EQ(m->SubExpressionString(1), "");
    EXPECT_EQ(m->SubExpressionStart(1), -1);
    EXPECT_EQ(m->SubExpressionString(2), "b");
    EXPECT_THROW(m->SubExpressionString(3), OutOfBoundsException);
    EXPECT_THROW(m->SubExpressionStart(-1), OutOfBoundsException);

    RegEx re;
    re.SearchPattern = "\\d+";
    std::vector<String> found;
    for (auto hit = re.Search("1 22 \xC3\xA9 333"); hit; hit = re.Search())
        found.push_back(hit->SubExpressionString(0));
    EXPECT_EQ(found, (std::vector<String>{"1", "22", "333"}));

    re.SearchPattern = "x*"; // empty matches move on one character each
    int count = 0;
    for (auto hit = re.Search("\xC3\xA9x"); hit && count < 10; hit = re.Search())
        ++count;
    EXPECT_EQ(count, 3); // before é, "x", at the end
}

TEST(RegExReplace, FirstOrAllWithBackReferences) {
    RegEx re;
    re.SearchPattern = "<meta name=\"NowPlaying\" content=\".*?\">[\\r\\n]?";
    re.ReplacementPattern = "";
    const String text = "a<meta name=\"NowPlaying\" content=\"false\">\r\nb<meta "
                        "name=\"NowPlaying\" content=\"x\">\nc";
    EXPECT_EQ(re.Replace(text), "a\nb<meta name=\"NowPlaying\" content=\"x\">\nc");
    re.Options.ReplaceAllMatches = true;
    EXPECT_EQ(re.Replace(text), "a\nbc");

    RegEx swap;
    swap.SearchPattern = "(\\w+)=(\\w+)";
    swap.ReplacementPattern = "\\2=\\1 [\\0] \\\\ \\9";
    EXPECT_EQ(swap.Replace("k=v; a=b"), "v=k [k=v] \\ ; a=b");
    swap.Options.ReplaceAllMatches = true;
    swap.ReplacementPattern = "\\2";
    EXPECT_EQ(swap.Replace("k=v; \xC3\xA4=\xC3\xB6"), "v; \xC3\xB6");
    EXPECT_EQ(swap.Replace("k=v; a=b", 2), "k=v; b");

    RegEx empty;
    empty.SearchPattern = "x*";
    empty.ReplacementPattern = "-";
    empty.Options.ReplaceAllMatches = true;
    EXPECT_EQ(empty.Replace("\xC3\xA9xa"), "-\xC3\xA9--a-");
    EXPECT_EQ(empty.Replace(""), "-");
}

TEST(RegExErrors, BadPatternRaisesAndIllFormedTargetIsSearched) {
    RegEx re;
    re.SearchPattern = "(unclosed";
    EXPECT_THROW(re.Search("x"), RegExSearchPatternException);
    re.SearchPattern = "[";
    try {
        re.Replace("x");
        FAIL() << "no exception";
    } catch (RegExException& e) {
        EXPECT_NE(dynamic_cast<RegExSearchPatternException*>(&e), nullptr);
        EXPECT_FALSE(e.Message().empty());
    }
    re.SearchPattern = "b";
    auto m = re.Search("a\xFF"
                       "b");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->SubExpressionStart(0), 2);
}

} // namespace
