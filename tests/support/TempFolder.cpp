/*
 * Makes a uniquely named folder under a parent (TMPDIR if absolute, else /tmp) and removes it with
 * everything inside in the destructor. RemoveTree walks the tree twice with nftw: first top-down
 * to undo protections a test may have set, then depth-first to unlink files and remove folders.
 */
#include "support/TempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <ftw.h>
#include <linux/fs.h>
#include <sstream>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

void MakeParents(const std::string& path) {
    // Creates every prefix that ends before a slash, skipping the leading one, and ignores errors
    // such as existing folders: "/t/a/b.txt" makes /t and /t/a.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0777);
}

// Undoes what a test may have done to keep the item from going.
void Unprotect(const char* path, const struct stat& st) {
    if (S_ISLNK(st.st_mode))
        return;
    if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) {
        const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            int flags = 0;
            // Immutable and append-only flags block unlinking even for root, so both are cleared
            // when set.
            if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL))) {
                flags &= ~(FS_IMMUTABLE_FL | FS_APPEND_FL);
                ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            ::close(fd);
        }
    }
    // Folders get 0700 so their entries can be listed and removed.
    if (S_ISDIR(st.st_mode))
        ::chmod(path, 0700);
}

int PrepareEntry(const char* path, const struct stat* st, int type, struct FTW*) {
    // Symbolic links and entries whose stat failed are left alone.
    if (type != FTW_SL && type != FTW_SLN && type != FTW_NS)
        Unprotect(path, *st);
    return 0;
}

int RemoveEntry(const char* path, const struct stat*, int type, struct FTW*) {
    if (type == FTW_DP)
        ::rmdir(path);
    else
        ::unlink(path);
    // Returning 0 keeps the walk going past entries that could not be removed.
    return 0;
}

} // namespace

TempFolder::TempFolder(const std::string& parent) {
    std::string base = parent;
    if (base.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        // A relative TMPDIR is ignored in favour of /tmp.
        base = tmp && tmp[0] == '/' ? tmp : "/tmp";
    }
    std::string pattern = base + "/scriblet-test-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder in " + base);
    path_ = pattern;
}

TempFolder::~TempFolder() { RemoveTree(path_); }

std::string TempFolder::WriteFile(const std::string& relative, const std::string& contents) const {
    const std::string path = PathOf(relative);
    MakeParents(path);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
    if (!out)
        throw std::runtime_error("cannot write " + path);
    return path;
}

std::string TempFolder::MakeFolder(const std::string& relative) const {
    const std::string path = PathOf(relative);
    // The trailing slash makes MakeParents create the last component too.
    MakeParents(path + "/");
    return path;
}

bool RemoveTree(const std::string& path) {
    // Top down first, so folders made unwritable open up before their entries go;
    // FTW_MOUNT keeps the walk off any file system mounted inside.
    ::nftw(path.c_str(), PrepareEntry, 16, FTW_PHYS | FTW_MOUNT);
    ::nftw(path.c_str(), RemoveEntry, 16, FTW_PHYS | FTW_DEPTH | FTW_MOUNT);
    return !PathExists(path);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool PathExists(const std::string& path) {
    struct stat st {};
    // lstat counts a dangling symbolic link as existing.
    return ::lstat(path.c_str(), &st) == 0;
}

} // namespace testsupport
