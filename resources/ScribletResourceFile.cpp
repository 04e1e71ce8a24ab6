#include "resources/ScribletResourceFile.h"

#include "rbframework/Picture.h"
#include "rbframework/Sound.h"
#include "resources/BakedPictures.h"

namespace {

constexpr rb::Int32 kChimeId = 170;

} // namespace

rb::Ref<rb::ResourceFork> MakeScribletResourceFile() {
    auto fork = rb::New<rb::ResourceFork>();
    // Each picture reads its baked pixels where they lie until it is drawn into.
    for (const BakedPicture& baked : BakedPictures())
        fork->AddPicture(baked.id, [p = &baked] {
            return rb::PictureOverPixels(p->width, p->height, rb::PixelFormat::XRGB32, p->bytes,
                                         p->size);
        });
    // The chime is synthesised by the framework's sound module.
    fork->AddSound(kChimeId, [] { return rb::GetSoundResource(kChimeId); });
    return fork;
}
