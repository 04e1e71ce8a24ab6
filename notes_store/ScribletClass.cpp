/*
 * ScribletClass is one folder node of the notes tree. Scan lists the folder's visible entries into
 * child folders, plain-text notes and other files; each scan makes new child objects, while
 * PodsArray hands back those still alive from the last scan and remakes the rest. Most lookups
 * rescan before they search, and many loops yield to the run loop, so a node can be rescanned in
 * the middle of one of its own loops. CopyTo mirrors the tree by reading the whole source before
 * it empties and fills the destination. The root's player settings go through a fresh
 * PlayerNotesSettings on each call.
 */
#include "notes_store/ScribletClass.h"

#include <system_error>

#include "notes_store/FolderItemExtensions.h"
#include "notes_store/PlayerNotesSettings.h"
#include "notes_store/iPodModule.h"
#include "notes_store/iPodNote.h"
#include "rbframework/Crypto.h"
#include "rbframework/Dialogs.h"
#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "rbframework/RunLoop.h"
#include "rbframework/Text.h"
#include "rbframework/Volumes.h"
#include "utilities/GlobalFunctions.h"

// A nil folder raises. A missing entry, or one that is not a directory, is created as a folder.
// When the folder still does not exist afterwards, the node keeps neither folder nor parent and
// beeps, so its id() is "", which AddFolder reads as failure.
ScribletClass::ScribletClass(rb::Ref<rb::FolderItem> folder, rb::Ref<ScribletClass> parent) {
    if (!folder)
        throw rb::NilObjectException("ScribletClass.Constructor");
    if (!folder->Exists() || !folder->Directory())
        folder->CreateAsFolder(); // the outcome is read through Exists below
    if (folder->Exists()) {
        mRootFolder = std::move(folder);
        mParentPod = std::move(parent);
    } else {
        rb::Beep();
    }
}

// Used only by Scan, which already holds the folder's inode and device from its listing, so
// KnowIdentity never has to look them up for this node.
ScribletClass::ScribletClass(ScanKey, rb::Ref<rb::FolderItem> folder, rb::Ref<ScribletClass> parent,
                             rb::Int64 inode, rb::Int64 device)
    : mRootFolder(std::move(folder)), mParentPod(std::move(parent)), mIdentityKnown(true),
      mInode(inode), mDevice(device) {}

// Raises for a node whose constructor could not make its folder; most members go through here.
const rb::Ref<rb::FolderItem>& ScribletClass::RequireFolder() const {
    if (!mRootFolder)
        throw rb::NilObjectException("ScribletClass: the node has no folder");
    return mRootFolder;
}

// --- Tree item -------------------------------------------------------------------

rb::String ScribletClass::id() {
    // The raw MD5 of the absolute path, so a node's id changes when its folder is renamed or
    // moved; "" means the node has no folder.
    if (!mRootFolder)
        return {};
    return rb::MD5(mRootFolder->AbsolutePath()).raw();
}

rb::String ScribletClass::Name() { return RequireFolder()->Name(); }

void ScribletClass::Remove() {
    const auto& folder = RequireFolder();
    if (folder->IsAlias()) {
        folder->Delete(); // a link to a folder: the link goes, its target stays
        return;
    }
    FolderItemExtensions::Clear(folder, true);
}

bool ScribletClass::SetName(const rb::String& newName) {
    const auto& folder = RequireFolder();
    // The new name is first made unique within the parent folder, with no extension, so a taken
    // name gets another name instead of failing.
    return folder->SetName(GlobalFunctions::GetUniqueFileName(newName, folder->Parent(), ""));
}

bool ScribletClass::MoveInto(const rb::Ref<ScribletClass>& target) {
    const auto& folder = RequireFolder();
    if (!target || !target->FolderItem())
        throw rb::NilObjectException("ScribletClass.MoveInto");
    folder->MoveFileTo(target->FolderItem());
    // Success is read from the folder's last error code after the move, not from the move's own
    // result.
    return folder->LastErrorCode() == rb::FolderItem::kErrorNone;
}

bool ScribletClass::Valid() { return RequireFolder()->Exists(); }

// Built by joining each ancestor's path with this node's escaped name, and "" at the root. For
// example, root → "", child A → "/A", A's child B → "/A/B"; a name whose escaped form starts with
// a backslash or slash is joined with ":" instead.
rb::String ScribletClass::Path() {
    if (!mParentPod)
        return {};
    const rb::String escaped = iPodModule::EscapeName(Name());
    const bool colon = !escaped.empty() && (escaped[0] == '\\' || escaped[0] == '/');
    return mParentPod->Path() + (colon ? ":" : "/") + escaped;
}

rb::Ref<ScribletClass> ScribletClass::RootPod() {
    rb::Ref<ScribletClass> node = shared_from_this();
    while (node->mParentPod) {
        node = node->mParentPod;
        rb::YieldToRunLoop();
    }
    return node;
}

// --- Mirror ----------------------------------------------------------------------

struct ScribletClass::MirrorSource {
    // What one folder holds, read whole before anything is written: the files that are neither
    // notes nor folders, the scanned children, and a nested snapshot for each folder child.
    std::vector<rb::Ref<rb::FolderItem>> others;
    std::vector<rb::Ref<ScribletInterface>> children;
    // One for each folder node among the children, in their order.
    std::vector<MirrorSource> folders;
};

bool ScribletClass::CopyTo(const rb::Ref<rb::FolderItem>& destination) {
    if (!destination)
        throw rb::NilObjectException("ScribletClass.CopyTo");
    // Nothing in the destination goes before the whole source has been read: a
    // folder that cannot be listed would otherwise be mirrored as an empty one, over
    // the copy the destination still held.
    MirrorSource source;
    if (!ReadForMirror(source))
        return false;
    if (mRootFolder) {
        // Emptying a destination that is the source, holds it or lies inside it would
        // delete the very notes being copied.
        const rb::String from = mRootFolder->CanonicalPath();
        const rb::String target = destination->CanonicalPath();
        if (rb::PathIsWithin(target, from) || rb::PathIsWithin(from, target))
            return false;
    }
    // The copies below skip their own flush to the disk; the destination's file system
    // is flushed once when the mirror ends (on every way out), and the mirror counts
    // only when that flush went well.
    rb::FolderItem::DeferredFlush flush(*destination);
    if (!FolderItemExtensions::Clear(destination, false))
        return false;
    if (!destination->Exists())
        destination->CreateAsFolder();
    if (!destination->Exists() || !destination->Directory())
        return false;
    if (!WriteMirror(source, destination))
        return false;
    return flush.Flush();
}

// Fails as soon as the scan reports an error or any file or note cannot be read, so CopyTo touches
// nothing when part of the source is unreadable. Folder children are read recursively into
// `folders` in the order they occur among the children.
bool ScribletClass::ReadForMirror(MirrorSource& source) {
    source.children = Scan();
    if (mScanError != rb::FolderItem::kErrorNone)
        return false;
    source.others = mOtherFilesArray;
    for (const auto& file : source.others) {
        if (!file->CanReadContents())
            return false;
        rb::YieldToRunLoop();
    }
    for (const auto& child : source.children) {
        if (const auto folder = std::dynamic_pointer_cast<ScribletClass>(child)) {
            source.folders.emplace_back();
            if (!folder->ReadForMirror(source.folders.back()))
                return false;
        } else if (!child->FolderItem() || !child->FolderItem()->CanReadContents()) {
            return false;
        }
        rb::YieldToRunLoop();
    }
    return true;
}

bool ScribletClass::WriteMirror(const MirrorSource& source,
                                const rb::Ref<rb::FolderItem>& destination) {
    // Other files go first; each copy counts only when an entry of the same name then exists in
    // the destination.
    for (const auto& file : source.others) {
        file->CopyFileTo(destination);
        const auto copy = destination->Child(file->Name());
        if (!copy || !copy->Exists())
            return false;
        rb::YieldToRunLoop();
    }
    // Advanced only at folder children, so it walks `folders` in step with the folder children as
    // ReadForMirror filled it.
    auto folder = source.folders.begin();
    for (const auto& child : source.children) {
        const rb::String name = child->FolderItem()->Name();
        if (child->Type() == kTypeFolder) {
            // The destination was emptied; whatever has appeared there since goes as
            // itself (a link is deleted, never followed) before the folder is made.
            const auto there = destination->TrueChild(name);
            const auto place = destination->Child(name);
            if (!there || !place || !FolderItemExtensions::Clear(there, true))
                return false;
            place->CreateAsFolder();
            // A link made in its place would send the nested writes outside the destination, so it
            // fails the mirror.
            if (!place->Exists() || !place->Directory() || place->IsAlias())
                return false;
            if (!WriteMirror(*folder++, place))
                return false;
        } else {
            const auto place = destination->Child(name);
            // A note copies itself through its own CopyTo onto the entry of the same name.
            if (!place || !child->CopyTo(place))
                return false;
        }
        rb::YieldToRunLoop();
    }
    return true;
}

// --- Scan ------------------------------------------------------------------------

void ScribletClass::KnowIdentity() {
    // The inode and device are kept once the folder is seen to exist; while it is missing they
    // stay unknown and are looked up again on the next call.
    if (mIdentityKnown || !mRootFolder)
        return;
    const auto status = mRootFolder->GetStatus();
    if (!status.Exists())
        return; // looked at again next time
    mInode = status.inode;
    mDevice = status.device;
    mIdentityKnown = true;
}

// True when the directory described by `status` is this node or any ancestor, as with a link back
// up the tree; Scan leaves such a folder out so the tree stays finite. A node whose identity
// cannot be learnt never matches.
bool ScribletClass::LeadsUpTheTree(const rb::FolderItem::Status& status) {
    for (ScribletClass* node = this; node; node = node->mParentPod.get()) {
        node->KnowIdentity();
        if (node->mIdentityKnown && node->mInode == status.inode && node->mDevice == status.device)
            return true;
    }
    return false;
}

// The canonical path of the top node's folder, or "" when it has none.
rb::String ScribletClass::RootRealPath() const {
    const ScribletClass* root = this;
    while (root->mParentPod)
        root = root->mParentPod.get();
    return root->mRootFolder ? root->mRootFolder->CanonicalPath() : rb::String();
}

// Returns the object still alive from an earlier call on the same entry; otherwise makes a folder
// node (with its identity already known) or a note, and keeps it only weakly, so it lives as long
// as a caller holds it.
rb::Ref<ScribletInterface> ScribletClass::ItemOf(Child& child) {
    if (auto held = child.item.lock())
        return held;
    rb::Ref<ScribletInterface> made;
    if (child.folder)
        made = rb::New<ScribletClass>(ScanKey{}, child.file, shared_from_this(), child.inode,
                                      child.device);
    else
        made = rb::New<iPodNote>(child.file, shared_from_this());
    child.item = made;
    return made;
}

// Every call clears the arrays and the error, so a scan that fails part way leaves only what it
// got that far. Items are numbered from 1 to Count.
std::vector<rb::Ref<ScribletInterface>> ScribletClass::Scan() {
    mPodsArray.clear();
    mOtherFilesArray.clear();
    mScanError = rb::FolderItem::kErrorNone;
    std::vector<rb::Ref<ScribletInterface>> made;
    if (!mRootFolder)
        return made;
    const rb::Int32 count = mRootFolder->Count();
    mScanError = mRootFolder->LastErrorCode();
    // Only links can lead out of the notes folder; the root's real path is looked up
    // at the first one.
    rb::String rootPath;
    for (rb::Int32 i = 1; i <= count; ++i) {
        const rb::Ref<rb::FolderItem> entry = mRootFolder->Item(i);
        if (entry && entry->Visible()) {
            // A plain file the listing told as such needs no look of its own: only a
            // folder's identity (inode, device) is ever asked for.
            rb::FolderItem::Status status;
            // The listing's own file type saves one status lookup per plain file; only folders
            // need inode and device.
            if (mRootFolder->ItemIsPlainFile(i))
                status.regularFile = true;
            else
                status = entry->GetStatus();
            bool listed = status.Exists();
            // Only the first error counts, and an entry that vanished between listing and lookup
            // is no error.
            if (!listed && status.error != rb::FolderItem::kErrorFileNotFound &&
                mScanError == rb::FolderItem::kErrorNone)
                mScanError = status.error;
            // A link stays only when its canonical target lies inside the root's real path, so a
            // link to elsewhere on the disk is neither listed nor copied.
            if (listed && status.link) {
                if (rootPath.empty())
                    rootPath = RootRealPath();
                listed = rb::PathIsWithin(entry->CanonicalPath(), rootPath);
            }
            if (!listed) {
                // not there, not to be looked at, or outside the notes folder
            } else if (status.directory) {
                if (!LeadsUpTheTree(status)) {
                    mPodsArray.push_back({entry, true, {}, status.inode, status.device});
                    made.push_back(ItemOf(mPodsArray.back()));
                }
            } else if (rb::TextEquals(entry->Type(), "Text/Plain") &&
                       !rb::TextEquals(entry->Name(), "Preferences")) {
                mPodsArray.push_back({entry, false, {}, 0, 0});
                made.push_back(ItemOf(mPodsArray.back()));
            } else {
                mOtherFilesArray.push_back(entry);
            }
        }
        rb::YieldToRunLoop();
    }
    return made;
}

void ScribletClass::RefreshNotesArray() { Scan(); }

// Does not rescan: it gives the children of the last scan, reusing live objects and remaking
// dropped ones.
std::vector<rb::Ref<ScribletInterface>> ScribletClass::PodsArray() {
    std::vector<rb::Ref<ScribletInterface>> children;
    children.reserve(mPodsArray.size());
    for (Child& child : mPodsArray)
        children.push_back(ItemOf(child));
    return children;
}

std::vector<rb::Ref<ScribletInterface>> ScribletClass::iPodItems() { return Scan(); }

rb::Int32 ScribletClass::ItemsCount() { return static_cast<rb::Int32>(Scan().size()); }

// Rescans, then indexes the fresh children from 0; an index outside them raises.
rb::Ref<ScribletInterface> ScribletClass::Item(rb::Int32 index) {
    const auto children = Scan();
    if (index < 0 || index >= static_cast<rb::Int32>(children.size()))
        throw rb::OutOfBoundsException("ScribletClass.Item");
    return children[static_cast<std::size_t>(index)];
}

rb::String ScribletClass::ItemName(rb::Int32 index) { return Item(index)->Name(); }

// --- Lookups ---------------------------------------------------------------------

namespace {

struct Found {
    // -1 and a null item mean that no child matched.
    rb::Int32 index = -1;
    rb::Ref<ScribletInterface> item;
};

// The first child of a scan's `children` that matches. The array is the scan's own,
// not the node's: a turn of the run loop between two children may rescan the node.
template <class Matches>
Found FindWhere(const std::vector<rb::Ref<ScribletInterface>>& children, Matches matches) {
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (matches(*children[i]))
            return {static_cast<rb::Int32>(i), children[i]};
        rb::YieldToRunLoop();
    }
    return {};
}

bool HasFileName(ScribletInterface& item, const rb::String& fileName) {
    const auto file = item.FolderItem();
    return file && rb::TextEquals(file->Name(), fileName);
}

} // namespace

rb::Int32 ScribletClass::IndexOfById(const rb::String& id) {
    return FindWhere(Scan(), [&](ScribletInterface& item) { return item.id() == id; }).index;
}

rb::Ref<ScribletInterface> ScribletClass::ItemById(const rb::String& id) {
    return FindWhere(Scan(), [&](ScribletInterface& item) { return item.id() == id; }).item;
}

rb::Int32 ScribletClass::IndexOfByName(const rb::String& name) {
    return FindWhere(Scan(),
                     [&](ScribletInterface& item) { return rb::TextEquals(item.Name(), name); })
        .index;
}

rb::Ref<ScribletInterface> ScribletClass::ItemByName(const rb::String& name) {
    return FindWhere(Scan(),
                     [&](ScribletInterface& item) { return rb::TextEquals(item.Name(), name); })
        .item;
}

rb::Int32 ScribletClass::IndexOfByFileName(const rb::String& fileName) {
    return FindWhere(Scan(), [&](ScribletInterface& item) { return HasFileName(item, fileName); })
        .index;
}

rb::Ref<ScribletInterface> ScribletClass::ItemByFileName(const rb::String& fileName) {
    return FindWhere(Scan(), [&](ScribletInterface& item) { return HasFileName(item, fileName); })
        .item;
}

// --- Adding and removing ---------------------------------------------------------

rb::Ref<iPodNote> ScribletClass::AddNote(const rb::String& title, const rb::String& text,
                                         rb::Int32 number) {
    // The file stem is the title, plus " " and the number when the number is positive: title
    // "Shop" with number 2 gives "Shop 2", made unique with the txt extension. The result is
    // looked up again by id after a rescan, so it is null when the written file is not listed as a
    // note.
    const auto& folder = RequireFolder();
    rb::String stem = title;
    if (number > 0)
        stem += " " + rb::Str(number);
    const auto file = folder->Child(GlobalFunctions::GetUniqueFileName(stem, folder, "txt"));
    if (!file)
        return nullptr;
    const auto note = rb::New<iPodNote>(file, shared_from_this());
    const rb::String noteId = note->id();
    note->Write(text, title, number);
    return std::dynamic_pointer_cast<iPodNote>(ItemById(noteId));
}

rb::Ref<ScribletClass> ScribletClass::AddFolder(const rb::String& name) {
    const auto& folder = RequireFolder();
    const auto place = folder->Child(GlobalFunctions::GetUniqueFileName(name, folder, ""));
    if (!place) {
        rb::Beep();
        return nullptr;
    }
    // The constructor creates the folder; an empty id shows it could not, and the caller gets null
    // after a rescan.
    const rb::String nodeId = rb::New<ScribletClass>(place, shared_from_this())->id();
    if (nodeId.empty()) {
        RefreshNotesArray();
        return nullptr; // not made; the constructor has beeped
    }
    return std::dynamic_pointer_cast<ScribletClass>(ItemById(nodeId));
}

// The index refers to the last scan's children, not a fresh one; the node is rescanned afterwards.
void ScribletClass::RemoveItem(rb::Int32 index) {
    if (index < 0 || index >= static_cast<rb::Int32>(mPodsArray.size()))
        throw rb::OutOfBoundsException("ScribletClass.RemoveItem");
    ItemOf(mPodsArray[static_cast<std::size_t>(index)])->Remove();
    RefreshNotesArray();
}

void ScribletClass::RemoveNote(const rb::String& name) {
    // Only the exact name with ".txt" appended is deleted, with no lookup among the scanned notes.
    const auto file = RequireFolder()->Child(name + ".txt");
    if (!file)
        return;
    file->Delete();
    RefreshNotesArray();
}

void ScribletClass::RemoveContents() {
    // Works over a copy of the last scan's children, so rescans during the yields do not disturb
    // the loop.
    for (const auto& child : PodsArray()) {
        child->Remove();
        rb::YieldToRunLoop();
    }
    RefreshNotesArray();
}

void ScribletClass::MoveNoteFile(rb::Ref<rb::FolderItem>& file) {
    const auto& folder = RequireFolder();
    if (!file)
        throw rb::NilObjectException("ScribletClass.MoveNoteFile");
    // After a move, the caller's reference is replaced by the file's entry in this folder; after a
    // failed move it stays as it was. The node is rescanned either way.
    if (file->MoveFileTo(folder)) {
        if (auto moved = folder->Child(file->Name()))
            file = std::move(moved);
    }
    RefreshNotesArray();
}

rb::String ScribletClass::SaveInfo() { return RequireFolder()->GetSaveInfo(rb::Volume(0), 0); }

// --- The player ------------------------------------------------------------------

rb::Ref<rb::FolderItem> ScribletClass::iPodVolume() {
    // The root folder's parent counts as the player only when it is a volume root (it has no
    // parent of its own) that iPodModule::isiPod accepts; otherwise null.
    const auto root = RootPod();
    const auto parent = root->RequireFolder()->Parent();
    if (parent && !parent->Parent() && iPodModule::isiPod(parent))
        return parent;
    return nullptr;
}

rb::String ScribletClass::iPodName() {
    const auto volume = iPodVolume();
    return volume ? volume->DisplayName() : rb::String();
}

// --- The player's notes settings -------------------------------------------------

rb::Ref<rb::FolderItem> ScribletClass::Preferences() {
    const auto& folder = RequireFolder();
    // Still raises for a node without a folder; below the root it returns nil, so the settings
    // read as defaults and setters write nothing.
    if (mParentPod)
        return nullptr;
    return PlayerNotesSettings::PreferencesIn(folder);
}

// Each call builds its own settings object, so every read and write goes to the file and nothing
// is cached here.
rb::String ScribletClass::PrefsText() { return PlayerNotesSettings(Preferences()).PrefsText(); }
bool ScribletClass::PrefsNoteOnlyMode() {
    return PlayerNotesSettings(Preferences()).PrefsNoteOnlyMode();
}
void ScribletClass::SetPrefsNoteOnlyMode(bool on) {
    PlayerNotesSettings(Preferences()).SetPrefsNoteOnlyMode(on);
}
bool ScribletClass::PrefsNowPlaying() {
    return PlayerNotesSettings(Preferences()).PrefsNowPlaying();
}
void ScribletClass::SetPrefsNowPlaying(bool on) {
    PlayerNotesSettings(Preferences()).SetPrefsNowPlaying(on);
}
rb::String ScribletClass::PrefsNotesTitle() {
    return PlayerNotesSettings(Preferences()).PrefsNotesTitle();
}
void ScribletClass::SetPrefsNotesTitle(const rb::String& title) {
    PlayerNotesSettings(Preferences()).SetPrefsNotesTitle(title);
}
rb::String ScribletClass::Title() { return PlayerNotesSettings(Preferences()).Title(); }
void ScribletClass::SetTitle(const rb::String& title) {
    // The node's own name is passed, so setting a title equal to the folder name clears the stored
    // title instead of storing it.
    PlayerNotesSettings(Preferences()).SetTitle(title, Name());
}
