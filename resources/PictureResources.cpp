/*
 * Lazily loads the application's pictures and its one sound, and caches each in its own slot. Each
 * picture getter passes a Slot and a resource id to Plain or Masked, which return the cached Ref
 * when there is one and otherwise load it from the resource file that ResourceFile returns. Masked
 * also calls the mask's own getter, so the mask is cached in its own slot and applied to the
 * picture once. A static initializer installs MakeScribletResourceFile() as the resource file
 * before any getter runs, unless one is already registered. ReleasePictureResources empties every
 * slot and the sound, so later calls load again.
 */
#include "resources/PictureResources.h"

#include "rbframework/Exceptions.h"
#include "rbframework/Resources.h"
#include "resources/ScribletResourceFile.h"

namespace {

using rb::Picture;
using rb::Ref;

// One cache per picture getter, in the order of the getters.
enum Slot {
    kUpdateIcon1,
    kUpdateIcon2,
    kAppIcon64,
    kAppIcon64Mask,
    kAppIconThumbnail,
    kAppIconThumbnailMask,
    kIPodDisk,
    kSplitHeaderMetalPressedTemplate,
    kSplitHeaderMetalTemplate,
    kMetalMenuArrow,
    kMetalMenuArrowMask,
    kNote,
    kNoteMask,
    kFolder,
    kFolderMask,
    kGlassButtonMenuPressedTemplate,
    kGlassButtonPressedTemplate,
    kGlassButtonTemplate,
    kGlassButtonTemplateMask,
    kGlassMenuArrow,
    kGlassMenuArrowMask,
    kMetalButtonPressedTemplate,
    kMetalButtonTemplate,
    kMetalButtonTemplateMask,
    kSolidMetalButtonPressedTemplate,
    kSolidMetalButtonTemplate,
    kSolidMetalButtonTemplateMask,
    kAddFolder,
    kAddFolderMask,
    kAddNote,
    kAddNoteMask,
    kGear,
    kGearMask,
    kLinkNote,
    kLinkNoteMask,
    kPlaylistIcon,
    kPlaylistIconMask,
    kMusicIcon,
    kMusicIconMask,
    kFileIcon,
    kFileIconMask,
    kFolderImage,
    kFolderImageMask,
    kAquaArrow,
    kAquaArrowMask,
    kQuestionMark,
    kQuestionMarkMask,
    kGeneralPreferences,
    kGeneralPreferencesMask,
    kIPodPrefs,
    kIPodPrefsMask,
    kPrefsVCIcon,
    kPrefsVCMask,
    kZerbinoAboutBox,
    kZerbinoAboutBoxMask,
    kSlotCount
};

// Empty Refs until first use; a getter fills its slot only from a non-null load.
Ref<Picture> gPictures[kSlotCount];
// The sound is kept apart from the picture array, with the same load-once rule as the pictures.
Ref<rb::Sound> gChimes;

// The application's resource file is this program's own, registered before main runs
// (a test may replace it, or remove it to see the getters fail).
[[maybe_unused]] const bool kRegistered = [] {
    // The lambda runs during static initialization of this unit. A resource file registered
    // earlier is kept, and only a missing one is replaced.
    if (!rb::ApplicationResourceFork())
        rb::SetApplicationResourceFork(MakeScribletResourceFile());
    return true;
}();

// Only first loads come here; a cached result is returned before this is reached, so removing the
// resource file later does not affect objects already loaded.
Ref<rb::ResourceFork> ResourceFile() {
    Ref<rb::ResourceFork> fork = rb::ApplicationResourceFork();
    if (!fork)
        throw rb::NilObjectException("The application has no resource file.");
    return fork;
}

// If GetPicture gives nullptr, the slot stays empty and the next call tries the load again.
Ref<Picture> Plain(Slot slot, rb::Int32 id) {
    Ref<Picture>& cache = gPictures[slot];
    if (cache)
        return cache;
    cache = ResourceFile()->GetPicture(id);
    return cache;
}

// The picture is stored in its slot before the mask is fetched. If the picture loads but the mask
// getter gives nullptr, the unmasked picture stays cached and later calls return it as is. If both
// are missing, the result is nullptr with no exception.
Ref<Picture> Masked(Slot slot, rb::Int32 id, Ref<Picture> (*maskGetter)()) {
    Ref<Picture>& cache = gPictures[slot];
    if (cache)
        return cache;
    cache = ResourceFile()->GetPicture(id);
    const Ref<Picture> mask = maskGetter();
    if (mask) {
        // By this point the mask is already cached by its own getter, and this slot stays empty,
        // so the next call loads again and throws again.
        if (!cache)
            throw rb::NilObjectException("A masked picture resource is missing.");
        cache->ApplyMask(mask);
    }
    return cache;
}

} // namespace

Ref<Picture> UpdateIcon1() { return Plain(kUpdateIcon1, 170); }
Ref<Picture> UpdateIcon2() { return Plain(kUpdateIcon2, 171); }
Ref<Picture> AppIcon64() { return Masked(kAppIcon64, 175, AppIcon64Mask); }
Ref<Picture> AppIcon64Mask() { return Plain(kAppIcon64Mask, 177); }
Ref<Picture> AppIconThumbnail() { return Masked(kAppIconThumbnail, 178, AppIconThumbnailMask); }
Ref<Picture> AppIconThumbnailMask() { return Plain(kAppIconThumbnailMask, 179); }
Ref<Picture> iPodDisk() { return Plain(kIPodDisk, 182); }
Ref<Picture> SplitHeaderMetalPressedTemplate() {
    return Plain(kSplitHeaderMetalPressedTemplate, 183);
}
Ref<Picture> SplitHeaderMetalTemplate() { return Plain(kSplitHeaderMetalTemplate, 184); }
Ref<Picture> MetalMenuArrow() { return Masked(kMetalMenuArrow, 185, MetalMenuArrowMask); }
Ref<Picture> MetalMenuArrowMask() { return Plain(kMetalMenuArrowMask, 186); }
Ref<Picture> Note() { return Masked(kNote, 187, NoteMask); }
Ref<Picture> NoteMask() { return Plain(kNoteMask, 188); }
Ref<Picture> Folder() { return Masked(kFolder, 189, FolderMask); }
Ref<Picture> FolderMask() { return Plain(kFolderMask, 190); }
// The glass templates, 191, 193 and 194, share GlassButtonTemplateMask: the mask loads once and is
// applied to each picture on that picture's own first load.
Ref<Picture> GlassButtonMenuPressedTemplate() {
    return Masked(kGlassButtonMenuPressedTemplate, 191, GlassButtonTemplateMask);
}
Ref<Picture> GlassButtonPressedTemplate() {
    return Masked(kGlassButtonPressedTemplate, 193, GlassButtonTemplateMask);
}
Ref<Picture> GlassButtonTemplate() {
    return Masked(kGlassButtonTemplate, 194, GlassButtonTemplateMask);
}
Ref<Picture> GlassButtonTemplateMask() { return Plain(kGlassButtonTemplateMask, 195); }
Ref<Picture> GlassMenuArrow() { return Masked(kGlassMenuArrow, 196, GlassMenuArrowMask); }
Ref<Picture> GlassMenuArrowMask() { return Plain(kGlassMenuArrowMask, 197); }
// These three go through Plain, so the template comes back without MetalButtonTemplateMask
// applied.
Ref<Picture> MetalButtonPressedTemplate() { return Plain(kMetalButtonPressedTemplate, 200); }
Ref<Picture> MetalButtonTemplate() { return Plain(kMetalButtonTemplate, 201); }
Ref<Picture> MetalButtonTemplateMask() { return Plain(kMetalButtonTemplateMask, 202); }
Ref<Picture> SolidMetalButtonPressedTemplate() {
    return Masked(kSolidMetalButtonPressedTemplate, 207, SolidMetalButtonTemplateMask);
}
Ref<Picture> SolidMetalButtonTemplate() {
    return Masked(kSolidMetalButtonTemplate, 208, SolidMetalButtonTemplateMask);
}
Ref<Picture> SolidMetalButtonTemplateMask() { return Plain(kSolidMetalButtonTemplateMask, 209); }
Ref<Picture> AddFolder() { return Masked(kAddFolder, 210, AddFolderMask); }
Ref<Picture> AddFolderMask() { return Plain(kAddFolderMask, 211); }
Ref<Picture> AddNote() { return Masked(kAddNote, 212, AddNoteMask); }
Ref<Picture> AddNoteMask() { return Plain(kAddNoteMask, 213); }
Ref<Picture> Gear() { return Masked(kGear, 214, GearMask); }
Ref<Picture> GearMask() { return Plain(kGearMask, 215); }
Ref<Picture> LinkNote() { return Masked(kLinkNote, 216, LinkNoteMask); }
Ref<Picture> LinkNoteMask() { return Plain(kLinkNoteMask, 217); }
Ref<Picture> PlaylistIcon() { return Masked(kPlaylistIcon, 218, PlaylistIconMask); }
Ref<Picture> PlaylistIconMask() { return Plain(kPlaylistIconMask, 219); }
Ref<Picture> MusicIcon() { return Masked(kMusicIcon, 220, MusicIconMask); }
Ref<Picture> MusicIconMask() { return Plain(kMusicIconMask, 221); }
Ref<Picture> FileIcon() { return Masked(kFileIcon, 222, FileIconMask); }
Ref<Picture> FileIconMask() { return Plain(kFileIconMask, 223); }
Ref<rb::Sound> chimes() {
    // Same as Plain: a null load leaves gChimes empty, so the next call loads again.
    if (!gChimes)
        gChimes = ResourceFile()->GetSound(170);
    return gChimes;
}
Ref<Picture> FolderImage() { return Masked(kFolderImage, 224, FolderImageMask); }
Ref<Picture> FolderImageMask() { return Plain(kFolderImageMask, 225); }
Ref<Picture> AquaArrow() { return Masked(kAquaArrow, 226, AquaArrowMask); }
Ref<Picture> AquaArrowMask() { return Plain(kAquaArrowMask, 227); }
Ref<Picture> QuestionMark() { return Masked(kQuestionMark, 228, QuestionMarkMask); }
Ref<Picture> QuestionMarkMask() { return Plain(kQuestionMarkMask, 229); }
Ref<Picture> GeneralPreferences() {
    return Masked(kGeneralPreferences, 231, GeneralPreferencesMask);
}
Ref<Picture> GeneralPreferencesMask() { return Plain(kGeneralPreferencesMask, 232); }
Ref<Picture> iPodPrefs() { return Masked(kIPodPrefs, 233, iPodPrefsMask); }
Ref<Picture> iPodPrefsMask() { return Plain(kIPodPrefsMask, 234); }
Ref<Picture> PrefsVCIcon() { return Masked(kPrefsVCIcon, 237, PrefsVCMask); }
Ref<Picture> PrefsVCMask() { return Plain(kPrefsVCMask, 238); }
Ref<Picture> ZerbinoAboutBox() { return Masked(kZerbinoAboutBox, 243, ZerbinoAboutBoxMask); }
Ref<Picture> ZerbinoAboutBoxMask() { return Plain(kZerbinoAboutBoxMask, 244); }

void ReleasePictureResources() {
    // The slots are cleared in enum order. The sound is cleared right after the kFileIconMask
    // slot, which the loop always reaches because that enumerator lies below kSlotCount.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        gPictures[slot] = nullptr;
        // The sound stands between FileIconMask and FolderImage.
        if (slot == kFileIconMask)
            gChimes = nullptr;
    }
}
