// The finished pictures of the skinned controls, pixel for pixel: every look (normal,
// pressed, disabled, with their masks) of the main window's buttons and header and of a
// few other settings, hashed and compared with the hashes of the pixels they have
// always had. How the pieces are composed, shared or put off may change; what users see
// may not.
#include <cstdint>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "ControlWindowTest.h"
#include "controls/MetalButton.h"
#include "controls/MetalMenu.h"
#include "controls/SplitHeader.h"
#include "rbframework/TestInput.h"
#include "resources/PictureResources.h"

namespace {

using rb::Int32;
using rb::Picture;
using rb::Ref;

// FNV-1a over the red, green and blue of the picture and then of its mask.
std::uint64_t LookHash(const Ref<Picture>& picture) {
    // Each byte is xor-ed in and then multiplied, visiting rows top to bottom and pixels left to
    // right. Reordering the loops or the channels changes every hash in both tables below.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    auto add = [&](rb::UInt8 byte) {
        hash ^= byte;
        hash *= 0x100000001b3ull;
    };
    // The mask is hashed after the picture, so a look whose colours stay the same but whose
    // transparency changes still gets a new hash. Only the mask's red, green and blue are read, as
    // for the picture.
    for (const Ref<Picture>& p : {picture, picture->Mask()})
        for (Int32 y = 0; y < p->Height(); ++y)
            for (Int32 x = 0; x < p->Width(); ++x) {
                // Only the three colour channels enter the hash; any other channel the helper's
                // colour carries is left out.
                const rb::Color c = controlstest::At(p, x, y);
                add(c.Red);
                add(c.Green);
                add(c.Blue);
            }
    return hash;
}

using Hashes = std::map<std::string, std::uint64_t>;

// Each case adds three keys, the case name plus " normal", " pressed" or " disabled". Two cases
// with the same name would overwrite each other, leaving fewer entries than the expected table, so
// the comparison would fail.
void AddLooks(Hashes& hashes, const std::string& name, const Ref<Picture>& normal,
              const Ref<Picture>& pressed, const Ref<Picture>& disabled) {
    hashes[name + " normal"] = LookHash(normal);
    hashes[name + " pressed"] = LookHash(pressed);
    hashes[name + " disabled"] = LookHash(disabled);
}

using SkinStripTest = controlstest::ControlWindowTest;

TEST_F(SkinStripTest, EveryLookOfTheButtonsHasThePixelsItAlwaysHad) {
    // icon is a function that returns the picture to set, or nullptr for a button with a caption
    // only. menu chooses a MetalMenu over a plain MetalButton.
    struct Case {
        const char* name;
        Int32 skin;
        bool menu;
        const char* caption;
        Ref<Picture> (*icon)();
        Int32 width, height;
    };
    // The final loop pairs window->Control(i) with cases[i], so this table must list the buttons
    // in the order they are added. The expected keys don't depend on that order, but the names
    // given to each look do.
    const Case cases[] = {
        {"add note", MetalButton::kSkinSolidMetal, false, "", AddNote, 50, 21},
        {"add folder", MetalButton::kSkinSolidMetal, false, "", AddFolder, 50, 21},
        {"action menu", MetalButton::kSkinSolidMetal, true, "", Gear, 48, 21},
        {"show links", MetalButton::kSkinSolidMetal, false, "", LinkNote, 48, 21},
        {"metal caption", MetalButton::kSkinMetal, false, "Engraved", nullptr, 120, 21},
        {"metal icon and caption", MetalButton::kSkinMetal, false, "Add", AddFolder, 100, 25},
        {"glass menu", MetalButton::kSkinGlass, true, "Choose", nullptr, 90, 22},
        {"glass icon", MetalButton::kSkinGlass, false, "", Note, 40, 22},
    };
    Hashes drawn;
    // Buttons are stacked down the window with a 2-pixel gap. The first is at top 0, the second at
    // 23, and a 25-high one moves the next down by 27.
    Int32 top = 0;
    for (const Case& c : cases) {
        Ref<MetalButton> button;
        // A menu case is held through the MetalButton handle, so the same skin, icon and caption
        // calls below reach both kinds.
        if (c.menu)
            button = Add<MetalMenu>(0, top, c.width, c.height);
        else
            button = Add<MetalButton>(0, top, c.width, c.height);
        top += c.height + 2;
        // Skin, icon and caption are all set before Show, so the first paint composes each look
        // with its final content.
        button->Skin = c.skin;
        if (c.icon)
            button->SetIcon(c.icon());
        // The caption is set even when it is empty, so icon-only cases take the same path as
        // captioned ones.
        button->SetCaption(c.caption);
    }
    window->Show();
    // Pumping after Show lets the first paint happen before any look is read.
    testsupport::PumpPasses();
    for (Int32 i = 0; i < window->ControlCount(); ++i) {
        const auto button = std::dynamic_pointer_cast<MetalButton>(window->Control(i));
        // A control that isn't a MetalButton stops the test here rather than hashing a null look.
        ASSERT_TRUE(button);
        AddLooks(drawn, cases[i].name, button->Button, button->ButtonPressed,
                 button->ButtonDisabled);
    }
    // Keys are compared as a std::map, so the order of this literal doesn't matter, only the set
    // of names and their values.
    const Hashes expected = {
        {"action menu disabled", 0xfffdf484b6af1db7ull},
        {"action menu normal", 0x60d72c5fd95a2648ull},
        {"action menu pressed", 0x94d29d1ef57b8a5bull},
        {"add folder disabled", 0xfd7da10bf2c24a68ull},
        {"add folder normal", 0x6a7acc8269b1cc9full},
        {"add folder pressed", 0x88cd91f6a4f291dbull},
        {"add note disabled", 0x6da20d976c87f1e6ull},
        {"add note normal", 0x3c031abdb5d841bfull},
        {"add note pressed", 0x134484e1683d80daull},
        {"glass icon disabled", 0xd87d2441d78eecc5ull},
        {"glass icon normal", 0x8a1295b3d5eb52b1ull},
        {"glass icon pressed", 0x2960bc4e88f58aebull},
        {"glass menu disabled", 0x2a966e46985ff022ull},
        {"glass menu normal", 0x82a85b8dc65c5ca3ull},
        {"glass menu pressed", 0xf3326bbd2ca75189ull},
        {"metal caption disabled", 0xc7c618cf057acf45ull},
        {"metal caption normal", 0x1459a49d3dcffbc4ull},
        {"metal caption pressed", 0xb626f16255f945a6ull},
        {"metal icon and caption disabled", 0x55dceb1aa8de2d2full},
        {"metal icon and caption normal", 0xc1edb440e825755eull},
        {"metal icon and caption pressed", 0x347c487abcf5b4a4ull},
        {"show links disabled", 0x391bcdaaa24c0ef3ull},
        {"show links normal", 0x3443ca1e1deba352ull},
        {"show links pressed", 0x0263f99e4888baaaull},
    };
    // One map comparison reports every missing, extra or changed look at once instead of stopping
    // at the first.
    EXPECT_EQ(drawn, expected);
}

TEST_F(SkinStripTest, EveryLookOfTheHeaderHasThePixelsItAlwaysHad) {
    struct Case {
        const char* name;
        const char* caption;
        bool icon;
        Int32 sortStyle; // -1: no arrow
        Int32 width;
    };
    // The condensed case gives a caption wider than its 90-pixel strip. The narrow case is only 30
    // wide, below the 38 pixels the SplitHeader test shows a caption needs.
    const Case cases[] = {
        {"notes header", "Notes", false, -1, 165},
        {"icon and arrow", "Notes", true, 0, 200},
        {"arrow turned", "Notes", false, 1, 200},
        {"icon alone", "", true, -1, 60},
        {"condensed", "A caption much longer than the strip", false, 0, 90},
        {"narrow", "Notes", false, -1, 30},
    };
    Hashes drawn;
    Int32 top = 0;
    for (const Case& c : cases) {
        // Every header is 16 high and the next one starts 18 lower, leaving a 2-pixel gap.
        auto header = Add<SplitHeader>(0, top, c.width, 16);
        top += 18;
        if (c.icon)
            header->SetIcon(Folder());
        // The sort style and arrow are set only for cases with an order. The others keep the
        // header's defaults, which show no arrow.
        if (c.sortStyle >= 0) {
            header->SetSortStyle(c.sortStyle);
            header->SetShowSortArrow(true);
        }
    }
    window->Show();
    testsupport::PumpPasses();
    for (Int32 i = 0; i < window->ControlCount(); ++i) {
        const auto header = std::dynamic_pointer_cast<SplitHeader>(window->Control(i));
        ASSERT_TRUE(header);
        header->SetCaption(cases[i].caption); // after Open, as the main window sets it
        AddLooks(drawn, cases[i].name, header->Header, header->HeaderPressed,
                 header->HeaderDisabled);
    }
    // In the narrow case the normal and disabled hashes are the same. With no room for a caption
    // there is nothing to grey, like the "nothing to grey" check in the SplitHeader test.
    const Hashes expected = {
        {"arrow turned disabled", 0xb02cc51130fe20caull},
        {"arrow turned normal", 0xebdc984dc8354bf2ull},
        {"arrow turned pressed", 0x13019cff2bde0771ull},
        {"condensed disabled", 0xfb3c7fe7f90c7393ull},
        {"condensed normal", 0x3b43d02efb5653a2ull},
        {"condensed pressed", 0xf975e1ae95cad211ull},
        {"icon alone disabled", 0x539277e254414da7ull},
        {"icon alone normal", 0xeceeea106263160bull},
        {"icon alone pressed", 0xf02c347f8ca5669dull},
        {"icon and arrow disabled", 0xd0c3f12cb637c473ull},
        {"icon and arrow normal", 0xdaab67de73288b1full},
        {"icon and arrow pressed", 0xf0f064b65bd5dbddull},
        {"narrow disabled", 0x8d208b036588fd95ull},
        {"narrow normal", 0x8d208b036588fd95ull},
        {"narrow pressed", 0x0c93b03c41a19ed3ull},
        {"notes header disabled", 0x6968527a1eae90d8ull},
        {"notes header normal", 0xcc035d466d1e67ffull},
        {"notes header pressed", 0x76029bd31329cdcbull},
    };
    EXPECT_EQ(drawn, expected);
}

// Two buttons with the same skin and a header are shown and painted once. Then one press and one
// disable each paint just the look they need.
TEST_F(SkinStripTest, OnlyTheLookShownIsComposedAndCapsAreShared) {
    auto first = Add<MetalButton>(10, 10, 50, 21);
    auto second = Add<MetalButton>(70, 10, 60, 21);
    auto header = Add<SplitHeader>(0, 40, 200, 16);
    for (const auto& button : {first, second})
        button->Skin = MetalButton::kSkinSolidMetal;
    window->Show();
    testsupport::PumpPasses();
    // The normal look is the one painted, so it must exist after the first paint.
    ASSERT_TRUE(first->Button);
    EXPECT_FALSE(first->ButtonPressed.Made());
    EXPECT_FALSE(first->ButtonDisabled.Made());
    EXPECT_FALSE(header->HeaderPressed.Made());
    EXPECT_FALSE(header->HeaderDisabled.Made());
    // Buttons with one skin hold the same border pieces rather than equal copies: the handles
    // themselves are compared.
    EXPECT_EQ(first->LeftBorder, second->LeftBorder) << "one skin, one cut";
    EXPECT_EQ(first->RightBorder, second->RightBorder);

    // (30, 20) in the window lies inside the first button, which spans x 10 to 59 and y 10 to 30.
    rb::testinput::MouseDown(*window, 30, 20);
    testsupport::PumpPasses();
    EXPECT_TRUE(first->ButtonPressed.Made()) << "the press shows it";
    rb::testinput::MouseUp(*window, 30, 20);
    // Only the second button is disabled, and it is never pressed, so it must end up with its
    // disabled look made and no pressed look.
    second->SetEnabled(false);
    testsupport::PumpPasses();
    EXPECT_TRUE(second->ButtonDisabled.Made()) << "the disabled paint shows it";
    // The press went to the first button alone. Making its pressed look must not make the
    // second's.
    EXPECT_FALSE(second->ButtonPressed.Made());
}

TEST_F(SkinStripTest, AHeaderComposesItsCaptionOnceWhenItIsSetBeforeTheFirstPaint) {
    auto header = Add<SplitHeader>(0, 0, 200, 16);
    header->SetCaption("Header");
    window->Show(); // opens: the first build
    EXPECT_TRUE(header->Inited);
    EXPECT_FALSE(header->Header.Made()) << "put off until shown";
    header->SetCaption("Notes"); // as the main window names its pane after Open
    EXPECT_FALSE(header->Header.Made());
    // Capturing the window paints it, and that paint is what finally composes the header.
    const Ref<Picture> shown = Capture();
    ASSERT_TRUE(header->Header.Made()) << "the paint made it";
    // The header sits at (0, 0) and is 200 wide, so its strip must match the first 200 columns of
    // the screen.
    EXPECT_TRUE(controlstest::SameColumns(shown, 0, header->Header, 0, 200));
    // A dark column in the composed strip shows the caption was drawn into the one build.
    EXPECT_NE(controlstest::FirstColumnWhere(header->Header, controlstest::Dark), -1)
        << "with its caption";
}

} // namespace
