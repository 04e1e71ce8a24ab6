// GraphicModule: fitting pictures into boxes, dimming, the file round trips and text
// widths.
#include <string>

#include <gtest/gtest.h>

#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "support/RunLoopPump.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "utilities/GraphicModule.h"

namespace {

using rb::Color;
using rb::Picture;
using rb::Ref;

// Green is the background Shown draws, so a green pixel in a result means that spot is
// transparent.
const Color kGreen(0, 255, 0);
const Color kRed(255, 0, 0);
const Color kBlue(0, 0, 255);

// A w × h picture: red left half, blue right half, with an opaque mask.
Ref<Picture> Halves(int w, int h) {
    // For an odd width the right half gets the extra column, since it fills w - w / 2.
    auto p = rb::New<Picture>(w, h);
    p->Graphics()->SetForeColor(kRed);
    p->Graphics()->FillRect(0, 0, w / 2, h);
    p->Graphics()->SetForeColor(kBlue);
    p->Graphics()->FillRect(w / 2, 0, w - w / 2, h);
    p->Mask();
    return p;
}

// How `p` shows over green (its mask applied).
Ref<Picture> Shown(const Ref<Picture>& p) {
    // Drawing the picture over a green fill applies its mask, so transparent pixels read as green.
    auto out = rb::New<Picture>(p->Width(), p->Height());
    out->Graphics()->SetForeColor(kGreen);
    out->Graphics()->FillRect(0, 0, p->Width(), p->Height());
    out->Graphics()->DrawPicture(p, 0, 0);
    return out;
}

Color At(const Ref<Picture>& p, int x, int y) { return p->Graphics()->Pixel(x, y); }

// The temporary folder of the framework pointed at a folder of the test's own.
class GraphicModuleTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        // The framework's temporary files land in temp_, where TempEntries can count what is left
        // behind.
        environment_.Set("TMPDIR", temp_.Path());
    }
    int TempEntries() const { return temp_.Item()->Count(); }

    testsupport::TempFolder temp_;
    testsupport::ScopedEnvironment environment_;
};

// The arguments after the box are keep-proportions, centre and a format code. 32×20 matches the 32
// width of a 32×32 box and the 20 height of a 40×20 box, so no scaling is done. An unrecognised
// code such as "anything" changes nothing, and nil gives nil.
TEST_F(GraphicModuleTest, APictureThatFitsInOneDimensionIsReturnedItself) {
    const auto p = Halves(32, 20);
    EXPECT_EQ(GraphicModule::ScalePict(p, 32, 32, true, false, ""), p);
    EXPECT_EQ(GraphicModule::ScalePict(p, 32, 32, false, false, ""), p);
    EXPECT_EQ(GraphicModule::ScalePict(p, 40, 20, true, true, "anything"), p);
    EXPECT_EQ(GraphicModule::ScalePict(nullptr, 32, 32, true, false, ""), nullptr);
}

TEST_F(GraphicModuleTest, KeepingProportionsDrawsAtTheTopLeftOrCentred) {
    // 64×32 into 16×16 keeping proportions scales by 1/4 to 16×8. The result is still the full
    // 16×16 box, with rows 8 to 15 transparent.
    const auto scaled = GraphicModule::ScalePict(Halves(64, 32), 16, 16, true, false, "");
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->Width(), 16);
    EXPECT_EQ(scaled->Height(), 16);
    auto shown = Shown(scaled);
    EXPECT_EQ(At(shown, 0, 0), kRed);
    EXPECT_EQ(At(shown, 15, 7), kBlue);
    EXPECT_EQ(At(shown, 0, 8), kGreen) << "the margin below is transparent";
    EXPECT_EQ(At(shown, 15, 15), kGreen);

    // Centred, the 8 spare rows split 4 and 4: rows 0 to 3 and 12 to 15 are transparent.
    shown = Shown(GraphicModule::ScalePict(Halves(64, 32), 16, 16, true, true, ""));
    EXPECT_EQ(At(shown, 0, 3), kGreen);
    EXPECT_EQ(At(shown, 0, 4), kRed);
    EXPECT_EQ(At(shown, 15, 11), kBlue);
    EXPECT_EQ(At(shown, 15, 12), kGreen);
}

TEST_F(GraphicModuleTest, SmallPicturesAreEnlargedAndWithoutProportionsStretched) {
    // 10×10 is enlarged to fill 16×16, so the bottom row is still picture.
    auto shown = Shown(GraphicModule::ScalePict(Halves(10, 10), 16, 16, true, false, ""));
    EXPECT_EQ(At(shown, 0, 15), kRed);
    EXPECT_EQ(At(shown, 15, 15), kBlue);

    // Without proportions 64×32 stretches to 16×16, and the halves meet between columns 7 and 8.
    shown = Shown(GraphicModule::ScalePict(Halves(64, 32), 16, 16, false, false, ""));
    EXPECT_EQ(At(shown, 0, 15), kRed);
    EXPECT_EQ(At(shown, 7, 0), kRed);
    EXPECT_EQ(At(shown, 8, 15), kBlue);
}

TEST_F(GraphicModuleTest, TheSourceMaskIsScaledWithIt) {
    // White in the mask is transparent; the top 4×2 is cleared.
    auto p = Halves(4, 4);
    p->Mask()->Graphics()->SetForeColor(Color(255, 255, 255));
    p->Mask()->Graphics()->FillRect(0, 0, 4, 2); // top half transparent
    // 4×4 into 8×16 keeping proportions draws 8×8, so the cleared rows become 0 to 3, red runs to
    // row 7, and row 8 lies below the drawing.
    const auto shown = Shown(GraphicModule::ScalePict(p, 8, 16, true, false, ""));
    EXPECT_EQ(At(shown, 0, 3), kGreen);
    EXPECT_EQ(At(shown, 0, 4), kRed);
    EXPECT_EQ(At(shown, 0, 8), kGreen) << "below the drawn 8 × 8";
}

TEST_F(GraphicModuleTest, FormatCodesConvertTheResult) {
    const auto p = Halves(32, 20);
    // "JPEG" converts even when no scaling is needed and drops the mask.
    const auto jpeg = GraphicModule::ScalePict(p, 32, 32, true, false, "JPEG");
    ASSERT_NE(jpeg, nullptr);
    EXPECT_NE(jpeg, p) << "converted even without scaling";
    EXPECT_FALSE(jpeg->HasMask());
    EXPECT_EQ(jpeg->Width(), 32);
    EXPECT_EQ(jpeg->Height(), 20);

    // "pict" gives a picture read back from a file, which has no Graphics to draw into.
    const auto pict = GraphicModule::ScalePict(p, 32, 32, true, false, "pict");
    ASSERT_NE(pict, nullptr);
    EXPECT_FALSE(pict->HasMask());
    EXPECT_EQ(pict->Graphics(), nullptr) << "read from a file";
    EXPECT_EQ(At(Shown(pict), 0, 0), kRed);
    EXPECT_EQ(At(Shown(pict), 31, 19), kBlue);

    // "GRPH" turns a file-read picture back into a drawable one. A picture that is already
    // drawable is returned itself.
    const auto drawable = GraphicModule::ScalePict(pict, 32, 32, true, false, "GRPH");
    EXPECT_NE(drawable, pict);
    EXPECT_NE(drawable->Graphics(), nullptr);
    EXPECT_EQ(GraphicModule::ScalePict(p, 32, 32, true, false, "GRPH"), p);
    EXPECT_EQ(TempEntries(), 0) << "temporary files are deleted";
}

TEST_F(GraphicModuleTest, GetPictAndGetJpegWithoutATemporaryFileGiveTheCopy) {
    // With TMPDIR at a folder that does not exist, no temporary file can be written, so the
    // conversion falls back to the copy.
    environment_.Set("TMPDIR", temp_.PathOf("missing"));
    const auto p = Halves(6, 6);
    for (auto convert : {GraphicModule::GetPict, GraphicModule::GetJpeg}) {
        const auto copy = convert(p);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, p);
        EXPECT_NE(copy->Graphics(), nullptr) << "the unconverted copy";
        EXPECT_EQ(At(copy, 0, 0), kRed);
        EXPECT_FALSE(copy->HasMask());
    }
    EXPECT_EQ(GraphicModule::GetPict(nullptr), nullptr);
    EXPECT_EQ(GraphicModule::GetJpeg(nullptr), nullptr);
    EXPECT_EQ(GraphicModule::GetGraphicPict(nullptr), nullptr);
}

TEST_F(GraphicModuleTest, DimmingWashesHalfwayToWhiteAndKeepsTheMask) {
    auto p = rb::New<Picture>(2, 1);
    p->Graphics()->SetForeColor(Color(0, 0, 0));
    p->Graphics()->FillRect(0, 0, 2, 1);
    p->Mask()->Graphics()->SetPixel(1, 0, Color(255, 255, 255));
    // A 2×1 black picture whose second pixel is transparent in its mask.
    const auto dim = GraphicModule::DimPicture(p);
    ASSERT_NE(dim, p);
    EXPECT_EQ(dim->Depth(), 32);
    // The veil's mask grey 125 lets 130/255 of the white through.
    EXPECT_NEAR(At(dim, 0, 0).Red, 130, 1);
    // The result has its own mask, copied from the source: pixel 0 opaque, pixel 1 transparent.
    ASSERT_TRUE(dim->HasMask());
    EXPECT_EQ(dim->Mask()->Graphics()->Pixel(0, 0), Color(0, 0, 0));
    EXPECT_EQ(dim->Mask()->Graphics()->Pixel(1, 0), Color(255, 255, 255));
    EXPECT_EQ(At(p, 0, 0), Color(0, 0, 0)) << "the source is unchanged";
    EXPECT_THROW(GraphicModule::DimPicture(nullptr), rb::NilObjectException);
}

TEST_F(GraphicModuleTest, TextWidthMeasuresInWholePixels) {
    // An empty string measures 0 at any size.
    EXPECT_EQ(GraphicModule::TextWidth("", "System", 12), 0);
    const int small = GraphicModule::TextWidth("Scriblet notes", "System", 10);
    const int large = GraphicModule::TextWidth("Scriblet notes", "System", 24);
    EXPECT_GT(small, 0);
    EXPECT_GT(large, small);
    EXPECT_EQ(GraphicModule::TextWidth("Scriblet notes", "No Such Family", 10), small)
        << "an unknown font measures as the system font";
}

} // namespace
