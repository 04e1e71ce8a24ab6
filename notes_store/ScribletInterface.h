#pragma once
// The interface of every item of the notes tree: a folder node (ScribletClass) or a
// note (iPodNote).
//
// The tree keeps no picture of the disk: an item object describes a place on disk at
// the time a scan made it, and the file may be gone since (ask Valid). Items are told
// apart across scans by id, never by object identity.
//
// Ids: the MD5 digest of the item's absolute path, its 16 raw bytes held in a String
// (not text: never shown or written). A rename or a move changes the id; an item
// without a file or folder has the id "".
//
// Ownership: an item holds its parent node strongly (a note still needs its folder
// node and the root for Valid, Path and RootPod after the scan that made it is gone);
// a node holds the children of its last scan only weakly (see ScribletClass), so an
// item a caller holds keeps exactly its chain up to the root alive, and a tree that
// nobody holds is freed. Items are always held in rb::Ref.
#include <atomic>
#include <cstddef>

#include "rbframework/Types.h"

namespace rb {
class FolderItem;
}
class ScribletClass;

class ScribletInterface {
public:
    // What Type answers.
    static constexpr rb::Int32 kTypeFolder = 0;
    static constexpr rb::Int32 kTypeNote = 1;

    virtual ~ScribletInterface() { --sLiveItems; }

    // The number of tree items (folder nodes and notes) alive in the program; a tree
    // that nobody holds any more leaves none behind.
    static std::size_t LiveItems() { return sLiveItems; }

    virtual rb::String id() = 0;
    // A folder's name; a note's title, or its file's display name when it has none.
    virtual rb::String Name() = 0;
    virtual rb::Int32 Type() = 0;
    // Deletes the item's folder (with everything below it) or file. A symbolic link
    // is removed itself; its target is never touched.
    virtual void Remove() = 0;
    // The node that holds the item; nullptr for the root.
    virtual rb::Ref<ScribletClass> ParentPod() = 0;
    // Gives the item a new name that no sibling has (the item's own present name
    // counts as taken). False when the item could not be renamed; a note reports its
    // failure to the user, a folder node does not.
    virtual bool SetName(const rb::String& newName) = 0;
    // Moves the item into the target node's folder. False (with the item left where
    // it was) when the platform refuses.
    virtual bool MoveInto(const rb::Ref<ScribletClass>& target) = 0;
    // The item's file or folder exists (for a note: and its folder node's folder).
    virtual bool Valid() = 0;
    // The note-link path of the item inside the notes tree ("" for the root); the
    // format is described with iPodLink.
    virtual rb::String Path() = 0;
    virtual rb::Ref<rb::FolderItem> FolderItem() = 0;
    // Mirrors the item to `destination` (a folder node: into that folder, replacing
    // what it held; a note: onto that file). False when any step fails.
    virtual bool CopyTo(const rb::Ref<rb::FolderItem>& destination) = 0;
    // The node at the top of the item's parent chain; nullptr for a note without one.
    virtual rb::Ref<ScribletClass> RootPod() = 0;

protected:
    ScribletInterface() { ++sLiveItems; }
    ScribletInterface(const ScribletInterface&) { ++sLiveItems; }
    ScribletInterface& operator=(const ScribletInterface&) = default;

private:
    inline static std::atomic<std::size_t> sLiveItems{0};
};
