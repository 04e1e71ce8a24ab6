/*
 * Holds the interface's out-of-line destructor and default gone-note check.
 */
#include "links/LinkHost.h"

LinkHost::~LinkHost() = default;

bool LinkHost::LinkTellIfNoteGone() { return false; }
