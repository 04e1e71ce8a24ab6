#pragma once
// A reference to a file or folder by its path, as the framework's FolderItem is.
//
// A FolderItem names a place: it may name an item that does not exist yet (a file
// about to be created), and it keeps naming the same place when the item there is
// moved away or deleted. It is held as Ref<FolderItem>; a copy names the same place.
//
// Paths: absolute POSIX paths, kept lexically normalised ("a//b/./c/" -> "a/b/c").
// AbsolutePath, ShellPath and NativePath are the same text on this platform.
//
// Errors: every operation that touches the disk sets LastErrorCode (0 when it
// succeeded), as the framework does; none raises an exception. The codes are the
// kError... constants below.
//
// Links: a symbolic link is this platform's alias. An item follows a link at its
// own path for everything it describes (Exists, Directory, Length, dates, Count, the
// streams) but keeps the link's path, so `Delete`, `SetName` and `MoveFileTo` act on
// the link and never on its target. Items from `TrueItem` and `TrueChild` describe
// the link itself instead (a link to a folder is then no Directory).
//
// Volumes: the root of a mounted file system (a mount point, or "/") has no Parent;
// see Volumes.h for which mounts are listed as volumes.
//
// Locked: true when the item carries the immutable attribute (FS_IMMUTABLE_FL, which
// not even its owner or root can write through) or when its owner's write bit is
// clear (mode u-w, this platform's usual way of protecting a file from change).
// SetLocked(true) clears every write bit; SetLocked(false) gives the owner the write
// bit back and clears the immutable attribute (which needs privilege; without it the
// call fails with kErrorAccessDenied).
//
// Write permission (IsWriteable): whether the running user may change the item, as
// the system's access check (faccessat W_OK, effective ids) answers; a read-only
// volume or an immutable item is not writeable. Root passes every mode-bit check, so
// tests replace the check through testhooks::SetWriteAccessChecker.
//
// Flushing: a player may be unplugged the moment an operation answers, so what
// CopyFileTo and ReplaceContents write is on the disk before they answer true (each
// flushes the file it wrote, ReplaceContents its folder too). A tree copy pays one
// disk flush per file that way, most of its time; inside a FolderItem::DeferredFlush
// scope (below) its copies skip their own flush and the scope flushes the whole file
// system once at its end (FlushVolume), which then answers for every copy made inside
// it. A flush that fails (a write-back error, a full disk) is a failed operation:
// false, with the code of the error.
#include <functional>
#include <vector>

#include "rbframework/Date.h"
#include "rbframework/Types.h"

namespace rb {

class BinaryStream;
class TextInputStream;
class TextOutputStream;

class RB_EXPORT FolderItem {
public:
    // LastErrorCode values.
    static constexpr Int32 kErrorNone = 0;
    // The destination of a move or copy cannot take the item: its parent folder is
    // missing, or it is not a folder and names a file of its own.
    static constexpr Int32 kErrorDestination = 100;
    static constexpr Int32 kErrorFileNotFound = 101;
    // The system refused the operation (permissions, the immutable attribute).
    static constexpr Int32 kErrorAccessDenied = 102;
    static constexpr Int32 kErrorNotEnoughMemory = 103;
    static constexpr Int32 kErrorFileInUse = 104;
    // The name holds "/" or NUL, is empty, ".", "..", or too long for the system.
    static constexpr Int32 kErrorInvalidName = 105;
    // An item of that name is already there; nothing is ever replaced.
    static constexpr Int32 kErrorAlreadyExists = 106;
    // Delete of a folder that still holds items.
    static constexpr Int32 kErrorFolderNotEmpty = 107;
    // A move between two file systems (the item is not copied instead).
    static constexpr Int32 kErrorCrossDevice = 108;
    // A file operation (a stream, CopyFileTo) given a folder.
    static constexpr Int32 kErrorIsFolder = 109;
    // A folder operation (Count, a move into) given a file, or a path through a file.
    static constexpr Int32 kErrorNotAFolder = 110;
    static constexpr Int32 kErrorDiskFull = 111;
    static constexpr Int32 kErrorReadOnlyVolume = 112;
    // A folder moved into itself or below itself, a volume root renamed or moved.
    static constexpr Int32 kErrorInvalidOperation = 113;
    // Any other failure of the system (an I/O error among them).
    static constexpr Int32 kErrorIO = 114;

    // `path` is taken as absolute; a relative path is made absolute against the
    // current folder.
    explicit FolderItem(std::string_view path);
    FolderItem(const FolderItem&) = default;
    FolderItem& operator=(const FolderItem&) = default;
    ~FolderItem();

    // --- Naming --------------------------------------------------------------
    // The item named `name` inside this folder (whether or not it exists); nullptr
    // when the name cannot name a child: empty, ".", "..", or holding "/" or NUL.
    Ref<FolderItem> Child(std::string_view name) const;
    // The same child, describing a link there rather than its target.
    Ref<FolderItem> TrueChild(std::string_view name) const;
    // The folder holding the item; nullptr at the root of a volume.
    Ref<FolderItem> Parent() const;
    // The last element of the path ("/" for the root folder).
    String Name() const;
    // Renames the item in place, never replacing a sibling; on success this item
    // names the new place. False with LastErrorCode on failure (the name unchanged).
    bool SetName(std::string_view newName);
    // The name shown to the user: a volume root's label (or its folder name), the
    // name otherwise (extension included).
    String DisplayName() const;
    String AbsolutePath() const;
    String ShellPath() const;
    String NativePath() const;
    // "file://" URL with the path's bytes percent-encoded where needed.
    String URLPath() const;
    // The path with every link resolved; a part that does not exist yet is kept as
    // written below the deepest part that does. The item's own path when that fails.
    String CanonicalPath() const;
    // The registered file type whose extension the name carries, "" when none
    // (see FileType.h).
    String Type() const;

    // --- Attributes ----------------------------------------------------------------
    bool Exists() const;
    bool Directory() const;
    // False for dot-files (names beginning with "."), as the system hides them.
    bool Visible() const;
    // The item at the path is a symbolic link (whatever it points to).
    bool IsAlias() const;
    bool Locked() const;
    bool SetLocked(bool locked);
    bool IsWriteable() const;
    bool IsReadable() const;
    // Size of a file's contents in bytes; 0 for a folder or a missing item.
    Int64 Length() const;
    // Seconds since 1970-01-01 00:00 UTC (with fractions); 0 when missing. The
    // creation time is the file system's birth time where it keeps one, else the
    // modification time.
    double CreationTime() const;
    double ModificationTime() const;
    // The same moments as the framework's local dates (Date.h); a missing item gives
    // the date of total seconds 0.
    Date CreationDate() const;
    Date ModificationDate() const;
    // The four-character codes a file was created with (CreateBinaryFile of a
    // declared type), kept in the extended attributes user.rb.mactype and
    // user.rb.maccreator; "" where none were kept or the file system keeps no
    // extended attributes.
    String MacType() const;
    String MacCreator() const;
    // The inode and the device of the item (0 when missing): two items with equal
    // pairs are the same file. Named as the framework names the directory id and
    // volume reference number that serve the same purpose there.
    Int64 MacDirID() const;
    Int64 MacVRefNum() const;

    // --- One look at the item ----------------------------------------------------
    // What the system tells of the item in one status call (two for a link the item
    // follows), for walks over many items that would otherwise ask once per attribute.
    struct Status {
        // kErrorNone when the item is there; kErrorFileNotFound when it is not (a
        // dangling link, or a loop of links, among them); otherwise why the system
        // would not look at it (kErrorAccessDenied, kErrorIO...).
        Int32 error = kErrorNone;
        // The path itself is a symbolic link (whatever it points to).
        bool link = false;
        // What the item describes (the link's target, or the link itself for an item
        // from TrueItem) is a folder, or a plain file (not a pipe, device or socket).
        bool directory = false;
        bool regularFile = false;
        // As MacDirID and MacVRefNum.
        Int64 inode = 0;
        Int64 device = 0;
        bool Exists() const { return error == kErrorNone; }
    };
    Status GetStatus() const;
    // Whether the item is a plain file that can be opened for reading: it is opened
    // without waiting (a pipe would block a plain open) and closed at once. False with
    // LastErrorCode when it cannot be opened, with kErrorIsFolder for a folder and
    // kErrorInvalidOperation for a pipe, a device or a socket (never opened), whose
    // contents no copy can take.
    bool CanReadContents() const;

    // --- Folder listing ----------------------------------------------------------
    // The number of entries of the folder, hidden ones included; 0 for a file or a
    // missing folder (LastErrorCode tells which). Every Count takes a new snapshot
    // of the folder, sorted by name as the user sees it (letter case ignored); Item
    // and TrueItem index into the latest snapshot (taking one when there is none),
    // so a loop from 1 to Count sees one stable listing while the disk changes.
    Int32 Count() const;
    // The entry at 1-based index, nullptr outside 1..Count.
    Ref<FolderItem> Item(Int32 index) const;
    Ref<FolderItem> TrueItem(Int32 index) const;
    // Whether that snapshot told the entry at `index` as a plain file, not a link: the
    // file system tells each entry's kind while listing, which spares a walk one status
    // call per file. False for anything else, and where the file system does not tell
    // (GetStatus of the Item then answers).
    bool ItemIsPlainFile(Int32 index) const;

    // --- Changing the disk -------------------------------------------------------
    // Creates the folder (its parent must exist). kErrorAlreadyExists when an item
    // of the name is there already.
    bool CreateAsFolder();
    // Deletes a file, a link (never its target) or an empty folder.
    bool Delete();
    // Moves the item into `destination` when that is an existing folder (keeping the
    // name), else to the place `destination` names. Never replaces an existing
    // item, never copies between file systems (kErrorCrossDevice). This item keeps
    // naming its old place; `destination` (or its child) names the moved item.
    bool MoveFileTo(const Ref<FolderItem>& destination);
    // Copies a file's contents, permissions and modification time into
    // `destination` when that is an existing folder (keeping the name), else to the
    // place it names; never replaces an existing item. Folders are not copied
    // (kErrorIsFolder). A copy that fails midway removes its partial file.
    bool CopyFileTo(const Ref<FolderItem>& destination);
    // Replaces the file's whole contents with `bytes` without ever truncating it in
    // place: the bytes go to a new hidden file in the same folder (".scriblet-<hex>.tmp",
    // no note or settings extension, so no listing shows a leftover), which takes the
    // old file's mode (and owner where the system allows), is flushed to the disk and
    // renamed over the file; then the folder is flushed so the rename survives a power
    // loss or an unplugged player. A link is written through to the file it leads to;
    // a missing file is created. On failure the hidden file is gone, the old file is
    // whole, and LastErrorCode tells why.
    bool ReplaceContents(const Bytes& bytes);
    // Writes everything the file system holding the item (or, for a missing item, its
    // nearest existing folder) keeps in memory to the disk (syncfs(2)), then has the
    // device flush its own write cache, as unplugging a player needs. Other programs'
    // unwritten data on that file system is written too, so this waits for them: on a
    // player that is only our own. False with LastErrorCode when anything written since
    // the file system was last flushed failed to reach the disk.
    bool FlushVolume();
    Int32 LastErrorCode() const { return lastError_; }

    class DeferredFlush;

    // --- Persistent references ---------------------------------------------------
    // An ASCII text that names the item across restarts; GetFolderItem turns it back
    // into an item (nullptr when the item is gone). `relativeTo` and `mode` are
    // accepted for the framework's signature; the reference is always absolute.
    String GetSaveInfo(const Ref<FolderItem>& relativeTo = nullptr, Int32 mode = 0) const;

    // --- Streams -----------------------------------------------------------------
    // Each gives nullptr with LastErrorCode set when the file cannot be opened.
    Ref<BinaryStream> OpenAsBinaryFile(bool writable = false);
    // Creates the file, or empties an existing one, and opens it for reading and
    // writing. A file's Type follows its extension here; when `fileType` names a
    // declared type (FileType.h), its Mac type and creator codes are kept with the
    // file (see MacType).
    Ref<BinaryStream> CreateBinaryFile(std::string_view fileType = {});
    Ref<TextInputStream> OpenAsTextFile();
    // Creates the file, or empties an existing one.
    Ref<TextOutputStream> CreateTextFile();
    // Opens the file for writing at its end, creating it when missing.
    Ref<TextOutputStream> AppendToTextFile();

private:
    friend class FolderItemAccess;
    struct Listing;

    // The path whose attributes the item reports (the link's path either way).
    String path_;
    // False for TrueItem/TrueChild: attributes describe a link at path_ itself.
    bool followLinks_ = true;
    mutable Int32 lastError_ = 0;
    mutable std::shared_ptr<Listing> listing_;
};

// One disk flush at the end of a tree copy in place of one per copied file:
//
//   FolderItem::DeferredFlush flush(*destination);
//   bool ok = CopyTheTree(destination);
//   ok = flush.Flush() && ok; // the copies count only once they are on the disk
//
// Deferred are the CopyFileTo calls made while the scope is open, by the cooperative
// thread that made it (or by the user-interface thread's own stack, for a scope made
// there), onto the file system that holds `destination` (or, while that does not exist
// yet, its nearest existing folder). Other code that runs while the thread waits at a
// yield point, and copies onto another file system, still flush each file. A scope
// opened inside another of the same thread over the same file system leaves the work
// to the outer one (its Flush answers true at once), so a recursive copy may open one
// at every level. Where the file system cannot be reached (an unreadable folder) the
// scope defers nothing and its Flush answers true.
//
// Flush happens once: at Flush, or when the scope goes without one (an early return,
// an exception, a killed thread), and then its outcome is lost.
class RB_EXPORT FolderItem::DeferredFlush {
public:
    explicit DeferredFlush(const FolderItem& destination);
    ~DeferredFlush();
    DeferredFlush(const DeferredFlush&) = delete;
    DeferredFlush& operator=(const DeferredFlush&) = delete;

    // Ends the deferral and flushes the file system as FlushVolume does. False with
    // LastErrorCode when the flush failed, or when writing anything back to that file
    // system failed since the scope was opened. A second call answers as the first.
    bool Flush();
    Int32 LastErrorCode() const { return lastError_; }

private:
    // The destination or its nearest existing folder, open for the flush (-1 when the
    // scope defers nothing): opened before the first copy, so the flush also reports
    // write-back errors that happened during the copy.
    int fd_ = -1;
    String path_;
    bool flushed_ = false;
    Int32 lastError_ = 0;
};

// The framework's GetFolderItem: a save-info text from GetSaveInfo gives its item, or
// nullptr when that item is gone; otherwise `text` is a path (mode 0 and 1: a POSIX
// path; mode 2: a "file://" URL) and the item is given whether or not it exists.
RB_EXPORT Ref<FolderItem> GetFolderItem(std::string_view text, Int32 pathMode = 0);

// Whether `path` is `folder` or lies below it, compared element by element (give both
// as canonical paths to compare what is on disk).
RB_EXPORT bool PathIsWithin(std::string_view path, std::string_view folder);

// Test seams; the program never calls them.
namespace testhooks {
// Replaces the write-permission check of IsWriteable (nullptr restores the system's
// check). The checker gets the path and answers whether the user may write it.
using WriteAccessChecker = std::function<bool(const String& path)>;
RB_EXPORT void SetWriteAccessChecker(WriteAccessChecker checker);
// Makes MoveFileTo take its fallbacks as on a file system that refuses the
// no-replace rename: 0 normal, 1 the no-replace rename is refused (files go by
// link and unlink, folders by check-then-rename), 2 link is refused too.
RB_EXPORT void SetMoveFallbackLevel(int level);
// Replaces the flushes to the disk of CopyFileTo (fsync(2) of the copied file, kind
// File, with the copy's path) and of FlushVolume and DeferredFlush (kind Volume, with
// the path of the folder whose file system is flushed). The hook answers 0 or the
// errno value the flush is to fail with; nullptr restores the system's calls.
enum class FlushKind { File, Volume };
using FlushHook = std::function<int(FlushKind kind, const String& path)>;
RB_EXPORT void SetFlushHook(FlushHook hook);
} // namespace testhooks

} // namespace rb
