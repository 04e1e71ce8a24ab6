// The kit's picture conversions: copies, turns, bitmaps, picture data and images
// with transparency.
#include <gtest/gtest.h>

#include "mbs/Pictures.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"

namespace {

using rb::Color;
using rb::Picture;
using rb::Ref;

// 3 × 2: a distinct colour per pixel, with a mask.
Ref<Picture> Pattern() {
    // The picture has depth 16, and its mask's only white pixel is 0,0. Pixel x,y has red x*100
    // and green y*100, so pixel 2,1 is (200,100,7).
    auto p = rb::New<Picture>(3, 2, 16);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            p->Graphics()->SetPixel(
                x, y, Color(static_cast<rb::UInt8>(x * 100), static_cast<rb::UInt8>(y * 100), 7));
    p->Mask()->Graphics()->SetPixel(0, 0, Color(255, 255, 255));
    return p;
}

// CloneMBS must return a distinct picture that keeps the depth and pixels, drops the mask and
// shares no pixel storage with the source; nil gives nil.
TEST(PicturesTest, CloneCopiesThePixelsButNotTheMask) {
    const auto p = Pattern();
    const auto copy = mbs::CloneMBS(p);
    ASSERT_NE(copy, p);
    EXPECT_EQ(copy->Depth(), 16);
    EXPECT_EQ(copy->Graphics()->Pixel(2, 1), Color(200, 100, 7));
    EXPECT_EQ(copy->Graphics()->Pixel(0, 0), Color(0, 0, 7));
    EXPECT_FALSE(copy->HasMask());
    copy->Graphics()->SetPixel(2, 1, Color(1, 1, 1));
    EXPECT_EQ(p->Graphics()->Pixel(2, 1), Color(200, 100, 7)) << "independent of the source";
    EXPECT_EQ(mbs::CloneMBS(nullptr), nullptr);
}

TEST(PicturesTest, Rotate180TurnsThePixels) {
    const auto turned = mbs::Rotate180MBS(Pattern());
    ASSERT_NE(turned, nullptr);
    // Turned pixel x,y equals source pixel 2-x,1-y, so turned 0,0 is source 2,1, that is
    // (200,100,7).
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(turned->Graphics()->Pixel(x, y), Pattern()->Graphics()->Pixel(2 - x, 1 - y));
    EXPECT_EQ(mbs::Rotate180MBS(nullptr), nullptr);
}

TEST(PicturesTest, AnImageTakesItsTransparencyFromTheMaskBitmap) {
    const auto p = Pattern();
    const auto image = mbs::CGCreateImageMBS(mbs::BitmapMBS(p), mbs::BitmapMBS(p->Mask()));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width(), 3);
    EXPECT_EQ(image->Height(), 2);
    // The handle is nonzero, and FromHandle maps it back to the very same object while the image
    // lives.
    EXPECT_NE(image->Handle(), 0);
    EXPECT_EQ(mbs::CGImageMBS::FromHandle(image->Handle()), image);

    const auto shown = rb::New<Picture>(3, 2);
    shown->Graphics()->SetForeColor(Color(0, 255, 0));
    shown->Graphics()->FillRect(0, 0, 3, 2);
    shown->Graphics()->DrawPicture(image->Picture(), 0, 0);
    // The white mask pixel at 0,0 lets the green background show through, while 1,0 keeps the
    // source colour (100,0,7).
    EXPECT_EQ(shown->Graphics()->Pixel(0, 0), Color(0, 255, 0));
    EXPECT_EQ(shown->Graphics()->Pixel(1, 0), Color(100, 0, 7));

    const rb::Int32 handle = image->Handle();
    const auto opaque = mbs::CGCreateImageMBS(mbs::BitmapMBS(p), nullptr);
    ASSERT_NE(opaque, nullptr);
    // A second image made while the first still lives gets a different handle.
    EXPECT_NE(opaque->Handle(), handle);
    EXPECT_EQ(mbs::CGCreateImageMBS(nullptr, nullptr), nullptr);
    // Two missing bitmaps give nil, and so does a 3 by 2 picture paired with a 2 by 2 mask.
    EXPECT_EQ(mbs::CGCreateImageMBS(p, rb::New<Picture>(2, 2)), nullptr) << "sizes differ";
}

TEST(PicturesTest, AHandleNamesItsImageOnlyWhileItLives) {
    rb::Int32 handle = 0;
    {
        const auto image = mbs::CGCreateImageMBS(Pattern(), nullptr);
        handle = image->Handle();
    }
    // Once the image has gone out of scope, its old handle resolves to nil.
    EXPECT_EQ(mbs::CGImageMBS::FromHandle(handle), nullptr);
}

TEST(PicturesTest, PictureDataIsAPngFile) {
    const rb::Bytes data = mbs::PicHandleDataMBS(Pattern());
    // PNG data starts with one byte followed by the letters PNG, and more than eight bytes means
    // something follows that signature. Nil gives empty data.
    ASSERT_GT(data.size(), 8u);
    EXPECT_EQ(data.raw().substr(1, 3), "PNG");
    EXPECT_TRUE(mbs::PicHandleDataMBS(nullptr).empty());
}

} // namespace
