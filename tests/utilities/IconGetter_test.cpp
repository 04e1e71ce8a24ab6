// IconGetter: the icons of files and folders at their sizes, with masks, dimmed or in
// the disabled look, and the temporary items of FolderIcon and FileIcon.
#include <string>

#include <gtest/gtest.h>

#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "support/RunLoopPump.h"
#include "support/SamePixels.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "utilities/IconGetter.h"

namespace {

using rb::Color;
using rb::Picture;
using rb::Ref;

using testsupport::SamePixels;

// Whether some pixel of the mask is opaque and some transparent: an icon shape.
bool Shaped(const Ref<Picture>& p) {
    // Dark mask pixels (Red below 64) are opaque and light ones (above 192) clear. An icon needs
    // both, since an all-opaque mask is just a square.
    bool opaque = false, clear = false;
    auto m = p->Mask()->Graphics();
    for (int y = 0; y < p->Height(); ++y)
        for (int x = 0; x < p->Width(); ++x) {
            const Color c = m->Pixel(x, y);
            opaque = opaque || c.Red < 64;
            clear = clear || c.Red > 192;
        }
    return opaque && clear;
}

class IconGetterTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        // Temporary items go to tmp_, kept apart from files_, so tmp_ holds only what FolderIcon
        // and FileIcon leave behind.
        environment_.Set("TMPDIR", tmp_.Path());
        folder_ = files_.Item();
        files_.WriteFile("note.txt", "hello");
        note_ = files_.ItemOf("note.txt");
    }

    testsupport::TempFolder files_;
    testsupport::TempFolder tmp_;
    Ref<rb::FolderItem> folder_;
    Ref<rb::FolderItem> note_;
    IconGetter icons_;
    testsupport::ScopedEnvironment environment_;
};

TEST_F(IconGetterTest, EachMethodGivesANew32BitMaskedPictureOfItsSize) {
    struct Case {
        const char* name;
        Ref<Picture> icon;
        int size;
    };
    // SmallIcon, BigIcon, HugeIcon and ThumbNail are fixed at 16, 32, 64 and 128. The others take
    // the size as an argument.
    const Case cases[] = {
        {"SmallIcon", icons_.SmallIcon(note_, true), 16},
        {"BigIcon", icons_.BigIcon(folder_, true), 32},
        {"HugeIcon", icons_.HugeIcon(folder_, true), 64},
        {"ThumbNail", icons_.ThumbNail(note_, true), 128},
        {"IconImage", icons_.IconImage(note_, 48), 48},
        {"Icon", icons_.Icon(note_, 24, true), 24},
        {"FolderIcon", icons_.FolderIcon(40, true), 40},
        {"FileIcon", icons_.FileIcon(20, true), 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.icon, nullptr);
        EXPECT_EQ(c.icon->Width(), c.size);
        EXPECT_EQ(c.icon->Height(), c.size);
        EXPECT_EQ(c.icon->Depth(), 32);
        ASSERT_TRUE(c.icon->HasMask());
        EXPECT_TRUE(Shaped(c.icon)) << "the mask gives the icon its shape";
    }
    // The comparison is of Ref identity, so two calls must give two pictures.
    EXPECT_NE(icons_.BigIcon(folder_, true), icons_.BigIcon(folder_, true))
        << "a new picture each time";
}

TEST_F(IconGetterTest, FoldersAndDocumentsHaveDifferentIcons) {
    EXPECT_FALSE(SamePixels(icons_.BigIcon(folder_, true), icons_.BigIcon(note_, true)));
    // A real folder's 32-pixel icon matches the generic folder icon pixel for pixel.
    EXPECT_TRUE(SamePixels(icons_.Icon(folder_, 32, true), icons_.FolderIcon(32, true)));
}

TEST_F(IconGetterTest, DisabledIconsAreWashedOutAndKeepTheirShape) {
    const auto normal = icons_.BigIcon(folder_, true);
    const auto dimmed = icons_.BigIcon(folder_, false);
    // Passing false for the enabled flag changes the pixels but must leave the mask identical.
    EXPECT_FALSE(SamePixels(normal, dimmed));
    EXPECT_TRUE(SamePixels(normal->Mask(), dimmed->Mask()));
    // Washed towards white: no pixel of the dimmed icon is darker than the original's.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_GE(dimmed->Graphics()->Pixel(x, y).Value(),
                      normal->Graphics()->Pixel(x, y).Value() - 1e-9);

    // The icon-object methods use the desktop's disabled look instead.
    const auto huge = icons_.HugeIcon(folder_, true);
    // HugeIcon takes the other disabled path, yet its mask is likewise unchanged.
    const auto hugeOff = icons_.HugeIcon(folder_, false);
    EXPECT_FALSE(SamePixels(huge, hugeOff));
    EXPECT_TRUE(SamePixels(huge->Mask(), hugeOff->Mask()))
        << "the mask is the 128-pixel mask either way";
}

TEST_F(IconGetterTest, ANilFileRaises) {
    // Each method that takes a file throws NilObjectException for nil.
    EXPECT_THROW(icons_.SmallIcon(nullptr, true), rb::NilObjectException);
    EXPECT_THROW(icons_.HugeIcon(nullptr, true), rb::NilObjectException);
    EXPECT_THROW(icons_.IconImage(nullptr, 16), rb::NilObjectException);
    EXPECT_THROW(icons_.Icon(nullptr, 16, false), rb::NilObjectException);
}

TEST_F(IconGetterTest, TemporaryItemsAreGoneAfterwardsAndTheirAbsenceRaises) {
    // FolderIcon and FileIcon make a temporary item to read an icon from, and must delete it
    // again.
    icons_.FolderIcon(32, true);
    icons_.FileIcon(32, false);
    EXPECT_EQ(tmp_.Item()->Count(), 0);
    // Without a usable temporary folder the item cannot be made, and both methods throw.
    environment_.Set("TMPDIR", tmp_.PathOf("missing"));
    EXPECT_THROW(icons_.FolderIcon(32, true), rb::NilObjectException);
    EXPECT_THROW(icons_.FileIcon(32, true), rb::NilObjectException);
}

} // namespace
