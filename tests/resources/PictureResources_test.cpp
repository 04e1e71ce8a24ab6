// The picture and sound getters: one object per getter for the whole run, masks drawn
// in once at load, shared masks loaded once, and the failures of a missing resource
// file or resource.
#include <map>
#include <optional>

#include <gtest/gtest.h>

#include "rbframework/Exceptions.h"
#include "rbframework/Graphics.h"
#include "rbframework/Resources.h"
#include "resources/PictureResources.h"
#include "resources/ScribletResourceFile.h"
#include "support/HookGuard.h"
#include "support/RunLoopPump.h"
#include "support/SamePixels.h"

namespace {

using rb::Color;
using rb::Picture;
using rb::Ref;
using testsupport::SamePixels;

// Installs a resource file that passes every request on to the program's own and
// counts the loads by id; the caches start empty.
class PictureResourcesTest : public testsupport::RunLoopTest {
protected:
    // RunLoopTest::SetUp runs first, then the caches are emptied, and only then is the counting
    // file built, so no picture cached by an earlier test can hide a load from the counts here.
    void SetUp() override {
        RunLoopTest::SetUp();
        ReleasePictureResources();
        auto real = MakeScribletResourceFile();
        fork_ = rb::New<rb::ResourceFork>();
        // Only ids the real file has get an entry, so a getter asking for any other id finds
        // nothing in fork_.
        for (rb::Int32 id = 0; id < 1000; ++id) {
            if (real->HasPicture(id))
                fork_->AddPicture(id, [this, real, id] {
                    ++pictureLoads[id];
                    return real->GetPicture(id);
                });
            if (real->HasSound(id))
                fork_->AddSound(id, [this, real, id] {
                    ++soundLoads[id];
                    return real->GetSound(id);
                });
        }
        // installed_ is optional so the guard can be built in place only after fork_ is filled; it
        // keeps fork_ installed for the fixture's lifetime.
        installed_.emplace(rb::SetApplicationResourceFork, fork_);
    }
    // Emptying the caches again means no picture loaded through this fixture's fork_ is left in
    // them for the next test.
    void TearDown() override { ReleasePictureResources(); }

    // A picture drawn through its mask over green, read back.
    static Ref<Picture> OverGreen(const Ref<Picture>& p) {
        // The output starts solid green and p is drawn through its mask, so pixels the mask hides
        // stay exactly (0,255,0) and any other colour marks an opaque pixel.
        auto out = rb::New<Picture>(p->Width(), p->Height());
        out->Graphics()->SetForeColor(Color(0, 255, 0));
        out->Graphics()->FillRect(0, 0, p->Width(), p->Height());
        out->Graphics()->DrawPicture(p, 0, 0);
        return out;
    }

    // Kept so tests can add or remove entries after installation and change what later getter
    // calls find.
    Ref<rb::ResourceFork> fork_;
    std::optional<testsupport::HookGuard> installed_;
    // operator[] inserts a zero for an id never loaded, which would grow the map; absence is
    // therefore checked with count().
    std::map<rb::Int32, int> pictureLoads;
    std::map<rb::Int32, int> soundLoads;
};

// One row of expectations: the getter, the size it must return and whether its picture comes with
// a mask already attached.
struct Getter {
    const char* name;
    Ref<Picture> (*get)();
    int width, height;
    bool masked;
};

// Rows with masked true are pictures drawn with their mask at load; every ...Mask row is a plain
// picture of the same size as its partner. The metal button templates are unmasked even though a
// mask of their size is listed.
const Getter kGetters[] = {
    {"UpdateIcon1", UpdateIcon1, 64, 64, false},
    {"UpdateIcon2", UpdateIcon2, 64, 64, false},
    {"AppIcon64", AppIcon64, 64, 64, true},
    {"AppIcon64Mask", AppIcon64Mask, 64, 64, false},
    {"AppIconThumbnail", AppIconThumbnail, 128, 128, true},
    {"AppIconThumbnailMask", AppIconThumbnailMask, 128, 128, false},
    {"iPodDisk", iPodDisk, 64, 64, false},
    {"SplitHeaderMetalPressedTemplate", SplitHeaderMetalPressedTemplate, 40, 16, false},
    {"SplitHeaderMetalTemplate", SplitHeaderMetalTemplate, 40, 16, false},
    {"MetalMenuArrow", MetalMenuArrow, 9, 5, true},
    {"MetalMenuArrowMask", MetalMenuArrowMask, 9, 5, false},
    {"Note", Note, 16, 16, true},
    {"NoteMask", NoteMask, 16, 16, false},
    {"Folder", Folder, 16, 16, true},
    {"FolderMask", FolderMask, 16, 16, false},
    {"GlassButtonMenuPressedTemplate", GlassButtonMenuPressedTemplate, 40, 22, true},
    {"GlassButtonPressedTemplate", GlassButtonPressedTemplate, 40, 22, true},
    {"GlassButtonTemplate", GlassButtonTemplate, 40, 22, true},
    {"GlassButtonTemplateMask", GlassButtonTemplateMask, 40, 22, false},
    {"GlassMenuArrow", GlassMenuArrow, 9, 5, true},
    {"GlassMenuArrowMask", GlassMenuArrowMask, 9, 5, false},
    {"MetalButtonPressedTemplate", MetalButtonPressedTemplate, 40, 21, false},
    {"MetalButtonTemplate", MetalButtonTemplate, 40, 21, false},
    {"MetalButtonTemplateMask", MetalButtonTemplateMask, 40, 21, false},
    {"SolidMetalButtonPressedTemplate", SolidMetalButtonPressedTemplate, 40, 21, true},
    {"SolidMetalButtonTemplate", SolidMetalButtonTemplate, 40, 21, true},
    {"SolidMetalButtonTemplateMask", SolidMetalButtonTemplateMask, 40, 21, false},
    {"AddFolder", AddFolder, 16, 16, true},
    {"AddFolderMask", AddFolderMask, 16, 16, false},
    {"AddNote", AddNote, 16, 16, true},
    {"AddNoteMask", AddNoteMask, 16, 16, false},
    {"Gear", Gear, 16, 16, true},
    {"GearMask", GearMask, 16, 16, false},
    {"LinkNote", LinkNote, 16, 16, true},
    {"LinkNoteMask", LinkNoteMask, 16, 16, false},
    {"PlaylistIcon", PlaylistIcon, 32, 32, true},
    {"PlaylistIconMask", PlaylistIconMask, 32, 32, false},
    {"MusicIcon", MusicIcon, 32, 32, true},
    {"MusicIconMask", MusicIconMask, 32, 32, false},
    {"FileIcon", FileIcon, 32, 32, true},
    {"FileIconMask", FileIconMask, 32, 32, false},
    {"FolderImage", FolderImage, 64, 64, true},
    {"FolderImageMask", FolderImageMask, 64, 64, false},
    {"AquaArrow", AquaArrow, 64, 64, true},
    {"AquaArrowMask", AquaArrowMask, 64, 64, false},
    {"QuestionMark", QuestionMark, 64, 64, true},
    {"QuestionMarkMask", QuestionMarkMask, 64, 64, false},
    {"GeneralPreferences", GeneralPreferences, 32, 32, true},
    {"GeneralPreferencesMask", GeneralPreferencesMask, 32, 32, false},
    {"iPodPrefs", iPodPrefs, 32, 32, true},
    {"iPodPrefsMask", iPodPrefsMask, 32, 32, false},
    {"PrefsVCIcon", PrefsVCIcon, 32, 32, true},
    {"PrefsVCMask", PrefsVCMask, 32, 32, false},
    {"ZerbinoAboutBox", ZerbinoAboutBox, 398, 300, true},
    {"ZerbinoAboutBoxMask", ZerbinoAboutBoxMask, 398, 300, false},
};

// Each getter is called twice, and Ref equality compares objects, so the second call must return
// the cached one rather than a new load.
TEST_F(PictureResourcesTest, EveryGetterGivesOneObjectOfItsSizeWithItsMaskInPlace) {
    for (const Getter& g : kGetters) {
        SCOPED_TRACE(g.name);
        const Ref<Picture> first = g.get();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(g.get(), first);
        EXPECT_EQ(first->Width(), g.width);
        EXPECT_EQ(first->Height(), g.height);
        EXPECT_EQ(first->HasMask(), g.masked);
    }
    // Each resource was read once, however many getters share it.
    for (const auto& [id, loads] : pictureLoads)
        EXPECT_EQ(loads, 1) << "picture " << id;
    // The 55 getters together read 55 distinct ids, each exactly once by the loop above.
    EXPECT_EQ(pictureLoads.size(), std::size(kGetters));
}

// Note() reads both its picture and its mask (188); NoteMask() must then come from the mask cache
// with no second read.
TEST_F(PictureResourcesTest, TheFirstCallOfAMaskedPictureFillsTheMasksCacheToo) {
    const Ref<Picture> note = Note();
    EXPECT_EQ(pictureLoads[188], 1);
    const Ref<Picture> mask = NoteMask();
    EXPECT_EQ(pictureLoads[188], 1) << "NoteMask came from its cache";
    // SamePixels compares content, so this passes even though Note holds its own mask object.
    EXPECT_TRUE(SamePixels(note->Mask(), mask)) << "the mask drawn into Note is NoteMask";
    // The mask makes the corners of the row icon transparent and its middle opaque.
    const auto shown = OverGreen(note);
    // (0,15) is the bottom-left corner of the 16×16 icon: pure green means the mask hid it. (8,8)
    // is the middle: any other colour means it was drawn.
    EXPECT_EQ(shown->Graphics()->Pixel(0, 15), Color(0, 255, 0));
    EXPECT_NE(shown->Graphics()->Pixel(8, 8), Color(0, 255, 0));
}

// All three templates are masked by the same resource 195, which is read once for the three.
TEST_F(PictureResourcesTest, TheGlassTemplatesShareOneMaskLoadedOnce) {
    const Ref<Picture> templates[] = {GlassButtonTemplate(), GlassButtonPressedTemplate(),
                                      GlassButtonMenuPressedTemplate()};
    EXPECT_EQ(pictureLoads[195], 1);
    for (const auto& t : templates) {
        ASSERT_TRUE(t->HasMask());
        EXPECT_TRUE(SamePixels(t->Mask(), GlassButtonTemplateMask()));
        // Refs compare identity: each template carries a distinct mask object, yet its pixels
        // equal the cached GlassButtonTemplateMask.
        EXPECT_NE(t->Mask(), GlassButtonTemplateMask())
            << "each picture has its own mask, drawn from the one";
    }
    // GlassButtonTemplateMask() was called six times in the loop and still caused no further read.
    EXPECT_EQ(pictureLoads[195], 1);
}

TEST_F(PictureResourcesTest, TheMetalTemplatesComeWithoutMaskAndTheirMaskStandsApart) {
    EXPECT_FALSE(MetalButtonTemplate()->HasMask());
    EXPECT_FALSE(MetalButtonPressedTemplate()->HasMask());
    // count() rather than [] so that checking does not insert id 202; neither template read the
    // mask resource.
    EXPECT_EQ(pictureLoads.count(202), 0u);
    // The separate mask gives the skin rounded corners and an opaque middle.
    const auto mask = MetalButtonTemplateMask();
    // On the 40×21 mask, white at the corner (0,0) and black at the middle (20,10).
    EXPECT_EQ(mask->Graphics()->Pixel(0, 0), Color(255, 255, 255));
    EXPECT_EQ(mask->Graphics()->Pixel(20, 10), Color(0, 0, 0));
}

TEST_F(PictureResourcesTest, SkinTemplatesAreWiderThanTheirCaps) {
    // Title bar: caps 6 + 16; push buttons: caps up to 10 + 16.
    EXPECT_GT(SplitHeaderMetalTemplate()->Width(), 22);
    // The pressed title-bar template must match the width of the unpressed one.
    EXPECT_EQ(SplitHeaderMetalPressedTemplate()->Width(), SplitHeaderMetalTemplate()->Width());
    // Function pointers are iterated; each call goes through the cache like any other.
    for (auto get : {MetalButtonTemplate, SolidMetalButtonTemplate, GlassButtonTemplate})
        EXPECT_GT(get()->Width(), 26);
}

// Id 170 names both a picture and a sound; each is counted in its own map and read once.
TEST_F(PictureResourcesTest, TheChimeAndUpdateIcon1AreDifferentResourcesOfId170) {
    const Ref<Picture> frame = UpdateIcon1();
    const Ref<rb::Sound> chime = chimes();
    ASSERT_NE(chime, nullptr);
    EXPECT_EQ(chimes(), chime);
    EXPECT_EQ(pictureLoads[170], 1);
    EXPECT_EQ(soundLoads[170], 1);
    // A different object is required even though both icons have the same size.
    EXPECT_NE(UpdateIcon2(), frame) << "the update window tells its frames apart by identity";
}

// Re-adding id 182 replaces the counting loader, so iPodDisk() now gets an empty Ref from the
// file.
TEST_F(PictureResourcesTest, AMissingResourceGivesNilAndIsLookedForAgain) {
    int tries = 0;
    fork_->AddPicture(182, [&tries] {
        ++tries;
        return Ref<Picture>();
    });
    // An empty result is neither cached nor raised by this unmasked getter: the second call asks
    // the file again, giving tries == 2.
    EXPECT_EQ(iPodDisk(), nullptr);
    EXPECT_EQ(iPodDisk(), nullptr);
    EXPECT_EQ(tries, 2);
    // Once it is there, it is kept.
    fork_->AddPicture(182, [] { return rb::New<Picture>(3, 3); });
    const auto found = iPodDisk();
    ASSERT_NE(found, nullptr);
    // After removal the cached object is still returned, so a found picture does not depend on the
    // file any more.
    fork_->RemovePicture(182);
    EXPECT_EQ(iPodDisk(), found);
}

TEST_F(PictureResourcesTest, AMissingMaskedPictureRaisesAfterItsMaskIsCached) {
    // The mask is read before the picture: when 187 is missing, Note() throws NilObjectException
    // but 188 has already been cached.
    fork_->RemovePicture(187);
    EXPECT_THROW(Note(), rb::NilObjectException);
    EXPECT_EQ(pictureLoads[188], 1);
    EXPECT_NE(NoteMask(), nullptr);
    EXPECT_EQ(pictureLoads[188], 1);
    // A missing mask leaves the picture unmasked.
    fork_->RemovePicture(190);
    const auto folder = Folder();
    ASSERT_NE(folder, nullptr);
    EXPECT_FALSE(folder->HasMask());
}

TEST_F(PictureResourcesTest, WithoutAResourceFileGettersRaiseAndKeepWhatTheyHeld) {
    const Ref<Picture> gear = Gear();
    // With no resource file, uncached getters throw NilObjectException, the sound getter too; Gear
    // was cached beforehand and is unaffected.
    rb::SetApplicationResourceFork(nullptr);
    EXPECT_THROW(Note(), rb::NilObjectException);
    EXPECT_THROW(chimes(), rb::NilObjectException);
    EXPECT_EQ(Gear(), gear) << "a filled cache needs no resource file";
}

TEST_F(PictureResourcesTest, ReleasingEmptiesEveryCache) {
    const Ref<Picture> icon = AppIcon64();
    // Release drops the picture and its mask alike: AppIcon64 reads 175 and 177 a second time and
    // returns a new object.
    ReleasePictureResources();
    const Ref<Picture> again = AppIcon64();
    EXPECT_NE(again, icon);
    EXPECT_EQ(pictureLoads[175], 2);
    EXPECT_EQ(pictureLoads[177], 2);
}

TEST_F(PictureResourcesTest, TheAboutBoxIsShapedByItsMask) {
    // In the 398×300 about box, (0,0) and (397,299) are opposite corners and must show green; the
    // middle (200,150) and a point near the top edge (200,40) must be covered.
    const auto shown = OverGreen(ZerbinoAboutBox());
    EXPECT_EQ(shown->Graphics()->Pixel(0, 0), Color(0, 255, 0)) << "rounded corner";
    EXPECT_EQ(shown->Graphics()->Pixel(397, 299), Color(0, 255, 0));
    EXPECT_NE(shown->Graphics()->Pixel(200, 150), Color(0, 255, 0));
    EXPECT_NE(shown->Graphics()->Pixel(200, 40), Color(0, 255, 0));
}

} // namespace
