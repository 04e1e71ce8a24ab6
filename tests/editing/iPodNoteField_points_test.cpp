// Points against the note editor, as a user points: the character under a point is the one
// whose highlight holds it, and the three things a press asks of that character agree
// with it and with the insertion point a click gives: whether the press is on the
// selection (a drag), which link a Ctrl+click follows, and CharPosAtXY. Off the text
// (below the last line, in the margins, right of a line's end) a point is on no character.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editing/NoteEditorHost.h"
#include "rbframework/Graphics.h"
#include "rbframework/Keyboard.h"
#include "rbframework/Picture.h"
#include "rbframework/WindowCapture.h"

namespace {

using namespace editortest;
using rb::Int32;
using rb::String;
namespace input = rb::testinput;

// The note: links on its first and last lines, a line of ligatures ("fi", "ffi") and
// a line of both directions.
const std::vector<String> kLines = {"First link", "a fill office b", "abc שלום def", "Last link"};
const std::string kNote = "<A HREF=\"/first.txt\">First link</A>\n"
                          "a fill office b\n"
                          "abc שלום def\n"
                          "<A HREF=\"/last.txt\">Last link</A>";

class NotePointsTest : public EditorTest {
protected:
    // The first character of line `line`.
    static Int32 LineStart(std::size_t line) {
        Int32 start = 0;
        for (std::size_t i = 0; i < line; ++i)
            start += rb::Len(kLines[i]) + 1;
        return start;
    }
    // The line holding character `index`.
    static std::size_t LineOf(Int32 index) {
        std::size_t line = 0;
        while (line + 1 < kLines.size() && LineStart(line + 1) <= index)
            ++line;
        return line;
    }
    // The characters beside `index` on its line of the editor's text.
    std::vector<Int32> Neighbours(Int32 index) {
        const String& text = Editor().Text();
        std::vector<Int32> out;
        for (const Int32 n : {index - 1, index + 1})
            if (n >= 0 && n < rb::Len(text) && rb::Mid(text, n + 1, 1) != "\n")
                out.push_back(n);
        return out;
    }
    // The middle row of each line (the editor's coordinates), found by where clicks put
    // the insertion point down the editor.
    std::vector<Int32> LineMiddles() {
        const Int32 x = PointAt(0).x;
        std::vector<Int32> tops(kLines.size(), -1); // of the lines after the first
        for (Int32 y = 0; y < Editor().Height() && tops.back() < 0; ++y) {
            input::Click(*host, x, Editor().Top() + y);
            const std::size_t line = LineOf(Editor().SelStart());
            if (line > 0 && tops[line] < 0)
                tops[line] = y;
        }
        const Int32 height = tops[2] - tops[1];
        EXPECT_GT(height, 5) << "lines found";
        std::vector<Int32> out = {tops[1] - height / 2};
        for (std::size_t line = 1; line < kLines.size(); ++line)
            out.push_back(tops[line] + height / 2);
        return out;
    }
    // The editor's highlight needs it without the keyboard (no caret blinks).
    void FocusElsewhere() {
        host->list->SetFocus();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return host->list->HasFocus(); }));
    }
    std::vector<rb::Color> FirstLinePixels() {
        testsupport::PumpPasses();
        std::vector<rb::Color> out;
        const rb::Ref<rb::Picture> shot = rb::CaptureWindowContent(*host);
        if (!shot)
            return out;
        const rb::Ref<rb::Graphics> g = shot->Graphics();
        for (Int32 y = 4; y < 22; ++y)
            for (Int32 x = 0; x < 80; ++x)
                out.push_back(g->Pixel(Editor().Left() + x, Editor().Top() + y));
        return out;
    }
    // Whether the font draws "fi" as one glyph: then it draws it otherwise than "f" and
    // "i" kept apart by a zero-width non-joiner.
    bool DrawsFiAsOneGlyph() {
        FocusElsewhere();
        Open("fi");
        const std::vector<rb::Color> joined = FirstLinePixels();
        Open("f\u200Ci");
        return !joined.empty() && joined != FirstLinePixels();
    }

    // A press at the point and a drag there and back: whether it dragged the selection
    // (which then stands where it was; the drop onto itself moves nothing). Otherwise the
    // press placed the insertion point and the drag selected and let go again.
    bool PressDrags(Int32 x, Int32 y, Int32 selStart, Int32 selLength) {
        Select(selStart, selLength);
        const String text = Editor().Text();
        input::MouseDown(*host, x, y);
        input::MouseMove(*host, x, y + 8);
        input::MouseMove(*host, x, y + 16);
        input::MouseMove(*host, x, y);
        input::MouseUp(*host, x, y);
        EXPECT_EQ(Editor().Text(), text) << "a drag onto itself moves nothing";
        return Editor().SelStart() == selStart && Editor().SelLength() == selLength;
    }

    // What a point is on, and what each press there does.
    struct Point {
        std::string name;
        Int32 x = 0; // window
        Int32 y = 0;
        Int32 character = -1; // expected: -1 on none
    };

    // The four answers for each point: CharPosAtXY; a press on the selection of just that
    // character drags it, and one on the selection of a neighbour on its line (or of all
    // the text, for a point on none) does not; a Ctrl+click follows the link that holds
    // the character and no other.
    void CheckPoints(const std::vector<Point>& points) {
        const Int32 length = rb::Len(Editor().Text());
        for (const Point& p : points) {
            SCOPED_TRACE(p.name);
            EXPECT_EQ(Editor().CharPosAtXY(p.x - Editor().Left(), p.y - Editor().Top()),
                      p.character);
            if (p.character < 0) {
                EXPECT_FALSE(PressDrags(p.x, p.y, 0, length)) << "all the text selected";
                continue;
            }
            EXPECT_TRUE(PressDrags(p.x, p.y, p.character, 1)) << "on its selected character";
            for (const Int32 neighbour : Neighbours(p.character))
                EXPECT_FALSE(PressDrags(p.x, p.y, neighbour, 1))
                    << "character " << neighbour << " selected";
        }

        const auto links = Editor().CurrentNote()->Links;
        rb::Keyboard::SimulateHeldModifiers(input::Command);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return Editor().mOptionPressed; }));
        for (const Point& p : points) {
            SCOPED_TRACE(p.name);
            Select(0, 0);
            host->clicked.clear();
            input::MouseMove(*host, p.x, p.y);
            input::MouseDown(*host, p.x, p.y, input::Command);
            input::MouseUp(*host, p.x, p.y, input::Command);
            std::vector<rb::Ref<iPodLink>> expected;
            for (const auto& link : links)
                if (p.character >= 0 && link->Start <= p.character &&
                    p.character < link->Start + link->Len)
                    expected.push_back(link);
            EXPECT_EQ(host->clicked, expected) << "Ctrl+click";
        }
        rb::Keyboard::SimulateHeldModifiers(0);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !Editor().mOptionPressed; }));
        rb::Keyboard::SimulateHeldModifiers(-1);
    }
};

// Rows of characters: each half of each character of a line (its first and last column
// that only its highlight covers), where a click puts the insertion point at its nearer
// edge.
class CharacterHalves : public NotePointsTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(CharacterHalves, AreThatCharacterToEveryPress) {
    const std::size_t line = GetParam();
    if (line == 1 && !DrawsFiAsOneGlyph())
        GTEST_SKIP() << "the font draws \"fi\" as two glyphs here: no ligature to point into";
    Open(kNote);
    const Int32 y = LineMiddles()[line];
    const Int32 start = LineStart(line);
    std::vector<std::pair<Int32, Int32>> characters; // each alone
    for (Int32 i = 0; i < rb::Len(kLines[line]); ++i)
        characters.emplace_back(start + i, 1);
    FocusElsewhere();
    const auto columns = testsupport::HighlightedColumns(*host, Editor(), y, characters);
    host->editor->SetFocus();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return host->editor->rb::RectControl::HasFocus(); }));

    std::vector<Point> points;
    for (const testsupport::OwnColumns& own : columns) {
        SCOPED_TRACE(testing::Message() << "character " << own.index);
        ASSERT_GE(own.first, 0) << "highlighted";
        std::vector<Int32> carets;
        for (const Int32 x : {own.first, own.last}) {
            input::Click(*host, x, Editor().Top() + y);
            EXPECT_TRUE(Editor().SelStart() == own.index || Editor().SelStart() == own.index + 1)
                << "a click at " << x << " put the insertion point at " << Editor().SelStart();
            carets.push_back(Editor().SelStart());
            points.push_back(
                {"character " + std::to_string(own.index) + " at x " + std::to_string(x), x,
                 Editor().Top() + y, own.index});
        }
        if (own.last - own.first >= 2) {
            EXPECT_NE(carets[0], carets[1]) << "its halves are nearer its two edges";
        }
    }
    CheckPoints(points);
}

std::string LineName(const ::testing::TestParamInfo<std::size_t>& info) {
    const char* names[] = {"FirstLineLink", "Ligatures", "BothDirections", "LastLineLink"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Lines, CharacterHalves, ::testing::Values(0, 1, 2, 3), LineName);

TEST_F(NotePointsTest, OffTheTextAPointIsOnNoCharacter) {
    Open(kNote);
    const std::vector<Int32> lineY = LineMiddles();
    FocusElsewhere();
    std::vector<Int32> ends; // the last column of each line's text
    for (std::size_t line = 0; line < kLines.size(); ++line) {
        const Int32 last = LineStart(line) + rb::Len(kLines[line]) - 1;
        const auto columns =
            testsupport::HighlightedColumns(*host, Editor(), lineY[line], {{last, 1}});
        ends.push_back(columns[0].last);
    }
    const auto firstColumns =
        testsupport::HighlightedColumns(*host, Editor(), lineY[0], {{0, 1}, {5, 1}});
    host->editor->SetFocus();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return host->editor->rb::RectControl::HasFocus(); }));

    const Int32 left = Editor().Left();
    const Int32 top = Editor().Top();
    const Int32 overLink = firstColumns[1].first; // "First link"'s blank
    std::vector<Point> points = {
        {"below the last line, under its link", overLink, top + lineY[3] + 40},
        {"just below the last line", overLink, top + lineY[3] + (lineY[3] - lineY[2])},
        {"the top margin over the first line's link", overLink, top + 2},
        {"the top margin over its first character", firstColumns[0].first, top + 3},
        {"the left margin beside the first line", left + 2, top + lineY[0]},
        {"the left margin beside the last line", left + 2, top + lineY[3]},
        {"the bottom margin", overLink, top + Editor().Height() - 2},
    };
    for (std::size_t line = 0; line < kLines.size(); ++line)
        points.push_back({"just right of line " + std::to_string(line) + "'s end", ends[line] + 2,
                          top + lineY[line]});
    points.push_back({"far right of the first line", left + Editor().Width() - 30, top + lineY[0]});
    CheckPoints(points);

    // A plain click there still puts the insertion point where the platform does.
    input::Click(*host, overLink, top + lineY[3] + 40);
    EXPECT_EQ(Editor().SelStart(), rb::Len(Editor().Text())) << "below the text: its end";
    EXPECT_EQ(Editor().SelLength(), 0);
}

// A paragraph wrapped in the editor: the blank the wrap takes at a visual line's end is
// drawn with no highlight, so a point right of the line's last character is on none,
// whether a link ends the line or runs on across the wrap.
TEST_F(NotePointsTest, AtAWrapAPointRightOfTheLinesLastCharacterIsOnNoCharacter) {
    std::string plain;
    for (int i = 10; plain.size() < 400; ++i)
        plain += "word" + std::to_string(i) + " ";
    plain.pop_back();
    Open(plain);
    // The first character of each visual line, down the column of the first character.
    const Int32 x = PointAt(0).x;
    std::vector<Int32> starts = {0};
    std::vector<Int32> rows = {-1}; // the first row of each visual line (the editor's)
    for (Int32 y = 0; y < Editor().Height() && starts.size() < 4; ++y) {
        input::Click(*host, x, Editor().Top() + y);
        if (Editor().SelStart() > starts.back() + 5) {
            starts.push_back(Editor().SelStart());
            rows.push_back(y);
        }
    }
    ASSERT_EQ(starts.size(), 4u) << "the paragraph wraps in three places";
    const Int32 height = rows[3] - rows[2];
    const auto middle = [&](std::size_t line) { return rows[line + 1] - height / 2; };
    // The wrap takes the blank before each visual line's start.
    ASSERT_EQ(plain[static_cast<std::size_t>(starts[1] - 1)], ' ');
    ASSERT_EQ(plain[static_cast<std::size_t>(starts[2] - 1)], ' ');
    // A link over the word that ends the first visual line; one over the word that ends
    // the second, the blank and the word after it.
    const auto wordStart = [&](Int32 end) {
        return static_cast<Int32>(plain.rfind(' ', static_cast<std::size_t>(end - 1)) + 1);
    };
    const Int32 endsFirst = starts[1] - 1;
    const Int32 aStart = wordStart(endsFirst);
    const Int32 bStart = wordStart(starts[2] - 1);
    const Int32 bEnd = static_cast<Int32>(plain.find(' ', static_cast<std::size_t>(starts[2])));
    const auto part = [&](Int32 from, Int32 to) {
        return plain.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
    };
    const std::string note = part(0, aStart) + "<A HREF=\"/ends.txt\">" + part(aStart, endsFirst) +
                             "</A>" + part(endsFirst, bStart) + "<A HREF=\"/across.txt\">" +
                             part(bStart, bEnd) + "</A>" + part(bEnd, rb::Len(plain));
    Open(note);
    ASSERT_EQ(Editor().Text(), plain);
    ASSERT_EQ(Editor().CurrentNote()->Links.size(), 2u);
    FocusElsewhere();
    const auto first = testsupport::HighlightedColumns(*host, Editor(), middle(0),
                                                       {{endsFirst - 1, 1}, {endsFirst, 1}});
    const auto second = testsupport::HighlightedColumns(*host, Editor(), middle(1),
                                                        {{starts[2] - 2, 1}, {starts[2] - 1, 1}});
    const auto third =
        testsupport::HighlightedColumns(*host, Editor(), middle(2), {{starts[2], 1}});
    host->editor->SetFocus();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return host->editor->rb::RectControl::HasFocus(); }));
    ASSERT_GE(first[0].last, 0);
    ASSERT_GE(second[0].last, 0);
    ASSERT_GE(third[0].first, 0);
    EXPECT_LT(first[1].first, 0) << "the blank the wrap takes is not highlighted";
    EXPECT_LT(second[1].first, 0) << "the blank the wrap takes is not highlighted";

    const Int32 top = Editor().Top();
    std::vector<Point> points;
    for (const Int32 dx : {1, 3, 5})
        points.push_back({"right of the first line's link, " + std::to_string(dx) + " px",
                          first[0].last + dx, top + middle(0), -1});
    for (const Int32 dx : {1, 3, 5})
        points.push_back(
            {"right of the link's part on the second line, " + std::to_string(dx) + " px",
             second[0].last + dx, top + middle(1), -1});
    points.push_back(
        {"the first line's link's last character", first[0].last, top + middle(0), endsFirst - 1});
    points.push_back({"the link's last character before the wrap", second[0].last, top + middle(1),
                      starts[2] - 2});
    points.push_back(
        {"the link's first character after the wrap", third[0].first, top + middle(2), starts[2]});
    CheckPoints(points);
    // A press right of the link's part before the wrap, with the link selected: no drag.
    EXPECT_FALSE(PressDrags(second[0].last + 3, top + middle(1), bStart, bEnd - bStart));
}

} // namespace
