#pragma once
// The application's resource file: its pictures by resource id, each drawn by the
// artwork code when asked for (a new picture per request), and the chime, sound 170.
// PictureResources.cpp registers it as the application's resource file at start.
#include "rbframework/Resources.h"

rb::Ref<rb::ResourceFork> MakeScribletResourceFile();
