#pragma once
// A folder node of the notes tree: the player's "Notes" folder or a notes folder on
// disk (the root), or a folder below it.
//
// No cache: every query that needs the node's children lists the folder again (a
// "scan") and builds new child objects, so a file that another program adds, removes
// or renames shows at the next query. The arrays below hold exactly the result of the
// last scan.
//
// Scan: the folder's entries in the platform's listing order (not sorted here; folder
// nodes and notes mixed). Invisible entries are passed over. A folder becomes a
// ScribletClass, a file of the text type ("text/plain" by extension) not named
// "Preferences" an iPodNote, any other file goes to the other files. A folder entry
// that leads back to this node's folder or one of its ancestors' (a symbolic link up
// the tree) is passed over too, so no walk of the tree can recurse without end.
//
// Symbolic links: an entry that is a link whose target lies outside the notes root
// (the root node's folder, every link resolved) is passed over, whatever it leads to:
// the tree, the note links that walk it and the mirror never reach a file outside the
// notes folder through it. A link that stays inside the root is listed as what it
// leads to. Entries that cannot be looked at (a folder that cannot be listed, an
// entry the system will not describe) are passed over too, but the scan remembers
// it (see CopyTo).
//
// Create nodes with rb::New<ScribletClass>: a scan hands the node itself to its
// children as their parent.
//
// Ownership: a child holds its parent strongly, so an item that a list row, the editor
// or a link window holds keeps its whole ParentPod chain (and with it Path, Valid and
// RootPod) however often the tree is rebuilt. A node holds its children only weakly:
// it remembers its last scan as entries (the file and whether it is a folder) and
// hands out the child object that someone still holds, or makes an equal one (same
// file, same id, this node as parent) when nobody does. So the tree has no cycle, and
// a tree that nobody holds is freed whole.
//
// Every loop over entries or children gives the run loop a turn after each element;
// timers and other events may run in between and the disk may change meanwhile.
//
// The root node also serves the player's notes settings file ("Preferences" in its
// folder); on a node below the root the settings read as their defaults and their
// setters write nothing.
#include <memory>
#include <vector>

#include "notes_store/ScribletInterface.h"
#include "rbframework/FolderItem.h"

class iPodNote;

class ScribletClass : public ScribletInterface, public std::enable_shared_from_this<ScribletClass> {
    // Only a node makes nodes through the constructor that takes its folder as it is.
    class ScanKey {
        friend class ScribletClass;
        ScanKey() = default;
    };

public:
    // When `folder` is not an existing folder it is created. When nothing of that name
    // exists afterwards the system beep sounds and the node is left without a folder
    // and without a parent (FolderItem() nil, id "", scans find nothing; the
    // operations that need the folder raise rb::NilObjectException).
    // A nil `folder` raises rb::NilObjectException.
    ScribletClass(rb::Ref<rb::FolderItem> folder, rb::Ref<ScribletClass> parent);
    // A child of a scan: takes `folder` as it is and never creates it (a folder that
    // has gone since the scan is not made again). `inode` and `device` are the
    // folder's as the scan saw them.
    ScribletClass(ScanKey, rb::Ref<rb::FolderItem> folder, rb::Ref<ScribletClass> parent,
                  rb::Int64 inode, rb::Int64 device);

    // --- ScribletInterface ------------------------------------------------------
    rb::String id() override;
    rb::String Name() override;
    rb::Int32 Type() override { return kTypeFolder; }
    // Deletes the folder and everything below it (FolderItemExtensions::Clear); a node
    // whose folder is a symbolic link removes the link only. Nothing is reported.
    void Remove() override;
    rb::Ref<ScribletClass> ParentPod() override { return mParentPod; }
    // Renames the folder to GetUniqueFileName(newName) in its parent folder; the node
    // keeps its folder reference, which then names the new place.
    bool SetName(const rb::String& newName) override;
    bool MoveInto(const rb::Ref<ScribletClass>& target) override;
    bool Valid() override;
    rb::String Path() override;
    rb::Ref<rb::FolderItem> FolderItem() override { return mRootFolder; }
    // A one-way mirror of the node's folder into `destination`. First the whole
    // source is read: every folder below is scanned and must list completely, and
    // every note and other file must be a plain file that opens for reading; any
    // failure there gives false with the destination untouched. Then `destination` is
    // emptied (everything in it goes, links as links; the folder stays), created
    // when missing, and gets the other files and each child under the same name
    // (folder nodes recursively). False at the first step that fails; a copy or
    // deletion that fails there leaves the destination partly emptied or filled.
    // False, with nothing touched, when `destination` is this node's folder, lies
    // inside it or holds it (emptying it would delete the source).
    bool CopyTo(const rb::Ref<rb::FolderItem>& destination) override;
    rb::Ref<ScribletClass> RootPod() override;

    // --- Children ------------------------------------------------------------------
    // Adds a note file named after `title` (and " <number>" when number > 0) with a
    // unique name and writes `text` into it with that title. The note object of the
    // following scan, or nullptr when the file could not be named or written.
    rb::Ref<iPodNote> AddNote(const rb::String& title, const rb::String& text, rb::Int32 number);
    // A new folder with a unique name made of `name`; nullptr (after a beep when no
    // name could be made) when the folder was not made.
    rb::Ref<ScribletClass> AddFolder(const rb::String& name);
    // Removes the child at `index` of the last scan, then scans.
    // Out of range: rb::OutOfBoundsException.
    void RemoveItem(rb::Int32 index);
    // Deletes the file `name` + ".txt" of the folder when there is one, then scans.
    void RemoveNote(const rb::String& name);
    // Removes every child of the last scan (the other files stay), then scans.
    void RemoveContents();

    // Scans and returns the children of that scan (a later scan does not change the
    // returned array).
    std::vector<rb::Ref<ScribletInterface>> iPodItems();
    rb::Int32 ItemsCount();
    // The scan itself.
    void RefreshNotesArray();
    // Scan first; out of range: rb::OutOfBoundsException.
    rb::Ref<ScribletInterface> Item(rb::Int32 index);
    rb::String ItemName(rb::Int32 index);

    // Lookups among the node's own children (never deeper), each after a scan; the
    // first child in listing order that matches wins. Names compare ignoring case;
    // ids compare byte for byte. "...FileName" compares the name on disk (with its
    // extension for a note).
    rb::Ref<ScribletInterface> ItemById(const rb::String& id);
    rb::Int32 IndexOfById(const rb::String& id);
    rb::Ref<ScribletInterface> ItemByName(const rb::String& name);
    rb::Int32 IndexOfByName(const rb::String& name);
    rb::Ref<ScribletInterface> ItemByFileName(const rb::String& fileName);
    rb::Int32 IndexOfByFileName(const rb::String& fileName);

    // Moves `file` into this node's folder. On success `file` is replaced by the moved
    // file; on failure it stays on the file where it was and its LastErrorCode tells
    // the failure. Then scans.
    void MoveNoteFile(rb::Ref<rb::FolderItem>& file);

    // A persistent reference to the folder that finds it again after a restart (see
    // rb::GetFolderItem).
    rb::String SaveInfo();

    // --- The player --------------------------------------------------------------
    // The volume root holding the root's folder when that folder is the "Notes"
    // folder at the top of a player's volume; nullptr otherwise.
    rb::Ref<rb::FolderItem> iPodVolume();
    bool iniPod() { return iPodVolume() != nullptr; }
    // The player volume's display name; "" when the tree is not a player's.
    rb::String iPodName();

    // --- The player's notes settings (root only) ---------------------------------
    // The root folder's entry "Preferences", existing or not; nullptr below the root.
    rb::Ref<rb::FolderItem> Preferences();
    rb::String PrefsText();
    bool PrefsNoteOnlyMode();
    void SetPrefsNoteOnlyMode(bool on);
    bool PrefsNowPlaying();
    void SetPrefsNowPlaying(bool on);
    rb::String PrefsNotesTitle();
    void SetPrefsNotesTitle(const rb::String& title);
    rb::String Title();
    void SetTitle(const rb::String& title);

    // The children of the last scan, for callers that must not scan again: the objects
    // still held elsewhere, equal new ones for the others (see Ownership above).
    std::vector<rb::Ref<ScribletInterface>> PodsArray();
    const std::vector<rb::Ref<rb::FolderItem>>& OtherFiles() const { return mOtherFilesArray; }

private:
    // One child of the last scan.
    struct Child {
        rb::Ref<rb::FolderItem> file;
        bool folder = false;
        rb::WeakRef<ScribletInterface> item;
        // A folder's identity, as the scan saw it (0 for a note).
        rb::Int64 inode = 0;
        rb::Int64 device = 0;
    };
    // The source of a mirror as read before anything in the destination goes.
    struct MirrorSource;

    // The scan: refills mPodsArray and mOtherFilesArray and returns the children it
    // made, which live as long as a caller holds them.
    std::vector<rb::Ref<ScribletInterface>> Scan();
    // The child object of entry `child`: the one still held, or an equal new one.
    rb::Ref<ScribletInterface> ItemOf(Child& child);
    // Raises rb::NilObjectException on a node without a folder.
    const rb::Ref<rb::FolderItem>& RequireFolder() const;
    // Whether the folder seen as `status` is this node's or one of its ancestors'.
    bool LeadsUpTheTree(const rb::FolderItem::Status& status);
    // The node's folder's inode and device, looked up once.
    void KnowIdentity();
    // The notes root's folder with every link resolved.
    rb::String RootRealPath() const;
    // The mirror's two halves: reading the whole source (false at the first part that
    // cannot be read), then writing it into an emptied, existing `destination`.
    bool ReadForMirror(MirrorSource& source);
    static bool WriteMirror(const MirrorSource& source, const rb::Ref<rb::FolderItem>& destination);

    rb::Ref<rb::FolderItem> mRootFolder;
    std::vector<Child> mPodsArray;
    rb::Ref<ScribletClass> mParentPod;
    std::vector<rb::Ref<rb::FolderItem>> mOtherFilesArray;
    // What the last scan could not look at: kErrorNone, or the first code met.
    rb::Int32 mScanError = 0;
    // The folder's inode and device (see KnowIdentity).
    bool mIdentityKnown = false;
    rb::Int64 mInode = 0;
    rb::Int64 mDevice = 0;
};
