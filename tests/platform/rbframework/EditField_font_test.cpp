// The font of an EditField given while it is empty: whatever way its text comes in
// afterwards (code, the user's typing, a paste), and with or without the focus, the
// field shows and measures its text exactly as a field given the same font over its
// text, and its empty caret is as tall as that font's.
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "rbframework/Clipboard.h"
#include "rbframework/EditField.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "rbframework/TestInput.h"
#include "rbframework/Window.h"
#include "rbframework/WindowCapture.h"
#include "support/HostWindow.h"
#include "support/RunLoopPump.h"

namespace {

using rb::Int32;
using rb::String;
using testsupport::HostWindow;
using testsupport::PumpPasses;
using testsupport::PumpUntil;
namespace input = rb::testinput;

// Each field is 160 by 90: the reference covers x 10 to 169 and the tested field x 200 to 359, so
// the two never overlap in the 400-wide window.
constexpr Int32 kWidth = 160;
constexpr Int32 kHeight = 90;
constexpr Int32 kReferenceLeft = 10;
constexpr Int32 kTestedLeft = 200;
constexpr Int32 kTop = 10;
// The text has letters with ascenders and descenders and digits, so a change of font shows in many
// pixels.
const String kText = "Wg 0123";

class EditFieldFontTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        window = rb::New<HostWindow>(log, 100, 100, 400, 200);
        reference = Field(kReferenceLeft);
        tested = Field(kTestedLeft);
        // Somewhere else for the focus to go, so that neither field draws a caret.
        elsewhere = Field(10, 150);
        window->Show();
        // Lets the window appear and draw before any test captures it.
        PumpPasses();
    }
    void TearDown() override {
        window->Close();
        PumpPasses();
    }

    // Every field is multi-line and is added to the window at once, so it takes part in focus and
    // capture.
    rb::Ref<rb::EditField> Field(Int32 left, Int32 top = kTop) {
        auto field = rb::New<rb::EditField>();
        field->SetMultiLine(true);
        field->SetBounds(left, top, kWidth, top == kTop ? kHeight : 30);
        window->AddControl(field);
        return field;
    }

public:
    static void SetFont(rb::EditField& field) {
        field.SetTextFont("Serif");
        field.SetTextSize(24);
    }
    void Focus(rb::EditField& field) {
        field.SetFocus();
        // A failed ASSERT here ends only this helper, but gtest still marks the test as failed.
        ASSERT_TRUE(PumpUntil([&] { return field.HasFocus(); }));
    }
    void Type(rb::EditField& field, const String& text) {
        Focus(field);
        // Sends one key press per byte; this works because kText is ASCII.
        for (char c : text)
            input::KeyPress(*window, String(1, c));
    }
    // The pixels of a field's area, its border included.
    std::vector<rb::Color> Pixels(Int32 left) {
        // Pumps first so that pending text, font and focus changes are drawn before the window is
        // captured.
        PumpPasses();
        const rb::Ref<rb::Picture> shot = rb::CaptureWindowContent(*window);
        std::vector<rb::Color> out;
        if (!shot) {
            // Returns an empty vector, so Differing then finds 0 differences; the greater-than-100
            // check still fails.
            ADD_FAILURE() << "no capture";
            return out;
        }
        const auto g = shot->Graphics();
        // Scans rows then columns: 90 × 160 = 14400 colors, in the same order for either field.
        // Index i is therefore the same offset inside each field.
        for (Int32 y = kTop; y < kTop + kHeight; ++y)
            for (Int32 x = left; x < left + kWidth; ++x)
                out.push_back(g->Pixel(x, y));
        return out;
    }
    static int Differing(const std::vector<rb::Color>& a, const std::vector<rb::Color>& b) {
        int n = 0;
        // Only compares as far as the shorter vector reaches.
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
            n += a[i] != b[i];
        return n;
    }

    testsupport::EventLog log;
    rb::Ref<HostWindow> window;
    rb::Ref<rb::EditField> reference, tested, elsewhere;
};

struct Case {
    const char* name;
    // Gives `tested` the font while it is empty, then its text.
    std::function<void(EditFieldFontTest&)> fill;
};

// gtest prints a parameter through this, so a failure names its case.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class FontGivenEmpty : public EditFieldFontTest, public ::testing::WithParamInterface<Case> {};

TEST_P(FontGivenEmpty, ShowsAndMeasuresItsTextAsAFontGivenOverTheText) {
    // The reference gets the font over its text, which is the way the other ways are measured
    // against.
    reference->SetText(kText);
    SetFont(*reference);
    // Captures the tested field showing kText in its default font, then empties it again for the
    // case's fill.
    const std::vector<rb::Color> plain = [&] {
        tested->SetText(kText);
        auto pixels = Pixels(kTestedLeft);
        tested->SetText("");
        return pixels;
    }();

    GetParam().fill(*this);
    Focus(*elsewhere);
    ASSERT_EQ(tested->Text(), kText);
    EXPECT_EQ(tested->TextFont(), "Serif");
    EXPECT_EQ(tested->TextSize(), 24);
    EXPECT_EQ(Differing(Pixels(kTestedLeft), Pixels(kReferenceLeft)), 0);
    // Without this, a font that had no effect would leave both fields matching and pass.
    EXPECT_GT(Differing(plain, Pixels(kReferenceLeft)), 100) << "the font shows at all";
    // Samples x = 0, 7, …, 154 (23 points) on a line near the top of the first text line, in field
    // coordinates.
    for (Int32 x = 0; x < kWidth; x += 7)
        EXPECT_EQ(tested->CharPosAtXY(x, 12), reference->CharPosAtXY(x, 12)) << x;
}

const Case kCases[] = {
    {"text set by code",
     [](EditFieldFontTest& t) {
         EditFieldFontTest::SetFont(*t.tested);
         t.tested->SetText(kText);
     }},
    {"text typed",
     [](EditFieldFontTest& t) {
         EditFieldFontTest::SetFont(*t.tested);
         t.Type(*t.tested, kText);
     }},
    {"text pasted",
     [](EditFieldFontTest& t) {
         EditFieldFontTest::SetFont(*t.tested);
         rb::Clipboard().SetText(kText);
         t.Focus(*t.tested);
         // Command+V pastes what the clipboard holds into the focused field.
         input::KeyPress(*t.window, "v", input::Command);
     }},
    {"font given while it has the focus",
     [](EditFieldFontTest& t) {
         t.Focus(*t.tested);
         EditFieldFontTest::SetFont(*t.tested);
         t.tested->SetText(kText);
     }},
    {"font given again after its text was taken out",
     [](EditFieldFontTest& t) {
         // The font and the size are given at different moments, one before the text is emptied
         // and one after.
         t.tested->SetText("x");
         t.tested->SetTextFont("Serif");
         t.tested->SetText("");
         t.tested->SetTextSize(24);
         t.tested->SetText(kText);
     }},
    {"font given before it joined the window",
     [](EditFieldFontTest& t) {
         // The old field leaves the window, and t.tested now refers to a new field that gets its
         // font before AddControl.
         t.window->RemoveControl(*t.tested);
         t.tested = rb::New<rb::EditField>();
         t.tested->SetMultiLine(true);
         EditFieldFontTest::SetFont(*t.tested);
         t.tested->SetBounds(kTestedLeft, kTop, kWidth, kHeight);
         t.window->AddControl(t.tested);
         t.tested->SetText(kText);
     }},
};

// Runs the test once for each entry of kCases.
INSTANTIATE_TEST_SUITE_P(Ways, FontGivenEmpty, ::testing::ValuesIn(kCases));

// The caret of an empty field is drawn in the field's font, however long ago the font
// was given.
TEST_F(EditFieldFontTest, TheCaretOfAnEmptyFieldIsAsTallAsItsFont) {
    // The reference is empty and focused, so its capture holds a caret drawn in the Serif 24 font.
    Focus(*reference);
    SetFont(*reference);
    const std::vector<rb::Color> withCaret = Pixels(kReferenceLeft);

    // The tested field gets its font before it has the focus, so its caret's height comes from a
    // font given earlier.
    SetFont(*tested);
    Focus(*tested);
    EXPECT_EQ(Differing(Pixels(kTestedLeft), withCaret), 0);

    Focus(*elsewhere);
    // Once the focus leaves, the caret is gone, so a visible caret must differ by more than 10
    // pixels.
    EXPECT_GT(Differing(Pixels(kTestedLeft), withCaret), 10) << "the caret shows at all";
}

} // namespace
