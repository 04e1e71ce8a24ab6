#pragma once
// A file's whole contents as one read-only run of bytes, for code that walks a large
// file in place and would otherwise copy all of it first. The program itself no longer
// uses it: the music database is read in pieces with BinaryStream::ReadInto, so a file
// cut while it is read (a player unplugged) is a failed read, never SIGBUS.
//
// The contents are mapped into memory (read-only, private to the process) when that is
// safe, and read into memory otherwise, a large file in one read into memory of its
// own (in huge pages where the system gives them, so that the read does not fault on
// every page). Either way the bytes are the file's as it was when opened, stay valid
// while the MappedFile is held, and end at Size() (Data() is never nullptr, even for an
// empty file).
//
// Mapped only when all of these hold:
//  - the item is a regular file of at least kMapThreshold bytes (a smaller one is
//    copied as fast as it is mapped);
//  - it lies on a local disk file system (ext2/3/4, XFS, Btrfs, F2FS, tmpfs) on a
//    device that is neither removable nor attached by USB. A page of a mapping that can
//    no longer be read (a player or a stick unplugged, a network or FUSE server gone)
//    stops the process with SIGBUS, where a read only reports an error; so the player's
//    own volume (FAT or HFS+, removable) is always read;
//  - every page was read in when the file was mapped (checked after mapping, so that an
//    I/O error then is reported as one, never met later as SIGBUS).
// A mapped file truncated in place by another program would also raise SIGBUS at the
// next access to its lost pages, so map only files nothing truncates while they are
// read. Replacing a file (writing beside it and
// renaming, as FolderItem::ReplaceContents does) leaves a mapping of the old file intact.
#include "rbframework/Types.h"

namespace rb {

class FolderItem;

class RB_EXPORT MappedFile {
public:
    static constexpr Int64 kMapThreshold = 256 * 1024;

    // The file's contents, or nullptr with `error` (when given) set to a
    // FolderItem::kError... code: kErrorFileNotFound, kErrorAccessDenied,
    // kErrorIsFolder, kErrorInvalidOperation (not a regular file: a device, a pipe),
    // kErrorNotEnoughMemory, or kErrorIO when the file could be opened but not read
    // whole (a disk error, or the file cut short while it was being read). Links are
    // followed. `error` is kErrorNone on success.
    static Ref<MappedFile> Open(const FolderItem& file, Int32* error = nullptr);

    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const char* Data() const { return data_; }
    Int64 Size() const { return size_; }
    std::string_view View() const { return {data_, static_cast<std::size_t>(size_)}; }
    // True when the contents are mapped, false when they were read into memory.
    bool Mapped() const { return mapped_; }

private:
    MappedFile() = default;
    // Memory for a large file's contents, owned through mapping_; nullptr when none.
    char* ReserveLarge(std::size_t length);

    const char* data_ = "";
    Int64 size_ = 0;
    bool mapped_ = false;     // data_ maps the file
    void* mapping_ = nullptr; // the file's mapping or the memory read into, unmapped at the end
    std::size_t mappingLength_ = 0;
    std::unique_ptr<char[]> buffer_; // a small file's contents read into memory
};

// Test seams; the program never calls them.
namespace testhooks {
// Automatic: as described above. Read: never map. Map: map every regular file of
// any size above 0 wherever it lies (the page check still applies), so that tests see
// the mapped path on whatever file system their temporary folder is.
enum class MappedFilePolicy { Automatic, Read, Map };
RB_EXPORT void SetMappedFilePolicy(MappedFilePolicy policy);
} // namespace testhooks

} // namespace rb
