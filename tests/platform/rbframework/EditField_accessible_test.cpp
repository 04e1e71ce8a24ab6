// What a magnifier or a screen reader is told of a multi-line field's characters: the
// box of each one where the field draws it, on every paragraph and every wrapped line,
// scrolled or not, and the character found at a point of it.
#include <gtest/gtest.h>

#include "rbframework/AccessibilityProbe.h"
#include "rbframework/EditField.h"
#include "rbframework/Text.h"
#include "rbframework/Window.h"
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

} // namespace
