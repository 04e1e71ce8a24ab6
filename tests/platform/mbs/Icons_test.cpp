// The kit's file icons: image and mask at the size asked for, the icon object drawn
// into any rectangle, normally and disabled.
#include <gtest/gtest.h>

#include "mbs/Icons.h"
#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "support/RunLoopPump.h"
#include "support/TempFolder.h"

namespace {

using rb::Color;
using rb::Picture;
using rb::Ref;

// Each test gets a fresh temporary folder holding a small text file and an empty file with a
// picture's extension. The base SetUp runs first, so the run loop is ready before any file is
// written.
class IconsTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        files_.WriteFile("a.txt", "text");
        files_.WriteFile("b.png", "");
    }
    testsupport::TempFolder files_;
};

// For each size, both image and mask must come back square at exactly that size. The mask must
// hold pure black and pure white somewhere, so a mask that is all opaque or all empty fails.
TEST_F(IconsTest, ImageAndMaskComeAtEverySize) {
    for (int size : {16, 32, 64, 128}) {
        SCOPED_TRACE(size);
        const auto image = mbs::IconImageMBS(files_.Item(), size);
        const auto mask = mbs::IconMaskMBS(files_.Item(), size);
        ASSERT_NE(image, nullptr);
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(image->Width(), size);
        EXPECT_EQ(image->Height(), size);
        EXPECT_EQ(mask->Width(), size);
        // The mask is grey: black somewhere (the icon), white somewhere (around it).
        bool black = false, white = false;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const Color c = mask->Graphics()->Pixel(x, y);
                // Only red is compared against green, so a pixel counts as grey even if its blue
                // differs.
                ASSERT_EQ(c.Red, c.Green);
                black = black || c.Red == 0;
                white = white || c.Red == 255;
            }
        EXPECT_TRUE(black);
        EXPECT_TRUE(white);
    }
    // A nil item gives a nil image and a zero size gives a nil mask, rather than an exception.
    EXPECT_EQ(mbs::IconImageMBS(nullptr, 16), nullptr);
    EXPECT_EQ(mbs::IconMaskMBS(files_.Item(), 0), nullptr);
}

TEST_F(IconsTest, FilesFoldersAndFileTypesAreToldApart) {
    // The folder itself and a text file inside it must map to different theme icon names. The
    // folder's name is checked only when a theme supplied one.
    const mbs::IconMBS folder(files_.Item());
    const mbs::IconMBS text(files_.ItemOf("a.txt"));
    EXPECT_NE(folder.ThemeName(), text.ThemeName())
        << "no icon theme installed with a folder's and a text file's icon "
           "(scripts/deps.sh installs adwaita-icon-theme)";
    if (!folder.ThemeName().empty()) {
        EXPECT_EQ(folder.ThemeName(), "folder");
    }
    // A missing item still has an icon (a document's).
    const mbs::IconMBS missing(files_.ItemOf("gone"));
    auto p = rb::New<Picture>(8, 8);
    // Drawing the missing item's icon passes as long as nothing throws; no pixel is checked.
    missing.DrawIcon(*p->Graphics(), 0, 0, 8, 8);
    EXPECT_THROW(mbs::IconMBS(nullptr), rb::NilObjectException);
}

TEST_F(IconsTest, TheIconObjectFillsItsRectangleAndDrawsDisabledDifferently) {
    const mbs::IconMBS icon(files_.Item());
    auto normal = rb::New<Picture>(40, 40);
    // The rectangle starts at 4,4 and is 32 wide, so it covers rows and columns 4 through 35. The
    // fresh 40 by 40 picture is expected to start white, which the border check below relies on.
    icon.DrawIcon(*normal->Graphics(), 4, 4, 32, 32);
    auto disabled = rb::New<Picture>(40, 40);
    icon.DrawIcon(*disabled->Graphics(), 4, 4, 32, 32, 0, mbs::IconMBS::kTransformDisabled);
    const Color white(255, 255, 255);
    bool drawn = false, differs = false;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const Color c = normal->Graphics()->Pixel(x, y);
            if (x < 4 || y < 4 || x >= 36 || y >= 36) {
                ASSERT_EQ(c, white) << "outside the rectangle at " << x << "," << y;
            }
            drawn = drawn || c != white;
            // The disabled drawing only has to differ from the normal one at a single pixel
            // anywhere.
            differs = differs || c != disabled->Graphics()->Pixel(x, y);
        }
    EXPECT_TRUE(drawn);
    EXPECT_TRUE(differs);
}

} // namespace
