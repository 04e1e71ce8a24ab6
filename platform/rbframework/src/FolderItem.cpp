/*
 * Wraps a normalised path and answers questions about, and acts on, the file-system item it names
 * through POSIX and Linux calls. Each item carries followLinks_, set by its factory: Child and
 * Item follow links, while TrueChild and TrueItem do not. Most queries therefore stat either a
 * link's target or the link itself. A failing operation records an error code in lastError_ for
 * the caller to read. Count takes a sorted snapshot of a folder's names, which Item, TrueItem and
 * ItemIsPlainFile index from 1 and take on first use. Moves never replace an existing item, and
 * copies create their target exclusively and flush it unless a DeferredFlush scope covers its file
 * system.
 */
#include "rbframework/FolderItem.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "FileSystemInternal.h"
#include "FolderItemFlush.h"
#include "TextInternal.h"
#include "rbframework/BinaryStream.h"
#include "rbframework/FileType.h"
#include "rbframework/Text.h"
#include "rbframework/TextInputStream.h"
#include "rbframework/TextOutputStream.h"

namespace rb {

namespace {

// Test hook: when it is set, IsWriteable asks it and skips the file system.
testhooks::WriteAccessChecker& WriteChecker() {
    static testhooks::WriteAccessChecker checker;
    return checker;
}

// Test hook for RenameNoReplace: at 0 every step is tried, at 1 renameat2 is skipped, and at 2 the
// link-then-unlink step is skipped too, forcing the check-then-rename step.
int& MoveFallbackLevel() {
    static int level = 0;
    return level;
}

// Accepts a single path element only. It rejects an empty name, "." and "..", a '/' that would
// reach into another folder, and an embedded NUL that would cut the C path short.
bool ValidName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

bool LStat(const String& path, struct stat& st) { return ::lstat(path.c_str(), &st) == 0; }

// stat(2) of what the item describes: the link's target, or the link itself for an
// item that does not follow links.
bool StatItem(const String& path, bool followLinks, struct stat& st) {
    return followLinks ? ::stat(path.c_str(), &st) == 0 : LStat(path, st);
}

// The item itself (never a link's target) before it is removed or moved: 0, or the
// error code that refuses it (a missing item, or a volume's root folder).
Int32 StatForRemoval(const String& path, struct stat& st) {
    if (!LStat(path, st))
        return detail::ErrorCodeFromErrno(errno);
    if (S_ISDIR(st.st_mode) && detail::IsVolumeRoot(path))
        return FolderItem::kErrorInvalidOperation;
    return FolderItem::kErrorNone;
}

// rename(2) that never replaces `to`. Returns 0 or an errno value.
//
// Some file systems refuse the no-replace flag (EINVAL); there a file is moved by
// link(2) then unlink(2), which fails atomically when `to` exists. Where links are
// refused too (FAT) and for folders, the fallback checks that `to` is free and then
// renames: another process that creates `to` between the two steps would have its
// item replaced. Only those file systems carry that window.
int RenameNoReplace(const String& from, const String& to) {
    const int level = MoveFallbackLevel();
    if (level < 1) {
        // With RENAME_NOREPLACE the kernel itself refuses an existing `to` with EEXIST, so no
        // other item can be replaced.
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
            return 0;
        // EINVAL also means "a folder into itself": the steps below meet that again.
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
            return errno;
    }
    // This point is reached when renameat2 was skipped or when this file system refused the flag.
    struct stat st {};
    if (!LStat(from, st))
        return errno;
    // link(2) refuses folders, so a folder goes straight to the check-then-rename step.
    if (!S_ISDIR(st.st_mode) && level < 2) {
        if (::link(from.c_str(), to.c_str()) == 0) {
            if (::unlink(from.c_str()) == 0)
                return 0;
            // errno is saved before the cleanup unlink can overwrite it.
            const int err = errno;
            ::unlink(to.c_str()); // back to the one name it had
            return err;
        }
        // These codes mean this file system will not make the hard link. Any other code, EEXIST
        // for a taken `to` among them, is the final answer.
        if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS && errno != EMLINK)
            return errno;
    }
    struct stat existing {};
    if (LStat(to, existing))
        return EEXIST;
    // Only a missing `to` lets the rename go ahead. A failing lstat for any other reason, such as
    // a denied search or a file in the path, is reported instead.
    if (errno != ENOENT)
        return errno;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Maps a move's errno to an error code. EINVAL (a folder into itself) is reported as an invalid
// operation. ENOENT is reported as a destination error, because the source has just been checked.
Int32 MoveErrorCode(int err) {
    if (err == EINVAL)
        return FolderItem::kErrorInvalidOperation;
    if (err == ENOENT)
        return FolderItem::kErrorDestination;
    return detail::ErrorCodeFromErrno(err);
}

// Reads the immutable attribute of a file or folder; false when it cannot be read.
bool HasImmutableAttribute(const String& path, bool followLinks) {
    // O_NONBLOCK and O_NOCTTY keep the open from waiting on a pipe or taking a terminal. The
    // descriptor is only used to read the inode's flags.
    int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (!followLinks)
        flags |= O_NOFOLLOW;
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0)
        return false;
    int attributes = 0;
    const bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &attributes) == 0;
    ::close(fd);
    return ok && (attributes & FS_IMMUTABLE_FL) != 0;
}

} // namespace

// Snapshot of a folder's entry names taken by Count. It is held until the next Count, or until
// SetName drops it.
struct FolderItem::Listing {
    struct Entry {
        String name;
        // What the file system told of the entry while listing (DT_REG, DT_DIR...;
        // DT_UNKNOWN where it does not tell).
        unsigned char type = DT_UNKNOWN;
    };
    std::vector<Entry> entries;

    // The index is 1-based: 1 to entries.size() map to entries[0] to entries[size-1], and 0, a
    // negative index or one past the end gives nullptr.
    const Entry* At(Int32 index) const {
        if (index < 1 || index > static_cast<Int32>(entries.size()))
            return nullptr;
        return &entries[static_cast<std::size_t>(index - 1)];
    }
};

FolderItem::FolderItem(std::string_view path) : path_(detail::NormalizePath(path)) {}

FolderItem::~FolderItem() = default;

// The child follows links. An invalid name gives nullptr rather than an item outside this folder.
Ref<FolderItem> FolderItem::Child(std::string_view name) const {
    if (!ValidName(name))
        return nullptr;
    return FolderItemAccess::Make(detail::JoinPath(path_, name), true);
}

Ref<FolderItem> FolderItem::TrueChild(std::string_view name) const {
    if (!ValidName(name))
        return nullptr;
    return FolderItemAccess::Make(detail::JoinPath(path_, name), false);
}

Ref<FolderItem> FolderItem::Parent() const {
    // A volume root has no parent. The parent of any other item follows links, whatever this item
    // does.
    if (detail::IsVolumeRoot(path_))
        return nullptr;
    return FolderItemAccess::Make(detail::ParentPath(path_), true);
}

String FolderItem::Name() const { return detail::LastPathElement(path_); }

bool FolderItem::SetName(std::string_view newName) {
    if (!ValidName(newName)) {
        lastError_ = kErrorInvalidName;
        return false;
    }
    struct stat st {};
    // lstat makes the rename act on a link itself. Its inode and device are kept for the
    // letter-case check below.
    if (!LStat(path_, st)) {
        lastError_ = detail::ErrorCodeFromErrno(errno);
        return false;
    }
    if (detail::IsVolumeRoot(path_)) {
        lastError_ = kErrorInvalidOperation;
        return false;
    }
    // An unchanged name succeeds without a call, because RenameNoReplace would refuse it with
    // EEXIST.
    if (newName == Name()) {
        lastError_ = kErrorNone;
        return true;
    }
    const String target = detail::JoinPath(detail::ParentPath(path_), newName);
    int err = RenameNoReplace(path_, target);
    if (err == EEXIST && TextEquals(newName, Name())) {
        // A change of letter case on a file system that ignores case: the "existing"
        // item is this one.
        struct stat other {};
        // The plain rename is used only when the target is this very inode on the same device, so
        // nothing else can be replaced.
        if (LStat(target, other) && other.st_ino == st.st_ino && other.st_dev == st.st_dev)
            err = ::rename(path_.c_str(), target.c_str()) == 0 ? 0 : errno;
    }
    if (err != 0) {
        // EINVAL from a rename within the same folder is reported as a bad name.
        lastError_ = err == EINVAL ? kErrorInvalidName : detail::ErrorCodeFromErrno(err);
        return false;
    }
    // The item follows its new name, and the listing taken under the old one is dropped.
    path_ = target;
    listing_.reset();
    lastError_ = kErrorNone;
    return true;
}

String FolderItem::DisplayName() const {
    // Only a volume root with a non-empty label shows that label. Every other item shows its last
    // path element.
    if (detail::IsVolumeRoot(path_)) {
        String label = detail::VolumeLabel(path_);
        if (!label.empty())
            return label;
    }
    return Name();
}

String FolderItem::AbsolutePath() const { return path_; }
String FolderItem::ShellPath() const { return path_; }
String FolderItem::NativePath() const { return path_; }

// weakly_canonical resolves links, "." and ".." in the existing part of the path and keeps the
// rest as written. On error the stored path is returned unchanged. A trailing slash is trimmed
// from every result except "/".
String FolderItem::CanonicalPath() const {
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path_, error);
    if (error || canonical.empty())
        return path_;
    String path = canonical.string();
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Prefix test on whole path elements: "/a/b" is within "/a" and within itself, but "/a/bc" is not
// within "/a/b". With folder "/", every absolute path matches.
bool PathIsWithin(std::string_view path, std::string_view folder) {
    if (path.compare(0, folder.size(), folder) != 0)
        return false;
    return path.size() == folder.size() || folder == "/" || path[folder.size()] == '/';
}

// Each byte outside the unreserved and sub-delimiter set is escaped on its own, so a space or any
// byte of a multi-byte character is escaped. A folder other than "/" gets a trailing slash.
String FolderItem::URLPath() const {
    String url = "file://";
    for (const char c : path_) {
        const auto b = static_cast<unsigned char>(c);
        if (std::isalnum(b) || std::strchr("/-._~!$&'()*+,;=:@", c)) {
            url += c;
        } else {
            detail::AppendPercentEscape(url, b);
        }
    }
    if (path_ != "/" && Directory())
        url += '/';
    return url;
}

// The type follows the name alone, never the contents. A name whose extension no registered type
// lists gives empty.
String FolderItem::Type() const { return FileTypeNameForFile(Name()); }

bool FolderItem::Exists() const {
    struct stat st {};
    return StatItem(path_, followLinks_, st);
}

bool FolderItem::Directory() const {
    struct stat st {};
    const bool ok = StatItem(path_, followLinks_, st);
    return ok && S_ISDIR(st.st_mode);
}

// Hidden means a leading dot in the name. The root "/" always counts as visible.
bool FolderItem::Visible() const {
    const String name = Name();
    return name.empty() || name[0] != '.' || path_ == "/";
}

// Always uses lstat, so an item that follows links still reports an alias when its own path is a
// link.
bool FolderItem::IsAlias() const {
    struct stat st {};
    return LStat(path_, st) && S_ISLNK(st.st_mode);
}

// A link that is read as itself is never locked. Any other item is locked when its owner-write bit
// is clear, or, for a file or folder, when the immutable attribute is set.
bool FolderItem::Locked() const {
    struct stat st {};
    const bool ok = StatItem(path_, followLinks_, st);
    if (!ok || S_ISLNK(st.st_mode))
        return false;
    if ((st.st_mode & S_IWUSR) == 0)
        return true;
    return (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) &&
           HasImmutableAttribute(path_, followLinks_);
}

// Follows links whatever followLinks_ says. Unlocking clears the immutable attribute first,
// because chmod on an immutable inode fails. Locking clears the write bits and leaves the
// attribute as it is.
bool FolderItem::SetLocked(bool locked) {
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) {
        lastError_ = detail::ErrorCodeFromErrno(errno);
        return false;
    }
    if (!locked && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) &&
        HasImmutableAttribute(path_, true)) {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        int attributes = 0;
        bool cleared = false;
        int err = EACCES;
        if (fd >= 0) {
            if (::ioctl(fd, FS_IOC_GETFLAGS, &attributes) == 0) {
                attributes &= ~FS_IMMUTABLE_FL;
                cleared = ::ioctl(fd, FS_IOC_SETFLAGS, &attributes) == 0;
            }
            // errno is taken before close, so the reported error is the one from the failing open
            // or ioctl.
            err = errno;
            ::close(fd);
        } else {
            err = errno;
        }
        if (!cleared) {
            lastError_ = detail::ErrorCodeFromErrno(err);
            return false;
        }
    }
    // Example: mode 0644 locks to 0444, and 0444 unlocks to 0644. Unlocking adds only the
    // owner-write bit, so group and other write bits cleared by locking stay cleared.
    const mode_t mode = locked ? (st.st_mode & ~mode_t(0222)) : (st.st_mode | S_IWUSR);
    // The & 07777 mask drops the file-type bits of st_mode before the chmod.
    if (::chmod(path_.c_str(), mode & 07777) != 0) {
        lastError_ = detail::ErrorCodeFromErrno(errno);
        return false;
    }
    lastError_ = kErrorNone;
    return true;
}

bool FolderItem::IsWriteable() const {
    if (const auto& checker = WriteChecker())
        return checker(path_);
    // AT_EACCESS checks with the effective user and group ids, which are the ones an open would
    // use.
    const int flags = AT_EACCESS | (followLinks_ ? 0 : AT_SYMLINK_NOFOLLOW);
    return ::faccessat(AT_FDCWD, path_.c_str(), W_OK, flags) == 0;
}

bool FolderItem::IsReadable() const {
    const int flags = AT_EACCESS | (followLinks_ ? 0 : AT_SYMLINK_NOFOLLOW);
    return ::faccessat(AT_FDCWD, path_.c_str(), R_OK, flags) == 0;
}

Int64 FolderItem::Length() const {
    struct stat st {};
    const bool ok = StatItem(path_, followLinks_, st);
    // A folder's length is 0, as is a missing item's.
    return ok && !S_ISDIR(st.st_mode) ? static_cast<Int64>(st.st_size) : 0;
}

// Uses the birth time when statx reports one (STATX_BTIME set in stx_mask), and otherwise the
// modification time. Fractional seconds come from tv_nsec, and 0 is returned when the item cannot
// be read.
double FolderItem::CreationTime() const {
    struct statx stx {};
    const int flags = followLinks_ ? 0 : AT_SYMLINK_NOFOLLOW;
    if (::statx(AT_FDCWD, path_.c_str(), flags, STATX_BTIME | STATX_MTIME, &stx) != 0)
        return 0;
    const auto& t = (stx.stx_mask & STATX_BTIME) ? stx.stx_btime : stx.stx_mtime;
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

double FolderItem::ModificationTime() const {
    struct stat st {};
    const bool ok = StatItem(path_, followLinks_, st);
    return ok ? static_cast<double>(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec / 1e9 : 0;
}

namespace {
// Converts Unix seconds to a Date in local time, keeping the fraction. 0, which the time getters
// give on failure, maps to Date::FromTotalSeconds(0) and not to the local date of 1970.
Date LocalDate(double unixSeconds) {
    if (unixSeconds == 0)
        return Date::FromTotalSeconds(0);
    // floor keeps the added fraction non-negative for times before 1970: -1.5 gives a whole part
    // of -2 and adds 0.5.
    const auto whole = static_cast<time_t>(std::floor(unixSeconds));
    struct tm local {};
    ::localtime_r(&whole, &local);
    Date date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
              local.tm_sec);
    date.SetTotalSeconds(date.TotalSeconds() + (unixSeconds - static_cast<double>(whole)));
    return date;
}
} // namespace

Date FolderItem::CreationDate() const { return LocalDate(CreationTime()); }
Date FolderItem::ModificationDate() const { return LocalDate(ModificationTime()); }

// Inode number of what the item describes, or 0 when it cannot be stat'ed.
Int64 FolderItem::MacDirID() const {
    struct stat st {};
    const bool ok = StatItem(path_, followLinks_, st);
    return ok ? static_cast<Int64>(st.st_ino) : 0;
}

// Device id of the item's file system, or 0 when it cannot be stat'ed. Together with MacDirID it
// identifies the item.
Int64 FolderItem::MacVRefNum() const {
    struct stat st {};
    const bool ok = StatItem(path_, followLinks_, st);
    return ok ? static_cast<Int64>(st.st_dev) : 0;
}

// lstat comes first, so status.link tells whether the path itself is a link. Then, only for an
// item that follows links, the target is stat'ed and its type, inode and device are reported.
FolderItem::Status FolderItem::GetStatus() const {
    Status status;
    struct stat st {};
    if (!LStat(path_, st)) {
        // ENOTDIR, meaning a file is used as a folder in the path, is reported as not found.
        status.error = errno == ENOTDIR ? kErrorFileNotFound : detail::ErrorCodeFromErrno(errno);
        return status;
    }
    status.link = S_ISLNK(st.st_mode);
    if (status.link && followLinks_ && ::stat(path_.c_str(), &st) != 0) {
        // ENOTDIR: the link leads through a file, to nothing.
        status.error = errno == ENOTDIR ? kErrorFileNotFound : detail::ErrorCodeFromErrno(errno);
        return status;
    }
    status.directory = S_ISDIR(st.st_mode);
    status.regularFile = S_ISREG(st.st_mode);
    status.inode = static_cast<Int64>(st.st_ino);
    status.device = static_cast<Int64>(st.st_dev);
    return status;
}

bool FolderItem::CanReadContents() const {
    const int flags =
        O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLinks_ ? 0 : O_NOFOLLOW);
    // A device is never opened: opening some (a tape, a modem) acts on them.
    struct stat st {};
    if (!StatItem(path_, followLinks_, st)) {
        lastError_ = detail::ErrorCodeFromErrno(errno);
        return false;
    }
    // Only regular files go on to the open. A folder gets its own error code, and every other type
    // gets invalid operation.
    if (!S_ISREG(st.st_mode)) {
        lastError_ = S_ISDIR(st.st_mode) ? kErrorIsFolder : kErrorInvalidOperation;
        return false;
    }
    // O_NONBLOCK keeps the open from waiting if the file has been swapped for a pipe since the
    // stat.
    const int fd = ::open(path_.c_str(), flags);
    if (fd < 0) {
        lastError_ = detail::ErrorCodeFromErrno(errno);
        return false;
    }
    // The item may have been replaced since the look above.
    const bool plain = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    lastError_ = plain ? kErrorNone : kErrorInvalidOperation;
    return plain;
}

// Each call replaces the snapshot, so indexes handed out earlier then refer to the new listing. A
// failed open leaves an empty snapshot and returns 0 with lastError_ set. For an item that does
// not follow links, O_NOFOLLOW makes a link fail with ELOOP, which is reported as not a folder.
Int32 FolderItem::Count() const {
    listing_ = std::make_shared<Listing>();
    int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    if (!followLinks_)
        flags |= O_NOFOLLOW;
    const int fd = ::open(path_.c_str(), flags);
    if (fd < 0) {
        lastError_ = errno == ELOOP ? kErrorNotAFolder : detail::ErrorCodeFromErrno(errno);
        return 0;
    }
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        lastError_ = detail::ErrorCodeFromErrno(errno);
        ::close(fd);
        return 0;
    }
    auto& entries = listing_->entries;
    // errno is cleared so that a readdir that stops on an error can be told apart from the end of
    // the folder.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            entries.push_back({String(name), entry->d_type});
    }
    lastError_ = errno ? detail::ErrorCodeFromErrno(errno) : kErrorNone;
    ::closedir(dir);
    // Names are sorted by TextCompare, and a plain byte comparison breaks its ties, so names it
    // ranks equal still get a fixed order.
    std::sort(entries.begin(), entries.end(), [](const Listing::Entry& a, const Listing::Entry& b) {
        const int order = TextCompare(a.name, b.name);
        return order != 0 ? order < 0 : a.name < b.name;
    });
    return static_cast<Int32>(entries.size());
}

// Takes a listing on first use. Item(1) is the first name in sorted order, and an index outside
// 1..Count() gives nullptr.
Ref<FolderItem> FolderItem::Item(Int32 index) const {
    if (!listing_)
        Count();
    const Listing::Entry* entry = listing_->At(index);
    return entry ? Child(entry->name) : nullptr;
}

Ref<FolderItem> FolderItem::TrueItem(Int32 index) const {
    if (!listing_)
        Count();
    const Listing::Entry* entry = listing_->At(index);
    return entry ? TrueChild(entry->name) : nullptr;
}

// Uses the type readdir reported. DT_UNKNOWN, which some file systems give for every entry, counts
// as not plain, and so does a link to a file.
bool FolderItem::ItemIsPlainFile(Int32 index) const {
    if (!listing_)
        Count();
    const Listing::Entry* entry = listing_->At(index);
    return entry && entry->type == DT_REG;
}

// The 0777 mode is reduced by the process umask, and an existing item fails with EEXIST.
bool FolderItem::CreateAsFolder() {
    if (::mkdir(path_.c_str(), 0777) != 0) {
        lastError_ = detail::ErrorCodeFromErrno(errno);
        return false;
    }
    lastError_ = kErrorNone;
    return true;
}

// A folder goes through rmdir, so only an empty folder is removed. Everything else, links
// included, is unlinked.
bool FolderItem::Delete() {
    struct stat st {};
    lastError_ = StatForRemoval(path_, st);
    if (lastError_ != kErrorNone)
        return false;
    const int rc = S_ISDIR(st.st_mode) ? ::rmdir(path_.c_str()) : ::unlink(path_.c_str());
    if (rc != 0) {
        // rmdir may report a non-empty folder as either ENOTEMPTY or EEXIST.
        lastError_ = (errno == ENOTEMPTY || errno == EEXIST) ? kErrorFolderNotEmpty
                                                             : detail::ErrorCodeFromErrno(errno);
        return false;
    }
    lastError_ = kErrorNone;
    return true;
}

namespace {

// Where a move or copy of `source` to `destination` lands: inside it when it is an
// existing folder, else at its own path. "" when the destination cannot take it.
String TargetPath(const String& sourcePath, const FolderItem& destination, Int32& error) {
    const String& dest = FolderItemAccess::Path(destination);
    // Directory() uses the destination's own followLinks_, so a destination that follows links and
    // is a link to a folder counts as a folder.
    if (destination.Directory())
        return detail::JoinPath(dest, detail::LastPathElement(sourcePath));
    struct stat st {};
    // A destination that is not a folder must not exist yet, not even as a link, and its parent
    // must be a folder.
    if (LStat(dest, st)) {
        error = FolderItem::kErrorAlreadyExists;
        return {};
    }
    if (::stat(detail::ParentPath(dest).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = FolderItem::kErrorDestination;
        return {};
    }
    return dest;
}

// Copies the file at `from` (an open descriptor) into a new file at `to`.
int CopyContents(int in, const struct stat& st, const String& to) {
    // O_EXCL refuses a target that already exists. Mode 0600 keeps the half-written copy private
    // until fchmod gives it the source's mode.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0)
        return errno;
    int err = 0;
    // 64 KiB blocks. A short write loops until the whole block is written, and EINTR retries the
    // read or write.
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            break;
        }
        if (n == 0)
            break;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer.data() + done, static_cast<size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                err = errno;
                break;
            }
            done += w;
        }
        if (err)
            break;
    }
    if (!err && ::fchmod(out, st.st_mode & 07777) != 0)
        err = errno;
    if (!err) {
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(
            out, times); // the dates are a courtesy: a file system without them still gets the copy
    }
    if (!err) {
        // Inside a DeferredFlush scope over this file system the scope flushes once at
        // its end instead.
        struct stat written {};
        const bool deferred =
            ::fstat(out, &written) == 0 && detail::FlushIsDeferred(written.st_dev);
        if (!deferred) {
            // EINVAL and EROFS mean this file system cannot fsync the file, so the copy itself
            // still stands.
            const int flushed = detail::FlushFile(out, to);
            if (flushed != 0 && flushed != EINVAL && flushed != EROFS)
                err = flushed;
        }
    }
    if (::close(out) != 0 && !err)
        err = errno;
    if (err)
        ::unlink(to.c_str()); // nothing half-copied is left behind
    return err;
}

} // namespace

// Moves the item itself (a link, never its target) into a destination folder, or to a free
// destination path, without replacing anything. A move onto its own path succeeds without a call.
// path_ is not updated, so afterwards this object still names the old path.
bool FolderItem::MoveFileTo(const Ref<FolderItem>& destination) {
    if (!destination) {
        lastError_ = kErrorDestination;
        return false;
    }
    struct stat st {};
    lastError_ = StatForRemoval(path_, st);
    if (lastError_ != kErrorNone)
        return false;
    Int32 error = kErrorNone;
    const String target = TargetPath(path_, *destination, error);
    if (target.empty()) {
        lastError_ = error;
        return false;
    }
    if (target == path_) {
        lastError_ = kErrorNone;
        return true;
    }
    if (const int err = RenameNoReplace(path_, target)) {
        lastError_ = MoveErrorCode(err);
        return false;
    }
    lastError_ = kErrorNone;
    return true;
}

// Copies one item that is not a folder. A link, reached only by an item that does not follow
// links, becomes a new link. A regular file is copied with its contents, mode and times. Every
// other type is refused.
bool FolderItem::CopyFileTo(const Ref<FolderItem>& destination) {
    if (!destination) {
        lastError_ = kErrorDestination;
        return false;
    }
    struct stat st {};
    if (!(StatItem(path_, followLinks_, st))) {
        lastError_ = detail::ErrorCodeFromErrno(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        lastError_ = kErrorIsFolder;
        return false;
    }
    Int32 error = kErrorNone;
    const String target = TargetPath(path_, *destination, error);
    if (target.empty()) {
        lastError_ = error;
        return false;
    }
    if (S_ISLNK(st.st_mode)) {
        // A TrueItem link is copied as a link to the same place.
        std::vector<char> buffer(static_cast<size_t>(std::max<off_t>(st.st_size, 255)) + 1);
        const ssize_t n = ::readlink(path_.c_str(), buffer.data(), buffer.size());
        if (n < 0 ||
            ::symlink(String(buffer.data(), static_cast<size_t>(n)).c_str(), target.c_str()) != 0) {
            lastError_ = detail::ErrorCodeFromErrno(errno);
            return false;
        }
        lastError_ = kErrorNone;
        return true;
    }
    if (!S_ISREG(st.st_mode)) {
        lastError_ = kErrorInvalidOperation; // devices, pipes and sockets hold no contents to copy
        return false;
    }
    // O_NOFOLLOW keeps an item that does not follow links from opening a link put in its place
    // since the stat.
    const int in = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | (followLinks_ ? 0 : O_NOFOLLOW));
    if (in < 0) {
        lastError_ = detail::ErrorCodeFromErrno(errno);
        return false;
    }
    const int err = CopyContents(in, st, target);
    ::close(in);
    // EEXIST from the exclusive create, which means a target appeared after TargetPath checked, is
    // reported as already exists.
    lastError_ =
        err ? (err == EEXIST ? kErrorAlreadyExists : detail::ErrorCodeFromErrno(err)) : kErrorNone;
    return err == 0;
}

// Save info: "rbsi1:" and the absolute path with every byte outside a safe ASCII set
// percent-encoded, so the text is plain ASCII and survives any store.
namespace {
constexpr std::string_view kSaveInfoPrefix = "rbsi1:";

bool SafeSaveInfoByte(unsigned char b) { return std::isalnum(b) || std::strchr("/-._~ ", b); }

// Decodes each %XX pair into one byte and copies every other character as it is, so "a%2Fb" gives
// "a/b". A '%' without two hex digits after it sets ok to false and returns empty.
String PercentDecode(std::string_view s, bool& ok) {
    String out;
    ok = true;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        if (i + 2 >= s.size()) {
            ok = false;
            return {};
        }
        const auto hex = detail::HexDigitValue;
        const int hi = hex(s[i + 1]);
        const int lo = hex(s[i + 2]);
        if (hi < 0 || lo < 0) {
            ok = false;
            return {};
        }
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}
} // namespace

// Both parameters are ignored, and the info always holds the absolute path. Example: "/a b" gives
// "rbsi1:/a b", because a space is in the safe set.
String FolderItem::GetSaveInfo(const Ref<FolderItem>& /*relativeTo*/, Int32 /*mode*/) const {
    String info(kSaveInfoPrefix);
    for (const char c : path_) {
        const auto b = static_cast<unsigned char>(c);
        if (SafeSaveInfoByte(b)) {
            info += c;
        } else {
            detail::AppendPercentEscape(info, b);
        }
    }
    return info;
}

Ref<FolderItem> GetFolderItem(std::string_view text, Int32 pathMode) {
    if (text.empty())
        return nullptr;
    bool ok = true;
    if (text.substr(0, kSaveInfoPrefix.size()) == kSaveInfoPrefix) {
        const String path = PercentDecode(text.substr(kSaveInfoPrefix.size()), ok);
        if (!ok || path.empty() || path[0] != '/' || path.find('\0') != String::npos)
            return nullptr;
        auto item = New<FolderItem>(path);
        return item->Exists() ? item : nullptr;
    }
    if (pathMode == 2) {
        constexpr std::string_view kScheme = "file://";
        if (text.substr(0, kScheme.size()) != kScheme)
            return nullptr;
        const String path = PercentDecode(text.substr(kScheme.size()), ok);
        if (!ok || path.empty() || path[0] != '/' || path.find('\0') != String::npos)
            return nullptr;
        return New<FolderItem>(path);
    }
    if (text.find('\0') != std::string_view::npos)
        return nullptr;
    return New<FolderItem>(text);
}

Ref<BinaryStream> FolderItem::OpenAsBinaryFile(bool writable) {
    auto stream = detail::OpenFileStream(
        path_, writable ? detail::OpenMode::ReadWrite : detail::OpenMode::Read, lastError_);
    return Ref<BinaryStream>(std::move(stream));
}

namespace {
constexpr const char* kMacTypeAttribute = "user.rb.mactype";
constexpr const char* kMacCreatorAttribute = "user.rb.maccreator";

// A missing attribute reads as empty. So does a value longer than 64 bytes, because getxattr then
// fails with ERANGE.
String ReadAttribute(const String& path, const char* name, bool followLinks) {
    char value[64];
    const ssize_t n = followLinks ? ::getxattr(path.c_str(), name, value, sizeof value)
                                  : ::lgetxattr(path.c_str(), name, value, sizeof value);
    return n > 0 ? String(value, static_cast<size_t>(n)) : String();
}
} // namespace

String FolderItem::MacType() const { return ReadAttribute(path_, kMacTypeAttribute, followLinks_); }
String FolderItem::MacCreator() const {
    return ReadAttribute(path_, kMacCreatorAttribute, followLinks_);
}

// The type and creator codes are stored as extended attributes only when fileType names a
// registered type. The file is created either way.
Ref<BinaryStream> FolderItem::CreateBinaryFile(std::string_view fileType) {
    Ref<BinaryStream> stream(
        detail::OpenFileStream(path_, detail::OpenMode::CreateReadWrite, lastError_));
    if (stream && !fileType.empty()) {
        if (const auto type = FindFileType(fileType)) {
            // The codes are a courtesy: a file system without extended attributes
            // still gets the file.
            ::setxattr(path_.c_str(), kMacTypeAttribute, type->MacType.data(), type->MacType.size(),
                       0);
            ::setxattr(path_.c_str(), kMacCreatorAttribute, type->MacCreator.data(),
                       type->MacCreator.size(), 0);
        }
    }
    return stream;
}

Ref<TextInputStream> FolderItem::OpenAsTextFile() {
    auto stream = detail::OpenFileStream(path_, detail::OpenMode::Read, lastError_);
    if (!stream)
        return nullptr;
    return New<TextInputStream>(std::move(stream));
}

// The text streams differ only in the open mode they pass to OpenFileStream. A failure returns
// nullptr, with the reason in lastError_.
Ref<TextOutputStream> FolderItem::CreateTextFile() {
    auto stream = detail::OpenFileStream(path_, detail::OpenMode::CreateWriteOnly, lastError_);
    if (!stream)
        return nullptr;
    return New<TextOutputStream>(std::move(stream));
}

Ref<TextOutputStream> FolderItem::AppendToTextFile() {
    auto stream = detail::OpenFileStream(path_, detail::OpenMode::AppendWriteOnly, lastError_);
    if (!stream)
        return nullptr;
    return New<TextOutputStream>(std::move(stream));
}

namespace testhooks {
void SetWriteAccessChecker(WriteAccessChecker checker) { WriteChecker() = std::move(checker); }
void SetMoveFallbackLevel(int level) { MoveFallbackLevel() = level; }
} // namespace testhooks

} // namespace rb
