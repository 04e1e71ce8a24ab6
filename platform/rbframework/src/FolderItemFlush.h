#pragma once
// What CopyFileTo asks of the flushing rules (FolderItemFlush.cpp).
#include <sys/types.h>

#include "rbframework/Types.h"

namespace rb::detail {

// Whether a file just written onto the file system `device` leaves its flush to an
// open DeferredFlush scope of the running thread.
bool FlushIsDeferred(dev_t device);
// fsync(2) of a file written at `path` (or the test hook in its place): 0 or an
// errno value.
int FlushFile(int fd, const String& path);

} // namespace rb::detail
