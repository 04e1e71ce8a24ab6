#pragma once
// The mounted volumes, as the framework's VolumeCount and Volume give them.
//
// The list is read afresh from /proc/self/mountinfo at every call, in mount order,
// with the root file system always first (Volume(0)). A mount is a volume when it
// holds files a user keeps: disks (ext4, vfat, exfat, ntfs, hfsplus, fuseblk ...),
// tmpfs, network and fuse file systems and overlays count. Not listed:
//  - pseudo file systems (proc, sysfs, devtmpfs, devpts, cgroup, cgroup2, mqueue,
//    securityfs, debugfs, tracefs, pstore, bpf, configfs, fusectl, hugetlbfs,
//    binfmt_misc, autofs, efivarfs, rpc_pipefs, nsfs, selinuxfs) and squashfs
//    images (packaged software);
//  - mounts inside the system's own areas /proc, /sys, /dev and /run, except below
//    /run/media, where removable disks are mounted;
//  - a bind mount of a single file or of a folder inside another file system (its
//    mount root is not "/"), since it is no volume root;
//  - a mount hidden by a later mount on the same mount point.
// A volume root has no Parent, and so has every mount point (FolderItem.h); its
// DisplayName is its file system's label (from /dev/disk/by-label) when it has one,
// else the last part of its mount point.
#include <vector>

#include "rbframework/Types.h"

namespace rb {

class FolderItem;

RB_EXPORT Int32 VolumeCount();
// The root of volume `index` (0-based); nullptr outside 0..VolumeCount-1.
RB_EXPORT Ref<FolderItem> Volume(Int32 index);

// Test seams; the program never calls them.
namespace testhooks {
// Reads the mount table from `path` ("" restores /proc/self/mountinfo).
RB_EXPORT void SetMountInfoPath(std::string_view path);
// Looks up labels in `path` ("" restores /dev/disk/by-label).
RB_EXPORT void SetLabelFolderPath(std::string_view path);
// Lists the folder at `path` as one more volume after the mounted ones, and makes
// it a volume root (no Parent) until ClearExtraVolumes.
RB_EXPORT void AddVolumeRoot(std::string_view path);
RB_EXPORT void ClearExtraVolumes();
} // namespace testhooks

} // namespace rb
