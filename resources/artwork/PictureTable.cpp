/*
 * Lists every picture resource and renders one on request. Each row gives the resource id, the
 * pixel size, the scale (pixels per design unit), the drawing routine, and whether the row is the
 * picture's mask. A routine can back several sizes through the scale alone: AppIcon is drawn at 64
 * pixels with scale 0.5 and at 128 with scale 1, and FolderIcon at 16 with 0.5 and at 64 with 2. A
 * mask row repeats its picture's size, scale and routine with the flag set. Some pictures, such as
 * PlayerDisk and the update frames, have no mask row.
 */
#include "artwork/PictureTable.h"

#include "artwork/Artwork.h"

namespace artwork {

namespace {

// Every picture resource. A mask has the size of its picture and the same drawing.
constexpr PictureEntry kPictures[] = {
    {170, 64, 64, 0.5, UpdateIconFrame1, false},
    {171, 64, 64, 0.5, UpdateIconFrame2, false},
    {175, 64, 64, 0.5, AppIcon, false},
    {177, 64, 64, 0.5, AppIcon, true},
    {178, 128, 128, 1, AppIcon, false},
    {179, 128, 128, 1, AppIcon, true},
    {182, 64, 64, 1, PlayerDisk, false},
    {183, 40, 16, 1, HeaderSkinPressed, false},
    {184, 40, 16, 1, HeaderSkin, false},
    {185, 9, 5, 1, MetalMenuArrow, false},
    {186, 9, 5, 1, MetalMenuArrow, true},
    {187, 16, 16, 0.5, NoteIcon, false},
    {188, 16, 16, 0.5, NoteIcon, true},
    {189, 16, 16, 0.5, FolderIcon, false},
    {190, 16, 16, 0.5, FolderIcon, true},
    {191, 40, 22, 1, GlassButtonSkinMenuPressed, false},
    {193, 40, 22, 1, GlassButtonSkinPressed, false},
    {194, 40, 22, 1, GlassButtonSkin, false},
    {195, 40, 22, 1, GlassButtonSkin, true},
    {196, 9, 5, 1, GlassMenuArrow, false},
    {197, 9, 5, 1, GlassMenuArrow, true},
    {200, 40, 21, 1, MetalButtonSkinPressed, false},
    {201, 40, 21, 1, MetalButtonSkin, false},
    {202, 40, 21, 1, MetalButtonSkin, true},
    {207, 40, 21, 1, SolidMetalButtonSkinPressed, false},
    {208, 40, 21, 1, SolidMetalButtonSkin, false},
    {209, 40, 21, 1, SolidMetalButtonSkin, true},
    {210, 16, 16, 1, AddFolderIcon, false},
    {211, 16, 16, 1, AddFolderIcon, true},
    {212, 16, 16, 1, AddNoteIcon, false},
    {213, 16, 16, 1, AddNoteIcon, true},
    {214, 16, 16, 1, GearIcon, false},
    {215, 16, 16, 1, GearIcon, true},
    {216, 16, 16, 1, LinkNoteIcon, false},
    {217, 16, 16, 1, LinkNoteIcon, true},
    {218, 32, 32, 1, PlaylistIcon, false},
    {219, 32, 32, 1, PlaylistIcon, true},
    {220, 32, 32, 1, MusicIcon, false},
    {221, 32, 32, 1, MusicIcon, true},
    {222, 32, 32, 1, NoteIcon, false},
    {223, 32, 32, 1, NoteIcon, true},
    {224, 64, 64, 2, FolderIcon, false},
    {225, 64, 64, 2, FolderIcon, true},
    {226, 64, 64, 1, AquaArrow, false},
    {227, 64, 64, 1, AquaArrow, true},
    {228, 64, 64, 1, QuestionMark, false},
    {229, 64, 64, 1, QuestionMark, true},
    {231, 32, 32, 1, GeneralPreferencesIcon, false},
    {232, 32, 32, 1, GeneralPreferencesIcon, true},
    {233, 32, 32, 1, PlayerPreferencesIcon, false},
    {234, 32, 32, 1, PlayerPreferencesIcon, true},
    {237, 32, 32, 1, UpdatesPreferencesIcon, false},
    {238, 32, 32, 1, UpdatesPreferencesIcon, true},
    {243, 398, 300, 1, AboutBox, false},
    {244, 398, 300, 1, AboutBox, true},
};

} // namespace

// Returns a view over the static array, so it stays valid for the whole run; the rows are already
// in ascending id order.
std::span<const PictureEntry> PictureTable() { return kPictures; }

// Passes each field of the row on to the five-argument Render, which does the drawing.
rb::Ref<rb::Picture> Render(const PictureEntry& entry) {
    return Render(entry.width, entry.height, entry.scale, entry.draw, entry.mask);
}

} // namespace artwork
