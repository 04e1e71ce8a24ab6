// Built by the layering tests, expected not to compile: the notes store lies below the
// application and must not see its headers.
#include "app/App.h"
