#pragma once
// What the file sources (FolderItem, Volumes, SpecialFolder, the streams) share.
#include <memory>
#include <vector>

#include "rbframework/BinaryStream.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Types.h"

namespace rb::detail {

// Lexically normalised absolute path: no empty, "." or ".." elements, no trailing
// "/" except for the root itself.
String NormalizePath(std::string_view path);
// The folder part of a normalised path ("/" for "/x" and for "/").
String ParentPath(const String& path);
String LastPathElement(const String& path);
String JoinPath(const String& folder, std::string_view name);

// FolderItem::kError... code for a system error number.
Int32 ErrorCodeFromErrno(int err);

// One line of the mount table.
struct MountEntry {
    int id = 0;
    int parentId = 0;
    unsigned major = 0;
    unsigned minor = 0;
    String root;       // the folder of the file system that is mounted ("/" for all of it)
    String mountPoint; // decoded
    String fsType;
    String source; // decoded
};
// The mount table (/proc/self/mountinfo, or the test seam's file); shared, as it
// stays the same until something is mounted or unmounted.
std::shared_ptr<const std::vector<MountEntry>> ReadMountTable();
// Whether `path` (normalised) is "/", a mount point or a test volume root.
bool IsVolumeRoot(const String& path);
// The label of the file system mounted at `path`, "" when none.
String VolumeLabel(const String& path);

// Opens a file stream; nullptr with `error` set on failure.
enum class OpenMode { Read, ReadWrite, CreateReadWrite, CreateWriteOnly, AppendWriteOnly };
std::unique_ptr<BinaryStream> OpenFileStream(const String& path, OpenMode mode, Int32& error);

} // namespace rb::detail

namespace rb {

// The sources' way to items the public constructor cannot make.
class FolderItemAccess {
public:
    static Ref<FolderItem> Make(String normalisedPath, bool followLinks) {
        auto item = New<FolderItem>("/");
        item->path_ = std::move(normalisedPath);
        item->followLinks_ = followLinks;
        return item;
    }
    static const String& Path(const FolderItem& item) { return item.path_; }
};

} // namespace rb
