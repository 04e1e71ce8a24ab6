/*
 * Lists the file system's volumes from the process's Linux mount table, and answers whether a path
 * is a volume root and what label its device has. ReadMountTable parses /proc/self/mountinfo line
 * by line into MountEntry records. It keeps the parsed system table until the kernel flags a mount
 * change, the process forks, or the mount namespace differs. VolumeRoots starts with "/" and adds
 * each remaining mount that passes its filters, then the test roots. The testhooks redirect the
 * table file and the label folder, and they keep those paths together with the test roots in one
 * shared Seams.
 */
#include "rbframework/Volumes.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <set>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "TextInternal.h"

#include "FileSystemInternal.h"
#include "rbframework/FolderItem.h"

namespace rb {

namespace {

constexpr const char* kMountInfo = "/proc/self/mountinfo";

// Paths and extra roots that the testhooks change; the default values read the live system.
struct Seams {
    String mountInfoPath = kMountInfo;
    String labelFolderPath = "/dev/disk/by-label";
    std::vector<String> extraRoots;
};

Seams& State() {
    static Seams seams;
    return seams;
}

// The kernel writes space, tab, newline and backslash in mount paths as \ooo.
String DecodeOctalEscapes(std::string_view s) {
    String out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto octal = [](char c) { return c >= '0' && c <= '7'; };
        // A backslash counts as an escape only when three octal digits follow; otherwise it is
        // copied as is. For example, "/mnt/my\040disk" gives "/mnt/my disk", since 0*64 + 4*8 + 0
        // = 32.
        if (s[i] == '\\' && i + 3 < s.size() && octal(s[i + 1]) && octal(s[i + 2]) &&
            octal(s[i + 3])) {
            out +=
                static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
            i += 3;
            continue;
        }
        out += s[i];
    }
    return out;
}

// udev writes unsafe bytes of a label as \xHH.
String DecodeHexEscapes(std::string_view s) {
    String out;
    const auto hex = detail::HexDigitValue;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Both digits must be hex. For example, "My\x20Disk" gives "My Disk", since 2*16 + 0 = 32;
        // a lone "\x" or "\xZ1" is kept as written.
        if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] == 'x' && hex(s[i + 2]) >= 0 &&
            hex(s[i + 3]) >= 0) {
            out += static_cast<char>(hex(s[i + 2]) * 16 + hex(s[i + 3]));
            i += 3;
            continue;
        }
        out += s[i];
    }
    return out;
}

// A mount's type must match one of these exactly to be left out of the volume list.
const std::set<String>& PseudoFileSystems() {
    static const std::set<String> types = {
        "proc",       "sysfs",      "devtmpfs",  "devpts",      "cgroup", "cgroup2",
        "mqueue",     "securityfs", "debugfs",   "tracefs",     "pstore", "bpf",
        "configfs",   "fusectl",    "hugetlbfs", "binfmt_misc", "autofs", "efivarfs",
        "rpc_pipefs", "nsfs",       "selinuxfs", "squashfs"};
    return types;
}

// True for the folder itself or for a path under it at a slash boundary: "/run/x" is below "/run",
// but "/running" is not.
bool Below(const String& path, std::string_view folder) {
    return path == folder ||
           (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
            path[folder.size()] == '/');
}

bool InSystemArea(const String& mountPoint) {
    // Tested first, so mounts under /run/media stay listed even though the rest of /run is left
    // out.
    if (Below(mountPoint, "/run/media"))
        return false;
    return Below(mountPoint, "/proc") || Below(mountPoint, "/sys") || Below(mountPoint, "/dev") ||
           Below(mountPoint, "/run");
}

// Whether `ancestorId` is on the chain of parents of `entry`.
bool OnParentChain(const std::vector<detail::MountEntry>& table, const detail::MountEntry& entry,
                   int ancestorId) {
    // Follows parentId links from entry's parent. It stops at an id missing from the table or at
    // an entry that is its own parent, and the guard caps it at table.size() + 1 steps, so a cycle
    // of ids cannot loop forever.
    int id = entry.parentId;
    for (std::size_t guard = 0; guard <= table.size(); ++guard) {
        if (id == ancestorId)
            return true;
        const auto it =
            std::find_if(table.begin(), table.end(), [id](const auto& e) { return e.id == id; });
        if (it == table.end() || it->parentId == id)
            return false;
        id = it->parentId;
    }
    return false;
}

// A mount is hidden when another is stacked on its mount point, or covers a folder
// above it from a mount that it sits on.
bool Hidden(const std::vector<detail::MountEntry>& table, const detail::MountEntry& entry) {
    for (const auto& other : table) {
        if (&other == &entry || !Below(entry.mountPoint, other.mountPoint))
            continue;
        // On the same mount point, the other mount hides entry only when it sits on top of it,
        // with entry as its parent. Higher up, the other mount hides entry when its parent is
        // among entry's ancestors and it is not one of them itself. For example, entry /mnt/a/b
        // and other /mnt/a both hang from "/", so /mnt/a covers the folder that holds /mnt/a/b.
        if (other.mountPoint == entry.mountPoint) {
            if (other.parentId == entry.id)
                return true;
        } else if (OnParentChain(table, entry, other.parentId) &&
                   !OnParentChain(table, entry, other.id)) {
            return true;
        }
    }
    return false;
}

std::vector<String> VolumeRoots() {
    // The shared_ptr keeps this table alive through the loop, even if another call replaces the
    // cached table.
    const auto shared = detail::ReadMountTable();
    const std::vector<detail::MountEntry>& table = *shared;
    std::vector<String> roots{"/"};
    for (const auto& entry : table) {
        // Skips mounts that are "/" itself, mounts whose root is not "/" (they show only a subtree
        // of a file system), pseudo file systems, mounts in system folders, and hidden mounts.
        if (entry.mountPoint == "/" || entry.root != "/" ||
            PseudoFileSystems().count(entry.fsType) || InSystemArea(entry.mountPoint) ||
            Hidden(table, entry))
            continue;
        struct stat st {};
        // Skips a mount point that lstat reports as something other than a folder; a mount point
        // lstat cannot reach is still listed.
        if (::lstat(entry.mountPoint.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
            continue;
        // A mount point that appears more than once is listed once, at its first place in the
        // table.
        if (std::find(roots.begin(), roots.end(), entry.mountPoint) == roots.end())
            roots.push_back(entry.mountPoint);
    }
    // Test roots come after every mount, and each is added only if it is not already listed.
    for (const auto& extra : State().extraRoots)
        if (std::find(roots.begin(), roots.end(), extra) == roots.end())
            roots.push_back(extra);
    return roots;
}

} // namespace

namespace detail {

namespace {

// Splits the next field off `line` at a space; empty when none is left.
std::string_view NextField(std::string_view& line) {
    // Skips leading spaces, takes the text up to the next space, and leaves `line` starting at
    // that space. For example, "  12 34" gives "12" and leaves " 34".
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        line = {};
        return {};
    }
    line.remove_prefix(start);
    const std::size_t end = std::min(line.find(' '), line.size());
    const std::string_view field = line.substr(0, end);
    line.remove_prefix(end);
    return field;
}

// A whole field as a number; false when it is anything else.
template <typename Number> bool ParseNumber(std::string_view text, Number& out) {
    // from_chars must use the whole field: "12a", an empty field and a value out of the type's
    // range all fail.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

// One line: id, parent id, major:minor, root, mount point, options, optional fields
// up to "-", then the file system's type and its source.
bool ParseMountLine(std::string_view line, MountEntry& entry) {
    std::string_view devices, root, mountPoint;
    // id, parent id, devices, root, mount point and options must all be present; the options field
    // is only checked for presence.
    if (!ParseNumber(NextField(line), entry.id) || !ParseNumber(NextField(line), entry.parentId) ||
        (devices = NextField(line)).empty() || (root = NextField(line)).empty() ||
        (mountPoint = NextField(line)).empty() || NextField(line).empty())
        return false;
    std::string_view field;
    // Optional fields are skipped up to the "-" separator; a line with no "-" or with nothing
    // after it is rejected.
    do
        field = NextField(line);
    while (!field.empty() && field != "-");
    const std::string_view fsType = field == "-" ? NextField(line) : std::string_view();
    if (fsType.empty())
        return false;
    // The source may be missing, which leaves it empty.
    const std::string_view source = NextField(line);
    const std::size_t colon = devices.find(':');
    // major and minor are set only when the field has a colon and the side parses; from_chars
    // leaves a side that fails to parse as the entry held it.
    if (colon != std::string_view::npos) {
        ParseNumber(devices.substr(0, colon), entry.major);
        ParseNumber(devices.substr(colon + 1), entry.minor);
    }
    entry.root = DecodeOctalEscapes(root);
    // Only the mount point is normalized, so it compares with normalized paths such as the test
    // roots.
    entry.mountPoint = NormalizePath(DecodeOctalEscapes(mountPoint));
    entry.fsType = String(fsType);
    entry.source = DecodeOctalEscapes(source);
    return true;
}

// The whole file from its start; false when it cannot be read.
bool ReadAll(int fd, String& text) {
    text.clear();
    // Rewinds first, because the cached descriptor is read again from the start on each refresh.
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return false;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried; any other error abandons the whole text.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

std::vector<MountEntry> ParseMountTable(std::string_view text) {
    std::vector<MountEntry> table;
    while (!text.empty()) {
        // A last line with no newline ends at the text's size, and the prefix removal then empties
        // the view. Lines that fail to parse are dropped.
        const std::size_t end = std::min(text.find('\n'), text.size());
        MountEntry entry;
        if (ParseMountLine(text.substr(0, end), entry))
            table.push_back(std::move(entry));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return table;
}

// The process's mount table as last read. The kernel marks an open mount table
// changed (POLLPRI) when anything is mounted or unmounted in its namespace, so a
// look at the volumes reads and parses the table only after such a change. The
// table is this process's and this namespace's: a forked child, or a process that
// entered another mount namespace, reads its own.
struct MountTableCache {
    std::mutex lock;
    // The open mountinfo descriptor that is polled for changes; -1 when none is open.
    int fd = -1;
    // The process and namespace that the descriptor was opened under; when any of them differs,
    // the descriptor is reopened.
    pid_t pid = 0;
    dev_t namespaceDevice = 0;
    ino_t namespaceInode = 0;
    std::shared_ptr<const std::vector<MountEntry>> table;
};

MountTableCache& Cache() {
    static MountTableCache* cache = new MountTableCache; // outlives the static destructors
    return *cache;
}

std::shared_ptr<const std::vector<MountEntry>> ReadSystemMountTable() {
    MountTableCache& c = Cache();
    std::lock_guard<std::mutex> hold(c.lock);
    struct stat ns {};
    // The device and inode of /proc/self/ns/mnt identify the mount namespace; when stat fails, the
    // namespace is unknown and the cached table is never used.
    const bool knowsNamespace = ::stat("/proc/self/ns/mnt", &ns) == 0;
    const bool same = c.fd >= 0 && knowsNamespace && c.pid == ::getpid() &&
                      c.namespaceDevice == ns.st_dev && c.namespaceInode == ns.st_ino;
    if (same && c.table) {
        // poll with a zero timeout only looks. No event returns the cached table; POLLPRI, POLLERR
        // or POLLNVAL force a reread.
        pollfd look{c.fd, POLLPRI, 0};
        const int ready = ::poll(&look, 1, 0);
        if (ready == 0 || (ready == 1 && !(look.revents & (POLLPRI | POLLERR | POLLNVAL))))
            return c.table;
    }
    // The old descriptor was opened under another process or namespace, so a fresh one is opened
    // here.
    if (!same) {
        if (c.fd >= 0)
            ::close(c.fd);
        c.fd = ::open(kMountInfo, O_RDONLY | O_CLOEXEC);
        c.pid = ::getpid();
        c.namespaceDevice = knowsNamespace ? ns.st_dev : 0;
        c.namespaceInode = knowsNamespace ? ns.st_ino : 0;
    }
    String text;
    auto table = std::make_shared<std::vector<MountEntry>>();
    // A failed open leaves the table empty, and that empty table is returned without being cached.
    if (c.fd >= 0 && ReadAll(c.fd, text))
        *table = ParseMountTable(text);
    // Without its namespace known, a table is never taken for the current one.
    c.table = knowsNamespace && c.fd >= 0 ? table : nullptr;
    return table;
}

} // namespace

// The system file goes through the cache. A test path is opened, read and parsed anew on every
// call, and a path that cannot be opened gives an empty table.
std::shared_ptr<const std::vector<MountEntry>> ReadMountTable() {
    const String& path = State().mountInfoPath;
    if (path == kMountInfo)
        return ReadSystemMountTable();
    auto table = std::make_shared<std::vector<MountEntry>>();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return table;
    String text;
    if (ReadAll(fd, text))
        *table = ParseMountTable(text);
    ::close(fd);
    return table;
}

bool IsVolumeRoot(const String& path) {
    // Checks in order: "/", the test roots, a device change from the parent folder, then the mount
    // table. A non-folder is rejected, and a path lstat cannot reach falls through to the table.
    if (path == "/")
        return true;
    const auto& extra = State().extraRoots;
    if (std::find(extra.begin(), extra.end(), path) != extra.end())
        return true;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISDIR(st.st_mode))
            return false;
        struct stat up {};
        if (::lstat(ParentPath(path).c_str(), &up) == 0 && up.st_dev != st.st_dev)
            return true;
    }
    // A bind mount keeps its device: only the mount table tells.
    const auto table = ReadMountTable();
    // The path is matched as exact text against mount points, which ParseMountLine normalized.
    for (const auto& entry : *table)
        if (entry.mountPoint == path)
            return true;
    return false;
}

String VolumeLabel(const String& path) {
    const auto table = ReadMountTable();
    const MountEntry* mount = nullptr;
    for (const auto& entry : *table)
        if (entry.mountPoint == path)
            mount = &entry; // the last one is the one on top
    if (!mount)
        return {};
    const String& folder = State().labelFolderPath;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return {};
    String label;
    while (const dirent* e = ::readdir(dir)) {
        const String name = e->d_name;
        if (name == "." || name == "..")
            continue;
        const String link = JoinPath(folder, name);
        struct stat st {};
        // A label entry matches when it resolves to a block device with the mount's major:minor.
        // Failing that, the link's target, made absolute against the folder, is compared with the
        // mount's source after both are normalized.
        bool same = ::stat(link.c_str(), &st) == 0 && S_ISBLK(st.st_mode) &&
                    major(st.st_rdev) == mount->major && minor(st.st_rdev) == mount->minor;
        if (!same) {
            char target[4096];
            // Reads at most 4095 bytes; the text is then built from the length n, not from a
            // terminator.
            const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
            if (n > 0) {
                const String t(target, static_cast<size_t>(n));
                same = NormalizePath(t[0] == '/' ? t : JoinPath(folder, t)) ==
                       NormalizePath(mount->source);
            }
        }
        if (same) {
            // The first match in readdir order wins, and its name has its \xHH escapes decoded.
            label = DecodeHexEscapes(name);
            break;
        }
    }
    ::closedir(dir);
    return label;
}

} // namespace detail

// Each call builds the list anew, so an index taken from an earlier count holds only while the
// mounts stay unchanged.
Int32 VolumeCount() { return static_cast<Int32>(VolumeRoots().size()); }

Ref<FolderItem> Volume(Int32 index) {
    const auto roots = VolumeRoots();
    if (index < 0 || index >= static_cast<Int32>(roots.size()))
        return nullptr;
    return New<FolderItem>(roots[static_cast<std::size_t>(index)]);
}

namespace testhooks {

void SetMountInfoPath(std::string_view path) {
    // An empty path restores the live /proc/self/mountinfo.
    State().mountInfoPath = path.empty() ? String(kMountInfo) : String(path);
}

void SetLabelFolderPath(std::string_view path) {
    State().labelFolderPath = path.empty() ? String("/dev/disk/by-label") : String(path);
}

void AddVolumeRoot(std::string_view path) {
    // Normalized so that it matches mount points and the paths given to IsVolumeRoot in the same
    // form.
    State().extraRoots.push_back(detail::NormalizePath(path));
}

void ClearExtraVolumes() { State().extraRoots.clear(); }

} // namespace testhooks

} // namespace rb
