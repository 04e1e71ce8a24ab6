#pragma once
// The application's artwork: one drawing routine per picture, each drawing the picture
// or, on a mask canvas, its mask (ArtCanvas.h). Design units are noted per group; the
// table of pictures (PictureTable.cpp) gives each its pixel size.
#include "artwork/ArtCanvas.h"

namespace artwork {

// Application icon, designed 128 units square.
void AppIcon(ArtCanvas& c);
// The update-results window's two animation frames: the icon with a download badge,
// 128 units on a window-coloured ground (no mask).
void UpdateIconFrame1(ArtCanvas& c);
void UpdateIconFrame2(ArtCanvas& c);

// Icons designed 32 units square.
void NoteIcon(ArtCanvas& c);
void FolderIcon(ArtCanvas& c);
void MusicIcon(ArtCanvas& c);
void PlaylistIcon(ArtCanvas& c);
void GeneralPreferencesIcon(ArtCanvas& c);
void PlayerPreferencesIcon(ArtCanvas& c);
void UpdatesPreferencesIcon(ArtCanvas& c);

// The main window's bottom-bar button icons, designed 16 units square.
void AddNoteIcon(ArtCanvas& c);
void AddFolderIcon(ArtCanvas& c);
void GearIcon(ArtCanvas& c);
void LinkNoteIcon(ArtCanvas& c);

// The sync sheet's pictures, designed 64 units square. The player has no mask and a
// white ground.
void PlayerDisk(ArtCanvas& c);
void AquaArrow(ArtCanvas& c);
void QuestionMark(ArtCanvas& c);

// Skin templates, in pixels. Each is wider than its caps: the pane title bar 40 × 16
// (caps 6 and 16), the push-button skins 40 × 21 (metal, solid metal; caps 6 and up to
// 16) and 40 × 22 (glass; caps 10 and up to 16). The menu arrows are 9 × 5.
void HeaderSkin(ArtCanvas& c);
void HeaderSkinPressed(ArtCanvas& c);
void MetalButtonSkin(ArtCanvas& c);
void MetalButtonSkinPressed(ArtCanvas& c);
void SolidMetalButtonSkin(ArtCanvas& c);
void SolidMetalButtonSkinPressed(ArtCanvas& c);
void GlassButtonSkin(ArtCanvas& c);
void GlassButtonSkinPressed(ArtCanvas& c);
void GlassButtonSkinMenuPressed(ArtCanvas& c);
void MetalMenuArrow(ArtCanvas& c);
void GlassMenuArrow(ArtCanvas& c);

// The about box, 398 × 300 pixels: a rounded panel with a banner; the icon (left 28,
// top 105, 128 square) and the text column (from left 168) sit on its plain part.
void AboutBox(ArtCanvas& c);

} // namespace artwork
