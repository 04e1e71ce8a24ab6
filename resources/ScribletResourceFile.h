#pragma once
// The application's resource file: its pictures by resource id, each a new picture over
// the pixels the artwork drew when the program was built (BakedPictures.h), and the
// chime, sound 170. PictureResources.cpp registers it as the application's resource
// file at start.
#include "rbframework/Resources.h"

rb::Ref<rb::ResourceFork> MakeScribletResourceFile();
