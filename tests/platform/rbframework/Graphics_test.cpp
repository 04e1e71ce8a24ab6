// Graphics of a picture: the pen's shapes pixel by pixel, pixels, clearing, and text
// (metrics, baseline, wrapping, condensing).
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "support/RunLoopPump.h"

namespace {

using rb::Color;
using rb::Ref;

// Pixels equal to white count as blank in every comparison here; Dump and Ink treat anything else
// as ink.
const Color kWhite(255, 255, 255);
const Color kBlack(0, 0, 0);

// The pixels of `g` as rows of '#' (not white) and '.' (white).
std::string Dump(rb::Graphics& g) {
    // Builds the grid row by row: a 6×5 picture gives five lines of six characters, each ended by
    // '\n', the same form as the expected strings in the PenShapes table.
    std::string out;
    for (int y = 0; y < g.Height(); ++y) {
        for (int x = 0; x < g.Width(); ++x)
            out += g.Pixel(x, y) == kWhite ? '.' : '#';
        out += '\n';
    }
    return out;
}

// One row of the PenShapes table: the pen size is set before `draw` runs, and `expected` is the
// Dump of a fresh 6×5 picture afterwards.
struct ShapeCase {
    const char* name;
    int penWidth, penHeight;
    void (*draw)(rb::Graphics&);
    const char* expected;
};

class PenShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(PenShapes, CoverExactlyTheirPixels) {
    const ShapeCase& c = GetParam();
    auto p = rb::New<rb::Picture>(6, 5);
    auto g = p->Graphics();
    g->SetPenWidth(c.penWidth);
    g->SetPenHeight(c.penHeight);
    c.draw(*g);
    // Both sides get a leading newline, so equality is unchanged and a failure prints each grid
    // starting on a line of its own, with its rows lined up.
    EXPECT_EQ("\n" + Dump(*g), std::string("\n") + c.expected) << c.name;
}

// Each case is named after its `name` field by the last lambda. The grids fix the pen rules.
// DrawLine(1,1,4,1) covers columns 1 to 4, so both endpoints are included. A 2×2 pen on
// DrawLine(1,1,3,1) reaches column 4 and row 2, so it hangs right and down. DrawRect(1,1,4,3)
// covers columns 1 to 4 and rows 1 to 3, so the last two arguments are sizes, not end points.
INSTANTIATE_TEST_SUITE_P(
    Graphics, PenShapes,
    ::testing::Values(
        ShapeCase{"lineHangsBelowThePath", 1, 1, [](rb::Graphics& g) { g.DrawLine(1, 1, 4, 1); },
                  "......\n"
                  ".####.\n"
                  "......\n"
                  "......\n"
                  "......\n"},
        ShapeCase{"widePenHangsRightAndDown", 2, 2, [](rb::Graphics& g) { g.DrawLine(1, 1, 3, 1); },
                  "......\n"
                  ".####.\n"
                  ".####.\n"
                  "......\n"
                  "......\n"},
        ShapeCase{"verticalLine", 1, 1, [](rb::Graphics& g) { g.DrawLine(2, 4, 2, 1); },
                  "......\n"
                  "..#...\n"
                  "..#...\n"
                  "..#...\n"
                  "..#...\n"},
        ShapeCase{"diagonalLine", 1, 1, [](rb::Graphics& g) { g.DrawLine(0, 0, 3, 3); },
                  "#.....\n"
                  ".#....\n"
                  "..#...\n"
                  "...#..\n"
                  "......\n"},
        ShapeCase{"frameIsInsideItsRectangle", 1, 1,
                  [](rb::Graphics& g) { g.DrawRect(1, 1, 4, 3); },
                  "......\n"
                  ".####.\n"
                  ".#..#.\n"
                  ".####.\n"
                  "......\n"},
        ShapeCase{"thickFrame", 2, 1, [](rb::Graphics& g) { g.DrawRect(0, 0, 6, 5); },
                  "######\n"
                  "##..##\n"
                  "##..##\n"
                  "##..##\n"
                  "######\n"},
        ShapeCase{"fill", 1, 1, [](rb::Graphics& g) { g.FillRect(2, 1, 3, 2); },
                  "......\n"
                  "..###.\n"
                  "..###.\n"
                  "......\n"
                  "......\n"},
        ShapeCase{"emptyAndNegativeDrawNothing", 1, 1,
                  [](rb::Graphics& g) {
                      // A zero width, a negative width and a zero height must each leave the
                      // picture untouched.
                      g.FillRect(1, 1, 0, 3);
                      g.FillRect(1, 1, -2, 3);
                      g.DrawRect(1, 1, 3, 0);
                  },
                  "......\n"
                  "......\n"
                  "......\n"
                  "......\n"
                  "......\n"},
        ShapeCase{"clearRectErasesToWhite", 1, 1,
                  [](rb::Graphics& g) {
                      // The whole picture is filled first, so the white 4×3 hole proves that
                      // ClearRect writes white rather than just skipping pixels.
                      g.FillRect(0, 0, 6, 5);
                      g.ClearRect(1, 1, 4, 3);
                  },
                  "######\n"
                  "#....#\n"
                  "#....#\n"
                  "#....#\n"
                  "######\n"}),
    [](const auto& info) { return info.param.name; });

TEST(GraphicsTest, PixelsReadAndWriteAndIgnoreTheOutside) {
    auto p = rb::New<rb::Picture>(3, 3);
    auto g = p->Graphics();
    // Every other pixel of a new picture starts white, as the read at (0,0) checks.
    g->SetPixel(1, 2, Color(10, 20, 30));
    EXPECT_EQ(g->Pixel(1, 2), Color(10, 20, 30));
    EXPECT_EQ(g->Pixel(0, 0), kWhite);
    // Both points lie outside the 3×3 picture, so the writes are dropped, yet a read outside
    // returns black, not white.
    g->SetPixel(-1, 0, kBlack);
    g->SetPixel(3, 0, kBlack);
    EXPECT_EQ(g->Pixel(-1, 0), kBlack) << "outside reads black";
    EXPECT_EQ(g->Pixel(5, 5), kBlack);
    EXPECT_EQ(g->Width(), 3);
    EXPECT_EQ(g->Height(), 3);
}

TEST(GraphicsTest, OvalsAndRoundRectanglesStayInsideTheirRectangle) {
    auto p = rb::New<rb::Picture>(20, 20);
    auto g = p->Graphics();
    g->SetForeColor(Color(0, 0, 255));
    // The box covers columns 2 to 17. Its corner (2,2) lies outside the ellipse, column 1 is left
    // of the box, and column 18 is one past its last column.
    g->FillOval(2, 2, 16, 16);
    EXPECT_EQ(g->Pixel(10, 10), Color(0, 0, 255));
    EXPECT_EQ(g->Pixel(2, 2), kWhite) << "corner of the oval's box";
    EXPECT_EQ(g->Pixel(1, 10), kWhite);
    EXPECT_EQ(g->Pixel(18, 10), kWhite);

    auto q = rb::New<rb::Picture>(20, 20);
    // A frame of the full 20×20 box touches the top edge at (10,0) but leaves the centre white.
    q->Graphics()->DrawOval(0, 0, 20, 20);
    EXPECT_EQ(q->Graphics()->Pixel(10, 10), kWhite) << "a framed oval is hollow";
    EXPECT_NE(q->Graphics()->Pixel(10, 0), kWhite);

    auto r = rb::New<rb::Picture>(20, 10);
    // No colour was set on this picture, so the black checks rely on the starting foreground being
    // black. The 8×8 corner rounding cuts (0,0) away.
    r->Graphics()->FillRoundRect(0, 0, 20, 10, 8, 8);
    EXPECT_EQ(r->Graphics()->Pixel(0, 0), kWhite) << "rounded corner";
    EXPECT_EQ(r->Graphics()->Pixel(10, 0), kBlack);
    EXPECT_EQ(r->Graphics()->Pixel(10, 5), kBlack);

    auto t = rb::New<rb::Picture>(10, 10);
    // The polygon is a flat list of x,y pairs: (0,0), (10,0), (0,10). The point (8,8) has x+y=16,
    // which is beyond the slanted edge where x+y=10.
    t->Graphics()->FillPolygon({0, 0, 10, 0, 0, 10});
    EXPECT_EQ(t->Graphics()->Pixel(1, 1), kBlack);
    EXPECT_EQ(t->Graphics()->Pixel(8, 8), kWhite);
}

// A stroke of many smoothed dots drawn at once has the pixels of the dots drawn one by
// one: overlapping (the same corner twice included), in a partial grey over colour,
// and cut by the picture's edges.
TEST(GraphicsTest, OvalsAtManyCornersHaveThePixelsOfEachOvalInTurn) {
    struct Case {
        const char* name;
        int size;
        Color color;
        // The corners are flat x,y pairs, one pair per dot of size×size.
        std::vector<rb::Int32> corners;
    };
    // "touching dots" repeats the corner (4,4). In "cut by the edges", the dot at (-9,0) with size
    // 5 spans columns -9 to -5 and so lies wholly off the picture.
    const Case cases[] = {
        {"touching dots", 2, Color(48, 48, 56), {3, 3, 3, 4, 4, 4, 4, 4, 5, 5, 6, 5}},
        {"one pixel", 1, Color(200, 10, 10), {0, 0, 1, 0, 1, 1}},
        {"grey over colour", 7, Color(160, 160, 160), {2, 2, 3, 2, 4, 3, 9, 9}},
        {"cut by the edges", 5, Color(0, 0, 0), {-2, -3, 13, 12, 14, -1, -9, 0}},
    };
    for (const Case& c : cases) {
        auto one = rb::New<rb::Picture>(16, 14);
        auto many = rb::New<rb::Picture>(16, 14);
        // Both pictures get the same background: white rows 0 to 6 over blue rows 7 to 13. The
        // dots therefore cross both white and a colour.
        for (const auto& p : {one, many}) {
            p->Graphics()->SetForeColor(Color(30, 140, 220));
            p->Graphics()->FillRect(0, 7, 16, 7);
            p->Graphics()->SetForeColor(c.color);
        }
        // The loop steps two values at a time. The `i + 1` guard means a trailing odd value is
        // never read as half a corner.
        for (std::size_t i = 0; i + 1 < c.corners.size(); i += 2)
            one->Graphics()->FillOval(c.corners[i], c.corners[i + 1], c.size, c.size);
        many->Graphics()->FillOvals(c.corners, c.size, c.size);
        // `painted` counts pixels of the one-by-one drawing that differ from the background. It
        // keeps a case that draws nothing from passing with zero differences.
        int differing = 0, painted = 0;
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 16; ++x) {
                const Color a = one->Graphics()->Pixel(x, y);
                differing += a != many->Graphics()->Pixel(x, y);
                painted += a != (y < 7 ? kWhite : Color(30, 140, 220));
            }
        EXPECT_EQ(differing, 0) << c.name;
        EXPECT_GT(painted, 0) << c.name;
    }
}

// Calls made through one painter draw what they draw alone: no call's pen, brush,
// smoothing or composition reaches the next; a nested OnePainter changes nothing, and
// the picture keeps its pixels and goes on drawing after the painter goes.
TEST(GraphicsTest, CallsThroughOnePainterDrawWhatTheyDrawAlone) {
    // The pen width is 3 for the polygon and back to 1 before the line. Colours also change
    // between calls, so any state leaking from one call to the next would show in the pixels.
    auto draw = [](rb::Graphics& g) {
        g.SetForeColor(Color(200, 40, 40));
        g.SetPenWidth(3);
        g.DrawPolygon({2, 2, 20, 4, 8, 18});
        g.SetForeColor(Color(20, 120, 40));
        g.FillRect(4, 4, 9, 5);
        g.FillOval(10, 8, 9, 7);
        g.ClearRect(12, 10, 3, 3);
        g.FillPolygon({0, 22, 12, 14, 23, 23});
        g.SetPixel(1, 1, Color(1, 2, 3));
        g.FillOvals({3, 15, 4, 15, 5, 16}, 3, 3);
        g.SetPenWidth(1);
        g.DrawLine(0, 23, 23, 0);
        g.DrawRoundRect(1, 1, 22, 22, 8, 8);
    };
    auto alone = rb::New<rb::Picture>(24, 24);
    auto shared = rb::New<rb::Picture>(24, 24);
    // `alone` is drawn with no painter at all, as the reference for the drawing done under the
    // painters.
    draw(*alone->Graphics());
    {
        rb::OnePainter painter(*shared->Graphics());
        // A second painter on the same Graphics while the first is alive. Both are destroyed when
        // the block closes, the nested one first.
        rb::OnePainter nested(*shared->Graphics());
        draw(*shared->Graphics());
        // The read happens while both painters are still alive, so pixels must be readable during
        // painting.
        EXPECT_EQ(shared->Graphics()->Pixel(1, 1), Color(1, 2, 3)) << "read while painting";
    }
    // The same blue square is drawn on both pictures after the painters are gone. This checks that
    // the shared picture still draws, and that it draws as the other one does.
    shared->Graphics()->SetForeColor(Color(0, 0, 255));
    shared->Graphics()->FillRect(20, 0, 4, 4);
    alone->Graphics()->SetForeColor(Color(0, 0, 255));
    alone->Graphics()->FillRect(20, 0, 4, 4);
    int differing = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            differing += alone->Graphics()->Pixel(x, y) != shared->Graphics()->Pixel(x, y);
    EXPECT_EQ(differing, 0);
    // FillRect(20,0,4,4) covers columns 20 to 23 and rows 0 to 3, so (22,2) must be blue.
    EXPECT_EQ(shared->Graphics()->Pixel(22, 2), Color(0, 0, 255));
}

// Text needs the graphical application object.
class GraphicsTextTest : public testsupport::RunLoopTest {
protected:
    // `picture` must be declared before `g`, because members are initialised in declaration order
    // and `g` reads `picture`.
    Ref<rb::Picture> picture = rb::New<rb::Picture>(300, 200);
    Ref<rb::Graphics> g = picture->Graphics();

    // The columns and rows holding non-white pixels: {left, top, right, bottom}, or
    // {-1, ...} when none.
    std::array<int, 4> Ink() const {
        // Rows are scanned top to bottom, so the first inked row found is the top and the last one
        // is the bottom. Left and right must be kept as a minimum and a maximum across rows.
        std::array<int, 4> box{-1, -1, -1, -1};
        for (int y = 0; y < g->Height(); ++y)
            for (int x = 0; x < g->Width(); ++x)
                if (g->Pixel(x, y) != kWhite) {
                    if (box[0] < 0 || x < box[0])
                        box[0] = x;
                    if (box[1] < 0)
                        box[1] = y;
                    box[2] = std::max(box[2], x);
                    box[3] = y;
                }
        return box;
    }
};

TEST_F(GraphicsTextTest, MetricsAreSane) {
    EXPECT_GT(g->TextAscent(), 0);
    EXPECT_GT(g->TextHeight(), g->TextAscent());
    EXPECT_EQ(g->StringWidth(""), 0.0);
    const double one = g->StringWidth("Scriblet");
    EXPECT_GT(one, 0.0);
    EXPECT_GT(g->StringWidth("Scriblet Scriblet"), one);
    // "\r" breaks the line, and the width reported is that of the widest line, "Scriblet", not the
    // sum of both lines.
    EXPECT_DOUBLE_EQ(g->StringWidth("Scriblet\rab"), one) << "the widest line";
    EXPECT_EQ(g->StringHeight("", 0), 0);
    EXPECT_EQ(g->StringHeight("one line", 0), g->TextHeight());
    // "\r", "\r\n" and "\n" each break the text once, with "\r\n" counted as one break, which
    // gives four lines.
    EXPECT_EQ(g->StringHeight("one\rtwo\r\nthree\nfour", 0), 4 * g->TextHeight());

    const int small = g->TextHeight();
    g->SetTextSize(30);
    EXPECT_GT(g->TextHeight(), small);
    EXPECT_EQ(g->TextSize(), 30);
    g->SetTextSize(0);
    g->SetBold(true);
    EXPECT_GE(g->StringWidth("Scriblet"), one);
}

TEST_F(GraphicsTextTest, WrappingBreaksAtWordsWithinTheWidth) {
    const std::string text = "alpha beta gamma delta epsilon";
    const double full = g->StringWidth(text);
    // One pixel more than the full width keeps the whole text on a single line.
    EXPECT_EQ(g->StringHeight(text, full + 1), g->TextHeight());
    const double word = g->StringWidth("epsilon ");
    // At the width of "epsilon " no two words fit together, so the five words take five lines.
    EXPECT_EQ(g->StringHeight(text, word), 5 * g->TextHeight()) << "one word per line";
    EXPECT_GT(g->StringHeight(text, full / 2), g->TextHeight());
    // A word wider than the width is broken rather than lost.
    EXPECT_GE(g->StringHeight("abcdefghijklmnopqrstuvwxyz", g->StringWidth("abcde")),
              5 * g->TextHeight());

    g->DrawString(text, 10, 30, word);
    const auto ink = Ink();
    ASSERT_GE(ink[0], 0);
    // The ink's right edge may pass the wrap width by at most one pixel.
    EXPECT_LE(ink[2], 10 + word + 1);
    // The first line's baseline is at 30, so the fifth line's baseline is at 30 + 4 × TextHeight.
    // Its ink must therefore reach below 30 + 3 × TextHeight.
    EXPECT_GT(ink[3], 30 + 3 * g->TextHeight()) << "five lines down";
}

TEST_F(GraphicsTextTest, StringsSitOnTheirBaselineInTheForeColour) {
    g->SetForeColor(Color(255, 0, 0));
    // The y argument is the baseline, so ink should appear on both sides of row 50.
    g->DrawString("Hxg", 20, 50);
    const auto ink = Ink();
    ASSERT_GE(ink[0], 0);
    EXPECT_GE(ink[0], 20);
    EXPECT_GE(ink[1], 50 - g->TextAscent());
    EXPECT_LT(ink[1], 50) << "capitals rise above the baseline";
    EXPECT_GT(ink[3], 50) << "descenders hang below it";
    EXPECT_LE(ink[2], 20 + g->StringWidth("Hxg") + 1);
    // Smoothed edges may be blends of red and white, so the search asks only for one pixel of
    // exact red within the ink's box.
    bool red = false;
    for (int x = ink[0]; x <= ink[2] && !red; ++x)
        for (int y = ink[1]; y <= ink[3] && !red; ++y)
            red = g->Pixel(x, y) == Color(255, 0, 0);
    EXPECT_TRUE(red);
}

TEST_F(GraphicsTextTest, CondensedTextStaysOnOneLineWithinTheWidth) {
    const std::string caption = "A caption far wider than the room it is given";
    // A third of the natural width forces condensing, which is the `true` argument passed below.
    const double room = g->StringWidth(caption) / 3;
    g->DrawString(caption, 10, 40, room, true);
    const auto ink = Ink();
    ASSERT_GE(ink[0], 0);
    EXPECT_LE(ink[2], 10 + room + 1);
    // The bottom of the ink above 40 + TextHeight shows that the caption was not wrapped onto a
    // second line.
    EXPECT_LT(ink[3], 40 + g->TextHeight()) << "one line";
    // Condensing leaves a text that fits alone.
    auto other = rb::New<rb::Picture>(300, 200);
    // "Fits" in a width of 200 needs no condensing. Its pixels in columns 0 to 59 and rows 20 to
    // 49 must match a plain drawing.
    other->Graphics()->DrawString("Fits", 10, 40, 200, true);
    auto plain = rb::New<rb::Picture>(300, 200);
    plain->Graphics()->DrawString("Fits", 10, 40);
    for (int x = 0; x < 60; ++x)
        for (int y = 20; y < 50; ++y)
            ASSERT_EQ(other->Graphics()->Pixel(x, y), plain->Graphics()->Pixel(x, y));
}

TEST_F(GraphicsTextTest, FontNamesFallBackToTheSystemFont) {
    g->SetTextFont("No Such Font At All");
    const double unknown = g->StringWidth("Scriblet");
    // An unknown name measures exactly as "System" does. TextFont still returns the name as it was
    // set, not the fallback.
    g->SetTextFont("System");
    EXPECT_DOUBLE_EQ(g->StringWidth("Scriblet"), unknown);
    g->SetTextFont("SmallSystem");
    EXPECT_LE(g->StringWidth("Scriblet"), unknown);
    EXPECT_EQ(g->TextFont(), "SmallSystem");
}

// Each style measures what it measures on a Graphics that never had another, however
// often the styles change on one Graphics, and no two of them measure alike.
TEST_F(GraphicsTextTest, EachTextStyleMeasuresTheSameEveryTimeItIsAskedFor) {
    struct Style {
        const char* font;
        rb::Int32 size;
        bool bold, italic, underline;
    };
    // The six styles must measure pairwise differently, as the loop below checks. Otherwise a leak
    // from one style to the next could go unseen.
    const Style styles[] = {
        {"System", 0, false, false, false}, {"System", 24, false, false, false},
        {"System", 0, true, false, false},  {"System", 0, false, true, false},
        {"System", 24, true, true, false},  {"SmallSystem", 30, false, false, false},
    };
    const std::string text = "Wide Margins & Notes";
    auto apply = [](rb::Graphics& on, const Style& s) {
        on.SetTextFont(s.font);
        on.SetTextSize(s.size);
        on.SetBold(s.bold);
        on.SetItalic(s.italic);
        on.SetUnderline(s.underline);
    };
    std::vector<double> fresh;
    std::vector<rb::Int32> freshHeights;
    for (const Style& s : styles) {
        // Each style is measured on its own new Graphics, which has never had another style.
        const auto own = rb::New<rb::Picture>(10, 10)->Graphics();
        apply(*own, s);
        fresh.push_back(own->StringWidth(text));
        freshHeights.push_back(own->TextHeight());
    }
    for (std::size_t i = 0; i < fresh.size(); ++i)
        for (std::size_t j = i + 1; j < fresh.size(); ++j)
            EXPECT_NE(fresh[i], fresh[j]) << i << " and " << j;
    // Two rounds run through all styles on the one fixture Graphics. Each value must equal the
    // fresh measure, whatever style came before it and however often it is asked for.
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < std::size(styles); ++i) {
            apply(*g, styles[i]);
            EXPECT_DOUBLE_EQ(g->StringWidth(text), fresh[i]) << i;
            EXPECT_EQ(g->TextHeight(), freshHeights[i]) << i;
        }
}

} // namespace

// A short line of plain text that surely fits is drawn without measuring it first; it
// must leave the pixels the measured drawing leaves, and every other text is measured.
TEST_F(GraphicsTextTest, TextDrawnUnmeasuredHasThePixelsOfTheMeasuredDrawing) {
    struct Case {
        const char* name;
        std::string text;
        double width;
        bool besideTheText; // the width is added to the text's own
        // `unmeasured` says whether this drawing is expected to take the unmeasured path.
        bool condense, unmeasured;
    };
    // With `besideTheText`, the width is the text's own measure plus `width`. "just too narrow to
    // condense" therefore gets one unit less than the text needs, and "no room to spare" gets half
    // a unit more.
    const Case cases[] = {
        {"a list cell", "Folder 12", 200, false, true, true},
        {"a caption", "Notes", 120, false, false, true},
        {"trailing spaces", "Note 0.10   ", 200, false, true, true},
        {"punctuation and digits", "(1) A-Z, a~z: 99% & #0!", 280, false, true, true},
        {"just too narrow to condense", "Folder 12", -1, true, true, false},
        {"wrapping", "alpha beta gamma", -10, true, false, false},
        {"no room to spare", "Folder 12", 0.5, true, true, false},
        {"a tab", "a\tb", 200, false, true, false},
        {"right to left", "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d abc", 200, false, true, false},
        {"glyphs of another font", "\xe6\xbc\xa2\xe5\xad\x97 ok", 200, false, true, false},
        {"two lines", "one\rtwo", 200, false, true, false},
    };
    // Measured on a picture made as those drawn into are (the fixture's measures at
    // another resolution).
    const Ref<rb::Graphics> measuring = rb::New<rb::Picture>(1, 1)->Graphics();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Widths are measured on a 1×1 picture made like the 300×60 ones drawn into below, so the
        // added margins are exact for those pictures.
        const double width = c.besideTheText ? measuring->StringWidth(c.text) + c.width : c.width;
        // The counter is read before and after a single drawing, so the difference counts only
        // that one call: one for the first four cases, none for the rest.
        const rb::Int64 before = rb::testhooks::UnmeasuredStringsDrawn();
        auto unmeasured = rb::New<rb::Picture>(300, 60);
        unmeasured->Graphics()->DrawString(c.text, 7.5, 30, width, c.condense);
        EXPECT_EQ(rb::testhooks::UnmeasuredStringsDrawn() - before, c.unmeasured ? 1 : 0);
        // The reference drawing is made with unmeasured drawing turned off. It is turned back on
        // before the next case, whose first drawing depends on it.
        rb::testhooks::SetUnmeasuredStrings(false);
        auto measured = rb::New<rb::Picture>(300, 60);
        measured->Graphics()->DrawString(c.text, 7.5, 30, width, c.condense);
        rb::testhooks::SetUnmeasuredStrings(true);
        int differing = 0, inked = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 300; ++x) {
                differing +=
                    unmeasured->Graphics()->Pixel(x, y) != measured->Graphics()->Pixel(x, y);
                // `inked` keeps a case that draws nothing from passing with zero differing pixels.
                inked += measured->Graphics()->Pixel(x, y) != kWhite;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(inked, 0);
    }
}
