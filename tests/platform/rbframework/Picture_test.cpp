// Pictures and their masks: contents, drawing through the mask (unscaled, scaled,
// from a source rectangle), drawing into the mask, pictures over constant pixels and
// a picture's pixels as bytes, and picture files.
#include <cstring>

#include <gtest/gtest.h>

#include "rbframework/Exceptions.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "support/SamePixels.h"
#include "support/TempFolder.h"

namespace {

using rb::Color;
using rb::Picture;
using rb::Ref;

// A `w` × `h` picture filled with `colour`.
Ref<Picture> Filled(int w, int h, Color colour) {
    // Depth 32 throughout, so the pixels read back hold exact colours.
    auto p = rb::New<Picture>(w, h, 32);
    p->Graphics()->SetForeColor(colour);
    p->Graphics()->FillRect(0, 0, w, h);
    return p;
}

Color At(const Ref<Picture>& p, int x, int y) { return p->Graphics()->Pixel(x, y); }

// Compares each channel within a tolerance, because blended pixels may be rounded one or two
// either way.
void ExpectNear(Color actual, Color expected, int tolerance, const char* what) {
    EXPECT_NEAR(actual.Red, expected.Red, tolerance) << what;
    EXPECT_NEAR(actual.Green, expected.Green, tolerance) << what;
    EXPECT_NEAR(actual.Blue, expected.Blue, tolerance) << what;
}

// A red picture 3 × 1 whose mask is black, grey 128 and white from left to right.
Ref<Picture> RedThroughThreeMaskLevels() {
    // Mask pixels are set one by one: black at 0, grey 128 at 1, white at 2.
    auto p = Filled(3, 1, Color(255, 0, 0));
    auto m = p->Mask()->Graphics();
    m->SetPixel(0, 0, Color(0, 0, 0));
    m->SetPixel(1, 0, Color(128, 128, 128));
    m->SetPixel(2, 0, Color(255, 255, 255));
    return p;
}

TEST(PictureTest, ANewPictureIsWhiteWithTheGivenSizeAndDepth) {
    auto p = rb::New<Picture>(5, 4, 16);
    EXPECT_EQ(p->Width(), 5);
    EXPECT_EQ(p->Height(), 4);
    EXPECT_EQ(p->Depth(), 16);
    // A new picture is white at both corners.
    EXPECT_EQ(At(p, 0, 0), Color(255, 255, 255));
    EXPECT_EQ(At(p, 4, 3), Color(255, 255, 255));
    EXPECT_EQ(p->Graphics(), p->Graphics()) << "one Graphics per picture";
    EXPECT_EQ(p->Graphics()->ForeColor(), Color(0, 0, 0)) << "a fresh Graphics draws black";
    // An unsupported depth such as 7 is stored as 32.
    EXPECT_EQ(rb::New<Picture>(1, 1, 7)->Depth(), 32);
}

TEST(PictureTest, ImpossibleSizesAreRefused) {
    // The constructor throws on a negative size, while NewPicture reports the same failure, and a
    // size too large to allocate, as nullptr.
    EXPECT_THROW(rb::New<Picture>(-1, 4), rb::OutOfBoundsException);
    EXPECT_EQ(rb::NewPicture(-1, 4, 32), nullptr);
    EXPECT_EQ(rb::NewPicture(1 << 20, 1 << 20, 32), nullptr);
    // A 0 × 0 picture is allowed and is not nullptr.
    auto empty = rb::NewPicture(0, 0, 32);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Width(), 0);
}

TEST(PictureTest, TheMaskIsMadeOnDemandOpaqueAndKept) {
    auto p = Filled(2, 2, Color(0, 0, 255));
    EXPECT_FALSE(p->HasMask());
    // Asking for the mask creates it at the picture's size, black all over, and later calls return
    // the same object.
    auto mask = p->Mask();
    EXPECT_TRUE(p->HasMask());
    EXPECT_EQ(p->Mask(), mask);
    EXPECT_EQ(mask->Width(), 2);
    EXPECT_EQ(mask->Graphics()->Pixel(1, 1), Color(0, 0, 0));
    // An untouched mask changes nothing: the picture covers what lies beneath.
    auto target = Filled(2, 2, Color(0, 255, 0));
    target->Graphics()->DrawPicture(p, 0, 0);
    EXPECT_EQ(At(target, 1, 1), Color(0, 0, 255));
}

TEST(PictureTest, DrawingThroughTheMaskIsOpaqueWhereBlackTransparentWhereWhiteBlendedInGrey) {
    auto target = Filled(3, 1, Color(255, 255, 255));
    target->Graphics()->DrawPicture(RedThroughThreeMaskLevels(), 0, 0);
    EXPECT_EQ(At(target, 0, 0), Color(255, 0, 0));
    // Grey 128 lets about half of the white target through: green and blue come to about 255 × 128
    // / 255 = 128, while red stays 255.
    ExpectNear(At(target, 1, 0), Color(255, 128, 128), 2, "grey 128 lets half the white through");
    EXPECT_EQ(At(target, 2, 0), Color(255, 255, 255));
    EXPECT_FALSE(target->HasMask()) << "drawing into a picture leaves its own mask alone";
}

TEST(PictureTest, ScaledDrawingScalesTheMaskWithThePicture) {
    // 2 × 1: left pixel opaque blue, right pixel transparent.
    auto p = Filled(2, 1, Color(0, 0, 255));
    p->Mask()->Graphics()->SetPixel(1, 0, Color(255, 255, 255));
    auto target = Filled(8, 4, Color(0, 255, 0));
    // The 2 × 1 picture is stretched to 8 × 4, so each source pixel covers a 4 × 4 block; the
    // transparent right pixel leaves x 4–7 green, showing the mask was stretched too.
    target->Graphics()->DrawPicture(p, 0, 0, 8, 4, 0, 0, 2, 1);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x)
            ASSERT_EQ(At(target, x, y), Color(0, 0, 255)) << x << "," << y;
        for (int x = 4; x < 8; ++x)
            ASSERT_EQ(At(target, x, y), Color(0, 255, 0)) << x << "," << y;
    }
}

TEST(PictureTest, ASourceRectangleIsCopiedOneToOne) {
    // Columns 0..9 in shades; copy the rightmost 3 to (0, 0), as a skin's cap is cut.
    auto p = rb::New<Picture>(10, 2, 32);
    // Column x gets red x × 20: columns 7–9 are 140, 160 and 180, and columns 4–5 are 80 and 100.
    for (int x = 0; x < 10; ++x) {
        p->Graphics()->SetForeColor(Color(static_cast<rb::UInt8>(x * 20), 0, 0));
        p->Graphics()->FillRect(x, 0, 1, 2);
    }
    auto cap = rb::New<Picture>(3, 2, 32);
    // Source x 7–9 goes to target x 0–2 one to one, so cap column 0 is 140 and column 2 is 180.
    cap->Graphics()->DrawPicture(p, 0, 0, 3, 2, 7, 0, 3, 2);
    EXPECT_EQ(At(cap, 0, 1), Color(140, 0, 0));
    EXPECT_EQ(At(cap, 2, 0), Color(180, 0, 0));
    // Stretching the middle: 2 columns into 6.
    auto wide = rb::New<Picture>(6, 1, 32);
    // Two source columns fill six: x 0–2 get column 4 (80) and x 3–5 get column 5 (100).
    wide->Graphics()->DrawPicture(p, 0, 0, 6, 1, 4, 0, 2, 1);
    EXPECT_EQ(At(wide, 0, 0), Color(80, 0, 0));
    EXPECT_EQ(At(wide, 2, 0), Color(80, 0, 0));
    EXPECT_EQ(At(wide, 3, 0), Color(100, 0, 0));
    EXPECT_EQ(At(wide, 5, 0), Color(100, 0, 0));
}

TEST(PictureTest, DefaultSourceSizeIsTheWholePicture) {
    auto p = Filled(2, 2, Color(9, 9, 9));
    auto target = Filled(4, 4, Color(255, 255, 255));
    // A destination size with no source rectangle stretches the whole 2 × 2 picture to 4 × 4, so
    // (3, 3) comes from the picture.
    target->Graphics()->DrawPicture(p, 0, 0, 4, 4);
    EXPECT_EQ(At(target, 3, 3), Color(9, 9, 9));
}

TEST(PictureTest, ChangingTheMaskAfterADrawIsSeenByTheNextDraw) {
    auto p = Filled(1, 1, Color(255, 0, 0));
    auto target = Filled(1, 1, Color(255, 255, 255));
    target->Graphics()->DrawPicture(p, 0, 0);
    EXPECT_EQ(At(target, 0, 0), Color(255, 0, 0));
    // The white mask pixel makes p transparent; SetForeColor only changes the drawing colour, so
    // p's pixel stays red.
    p->Mask()->Graphics()->SetPixel(0, 0, Color(255, 255, 255));
    p->Graphics()->SetForeColor(Color(0, 0, 255));
    auto again = Filled(1, 1, Color(0, 255, 0));
    again->Graphics()->DrawPicture(p, 0, 0);
    EXPECT_EQ(At(again, 0, 0), Color(0, 255, 0));
    // FillRect uses the mask Graphics' own fore colour, black on a fresh Graphics, so the pixel
    // becomes opaque again and red shows.
    p->Mask()->Graphics()->FillRect(0, 0, 1, 1); // black again: opaque
    again->Graphics()->DrawPicture(p, 0, 0);
    EXPECT_EQ(At(again, 0, 0), Color(255, 0, 0));
}

TEST(PictureTest, AMaskPictureDrawnIntoAMaskGivesItsTransparency) {
    // As a picture resource is masked at load: the mask picture is drawn into the
    // picture's mask at (0, 0), own size.
    auto maskArt = rb::New<Picture>(3, 1, 32);
    maskArt->Graphics()->SetPixel(0, 0, Color(0, 0, 0));
    maskArt->Graphics()->SetPixel(1, 0, Color(128, 128, 128));
    // maskArt's pixel 2 is untouched and stays white, so that pixel is transparent.
    auto p = Filled(3, 1, Color(255, 0, 0));
    p->Mask()->Graphics()->DrawPicture(maskArt, 0, 0);
    auto target = Filled(3, 1, Color(255, 255, 255));
    target->Graphics()->DrawPicture(p, 0, 0);
    EXPECT_EQ(At(target, 0, 0), Color(255, 0, 0));
    ExpectNear(At(target, 1, 0), Color(255, 128, 128), 2, "grey");
    EXPECT_EQ(At(target, 2, 0), Color(255, 255, 255));
}

TEST(PictureTest, AnAppliedMaskGivesItsTransparencyAndStaysApartFromItsSource) {
    // A mask picture of the picture's size, shared rather than copied.
    auto maskArt = rb::New<Picture>(3, 1, 32);
    maskArt->Graphics()->SetPixel(0, 0, Color(0, 0, 0));
    maskArt->Graphics()->SetPixel(1, 0, Color(128, 128, 128));
    auto p = Filled(3, 1, Color(255, 0, 0));
    p->ApplyMask(maskArt);
    ASSERT_TRUE(p->HasMask());
    // An applied mask is 8 bits deep, whatever the depth of its source.
    EXPECT_EQ(p->Mask()->Depth(), 8);
    auto target = Filled(3, 1, Color(255, 255, 255));
    target->Graphics()->DrawPicture(p, 0, 0);
    EXPECT_EQ(At(target, 0, 0), Color(255, 0, 0));
    ExpectNear(At(target, 1, 0), Color(255, 128, 128), 2, "grey");
    EXPECT_EQ(At(target, 2, 0), Color(255, 255, 255));

    // Drawing into either leaves the other as it was.
    p->Mask()->Graphics()->FillRect(0, 0, 3, 1);
    EXPECT_EQ(At(maskArt, 2, 0), Color(255, 255, 255)) << "a painter on the mask";
    EXPECT_EQ(At(p->Mask(), 2, 0), Color(0, 0, 0));
    // Applying again copies maskArt's current levels back in: black, grey 128, white.
    p->ApplyMask(maskArt);
    p->Mask()->Graphics()->SetPixel(1, 0, Color(0, 0, 0));
    EXPECT_EQ(At(maskArt, 1, 0), Color(128, 128, 128)) << "a pixel set in the mask";
    // maskArt's fore colour was never set, but here it is made black explicitly before the fill.
    maskArt->Graphics()->SetForeColor(Color(0, 0, 0));
    maskArt->Graphics()->FillRect(0, 0, 3, 1);
    EXPECT_EQ(At(p->Mask(), 2, 0), Color(255, 255, 255)) << "a painter on the source";
    target->Graphics()->DrawPicture(p, 0, 0);
    // The mask pixel set black at 1 makes that pixel opaque red.
    EXPECT_EQ(At(target, 1, 0), Color(255, 0, 0)) << "the changed mask is drawn with";
}

TEST(PictureTest, AnAppliedMaskOfAnotherSizeOrWithAMaskIsDrawnIn) {
    auto p = Filled(3, 1, Color(255, 0, 0));
    // A white 2 × 1 mask picture is drawn at the origin: pixels 0–1 become transparent and pixel 2
    // keeps the opaque black.
    p->ApplyMask(Filled(2, 1, Color(255, 255, 255)));
    EXPECT_EQ(At(p->Mask(), 0, 0), Color(255, 255, 255));
    EXPECT_EQ(At(p->Mask(), 2, 0), Color(0, 0, 0)) << "outside the smaller mask: opaque";

    // A mask picture with a mask of its own is drawn through it.
    auto q = Filled(1, 1, Color(255, 0, 0));
    auto layered = Filled(1, 1, Color(255, 255, 255));
    layered->Mask()->Graphics()->SetPixel(0, 0, Color(255, 255, 255)); // all transparent
    // The white mask picture is drawn through its own fully transparent mask, so nothing lands and
    // q's mask stays black.
    q->ApplyMask(layered);
    EXPECT_EQ(At(q->Mask(), 0, 0), Color(0, 0, 0)) << "nothing of it drawn";
    EXPECT_THROW(q->ApplyMask(nullptr), rb::NilObjectException);
}

TEST(PictureTest, DrawingANilPictureRaises) {
    auto target = rb::New<Picture>(1, 1);
    EXPECT_THROW(target->Graphics()->DrawPicture(nullptr, 0, 0), rb::NilObjectException);
    EXPECT_THROW(target->Graphics()->DrawPicture(nullptr, 0, 0, 1, 1), rb::NilObjectException);
}

TEST(PictureTest, APartlyOutsideSourceDrawsOnlyWhatLiesOnThePicture) {
    auto p = Filled(2, 2, Color(1, 2, 3));
    auto target = Filled(4, 4, Color(255, 255, 255));
    // Dest 4 × 4 and source 4 × 4 map one to one, so source (1, 1) lands at target (0, 0); target
    // (1, 1) would come from source (2, 2), off the picture, and stays white.
    target->Graphics()->DrawPicture(p, 0, 0, 4, 4, 1, 1, 4, 4); // only pixel (1,1) lies on p
    EXPECT_EQ(At(target, 0, 0), Color(1, 2, 3));
    EXPECT_EQ(At(target, 1, 1), Color(255, 255, 255));
}

// 2 × 2 pixels in the program's read-only data: a write in place would crash.
alignas(4) const rb::UInt32 kConstantPixels[] = {0xff102030, 0xff405060, 0xff708090, 0xffa0b0c0};

// A copy of the constant pixels, for comparing with PixelBytes.
rb::Bytes ConstantBytes() { return rb::Bytes(kConstantPixels, sizeof kConstantPixels); }

// p, q and m are three separate pictures over the same constant bytes; each change below has to
// land in a private copy, leaving the bytes and the other pictures as they were.
TEST(PictureTest, APictureOverConstantPixelsShowsThemAndCopiesThemAtItsFirstChange) {
    auto p = rb::PictureOverPixels(2, 2, rb::PixelFormat::XRGB32, kConstantPixels,
                                   sizeof kConstantPixels);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Width(), 2);
    EXPECT_EQ(p->Height(), 2);
    EXPECT_EQ(p->Depth(), 32);
    EXPECT_FALSE(p->HasMask());
    EXPECT_EQ(At(p, 0, 0), Color(0x10, 0x20, 0x30));
    EXPECT_EQ(At(p, 1, 1), Color(0xa0, 0xb0, 0xc0));
    EXPECT_EQ(rb::PixelBytes(*p), ConstantBytes());
    auto target = Filled(2, 2, Color(255, 255, 255));
    target->Graphics()->DrawPicture(p, 0, 0);
    EXPECT_EQ(At(target, 1, 0), Color(0x40, 0x50, 0x60));

    // Painted into, set pixel by pixel, or taken as another picture's mask and drawn
    // into there: the picture changes, the bytes and other pictures over them do not.
    auto q = rb::PictureOverPixels(2, 2, rb::PixelFormat::XRGB32, kConstantPixels,
                                   sizeof kConstantPixels);
    p->Graphics()->SetForeColor(Color(1, 2, 3));
    p->Graphics()->FillRect(0, 0, 2, 1);
    EXPECT_EQ(At(p, 0, 0), Color(1, 2, 3));
    q->Graphics()->SetPixel(1, 1, Color(4, 5, 6));
    EXPECT_EQ(At(q, 1, 1), Color(4, 5, 6));
    auto masked = Filled(2, 2, Color(255, 0, 0));
    auto m = rb::PictureOverPixels(2, 2, rb::PixelFormat::XRGB32, kConstantPixels,
                                   sizeof kConstantPixels);
    // ApplyMask takes m's pixels into masked's own mask, which is then drawn into while m still
    // reads the constant bytes.
    masked->ApplyMask(m);
    masked->Mask()->Graphics()->SetPixel(0, 0, Color(7, 8, 9));
    EXPECT_EQ(At(masked->Mask(), 0, 0), Color(7, 8, 9));
    EXPECT_EQ(At(m, 0, 0), Color(0x10, 0x20, 0x30));
    EXPECT_EQ(At(q, 0, 0), Color(0x10, 0x20, 0x30));
    EXPECT_EQ(At(p, 1, 1), Color(0xa0, 0xb0, 0xc0));
    EXPECT_EQ(rb::PixelBytes(*m), ConstantBytes());
}

TEST(PictureTest, PixelBytesAreRowsOfThirtyTwoBitPixels) {
    // Setting the same four colours that the previous test read from the constant pixels gives the
    // same bytes, which shows the layout: rows top to bottom, 32 bits per pixel.
    auto p = Filled(2, 2, Color(0x10, 0x20, 0x30));
    p->Graphics()->SetPixel(1, 0, Color(0x40, 0x50, 0x60));
    p->Graphics()->SetPixel(0, 1, Color(0x70, 0x80, 0x90));
    p->Graphics()->SetPixel(1, 1, Color(0xa0, 0xb0, 0xc0));
    EXPECT_EQ(rb::PixelBytes(*p), ConstantBytes());
    // A 0 × 0 picture has no pixel bytes.
    EXPECT_TRUE(rb::PixelBytes(Picture(0, 0)).empty());
}

TEST(PictureTest, PixelsThatDoNotMakeAPictureGiveNil) {
    // The buffer itself is 4-byte aligned, so unaligned + 1 is one byte off that alignment.
    alignas(4) char unaligned[sizeof kConstantPixels + 1];
    std::memcpy(unaligned + 1, kConstantPixels, sizeof kConstantPixels);
    const struct {
        const char* what;
        rb::Int32 width, height;
        rb::PixelFormat format;
        const void* bytes;
        std::size_t size;
    } kCases[] = {
        {"too few bytes", 2, 2, rb::PixelFormat::XRGB32, kConstantPixels, 12},
        {"too many bytes", 1, 2, rb::PixelFormat::XRGB32, kConstantPixels, 16},
        {"no width", 0, 2, rb::PixelFormat::XRGB32, kConstantPixels, 0},
        {"a negative height", 2, -2, rb::PixelFormat::XRGB32, kConstantPixels, 16},
        {"no bytes", 2, 2, rb::PixelFormat::XRGB32, nullptr, 16},
        {"unaligned bytes", 2, 2, rb::PixelFormat::XRGB32, unaligned + 1, 16},
        {"an unknown format", 2, 2, static_cast<rb::PixelFormat>(0), kConstantPixels, 16},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(rb::PictureOverPixels(c.width, c.height, c.format, c.bytes, c.size), nullptr)
            << c.what;
}

TEST(PictureTest, PngKeepsTheMaskAndAFileIsReadBackImmutable) {
    testsupport::TempFolder folder;
    auto file = folder.ItemOf("red.png");
    // Saves the red picture with black, grey and white mask levels, so reading it back can show
    // whether each level survived.
    ASSERT_TRUE(rb::SaveAsPicture(file, RedThroughThreeMaskLevels()));
    auto back = rb::OpenAsPicture(file);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Width(), 3);
    // A picture opened from a file has no Graphics, so it cannot be drawn into.
    EXPECT_EQ(back->Graphics(), nullptr) << "a picture from a file cannot be drawn into";
    ASSERT_TRUE(back->HasMask());
    EXPECT_EQ(back->Mask()->Graphics()->Pixel(0, 0), Color(0, 0, 0));
    // The grey level may come back one step off after the round trip through the file.
    EXPECT_NEAR(back->Mask()->Graphics()->Pixel(1, 0).Red, 128, 1);
    EXPECT_EQ(back->Mask()->Graphics()->Pixel(2, 0), Color(255, 255, 255));
    auto target = Filled(3, 1, Color(255, 255, 255));
    target->Graphics()->DrawPicture(back, 0, 0);
    EXPECT_EQ(At(target, 0, 0), Color(255, 0, 0));
}

TEST(PictureTest, JpegKeepsNoMask) {
    testsupport::TempFolder folder;
    auto file = folder.ItemOf("red.jpg");
    // The same masked picture saved as JPEG comes back without a mask.
    ASSERT_TRUE(rb::SaveAsJPEG(file, RedThroughThreeMaskLevels()));
    auto back = rb::OpenAsPicture(file);
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->HasMask());
    EXPECT_EQ(back->Width(), 3);
}

TEST(PictureTest, FilesThatHoldNoPictureGiveNil) {
    testsupport::TempFolder folder;
    // The cases: a file without picture data, a missing file, the folder itself and nullptr all
    // open as nullptr, and saving to a folder, saving a nil picture or saving into a missing
    // folder returns false.
    folder.WriteFile("not.png", "hello");
    EXPECT_EQ(rb::OpenAsPicture(folder.ItemOf("not.png")), nullptr);
    EXPECT_EQ(rb::OpenAsPicture(folder.ItemOf("missing.png")), nullptr);
    EXPECT_EQ(rb::OpenAsPicture(folder.Item()), nullptr);
    EXPECT_EQ(rb::OpenAsPicture(nullptr), nullptr);
    EXPECT_FALSE(rb::SaveAsPicture(folder.Item(), rb::New<Picture>(1, 1)));
    EXPECT_FALSE(rb::SaveAsPicture(folder.ItemOf("x.png"), nullptr));
    EXPECT_FALSE(rb::SaveAsPicture(folder.ItemOf("nofolder/x.png"), rb::New<Picture>(1, 1)));
}

// A picture of distinct pixels, so that a pixel from the wrong place shows.
Ref<Picture> Gradient(int w, int h) {
    // Red is 20x + 3 and green 30y + 5, so for sizes up to 5 × 4 each position has its own colour
    // within UInt8's range.
    auto p = rb::New<Picture>(w, h, 32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p->Graphics()->SetPixel(
                x, y,
                Color(static_cast<rb::UInt8>(20 * x + 3), static_cast<rb::UInt8>(30 * y + 5), 77));
    return p;
}

using testsupport::SamePixels;

// A picture without a mask draws its own pixels; the same picture with an opaque mask
// is drawn through its composition: both must leave the same pixels.
TEST(PictureTest, APictureWithoutAMaskDrawsAsWithAnOpaqueMask) {
    struct Case {
        const char* name;
        int x, y, destWidth, destHeight, srcX, srcY, srcWidth, srcHeight;
    };
    // A source size of -1 × -1 is what the cases pass to draw the whole picture; the others cover
    // clipping at each edge, a part, a part partly off the picture, stretching, and a draw that
    // lands wholly outside the target.
    for (const Case& c : {Case{"whole", 1, 2, 5, 4, 0, 0, -1, -1},
                          Case{"above and left of the target", -2, -3, 5, 4, 0, 0, -1, -1},
                          Case{"beyond the right and bottom", 4, 5, 5, 4, 0, 0, -1, -1},
                          Case{"a part", 2, 1, 2, 3, 3, 1, 2, 3},
                          Case{"a part partly off the picture", 0, 0, 4, 4, 3, 2, 4, 4},
                          Case{"stretched", 0, 0, 7, 6, 1, 1, 3, 2},
                          Case{"wholly outside", 7, 0, 5, 4, 0, 0, -1, -1}}) {
        SCOPED_TRACE(c.name);
        auto plain = Gradient(5, 4);
        auto masked = Gradient(5, 4);
        // Creating the mask makes it black, that is fully opaque, so only the drawing path differs
        // between the two pictures.
        masked->Mask(); // black: opaque
        auto viaPlain = Filled(7, 6, Color(9, 9, 9));
        auto viaMasked = Filled(7, 6, Color(9, 9, 9));
        viaPlain->Graphics()->DrawPicture(plain, c.x, c.y, c.destWidth, c.destHeight, c.srcX,
                                          c.srcY, c.srcWidth, c.srcHeight);
        viaMasked->Graphics()->DrawPicture(masked, c.x, c.y, c.destWidth, c.destHeight, c.srcX,
                                           c.srcY, c.srcWidth, c.srcHeight);
        EXPECT_TRUE(SamePixels(viaPlain, viaMasked));
    }
}

TEST(PictureTest, APictureDrawnIntoItselfMovesItsOldPixels) {
    auto p = Gradient(5, 4);
    const Color topLeft = At(p, 0, 0);
    const Color nextToIt = At(p, 1, 1);
    // Drawn at (1, 1), so (1, 1) must get the old (0, 0) and (2, 2) the old (1, 1); a copy that
    // read pixels it had already overwritten would put the old (0, 0) at (2, 2) too.
    p->Graphics()->DrawPicture(p, 1, 1);
    EXPECT_EQ(At(p, 1, 1), topLeft);
    EXPECT_EQ(At(p, 2, 2), nextToIt) << "a pixel already overwritten was drawn";
    {
        // The same draw within an rb::OnePainter scope on p's Graphics must also read p's pixels
        // from before the draw.
        rb::OnePainter one(*p->Graphics());
        p->Graphics()->DrawPicture(p, 1, 0);
    }
    // At (1, 0), target (2, 1) takes p's (1, 1), which already held topLeft after the first draw.
    EXPECT_EQ(At(p, 2, 1), topLeft);
}

TEST(PictureTest, ADrawnPictureShowsItsLatestPixels) {
    auto p = Filled(2, 1, Color(1, 1, 1));
    auto target = Filled(2, 1, Color(0, 0, 0));
    target->Graphics()->DrawPicture(p, 0, 0);
    // p is changed after it has been drawn once, so the second draw must use the new pixel, not
    // one kept from the first draw.
    p->Graphics()->SetPixel(1, 0, Color(200, 0, 0));
    target->Graphics()->DrawPicture(p, 0, 0);
    EXPECT_EQ(At(target, 1, 0), Color(200, 0, 0));
    EXPECT_EQ(At(target, 0, 0), Color(1, 1, 1));
}

} // namespace
