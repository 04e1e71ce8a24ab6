#pragma once
// The framework's resource file: the application's pictures and sounds by resource id.
//
// On this platform the application's resources are not a file beside the program: the
// program registers a ResourceFork whose entries make each resource on request (the
// artwork is drawn by code; see resources/). Picture ids and sound ids are separate
// name spaces. A fork never caches: GetPicture gives a new picture on every call, as
// reading a resource file does; caching is the callers' business.
#include <functional>
#include <map>

#include "rbframework/Types.h"

namespace rb {

class Picture;
class Sound;

class RB_EXPORT ResourceFork {
public:
    using PictureMaker = std::function<Ref<Picture>()>;
    using SoundMaker = std::function<Ref<Sound>()>;

    // Registers (or replaces) the resource of that id.
    void AddPicture(Int32 id, PictureMaker make);
    void AddSound(Int32 id, SoundMaker make);
    void RemovePicture(Int32 id);

    // The resource, or nullptr when the fork has none of that id (or its maker gives
    // none). Exceptions of a maker reach the caller.
    Ref<Picture> GetPicture(Int32 id) const;
    Ref<Sound> GetSound(Int32 id) const;
    bool HasPicture(Int32 id) const { return pictures_.count(id) != 0; }
    bool HasSound(Int32 id) const { return sounds_.count(id) != 0; }

private:
    std::map<Int32, PictureMaker> pictures_;
    std::map<Int32, SoundMaker> sounds_;
};

// The running application's resource file, nullptr before one is registered.
RB_EXPORT Ref<ResourceFork> ApplicationResourceFork();
// Registers the application's resource file (nullptr: none). Returns the one replaced.
RB_EXPORT Ref<ResourceFork> SetApplicationResourceFork(Ref<ResourceFork> fork);

// The application resource file's picture of that id: nullptr without a resource file
// or without such a picture. A new picture on every call.
RB_EXPORT Ref<Picture> GetPictureResource(Int32 id);

} // namespace rb
