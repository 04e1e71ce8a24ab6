#include "rbframework/Volumes.h"

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "TextInternal.h"

#include "FileSystemInternal.h"
#include "rbframework/FolderItem.h"

namespace rb {

namespace {

struct Seams {
    String mountInfoPath = "/proc/self/mountinfo";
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

const std::set<String>& PseudoFileSystems() {
    static const std::set<String> types = {
        "proc",       "sysfs",      "devtmpfs",  "devpts",      "cgroup", "cgroup2",
        "mqueue",     "securityfs", "debugfs",   "tracefs",     "pstore", "bpf",
        "configfs",   "fusectl",    "hugetlbfs", "binfmt_misc", "autofs", "efivarfs",
        "rpc_pipefs", "nsfs",       "selinuxfs", "squashfs"};
    return types;
}

bool Below(const String& path, std::string_view folder) {
    return path == folder ||
           (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
            path[folder.size()] == '/');
}

bool InSystemArea(const String& mountPoint) {
    if (Below(mountPoint, "/run/media"))
        return false;
    return Below(mountPoint, "/proc") || Below(mountPoint, "/sys") || Below(mountPoint, "/dev") ||
           Below(mountPoint, "/run");
}

// Whether `ancestorId` is on the chain of parents of `entry`.
bool OnParentChain(const std::vector<detail::MountEntry>& table, const detail::MountEntry& entry,
                   int ancestorId) {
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
    const auto table = detail::ReadMountTable();
    std::vector<String> roots{"/"};
    for (const auto& entry : table) {
        if (entry.mountPoint == "/" || entry.root != "/" ||
            PseudoFileSystems().count(entry.fsType) || InSystemArea(entry.mountPoint) ||
            Hidden(table, entry))
            continue;
        struct stat st {};
        if (::lstat(entry.mountPoint.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
            continue;
        if (std::find(roots.begin(), roots.end(), entry.mountPoint) == roots.end())
            roots.push_back(entry.mountPoint);
    }
    for (const auto& extra : State().extraRoots)
        if (std::find(roots.begin(), roots.end(), extra) == roots.end())
            roots.push_back(extra);
    return roots;
}

} // namespace

namespace detail {

std::vector<MountEntry> ReadMountTable() {
    std::vector<MountEntry> table;
    std::ifstream in(State().mountInfoPath);
    String line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        MountEntry entry;
        String devices, root, mountPoint, options, field;
        if (!(fields >> entry.id >> entry.parentId >> devices >> root >> mountPoint >> options))
            continue;
        while (fields >> field && field != "-") {
        }
        String fsType, source;
        if (field != "-" || !(fields >> fsType))
            continue;
        fields >> source;
        const auto colon = devices.find(':');
        if (colon != String::npos) {
            entry.major = static_cast<unsigned>(std::strtoul(devices.c_str(), nullptr, 10));
            entry.minor =
                static_cast<unsigned>(std::strtoul(devices.c_str() + colon + 1, nullptr, 10));
        }
        entry.root = DecodeOctalEscapes(root);
        entry.mountPoint = NormalizePath(DecodeOctalEscapes(mountPoint));
        entry.fsType = fsType;
        entry.source = DecodeOctalEscapes(source);
        table.push_back(std::move(entry));
    }
    return table;
}

bool IsVolumeRoot(const String& path) {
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
    for (const auto& entry : ReadMountTable())
        if (entry.mountPoint == path)
            return true;
    return false;
}

String VolumeLabel(const String& path) {
    const auto table = ReadMountTable();
    const MountEntry* mount = nullptr;
    for (const auto& entry : table)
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
        bool same = ::stat(link.c_str(), &st) == 0 && S_ISBLK(st.st_mode) &&
                    major(st.st_rdev) == mount->major && minor(st.st_rdev) == mount->minor;
        if (!same) {
            char target[4096];
            const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
            if (n > 0) {
                const String t(target, static_cast<size_t>(n));
                same = NormalizePath(t[0] == '/' ? t : JoinPath(folder, t)) ==
                       NormalizePath(mount->source);
            }
        }
        if (same) {
            label = DecodeHexEscapes(name);
            break;
        }
    }
    ::closedir(dir);
    return label;
}

} // namespace detail

Int32 VolumeCount() { return static_cast<Int32>(VolumeRoots().size()); }

Ref<FolderItem> Volume(Int32 index) {
    const auto roots = VolumeRoots();
    if (index < 0 || index >= static_cast<Int32>(roots.size()))
        return nullptr;
    return New<FolderItem>(roots[static_cast<std::size_t>(index)]);
}

namespace testhooks {

void SetMountInfoPath(std::string_view path) {
    State().mountInfoPath = path.empty() ? String("/proc/self/mountinfo") : String(path);
}

void SetLabelFolderPath(std::string_view path) {
    State().labelFolderPath = path.empty() ? String("/dev/disk/by-label") : String(path);
}

void AddVolumeRoot(std::string_view path) {
    State().extraRoots.push_back(detail::NormalizePath(path));
}

void ClearExtraVolumes() { State().extraRoots.clear(); }

} // namespace testhooks

} // namespace rb
