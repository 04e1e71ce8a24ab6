// The font a control's text shows in: the one the control asks for, whatever font the
// container it sits in shows, and the plain system font after a larger one.
#include <functional>

#include <gtest/gtest.h>

#include "rbframework/ContainerControl.h"
#include "rbframework/Fonts.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "rbframework/StaticText.h"
#include "rbframework/Window.h"
#include "rbframework/WindowCapture.h"
#include "support/HostWindow.h"
#include "support/RunLoopPump.h"

namespace {

using rb::Int32;
using testsupport::HostWindow;
using testsupport::PumpPasses;

// The reference label sits at x 10 and the tested one at x 200. Both are at y 20 and have the same
// size, so Compare can match their pixels column by column at the same offsets.
constexpr Int32 kLabelWidth = 140;
constexpr Int32 kLabelHeight = 40;
constexpr Int32 kReferenceLeft = 10;
constexpr Int32 kTestedLeft = 200;
constexpr Int32 kTop = 20;

class ControlFontTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        // A 400x120 host window at (100,100), wide enough for both labels side by side.
        window = rb::New<HostWindow>(log, 100, 100, 400, 120);
    }
    void TearDown() override {
        window->Close();
        PumpPasses();
    }

public:
    // Adds a label at the given window x, inside parent when one is given, otherwise directly in
    // the window. Every label carries the same text, which has letters above and below the line
    // and digits, so a change of font alters its pixels.
    rb::Ref<rb::StaticText> Label(Int32 left, rb::RectControl* parent = nullptr) {
        auto label = rb::New<rb::StaticText>();
        label->SetBounds(left, kTop, kLabelWidth, kLabelHeight);
        label->SetText("Wg Notes 0123");
        window->AddControl(label, parent);
        return label;
    }

    rb::Ref<rb::ContainerControl> Box() {
        auto box = rb::New<rb::ContainerControl>();
        // The box runs from x 190 to 350 and y 0 to 100, 10 pixels wider than a label on each
        // side, so a tested label at (200,20) lies wholly inside it. Coordinates are the window's,
        // also for children.
        box->SetBounds(kTestedLeft - 10, 0, kLabelWidth + 20, 100);
        window->AddControl(box);
        return box;
    }

    // How many pixels of the tested label differ from the reference label's, and how
    // many of the reference's are not the background (its text drawn at all).
    std::pair<int, int> Compare() {
        // Shows and pumps before the capture so both labels have been painted. Calling it again
        // after a case has already shown the window is harmless.
        window->Show();
        PumpPasses();
        const rb::Ref<rb::Picture> shot = rb::CaptureWindowContent(*window);
        EXPECT_NE(shot, nullptr);
        // -1 for both counts makes every following GT check fail rather than pass on an empty
        // comparison.
        if (!shot)
            return {-1, -1};
        const auto g = shot->Graphics();
        // Background is sampled 5 pixels right of the reference label at (155,20), which is left
        // of the box and the tested label.
        const rb::Color background = g->Pixel(kReferenceLeft + kLabelWidth + 5, kTop);
        int differing = 0, ink = 0;
        for (Int32 y = kTop; y < kTop + kLabelHeight; ++y)
            for (Int32 x = 0; x < kLabelWidth; ++x) {
                const rb::Color reference = g->Pixel(kReferenceLeft + x, y);
                // Each comparison adds 0 or 1. Pixel x of one label is compared with pixel x of
                // the other.
                differing += reference != g->Pixel(kTestedLeft + x, y);
                ink += reference != background;
            }
        return {differing, ink};
    }

    testsupport::EventLog log;
    rb::Ref<HostWindow> window;
};

struct Case {
    const char* name;
    // Builds the tested label, and anything it sits in, at kTestedLeft.
    std::function<void(ControlFontTest&)> build; // the tested label at kTestedLeft
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class SystemFontLabel : public ControlFontTest, public ::testing::WithParamInterface<Case> {};

// ink above 20 shows the reference drew its text, so a differing count of 0 means the two labels
// really match rather than both being blank.
TEST_P(SystemFontLabel, LooksLikeOneStandingAloneInTheWindow) {
    Label(kReferenceLeft);
    GetParam().build(*this);
    const auto [differing, ink] = Compare();
    EXPECT_GT(ink, 20) << "the reference shows its text";
    EXPECT_EQ(differing, 0);
}

const Case kCases[] = {
    {"alone", [](ControlFontTest& t) { t.Label(kTestedLeft); }},
    {"added to a container with a larger font",
     [](ControlFontTest& t) {
         auto box = t.Box();
         // The container's larger size is set before the label is added, and it must not pass to
         // the label.
         box->SetTextSize(24);
         t.Label(kTestedLeft, box.get());
     }},
    {"in a container whose font grows later",
     [](ControlFontTest& t) {
         auto box = t.Box();
         t.Label(kTestedLeft, box.get());
         // Here the container's font changes after the label is in it, and still does not reach
         // the label.
         box->SetTextSize(24);
         box->SetBold(true);
     }},
    {"in a shown container whose font grows",
     [](ControlFontTest& t) {
         auto box = t.Box();
         t.Label(kTestedLeft, box.get());
         t.window->Show();
         PumpPasses();
         // The same change made after the window has been shown and painted.
         box->SetTextSize(24);
     }},
    {"set larger, then back to the system font",
     [](ControlFontTest& t) {
         auto label = t.Label(kTestedLeft);
         label->SetTextSize(24);
         label->SetBold(true);
         label->SetBold(false);
         // A size of 0 is the default TextSize, and it must bring back the system font's size
         // after 24.
         label->SetTextSize(0);
     }},
    {"named by the system font's family and size",
     [](ControlFontTest& t) {
         auto label = t.Label(kTestedLeft);
         // Naming the system font's family and size explicitly must render exactly as leaving the
         // defaults.
         label->SetTextFont(rb::SystemFontName());
         label->SetTextSize(rb::SystemFontSize());
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, SystemFontLabel, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::to_string(info.index); });

const Case kOtherFonts[] = {
    {"larger", [](ControlFontTest& t) { t.Label(kTestedLeft)->SetTextSize(20); }},
    {"bold", [](ControlFontTest& t) { t.Label(kTestedLeft)->SetBold(true); }},
    {"underlined", [](ControlFontTest& t) { t.Label(kTestedLeft)->SetUnderline(true); }},
    {"larger inside a container",
     [](ControlFontTest& t) {
         auto box = t.Box();
         t.Label(kTestedLeft, box.get())->SetTextSize(20);
     }},
};

class OtherFontLabel : public ControlFontTest, public ::testing::WithParamInterface<Case> {};

TEST_P(OtherFontLabel, ShowsTheFontItAsksFor) {
    Label(kReferenceLeft);
    GetParam().build(*this);
    const auto [differing, ink] = Compare();
    EXPECT_GT(ink, 20);
    // More than 20 differing pixels shows the requested font was actually applied, also inside a
    // container.
    EXPECT_GT(differing, 20);
}

INSTANTIATE_TEST_SUITE_P(Cases, OtherFontLabel, ::testing::ValuesIn(kOtherFonts),
                         [](const auto& info) { return std::to_string(info.index); });

} // namespace
