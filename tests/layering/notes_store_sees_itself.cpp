// Built by the layering tests: a library sees its own headers.
#include "notes_store/iPodNote.h"
