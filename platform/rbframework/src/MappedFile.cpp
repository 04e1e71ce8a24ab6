#include "rbframework/MappedFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "FileSystemInternal.h"
#include "rbframework/FolderItem.h"

namespace rb {

namespace {

using testhooks::MappedFilePolicy;

std::atomic<MappedFilePolicy> gPolicy{MappedFilePolicy::Automatic};

struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
};

bool Contains(const String& s, const char* part) { return s.find(part) != String::npos; }

// Whether the block device whose sysfs folder is `device` (resolved) stays attached:
// a disk on the machine's own bus, not removable, not on USB or a card reader; a
// device-mapper or RAID device when every device under it is. Virtual devices of any
// other kind (loop, network) and anything unreadable count as not fixed.
bool FixedDevice(const String& device, int depth) {
    if (depth > 4)
        return false;
    if (Contains(device, "/usb") || Contains(device, "/mmc") || Contains(device, "/firewire"))
        return false;
    for (std::size_t at = device.find("/fw"); at != String::npos; at = device.find("/fw", at + 1))
        if (at + 3 < device.size() && device[at + 3] >= '0' && device[at + 3] <= '9')
            return false; // a FireWire unit (fw0, fw1.0...)
    const String name = device.substr(device.rfind('/') + 1);
    if (Contains(device, "/virtual/")) {
        if (name.rfind("dm-", 0) != 0 && name.rfind("md", 0) != 0)
            return false;
        DIR* slaves = ::opendir((device + "/slaves").c_str());
        if (!slaves)
            return false;
        bool any = false, fixed = true;
        while (const dirent* entry = ::readdir(slaves)) {
            if (entry->d_name[0] == '.')
                continue;
            char* real = ::realpath((device + "/slaves/" + entry->d_name).c_str(), nullptr);
            any = true;
            fixed = fixed && real && FixedDevice(real, depth + 1);
            std::free(real);
        }
        ::closedir(slaves);
        return any && fixed;
    }
    // A partition's folder lies inside its disk's, and the flag is the disk's.
    for (const char* flag : {"/removable", "/../removable"}) {
        if (FILE* f = std::fopen((device + flag).c_str(), "re")) {
            const int c = std::fgetc(f);
            std::fclose(f);
            return c == '0';
        }
    }
    return false;
}

// Whether a page of a mapping of `fd` can be trusted to stay readable (see the header).
bool SafeToMap(int fd, const struct stat& st) {
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case TMPFS_MAGIC:
        return true;       // memory, no device to lose
    case EXT4_SUPER_MAGIC: // ext2 and ext3 too
    case XFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
        break;
    default:
        return false;
    }
    char link[64];
    std::snprintf(link, sizeof link, "/sys/dev/block/%u:%u", major(st.st_dev), minor(st.st_dev));
    char* real = ::realpath(link, nullptr);
    if (!real)
        return false;
    const bool fixed = FixedDevice(real, 0);
    std::free(real);
    return fixed;
}

// Whether every page of the mapping is in memory, so that no later access has to read
// from the device (and could fail there with SIGBUS).
bool AllPagesPresent(void* at, std::size_t length) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> present((length + page - 1) / page);
    if (::mincore(at, length, present.data()) != 0)
        return false;
    for (const unsigned char p : present)
        if (!(p & 1))
            return false;
    return true;
}

// Reads `length` bytes from the start of `fd` into `into`: kErrorNone, or why not
// (kErrorIO when the file ended early: it was cut short meanwhile).
Int32 ReadWhole(int fd, char* into, std::size_t length) {
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, into + done, length - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const Int32 code = detail::ErrorCodeFromErrno(errno);
            return code == FolderItem::kErrorNone ? FolderItem::kErrorIO : code;
        }
        if (n == 0)
            return FolderItem::kErrorIO;
        done += static_cast<std::size_t>(n);
    }
    return FolderItem::kErrorNone;
}

} // namespace

Ref<MappedFile> MappedFile::Open(const FolderItem& file, Int32* error) {
    Int32 ignored = 0;
    Int32& err = error ? *error : ignored;
    const String& path = FolderItemAccess::Path(file);
    // No wait on a FIFO: it is refused below.
    const Descriptor d{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (d.fd < 0) {
        err = detail::ErrorCodeFromErrno(errno);
        return nullptr;
    }
    struct stat st {};
    if (::fstat(d.fd, &st) != 0) {
        err = detail::ErrorCodeFromErrno(errno);
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        err = S_ISDIR(st.st_mode) ? FolderItem::kErrorIsFolder : FolderItem::kErrorInvalidOperation;
        return nullptr;
    }

    Ref<MappedFile> contents(new MappedFile);
    err = FolderItem::kErrorNone;
    if (st.st_size == 0)
        return contents;
    const auto length = static_cast<std::size_t>(st.st_size);
    contents->size_ = st.st_size;

    const MappedFilePolicy policy = gPolicy.load();
    const bool map =
        policy == MappedFilePolicy::Map || (policy == MappedFilePolicy::Automatic &&
                                            st.st_size >= kMapThreshold && SafeToMap(d.fd, st));
    if (map) {
        // Populated at once: one call instead of a fault for every few pages.
        void* at = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, d.fd, 0);
        if (at != MAP_FAILED) {
            if (AllPagesPresent(at, length)) {
                contents->data_ = static_cast<const char*>(at);
                contents->mapped_ = true;
                contents->mapping_ = at;
                contents->mappingLength_ = length;
                return contents;
            }
            ::munmap(at, length);
        }
        // Not mapped, or not all of it could be read in: the read below reports why.
    }

    char* buffer = nullptr;
    if (st.st_size >= kMapThreshold) {
        buffer = contents->ReserveLarge(length);
        if (!buffer) {
            err = FolderItem::kErrorNotEnoughMemory;
            return nullptr;
        }
    } else {
        try {
            contents->buffer_.reset(new char[length]);
        } catch (const std::bad_alloc&) {
            err = FolderItem::kErrorNotEnoughMemory;
            return nullptr;
        }
        buffer = contents->buffer_.get();
    }
    contents->data_ = buffer;
    err = ReadWhole(d.fd, buffer, length);
    if (err != FolderItem::kErrorNone)
        return nullptr;
    return contents;
}

char* MappedFile::ReserveLarge(std::size_t length) {
    // Memory of its own in huge pages where the system gives them: the system's copy
    // into memory touched for the first time faults on every 4 KB page otherwise, which
    // costs more than the copy itself (on a virtual machine several times more). The
    // mapping is made one huge page longer so that its start can be aligned.
    constexpr std::size_t kHuge = std::size_t(2) << 20;
    const std::size_t rounded = (length + kHuge - 1) / kHuge * kHuge;
    void* at = ::mmap(nullptr, rounded + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                      -1, 0);
    if (at == MAP_FAILED)
        return nullptr;
    mapping_ = at;
    mappingLength_ = rounded + kHuge;
    const auto start = (reinterpret_cast<std::uintptr_t>(at) + kHuge - 1) & ~(kHuge - 1);
    char* aligned = reinterpret_cast<char*>(start);
    ::madvise(aligned, rounded, MADV_HUGEPAGE); // a hint: without it, ordinary pages
    return aligned;
}

MappedFile::~MappedFile() {
    if (mapping_)
        ::munmap(mapping_, mappingLength_);
}

namespace testhooks {
void SetMappedFilePolicy(MappedFilePolicy policy) { gPolicy.store(policy); }
} // namespace testhooks

} // namespace rb
