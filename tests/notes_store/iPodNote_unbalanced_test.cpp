// Notes whose elements do not balance: more start tags than closing elements, names
// interleaved and crossed, closings without openings. Each reads to the text, links and
// saved bytes below, whatever the way the reader finds them.
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "notes_store/iPodLink.h"
#include "notes_store/iPodNote.h"
#include "support/TempFolder.h"

namespace {

using LinkData = std::tuple<std::string, int, int, std::string, std::string>; // tag, start, len,
                                                                              // link, value

std::string Times(const std::string& piece, int n) {
    // Returns piece repeated n times, so the result is empty when n is zero or negative. The cases
    // use it to build runs such as six "<A>" followed by three "</A>".
    std::string out;
    for (int i = 0; i < n; ++i)
        out += piece;
    return out;
}

// Holds one case's observed results: the text Read returns, the links in the order Links lists
// them, and the bytes written back.
struct Reading {
    std::string text;
    std::vector<LinkData> links;
    std::string saved; // the file after Write(text, "", 0), without its byte-order mark
};

// Runs one case end to end. It writes input to note.txt, opens that file as an iPodNote, reads the
// text, copies each link into a tuple, writes the same text back and rereads the file. Every case
// uses the same folder and file name, so each read sees only that case's input.
Reading ReadAndSave(const testsupport::TempFolder& temp, const std::string& input) {
    temp.WriteFile("note.txt", input);
    auto note = rb::New<iPodNote>(temp.ItemOf("note.txt"), nullptr);
    Reading r;
    r.text = note->Read();
    // Keeps the links in Links order, because the expected vectors are compared element by
    // element. Value is converted to std::string so the tuples compare with the expected literals.
    for (const auto& link : note->Links)
        r.links.emplace_back(link->Tag, link->Start, link->Len, link->Link,
                             std::string(link->Value));
    // A failed Write is reported here under the caller's SCOPED_TRACE, but the file is still
    // reread so the later checks run.
    EXPECT_TRUE(note->Write(r.text, "", 0));
    // Expects the written file to begin with the three-byte UTF-8 byte-order mark, which substr(3)
    // drops. The call throws std::out_of_range if the file holds fewer than three bytes.
    r.saved = testsupport::ReadFile(temp.PathOf("note.txt")).substr(3);
    return r;
}

// Each case pins down how one unbalanced note reads and saves. In "crossed names",
// "<A>x<B>y</A>z</B>" reads as "xyz", with A at 0 for 2 ("xy") and B at 1 for 1 ("y"). On save, B
// is closed inside A and the unmatched "</B>" after z disappears, giving "<A>x<B>y</B></A>z".
TEST(UnbalancedNoteTest, ReadsAndSavesAsBefore) {
    // Links are listed as tag, start, length, attribute text and covered value. Start and length
    // count characters, not bytes: in "characters beyond ASCII", "ü→" sits at start 1 with length
    // 2 although it takes five UTF-8 bytes.
    struct Case {
        const char* name;
        std::string input;
        std::string text;
        std::vector<LinkData> links;
        std::string saved;
    };
    // Openings without a matching closing stay in the text as literal characters. With six "<A>"
    // and three "</A>", only three links form, each spanning all ten characters of "<A><A><A>w",
    // and the save puts back all six openings. Closings without openings stay literal and make no
    // link. In "over lines" the pair that crosses a newline stays literal while "<A>b</A>" becomes
    // a link at 5 for 1.
    const Case cases[] = {
        {"n openings, n/2 closings",
         Times("<A>", 6) + "w" + Times("</A>", 3),
         "<A><A><A>w",
         {{"A", 0, 10, "", "<A><A><A>w"},
          {"A", 0, 10, "", "<A><A><A>w"},
          {"A", 0, 10, "", "<A><A><A>w"}},
         "<A><A><A><A><A><A>w</A></A></A>"},
        {"n openings with targets, n/2 closings",
         Times("<A HREF=\"x\">", 4) + "word" + Times("</A>", 2),
         "<A HREF=\"x\"><A HREF=\"x\">word",
         {{"A", 0, 28, "HREF=\"x\"", "<A HREF=\"x\"><A HREF=\"x\">word"},
          {"A", 0, 28, "HREF=\"x\"", "<A HREF=\"x\"><A HREF=\"x\">word"}},
         "<A HREF=\"x\"><A HREF=\"x\"><A HREF=\"x\"><A HREF=\"x\">word</A></A>"},
        {"interleaved names",
         "<A><B><A><B>w</A></B>",
         "<A><B>w",
         {{"A", 0, 7, "", "<A><B>w"}, {"B", 0, 7, "", "<A><B>w"}},
         "<A><B><A><B>w</B></A>"},
        {"crossed names",
         "<A>x<B>y</A>z</B>",
         "xyz",
         {{"A", 0, 2, "", "xy"}, {"B", 1, 1, "", "y"}},
         "<A>x<B>y</B></A>z"},
        {"a mix of names and targets",
         "<A><B><A HREF=\"x\">w</B>v</A>u</A>",
         "wvu",
         {{"A", 0, 2, "HREF=\"x\"", "wv"}, {"A", 0, 2, "", "wv"}, {"B", 0, 1, "", "w"}},
         "<A HREF=\"x\"><A><B>w</B>v</A></A>u"},
        {"closings without openings", "w</A></B>x</A>", "w</A></B>x</A>", {}, "w</A></B>x</A>"},
        {"opening after its closing",
         "</A><A>x</A>",
         "</A>x",
         {{"A", 4, 1, "", "x"}},
         "</A><A>x</A>"},
        {"nested same name, one closing",
         "<A>a<A>b</A>c",
         "a<A>bc",
         {{"A", 0, 5, "", "a<A>b"}},
         "<A>a<A>b</A>c"},
        {"letter case of names",
         "<a>x<A>y</A>z</a>",
         "xyz",
         {{"a", 0, 2, "", "xy"}, {"A", 1, 1, "", "y"}},
         "<a>x<A>y</A></a>z"},
        {"over lines",
         "<A>a\n<A>b</A>\nc</A>",
         "<A>a\nb\nc</A>",
         {{"A", 5, 1, "", "b"}},
         "<A>a\n<A>b</A>\nc</A>"},
        {"two lines of openings",
         Times("<A>", 3) + "a\n" + Times("<A>", 3) + "b</A></A>\n",
         "<A><A><A>a\n<A>b\n",
         {{"A", 11, 4, "", "<A>b"}, {"A", 11, 4, "", "<A>b"}},
         "<A><A><A>a\n<A><A><A>b</A></A>\n"},
        {"characters beyond ASCII",
         "<A>\u00e9<A HREF=\"\u00fc\">\u00fc\u2192</A>\u00f1<A>\u00df</A>\u00e9",
         "\u00e9\u00fc\u2192\u00f1<A>\u00df\u00e9",
         {{"A", 0, 3, "", "\u00e9\u00fc\u2192"}, {"A", 1, 2, "HREF=\"\u00fc\"", "\u00fc\u2192"}},
         "<A>\u00e9<A HREF=\"\u00fc\">\u00fc\u2192</A></A>\u00f1<A>\u00df\u00e9"},
        {"a random mix of two names and targets",
         "<A HREF=\"x\">w</B>w<A><A><B>w<A><B><A><A HREF=\"x\"><B><A HREF=\"x\"><A "
         "HREF=\"x\"></B><A HREF=\"x\">w</A>w<A HREF=\"x\"><B></B></A><B><A "
         "HREF=\"x\">w<B><A></A></B>w<A HREF=\"x\"><A HREF=\"x\"></A><A HREF=\"x\"><A>w<B></B>",
         "w</B>ww<A><A HREF=\"x\"><A HREF=\"x\"><A HREF=\"x\"><A HREF=\"x\">ww<A HREF=\"x\"><B><A "
         "HREF=\"x\">w<B><A>w<A HREF=\"x\"><A HREF=\"x\"><A HREF=\"x\"><A>w<B>",
         {{"A", 0, 46, "HREF=\"x\"", "w</B>ww<A><A HREF=\"x\"><A HREF=\"x\"><A HREF=\"x\">"},
          {"A", 6, 40, "", "w<A><A HREF=\"x\"><A HREF=\"x\"><A HREF=\"x\">"},
          {"A", 6, 40, "", "w<A><A HREF=\"x\"><A HREF=\"x\"><A HREF=\"x\">"},
          {"B", 6, 40, "", "w<A><A HREF=\"x\"><A HREF=\"x\"><A HREF=\"x\">"},
          {"A", 7, 39, "", "<A><A HREF=\"x\"><A HREF=\"x\"><A HREF=\"x\">"},
          {"B", 7, 39, "", "<A><A HREF=\"x\"><A HREF=\"x\"><A HREF=\"x\">"},
          {"B", 22, 24, "", "<A HREF=\"x\"><A HREF=\"x\">"},
          {"B", 72, 66, "",
           "<B><A HREF=\"x\">w<B><A>w<A HREF=\"x\"><A HREF=\"x\"><A HREF=\"x\"><A>w<B>"}},
         "<A HREF=\"x\">w</B>w<A><A><B>w<A><B><A><A HREF=\"x\"><B><A HREF=\"x\"><A "
         "HREF=\"x\"></B></B></A></B></A></A></A><A HREF=\"x\">ww<A HREF=\"x\"><B><B><A "
         "HREF=\"x\">w<B><A>w<A HREF=\"x\"><A HREF=\"x\"><A HREF=\"x\"><A>w<B></B>"},
        {"another random mix",
         "<A><B></B><B><A HREF=\"x\">w</B><A HREF=\"x\">w<B></A><B></A><A><A><A "
         "HREF=\"x\"><B><A><A HREF=\"x\"></A></B>w</B><B><A HREF=\"x\"><A "
         "HREF=\"x\"><A></B><B></B>w</B><B><A HREF=\"x\"><A "
         "HREF=\"x\">ww<B><A></B></A><B>ww<B><B></A></B>ww<A><A HREF=\"x\"></A><A "
         "HREF=\"x\"></B><A HREF=\"x\"></B><B><A HREF=\"x\"><A>",
         "ww<A><A HREF=\"x\">w<A HREF=\"x\"><A HREF=\"x\"><A>w<A HREF=\"x\"><A "
         "HREF=\"x\">ww<A>ww<B>ww<A><A HREF=\"x\"><A HREF=\"x\"><A HREF=\"x\"><B><A HREF=\"x\"><A>",
         {{"B", 0, 0, "", ""},
          {"A", 0, 2, "", "ww"},
          {"A", 0, 2, "HREF=\"x\"", "ww"},
          {"B", 0, 1, "", "w"},
          {"A", 1, 1, "HREF=\"x\"", "w"},
          {"A", 2, 73, "HREF=\"x\"",
           "<A><A HREF=\"x\">w<A HREF=\"x\"><A HREF=\"x\"><A>w<A HREF=\"x\"><A HREF=\"x\">ww<A>"},
          {"A", 2, 73, "",
           "<A><A HREF=\"x\">w<A HREF=\"x\"><A HREF=\"x\"><A>w<A HREF=\"x\"><A HREF=\"x\">ww<A>"},
          {"A", 2, 73, "",
           "<A><A HREF=\"x\">w<A HREF=\"x\"><A HREF=\"x\"><A>w<A HREF=\"x\"><A HREF=\"x\">ww<A>"},
          {"B", 2, 15, "", "<A><A HREF=\"x\">"},
          {"B", 2, 15, "", "<A><A HREF=\"x\">"},
          {"B", 2, 15, "", "<A><A HREF=\"x\">"},
          {"B", 18, 27, "", "<A HREF=\"x\"><A HREF=\"x\"><A>"},
          {"B", 45, 1, "", "w"},
          {"B", 46, 29, "", "<A HREF=\"x\"><A HREF=\"x\">ww<A>"},
          {"B", 72, 3, "", "<A>"},
          {"B", 75, 5, "", "ww<B>"},
          {"B", 77, 3, "", "<B>"}},
         "<B></B><A><A HREF=\"x\"><B>w</B><A HREF=\"x\">w</A></A></A><A "
         "HREF=\"x\"><A><A><B><B><B><A><A HREF=\"x\"></B></B></B>w<B><A HREF=\"x\"><A "
         "HREF=\"x\"><A></B><B>w</B><B><A HREF=\"x\"><A "
         "HREF=\"x\">ww<B><A></B></B></A></A></A><B>ww<B><B></B></B>ww<A><A HREF=\"x\"><A "
         "HREF=\"x\"><A HREF=\"x\"><B><A HREF=\"x\"><A>"},
    };
    // One temporary folder serves every case. SCOPED_TRACE attaches the case name to failures
    // raised inside ReadAndSave as well as to the three checks below.
    testsupport::TempFolder temp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reading r = ReadAndSave(temp, c.input);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.links, c.links);
        EXPECT_EQ(r.saved, c.saved);
    }
}

} // namespace
