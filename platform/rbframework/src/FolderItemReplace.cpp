/*
 * Replaces a file's contents through a new file in the same folder. The bytes go to a randomly
 * named file that is created exclusively, and it takes the old file's owner and mode. It is
 * synced, then renamed over the target, and then the folder is synced. ReplaceContents keeps the
 * resulting error code in lastError_.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>

#include "FileSystemInternal.h"
#include "TemporaryFiles.h"
#include "rbframework/FolderItem.h"

namespace rb {

namespace {

using detail::ErrorCodeFromErrno;

// Closes a descriptor once.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    void Reset(int fd) {
        Close();
        fd_ = fd;
    }
    // The error number of close(2), 0 when it went well.
    int Close() {
        if (fd_ < 0)
            return 0;
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// Twelve hex digits from one generator that is seeded once per process; a name already taken is
// handled by the O_EXCL retry in ReplaceAtPath.
String TemporaryName() {
    static std::mt19937 generator{std::random_device{}()};
    static const char* const digits = "0123456789abcdef";
    String name = ".scriblet-";
    for (int i = 0; i < 12; ++i)
        name += digits[generator() % 16];
    return name + ".tmp";
}

Int32 ReplaceAtPath(const String& filePath, const Bytes& bytes) {
    String path = filePath;
    // Resolving links makes the rename replace the file a link points to, leaving the link in
    // place; if realpath fails, the path is used as given.
    if (char* real = ::realpath(filePath.c_str(), nullptr)) {
        path = real;
        std::free(real);
    }
    const std::size_t slash = path.rfind('/');
    // For "/a/b.txt" the slash is at 2, giving folder "/a" and name "b.txt"; for "/b.txt" it is at
    // 0, so the folder is "/".
    const String folder = slash == 0 ? String("/") : path.substr(0, slash);
    const String name = path.substr(slash + 1);

    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return ErrorCodeFromErrno(errno);

    struct stat old {};
    const bool hadFile = ::fstatat(dir.get(), name.c_str(), &old, 0) == 0;
    if (hadFile && S_ISDIR(old.st_mode))
        return FolderItem::kErrorIsFolder;

    String temporary;
    FileDescriptor file;
    // O_EXCL makes a taken name fail with EEXIST, which retries with a fresh name up to 100 times;
    // any other error returns at once.
    for (int attempt = 0; attempt < 100 && file.get() < 0; ++attempt) {
        temporary = TemporaryName();
        file.Reset(
            ::openat(dir.get(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (file.get() < 0 && errno != EEXIST)
            return ErrorCodeFromErrno(errno);
    }
    if (file.get() < 0)
        return FolderItem::kErrorAlreadyExists;
    // Removed on every way out but the rename, an exception's included.
    detail::TemporaryFile pending(dir.get(), temporary);

    // It closes the file first, then returns; pending's destructor removes the temporary name on
    // the way out.
    const auto fail = [&](int err) {
        file.Close();
        return ErrorCodeFromErrno(err);
    };

    if (hadFile) {
        // Best effort: a file system without modes or owners (FAT on a player) gives
        // every file the same ones anyway.
        [[maybe_unused]] const int owned = ::fchown(file.get(), old.st_uid, old.st_gid);
        // The 07777 mask keeps the permission, setuid, setgid and sticky bits and drops the
        // file-type bits.
        [[maybe_unused]] const int moded = ::fchmod(file.get(), old.st_mode & 07777);
    }
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // write may take fewer bytes than asked, so the loop advances by what was written; EINTR
        // retries the same call.
        const ssize_t written = ::write(file.get(), data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    // Syncing before the rename keeps the target name from ever naming data not yet on disk.
    if (::fsync(file.get()) != 0)
        return fail(errno);
    if (const int err = file.Close(); err != 0)
        return fail(err);
    if (::renameat(dir.get(), temporary.c_str(), dir.get(), name.c_str()) != 0)
        return fail(errno);
    // The temporary name no longer exists after the rename, so pending must not unlink it.
    pending.Renamed();
    // Some file systems cannot sync a folder (EINVAL); the rename stands either way.
    if (::fsync(dir.get()) != 0 && errno != EINVAL && errno != ENOTSUP && errno != EBADF)
        return ErrorCodeFromErrno(errno);
    return FolderItem::kErrorNone;
}

} // namespace

bool FolderItem::ReplaceContents(const Bytes& bytes) {
    // Callers read lastError_ after a false return to learn why.
    lastError_ = ReplaceAtPath(path_, bytes);
    return lastError_ == kErrorNone;
}

} // namespace rb
