#pragma once
// The application's pictures and its sound, one cached getter each.
//
// A getter loads its resource from the application's resource file
// (rb::ApplicationResourceFork) at its first call and returns that same object on every
// later call, so callers share the object and may compare it by identity. A picture
// with a mask picture gets the mask (loaded through the mask's own getter) applied to
// its Mask once, at that first load: the two share the mask's pixels. The metal push-button
// templates come back without a mask; the button applies MetalButtonTemplateMask itself.
//
// Failures: no resource file raises rb::NilObjectException; a missing resource gives
// nullptr and the next call tries again; a missing picture whose mask exists raises
// rb::NilObjectException after the mask was cached.
//
// Sizes in pixels: the application icons 64 and 128 square, the update frames, the
// player, the sync arrow and question mark and FolderImage 64 square, the notes-list
// row icons and the bottom-bar button icons 16 square, the music, playlist, file and
// preference-page icons 32 square, the about-box picture 398 x 300, the title-bar
// skins 40 x 16, the push-button skins 40 x 21 (glass 40 x 22), the menu arrows 9 x 5.
#include "rbframework/Picture.h"
#include "rbframework/Sound.h"

rb::Ref<rb::Picture> UpdateIcon1();                     // 170
rb::Ref<rb::Picture> UpdateIcon2();                     // 171
rb::Ref<rb::Picture> AppIcon64();                       // 175, masked by AppIcon64Mask
rb::Ref<rb::Picture> AppIcon64Mask();                   // 177
rb::Ref<rb::Picture> AppIconThumbnail();                // 178, masked by AppIconThumbnailMask
rb::Ref<rb::Picture> AppIconThumbnailMask();            // 179
rb::Ref<rb::Picture> iPodDisk();                        // 182
rb::Ref<rb::Picture> SplitHeaderMetalPressedTemplate(); // 183
rb::Ref<rb::Picture> SplitHeaderMetalTemplate();        // 184
rb::Ref<rb::Picture> MetalMenuArrow();                  // 185, masked by MetalMenuArrowMask
rb::Ref<rb::Picture> MetalMenuArrowMask();              // 186
rb::Ref<rb::Picture> Note();                            // 187, masked by NoteMask
rb::Ref<rb::Picture> NoteMask();                        // 188
rb::Ref<rb::Picture> Folder();                          // 189, masked by FolderMask
rb::Ref<rb::Picture> FolderMask();                      // 190
rb::Ref<rb::Picture> GlassButtonMenuPressedTemplate();  // 191, masked by GlassButtonTemplateMask
rb::Ref<rb::Picture> GlassButtonPressedTemplate();      // 193, masked by GlassButtonTemplateMask
rb::Ref<rb::Picture> GlassButtonTemplate();             // 194, masked by GlassButtonTemplateMask
rb::Ref<rb::Picture> GlassButtonTemplateMask();         // 195
rb::Ref<rb::Picture> GlassMenuArrow();                  // 196, masked by GlassMenuArrowMask
rb::Ref<rb::Picture> GlassMenuArrowMask();              // 197
rb::Ref<rb::Picture> MetalButtonPressedTemplate();      // 200
rb::Ref<rb::Picture> MetalButtonTemplate();             // 201
rb::Ref<rb::Picture> MetalButtonTemplateMask();         // 202
rb::Ref<rb::Picture>
SolidMetalButtonPressedTemplate();                   // 207, masked by SolidMetalButtonTemplateMask
rb::Ref<rb::Picture> SolidMetalButtonTemplate();     // 208, masked by SolidMetalButtonTemplateMask
rb::Ref<rb::Picture> SolidMetalButtonTemplateMask(); // 209
rb::Ref<rb::Picture> AddFolder();                    // 210, masked by AddFolderMask
rb::Ref<rb::Picture> AddFolderMask();                // 211
rb::Ref<rb::Picture> AddNote();                      // 212, masked by AddNoteMask
rb::Ref<rb::Picture> AddNoteMask();                  // 213
rb::Ref<rb::Picture> Gear();                         // 214, masked by GearMask
rb::Ref<rb::Picture> GearMask();                     // 215
rb::Ref<rb::Picture> LinkNote();                     // 216, masked by LinkNoteMask
rb::Ref<rb::Picture> LinkNoteMask();                 // 217
rb::Ref<rb::Picture> PlaylistIcon();                 // 218, masked by PlaylistIconMask
rb::Ref<rb::Picture> PlaylistIconMask();             // 219
rb::Ref<rb::Picture> MusicIcon();                    // 220, masked by MusicIconMask
rb::Ref<rb::Picture> MusicIconMask();                // 221
rb::Ref<rb::Picture> FileIcon();                     // 222, masked by FileIconMask
rb::Ref<rb::Picture> FileIconMask();                 // 223
// Sound 170: the chime played before a music link is announced.
rb::Ref<rb::Sound> chimes();
rb::Ref<rb::Picture> FolderImage();            // 224, masked by FolderImageMask
rb::Ref<rb::Picture> FolderImageMask();        // 225
rb::Ref<rb::Picture> AquaArrow();              // 226, masked by AquaArrowMask
rb::Ref<rb::Picture> AquaArrowMask();          // 227
rb::Ref<rb::Picture> QuestionMark();           // 228, masked by QuestionMarkMask
rb::Ref<rb::Picture> QuestionMarkMask();       // 229
rb::Ref<rb::Picture> GeneralPreferences();     // 231, masked by GeneralPreferencesMask
rb::Ref<rb::Picture> GeneralPreferencesMask(); // 232
rb::Ref<rb::Picture> iPodPrefs();              // 233, masked by iPodPrefsMask
rb::Ref<rb::Picture> iPodPrefsMask();          // 234
rb::Ref<rb::Picture> PrefsVCIcon();            // 237, masked by PrefsVCMask
rb::Ref<rb::Picture> PrefsVCMask();            // 238
rb::Ref<rb::Picture> ZerbinoAboutBox();        // 243, masked by ZerbinoAboutBoxMask
rb::Ref<rb::Picture> ZerbinoAboutBoxMask();    // 244

// Releases every cache, one getter after the other in the order above: the program
// calls it after its run loop has ended, before the framework shuts down. The next
// call of a getter loads its resource again.
void ReleasePictureResources();
