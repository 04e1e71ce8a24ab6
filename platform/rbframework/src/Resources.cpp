/*
 * Keeps one process-wide resource fork in a function-local static and serves pictures and sounds
 * from makers registered by id. Each Get call runs the stored maker, and an unknown id or an empty
 * maker gives nullptr. SetApplicationResourceFork swaps in a new fork and hands back the one it
 * replaced.
 */
#include "rbframework/Resources.h"

#include "rbframework/Picture.h"
#include "rbframework/Sound.h"

namespace rb {

namespace {
Ref<ResourceFork>& Installed() {
    static Ref<ResourceFork> fork;
    return fork;
}
} // namespace

void ResourceFork::AddPicture(Int32 id, PictureMaker make) { pictures_[id] = std::move(make); }
void ResourceFork::AddSound(Int32 id, SoundMaker make) { sounds_[id] = std::move(make); }
void ResourceFork::RemovePicture(Int32 id) { pictures_.erase(id); }

Ref<Picture> ResourceFork::GetPicture(Int32 id) const {
    const auto it = pictures_.find(id);
    return it == pictures_.end() || !it->second ? nullptr : it->second();
}

Ref<Sound> ResourceFork::GetSound(Int32 id) const {
    const auto it = sounds_.find(id);
    return it == sounds_.end() || !it->second ? nullptr : it->second();
}

Ref<ResourceFork> ApplicationResourceFork() { return Installed(); }

Ref<ResourceFork> SetApplicationResourceFork(Ref<ResourceFork> fork) {
    // Moving out empties the slot before the new fork is stored, so passing nullptr leaves no fork
    // installed and the getters return nullptr.
    Ref<ResourceFork> old = std::move(Installed());
    Installed() = std::move(fork);
    return old;
}

Ref<Picture> GetPictureResource(Int32 id) {
    const Ref<ResourceFork> fork = Installed();
    return fork ? fork->GetPicture(id) : nullptr;
}

} // namespace rb
