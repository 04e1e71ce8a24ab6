// The outgoing drag item: the translucent image made from a picture and its mask or
// from a line of text, its offset from the pointer, the drag started at the pointer,
// and the flavours it adds.
#include <cstdlib>

#include <gtest/gtest.h>

#include "ControlWindowTest.h"
#include "controls/DragPictItem.h"
#include "mbs/DragTest.h"
#include "mbs/SystemMBS.h"
#include "rbframework/Color.h"
#include "rbframework/Graphics.h"
#include "rbframework/System.h"
#include "support/RunLoopPump.h"

namespace {

using controlstest::Filled;
using rb::Color;
using rb::Int32;
using rb::Picture;
using rb::Ref;

// Opacity of a pixel of the shown image, 0..255, from its mask.
Int32 Opacity(const Ref<Picture>& shown, Int32 x, Int32 y) {
    return 255 - shown->Mask()->Graphics()->Pixel(x, y).Red;
}

// The darker translucency: three quarters of the image covers the desktop.
constexpr Int32 kDarker = 191;

class DragPictItemTest : public testsupport::RunLoopTest {
protected:
    Ref<Picture> Shown(const DragPictItem& item) {
        Int32 hotX = 0, hotY = 0;
        return mbs::DragTest::ShownImage(item, hotX, hotY);
    }
};

TEST_F(DragPictItemTest, APictureAndItsMaskMakeATranslucentImageAtTheOffset) {
    // A row icon, hanging a fifth of its width left of and a third above the pointer.
    auto icon = Filled(16, 16, Color(0, 0, 200));
    auto mask = Filled(16, 16, Color(255, 255, 255));
    mask->Graphics()->SetForeColor(Color(0, 0, 0));
    mask->Graphics()->FillRect(4, 4, 8, 8); // opaque in the middle
    DragPictItem item(icon, mask, -16 / 5, -16 / 3);
    EXPECT_EQ(item.Lasterror(), 0);
    EXPECT_EQ(item.DragImageFlags(), mbs::kDragDarkerTranslucency);
    EXPECT_FLOAT_EQ(item.DragImageOffsetX(), -3.0f);
    EXPECT_FLOAT_EQ(item.DragImageOffsetY(), -5.0f);
    // Shown: the mask's opaque part alone, translucent, the pointer in the same place
    // on the picture.
    Int32 hotX = 0, hotY = 0;
    const Ref<Picture> shown = mbs::DragTest::ShownImage(item, hotX, hotY);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Width(), 8);
    EXPECT_EQ(shown->Height(), 8);
    EXPECT_EQ(hotX, 3 - 4);
    EXPECT_EQ(hotY, 5 - 4);
    for (auto [x, y] : {std::pair{0, 0}, {7, 7}, {4, 4}})
        EXPECT_NEAR(Opacity(shown, x, y), kDarker, 1) << x << "," << y;
    EXPECT_EQ(shown->Graphics()->Pixel(4, 4), Color(0, 0, 200));
    EXPECT_EQ(item.w, 0);
    EXPECT_EQ(item.h, 0);
}

TEST_F(DragPictItemTest, WithoutAMaskTheWholePictureShowsAndWithoutAPictureNothing) {
    DragPictItem opaque(Filled(10, 6, Color(200, 0, 0)), nullptr, 0, 0);
    const Ref<Picture> shown = Shown(opaque);
    ASSERT_NE(shown, nullptr);
    for (auto [x, y] : {std::pair{0, 0}, {9, 5}, {5, 3}})
        EXPECT_NEAR(Opacity(shown, x, y), kDarker, 1) << x << "," << y;

    DragPictItem empty(nullptr, nullptr, -3, -5);
    EXPECT_EQ(empty.Lasterror(), 0) << "no error for a missing picture";
    EXPECT_EQ(empty.DragImage(), nullptr);
}

TEST_F(DragPictItemTest, TheDragStartsAtThePointerWithTheItemRectangle) {
    DragPictItem item(Filled(16, 16, Color(0, 0, 0)), nullptr, -3, -5);
    item.SetText("a note");
    bool started = false;
    const auto previous = mbs::InstallDragStarter([&](mbs::DragItemMBS&) {
        started = true;
        return true;
    });
    const Int32 x = rb::System::MouseX(), y = rb::System::MouseY();
    EXPECT_TRUE(item.Drag(x - 10, y - 5));
    mbs::InstallDragStarter(previous);
    EXPECT_TRUE(started);
    EXPECT_EQ(item.MouseX(), x);
    EXPECT_EQ(item.MouseY(), y);
    EXPECT_EQ(item.ItemLeft(), x - 10);
    EXPECT_EQ(item.ItemTop(), y - 5);
    EXPECT_EQ(item.ItemWidth(), 0) << "an empty rectangle after the picture form";
    EXPECT_EQ(item.ItemHeight(), 0);
}

TEST_F(DragPictItemTest, TheTextFormShowsItsTextAndCarriesIt) {
    DragPictItem item("Shopping", "System", 12, "NtTx", true);
    auto measure = rb::New<Picture>(1, 1);
    measure->Graphics()->SetTextFont("System");
    measure->Graphics()->SetTextSize(12);
    const double width = measure->Graphics()->StringWidth("Shopping");
    EXPECT_EQ(item.w, static_cast<Int32>(width + 4));
    EXPECT_EQ(item.h, measure->Graphics()->StringHeight("Shopping", item.w) + 4);
    EXPECT_FLOAT_EQ(item.DragImageOffsetX(), static_cast<float>(-(item.w / 5.0)))
        << "the fraction kept";
    EXPECT_FLOAT_EQ(item.DragImageOffsetY(), static_cast<float>(-(item.h / 3.0)));

    const Int32 code = mbs::OSTypeFromStringMBS("NtTx");
    EXPECT_EQ(item.FlavorDataAsString(item.ItemID(1), code), "Shopping");
    EXPECT_TRUE(item.FlavorOnlyPrivate(item.ItemID(1), code));

    // The glyphs show, the ground around them does not.
    const Ref<Picture> shown = Shown(item);
    ASSERT_NE(shown, nullptr);
    Int32 inked = 0, clear = 0;
    for (Int32 x = 0; x < shown->Width(); ++x)
        for (Int32 y = 0; y < shown->Height(); ++y) {
            const Int32 opacity = Opacity(shown, x, y);
            inked += opacity > 150;
            clear += opacity == 0;
        }
    EXPECT_GT(inked, 10);
    EXPECT_GT(clear, inked);
    EXPECT_EQ(Opacity(shown, 0, 0), 0);
}

TEST_F(DragPictItemTest, TextAndPictureFlavoursGoOnItemZero) {
    DragPictItem item(nullptr, nullptr, 0, 0);
    item.AddFlavorDataAsString(1, mbs::OSTypeFromStringMBS("NtRw"), "3;0");
    item.SetText("note text");
    item.SetPicture(Filled(4, 4, Color(0, 0, 0)));
    ASSERT_EQ(item.ItemCount(), 2);
    const Int32 zero = item.ItemID(2);
    EXPECT_EQ(zero, 0);
    EXPECT_EQ(item.FlavorCount(zero), 2);
    EXPECT_EQ(item.FlavorDataAsString(zero, mbs::OSTypeFromStringMBS("TEXT")), "note text");
    EXPECT_FALSE(item.FlavorData(zero, mbs::OSTypeFromStringMBS("PICT")).empty());
    EXPECT_EQ(item.FlavorDataAsString(1, mbs::OSTypeFromStringMBS("NtRw")), "3;0");
}

} // namespace
