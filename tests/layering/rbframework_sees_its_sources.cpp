// Built by the layering tests, expected not to compile: the framework publishes only its
// include/ folder, never its Qt-facing sources.
#include "ControlImpl.h"
