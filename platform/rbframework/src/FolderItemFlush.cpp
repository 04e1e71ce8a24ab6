// Flushing to the disk: FolderItem::FlushVolume, the DeferredFlush scope of a tree
// copy, and the per-file flush of CopyFileTo that a scope defers.
#include "FolderItemFlush.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "FileSystemInternal.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Thread.h"

namespace rb {

namespace {

testhooks::FlushHook& Hook() {
    static testhooks::FlushHook hook;
    return hook;
}

// An open scope that defers the flushes of its thread's copies onto its file system.
struct OpenScope {
    const FolderItem::DeferredFlush* scope;
    const Thread* thread; // nullptr: the user-interface thread's own stack
    dev_t device;
};

// Open scopes of every cooperative thread, in the order they were opened. Threads
// interleave at yield points, so this is no stack: a scope leaves it by its address.
std::vector<OpenScope>& OpenScopes() {
    static std::vector<OpenScope> scopes;
    return scopes;
}

bool Covered(const Thread* thread, dev_t device) {
    return std::ranges::any_of(OpenScopes(), [&](const OpenScope& open) {
        return open.thread == thread && open.device == device;
    });
}

// Opens the item at `path` or, while it is missing, its nearest existing folder, for a
// flush of its file system; `reached` gets the path opened. -1 with errno on failure.
int OpenNearestExisting(String path, String& reached) {
    for (;;) {
        // O_NONBLOCK: a pipe found on the way must not hold the open.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) {
            reached = path;
            return fd;
        }
        if ((errno != ENOENT && errno != ENOTDIR) || path == "/")
            return -1;
        path = detail::ParentPath(path);
    }
}

// Writes the file system holding the open `fd` back to the disk: 0 or an errno value.
// syncfs(2) also reports write-back errors of that file system since `fd` was opened.
int FlushFileSystem(int fd, const String& path) {
    if (const auto& hook = Hook())
        return hook(testhooks::FlushKind::Volume, path);
    if (::syncfs(fd) != 0)
        return errno;
    // syncfs leaves the device's own write cache alone on file systems that keep no
    // journal (FAT, a player's usual one); their fsync sends the device a cache flush.
    // Some file systems cannot sync a folder (EINVAL); syncfs has done the writing.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP)
        return errno;
    return 0;
}

} // namespace

namespace detail {

bool FlushIsDeferred(dev_t device) { return Covered(Thread::Current(), device); }

int FlushFile(int fd, const String& path) {
    if (const auto& hook = Hook())
        return hook(testhooks::FlushKind::File, path);
    return ::fsync(fd) == 0 ? 0 : errno;
}

} // namespace detail

bool FolderItem::FlushVolume() {
    String reached;
    const int fd = OpenNearestExisting(path_, reached);
    if (fd < 0) {
        lastError_ = detail::ErrorCodeFromErrno(errno);
        return false;
    }
    const int err = FlushFileSystem(fd, reached);
    ::close(fd);
    lastError_ = err ? detail::ErrorCodeFromErrno(err) : kErrorNone;
    return err == 0;
}

FolderItem::DeferredFlush::DeferredFlush(const FolderItem& destination) {
    const int fd = OpenNearestExisting(destination.path_, path_);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0)
            ::close(fd);
        return; // nothing deferred: every copy flushes itself
    }
    const Thread* thread = Thread::Current();
    if (Covered(thread, st.st_dev)) {
        ::close(fd); // an enclosing scope flushes this file system
        return;
    }
    fd_ = fd;
    OpenScopes().push_back({this, thread, st.st_dev});
}

FolderItem::DeferredFlush::~DeferredFlush() { Flush(); }

bool FolderItem::DeferredFlush::Flush() {
    if (flushed_)
        return lastError_ == kErrorNone;
    flushed_ = true;
    std::erase_if(OpenScopes(), [this](const OpenScope& open) { return open.scope == this; });
    if (fd_ < 0)
        return true;
    const int err = FlushFileSystem(fd_, path_);
    ::close(fd_);
    fd_ = -1;
    lastError_ = err ? detail::ErrorCodeFromErrno(err) : kErrorNone;
    return err == 0;
}

namespace testhooks {
void SetFlushHook(FlushHook hook) { Hook() = std::move(hook); }
} // namespace testhooks

} // namespace rb
