// Built by the layering tests, expected not to compile: the update checker reaches the
// application through UpdateCheckHost and Settings(), never its headers.
#include "app/App.h"
