#include "resources/ScribletResourceFile.h"

#include "rbframework/Sound.h"
#include "resources/Artwork.h"

namespace {

struct Entry {
    rb::Int32 id;
    int width;
    int height;
    double scale; // pixels per design unit
    artwork::Drawing draw;
    bool mask;
};

// Every picture resource. A mask has the size of its picture and the same drawing.
constexpr Entry kPictures[] = {
    {170, 64, 64, 0.5, artwork::UpdateIconFrame1, false},
    {171, 64, 64, 0.5, artwork::UpdateIconFrame2, false},
    {175, 64, 64, 0.5, artwork::AppIcon, false},
    {177, 64, 64, 0.5, artwork::AppIcon, true},
    {178, 128, 128, 1, artwork::AppIcon, false},
    {179, 128, 128, 1, artwork::AppIcon, true},
    {182, 64, 64, 1, artwork::PlayerDisk, false},
    {183, 40, 16, 1, artwork::HeaderSkinPressed, false},
    {184, 40, 16, 1, artwork::HeaderSkin, false},
    {185, 9, 5, 1, artwork::MetalMenuArrow, false},
    {186, 9, 5, 1, artwork::MetalMenuArrow, true},
    {187, 16, 16, 0.5, artwork::NoteIcon, false},
    {188, 16, 16, 0.5, artwork::NoteIcon, true},
    {189, 16, 16, 0.5, artwork::FolderIcon, false},
    {190, 16, 16, 0.5, artwork::FolderIcon, true},
    {191, 40, 22, 1, artwork::GlassButtonSkinMenuPressed, false},
    {193, 40, 22, 1, artwork::GlassButtonSkinPressed, false},
    {194, 40, 22, 1, artwork::GlassButtonSkin, false},
    {195, 40, 22, 1, artwork::GlassButtonSkin, true},
    {196, 9, 5, 1, artwork::GlassMenuArrow, false},
    {197, 9, 5, 1, artwork::GlassMenuArrow, true},
    {200, 40, 21, 1, artwork::MetalButtonSkinPressed, false},
    {201, 40, 21, 1, artwork::MetalButtonSkin, false},
    {202, 40, 21, 1, artwork::MetalButtonSkin, true},
    {207, 40, 21, 1, artwork::SolidMetalButtonSkinPressed, false},
    {208, 40, 21, 1, artwork::SolidMetalButtonSkin, false},
    {209, 40, 21, 1, artwork::SolidMetalButtonSkin, true},
    {210, 16, 16, 1, artwork::AddFolderIcon, false},
    {211, 16, 16, 1, artwork::AddFolderIcon, true},
    {212, 16, 16, 1, artwork::AddNoteIcon, false},
    {213, 16, 16, 1, artwork::AddNoteIcon, true},
    {214, 16, 16, 1, artwork::GearIcon, false},
    {215, 16, 16, 1, artwork::GearIcon, true},
    {216, 16, 16, 1, artwork::LinkNoteIcon, false},
    {217, 16, 16, 1, artwork::LinkNoteIcon, true},
    {218, 32, 32, 1, artwork::PlaylistIcon, false},
    {219, 32, 32, 1, artwork::PlaylistIcon, true},
    {220, 32, 32, 1, artwork::MusicIcon, false},
    {221, 32, 32, 1, artwork::MusicIcon, true},
    {222, 32, 32, 1, artwork::NoteIcon, false},
    {223, 32, 32, 1, artwork::NoteIcon, true},
    {224, 64, 64, 2, artwork::FolderIcon, false},
    {225, 64, 64, 2, artwork::FolderIcon, true},
    {226, 64, 64, 1, artwork::AquaArrow, false},
    {227, 64, 64, 1, artwork::AquaArrow, true},
    {228, 64, 64, 1, artwork::QuestionMark, false},
    {229, 64, 64, 1, artwork::QuestionMark, true},
    {231, 32, 32, 1, artwork::GeneralPreferencesIcon, false},
    {232, 32, 32, 1, artwork::GeneralPreferencesIcon, true},
    {233, 32, 32, 1, artwork::PlayerPreferencesIcon, false},
    {234, 32, 32, 1, artwork::PlayerPreferencesIcon, true},
    {237, 32, 32, 1, artwork::UpdatesPreferencesIcon, false},
    {238, 32, 32, 1, artwork::UpdatesPreferencesIcon, true},
    {243, 398, 300, 1, artwork::AboutBox, false},
    {244, 398, 300, 1, artwork::AboutBox, true},
};

constexpr rb::Int32 kChimeId = 170;

} // namespace

rb::Ref<rb::ResourceFork> MakeScribletResourceFile() {
    auto fork = rb::New<rb::ResourceFork>();
    for (const Entry& e : kPictures)
        fork->AddPicture(
            e.id, [e] { return artwork::Render(e.width, e.height, e.scale, e.draw, e.mask); });
    // The chime is synthesised by the framework's sound module.
    fork->AddSound(kChimeId, [] { return rb::GetSoundResource(kChimeId); });
    return fork;
}
