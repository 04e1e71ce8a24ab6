// What a magnifier or a screen reader is told of a multi-line field's characters: the
// box of each one where the field draws it, on every paragraph and every wrapped line,
// scrolled or not, and the character found at a point of it.
#include <gtest/gtest.h>

#include "rbframework/AccessibilityProbe.h"
#include "rbframework/EditField.h"
#include "rbframework/Text.h"
#include "rbframework/Window.h"
#include "support/EditFieldPoints.h"
#include "support/HostWindow.h"
#include "support/RunLoopPump.h"

namespace {

using rb::Int32;
using rb::String;
using testsupport::HostWindow;
using testsupport::PumpPasses;

class EditFieldAccessibleTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        window = rb::New<HostWindow>(log, 100, 100, 300, 200);
        field->SetMultiLine(true);
        field->SetScrollbarVertical(true);
        field->SetBounds(10, 10, 140, 90);
        window->AddControl(field);
        window->Show();
        PumpPasses();
    }
    void TearDown() override {
        window->Close();
        PumpPasses();
    }

    // Each character's box, as told, holds the character the field itself finds at the
    // box's middle, and the point finds it again; lines lie lower paragraph by paragraph.
    void ExpectEveryCharacterInPlace(const String& text) {
        Int32 lastTop = -1000;
        Int32 tops = 0;
        for (Int32 i = 0; i < rb::Len(text); ++i) {
            if (rb::Mid(text, i + 1, 1) == "\r")
                continue; // a line end has no box of its own to find
            const rb::testhooks::TextBox box = rb::testhooks::AccessibleCharacterBox(*field, i);
            const Int32 x = box.left + box.width / 2;
            const Int32 y = box.top + box.height / 2;
            if (y < 0 || y >= field->Height())
                continue; // scrolled out of sight
            if (rb::Mid(text, i + 1, 1) == " ") {
                // A blank a wrap takes is drawn with no highlight and is on no point; the
                // reader is told what the field finds there, whichever it is.
                EXPECT_EQ(rb::testhooks::AccessibleOffsetAt(*field, x, y), field->CharPosAtXY(x, y))
                    << "blank " << i;
                continue;
            }
            ASSERT_GT(box.width, 0) << "character " << i;
            EXPECT_EQ(field->CharPosAtXY(x, y), i)
                << "character " << i << " (" << rb::Mid(text, i + 1, 1) << ") told at " << x << ","
                << y;
            EXPECT_EQ(rb::testhooks::AccessibleOffsetAt(*field, x, y), i) << "character " << i;
            if (box.top > lastTop + box.height / 2) {
                ++tops;
                lastTop = box.top;
            }
        }
        EXPECT_GE(tops, 3) << "several lines seen";
    }

    testsupport::EventLog log;
    rb::Ref<HostWindow> window;
    rb::Ref<rb::EditField> field = rb::New<rb::EditField>();
};

TEST_F(EditFieldAccessibleTest, EachCharacterIsToldWhereItIsDrawn) {
    const String text = "First\rSecond line\rA third paragraph long enough to wrap twice "
                        "in this narrow field\rLast";
    field->SetText(text);
    PumpPasses();
    {
        SCOPED_TRACE("at the top");
        ExpectEveryCharacterInPlace(text);
    }
    field->SetSelStart(rb::Len(text)); // scrolls to the end
    PumpPasses();
    {
        SCOPED_TRACE("scrolled to the end");
        ExpectEveryCharacterInPlace(text);
    }
}

// Each character's box as told holds the columns its highlight alone covers when it is
// selected (the pixels drawn for it, measured on the screen's picture, not asked of the
// field), and its middle is on it: right to left, both directions on a line, a space
// beside a word of the other direction.
TEST_F(EditFieldAccessibleTest, EachBoxHoldsThePixelsDrawnForItsCharacter) {
    const struct {
        const char* name;
        String text;
    } cases[] = {
        {"Hebrew", "\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD"},
        {"Arabic", "\u0643\u062A\u0628 \u0642\u0644\u0645"},
        {"Hebrew around a Latin word", "\u05D0\u05D1 xy \u05D2\u05D3"},
        {"Latin around a Hebrew word", "ab \u05E9\u05DC\u05D5\u05DD cd"},
        {"wide characters and a tab", "\u4E2D\u6587\tz"},
    };
    field->SetBounds(10, 10, 280, 90);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        field->SetText(c.text);
        std::vector<std::pair<Int32, Int32>> characters;
        for (Int32 i = 0; i < rb::Len(c.text); ++i)
            characters.emplace_back(i, 1);
        const auto columns = testsupport::HighlightedColumns(*window, *field, 10, characters);
        for (const testsupport::OwnColumns& own : columns) {
            SCOPED_TRACE(testing::Message() << "character " << own.index);
            ASSERT_GE(own.first, 0) << "highlighted";
            const rb::testhooks::TextBox box =
                rb::testhooks::AccessibleCharacterBox(*field, own.index);
            const Int32 first = own.first - field->Left();
            const Int32 last = own.last - field->Left();
            // The highlight of a line's first or last character may reach one pixel past
            // its glyphs.
            EXPECT_LE(box.left, first + 1) << "told " << box.left << "+" << box.width;
            EXPECT_GE(box.left + box.width - 1, last - 1)
                << "told " << box.left << "+" << box.width;
            const Int32 middle = box.left + box.width / 2;
            EXPECT_TRUE(middle >= first - 1 && middle <= last + 1)
                << "its middle " << middle << " against " << first << ".." << last;
            EXPECT_EQ(rb::testhooks::AccessibleOffsetAt(*field, middle, 10), own.index);
        }
    }
}

// A tab that ends a wrapped line is highlighted when selected: the point there is on it,
// and its box is where that highlight is. The blanks a wrap takes have no box.
TEST_F(EditFieldAccessibleTest, ATabEndingAWrappedLineIsWhereItsHighlightIs) {
    const String text = "aaa bbb\tccc ddd eee fff ggg";
    field->SetText(text);
    const Int32 tab = 7;
    // The field made as narrow as keeps the tab on the first line.
    const auto wrapsAfterTheTab = [&] {
        PumpPasses();
        const Int32 top = rb::testhooks::AccessibleCharacterBox(*field, 0).top;
        return rb::testhooks::AccessibleCharacterBox(*field, tab).top == top &&
               rb::testhooks::AccessibleCharacterBox(*field, tab + 1).top > top;
    };
    Int32 width = 200;
    while (width > 40 && !wrapsAfterTheTab())
        field->SetBounds(10, 10, --width, 90);
    ASSERT_TRUE(wrapsAfterTheTab()) << "the tab ends the first line";
    const rb::testhooks::TextBox tabBox = rb::testhooks::AccessibleCharacterBox(*field, tab);
    // The columns the tab's highlight alone covers among the first line's characters'.
    std::vector<std::pair<Int32, Int32>> line;
    for (Int32 i = 0; i <= tab; ++i)
        line.emplace_back(i, 1);
    const auto columns = testsupport::HighlightedColumns(*window, *field, 10, line);
    const testsupport::OwnColumns& own = columns.back();
    ASSERT_GE(own.first, 0) << "the tab is highlighted";
    const Int32 first = own.first - field->Left();
    const Int32 last = own.last - field->Left();
    for (const Int32 x : {first, (first + last) / 2, last})
        EXPECT_EQ(field->CharPosAtXY(x, 10), tab) << "at " << x;
    EXPECT_LE(tabBox.left, first + 1);
    EXPECT_GE(tabBox.left + tabBox.width - 1, last - 1);
}

} // namespace
