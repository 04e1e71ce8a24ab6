/*
 * Path strings and error codes for the file sources. NormalizePath makes a path absolute by
 * prefixing the working folder, then resolves empty, "." and ".." elements in the text alone,
 * without looking at the file system, so symbolic links are not followed. The other path helpers
 * take paths already normalised this way. ErrorCodeFromErrno maps errno values to FolderItem
 * codes, and any value it doesn't list gives kErrorIO.
 */
#include "FileSystemInternal.h"

#include <cerrno>
#include <unistd.h>
#include <vector>

namespace rb::detail {

String NormalizePath(std::string_view path) {
    String input;
    if (path.empty() || path[0] != '/') {
        std::vector<char> cwd(4096);
        // getcwd fails with ERANGE while the buffer is too small, so the buffer is doubled. Any
        // other failure falls back to "/".
        while (!::getcwd(cwd.data(), cwd.size())) {
            if (errno != ERANGE) {
                cwd.assign(2, '\0');
                cwd[0] = '/';
                break;
            }
            cwd.resize(cwd.size() * 2);
        }
        input = cwd.data();
        input += '/';
    }
    input += path;

    std::vector<std::string_view> parts;
    std::string_view rest = input;
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        if (part.empty() || part == ".")
            continue;
        // ".." at the root is dropped, so with working folder /w, "a/./b/../c" gives "/w/a/c" and
        // "/../x" gives "/x".
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    if (parts.empty())
        return "/";
    String out;
    for (const auto part : parts) {
        out += '/';
        out += part;
    }
    return out;
}

String ParentPath(const String& path) {
    const auto slash = path.rfind('/');
    if (slash == String::npos || slash == 0)
        return "/";
    return path.substr(0, slash);
}

String LastPathElement(const String& path) {
    if (path == "/")
        return "/";
    // With no '/', npos + 1 wraps to 0 and the whole string comes back.
    return path.substr(path.rfind('/') + 1);
}

String JoinPath(const String& folder, std::string_view name) {
    String out = folder;
    if (out.empty() || out.back() != '/')
        out += '/';
    out += name;
    return out;
}

Int32 ErrorCodeFromErrno(int err) {
    switch (err) {
    case 0:
        return FolderItem::kErrorNone;
    case ENOENT:
    case ELOOP:
        return FolderItem::kErrorFileNotFound;
    case EACCES:
    case EPERM:
        return FolderItem::kErrorAccessDenied;
    case ENOMEM:
        return FolderItem::kErrorNotEnoughMemory;
    case EBUSY:
    case ETXTBSY:
        return FolderItem::kErrorFileInUse;
    case ENAMETOOLONG:
        return FolderItem::kErrorInvalidName;
    case EEXIST:
        return FolderItem::kErrorAlreadyExists;
    case ENOTEMPTY:
        return FolderItem::kErrorFolderNotEmpty;
    case EXDEV:
        return FolderItem::kErrorCrossDevice;
    case EISDIR:
        return FolderItem::kErrorIsFolder;
    case ENOTDIR:
        return FolderItem::kErrorNotAFolder;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return FolderItem::kErrorDiskFull;
    case EROFS:
        return FolderItem::kErrorReadOnlyVolume;
    case EINVAL:
        return FolderItem::kErrorInvalidOperation;
    default:
        return FolderItem::kErrorIO;
    }
}

} // namespace rb::detail
