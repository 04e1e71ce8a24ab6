/*
 * Defines the sync host interface's virtual destructor out of line.
 */
#include "sync/SyncHost.h"

SyncHost::~SyncHost() = default;
