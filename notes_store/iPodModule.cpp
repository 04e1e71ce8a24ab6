/*
 * Locates music players among the mounted volumes and resolves paths inside a player, or inside a
 * notes folder on disk. It also reads and removes single-line meta and tag elements with regular
 * expressions built from the caller's name. Require guards every entry point that takes a folder
 * item, and ChildExists performs the layout tests that isiPod chains. FirstGroup and RemoveAll
 * hold the regex setup shared by the four markup calls. No state is kept between calls.
 */
#include "notes_store/iPodModule.h"

#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Locale.h"
#include "rbframework/RegEx.h"
#include "rbframework/RunLoop.h"
#include "rbframework/Volumes.h"

namespace iPodModule {

namespace {

// Returns its argument unchanged so a caller can chain straight off it, as ScribletFolder does.
const rb::Ref<rb::FolderItem>& Require(const rb::Ref<rb::FolderItem>& item) {
    if (!item)
        throw rb::NilObjectException("iPodModule: no folder item");
    return item;
}

// A nil child and a child that does not exist both give false. `child` is written only on success,
// so nullptr may be passed when existence alone matters.
bool ChildExists(const rb::Ref<rb::FolderItem>& folder, std::string_view name,
                 rb::Ref<rb::FolderItem>* child) {
    rb::Ref<rb::FolderItem> c = folder->Child(name);
    if (!c || !c->Exists())
        return false;
    if (child)
        *child = std::move(c);
    return true;
}

// The first group of the first match of `pattern` in `text`, "" when none.
rb::String FirstGroup(std::string_view text, const rb::String& pattern) {
    rb::RegEx re;
    re.SearchPattern = pattern;
    rb::Ref<rb::RegExMatch> match = re.Search(text);
    // Group 1 is the captured value, so an empty capture and no match both give "".
    return match ? match->SubExpressionString(1) : rb::String();
}

rb::String RemoveAll(std::string_view text, const rb::String& pattern) {
    rb::RegEx re;
    re.SearchPattern = pattern;
    re.ReplacementPattern = "";
    // Every occurrence is removed, not only the first.
    re.Options.ReplaceAllMatches = true;
    return re.Replace(text);
}

} // namespace

std::vector<rb::Ref<rb::FolderItem>> ScanForPod() {
    std::vector<rb::Ref<rb::FolderItem>> players;
    const rb::Int32 count = rb::VolumeCount();
    for (rb::Int32 i = 0; i < count; ++i) {
        rb::Ref<rb::FolderItem> root = rb::Volume(i);
        if (root && isiPod(root))
            players.push_back(std::move(root));
        // Yields after every volume, players or not.
        rb::YieldToRunLoop();
    }
    return players;
}

bool isiPod(const rb::Ref<rb::FolderItem>& item) {
    Require(item);
    // Only a volume root counts: a folder deeper down with the same layout is a copy.
    if (item->Parent())
        return false;
    rb::Ref<rb::FolderItem> control, device;
    // The && chain stops at the first missing step, so `control` and `device` are filled before
    // they are used as folders.
    return ChildExists(item, "iPod_Control", &control) && ChildExists(control, "Device", &device) &&
           ChildExists(device, "SysInfo", nullptr) && ChildExists(item, "Notes", nullptr);
}

rb::Ref<rb::FolderItem> iPodDBFile(const rb::Ref<rb::FolderItem>& item) {
    Require(item);
    // Any item with a parent is taken as a disk notes folder holding its own database copy.
    if (item->Parent())
        return item->Child("iTunesDB");
    return item->Child("iPod_Control")->Child("iTunes")->Child("iTunesDB");
}

rb::Ref<rb::FolderItem> ScribletFolder(const rb::Ref<rb::FolderItem>& volumeRoot) {
    return Require(volumeRoot)->Child("Notes");
}

rb::String EscapeName(std::string_view name) {
    // One pass gives the same as replacing "\" first, then "/", then ":": every one of
    // the three gets exactly one backslash in front.
    rb::String escaped;
    escaped.reserve(name.size());
    // For example, "a/b:c" becomes "a\/b\:c".
    for (char c : name) {
        if (c == '\\' || c == '/' || c == ':')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

rb::String GetMetaValue(std::string_view text, std::string_view name) {
    return FirstGroup(text, "<meta name=\"" + rb::String(name) + "\" content=\"(.*?)\">");
}

rb::String StripMetaValue(std::string_view text, std::string_view name) {
    return RemoveAll(text, "<meta name=\"" + rb::String(name) + "\" content=\".*?\">[\\r\\n]?");
}

rb::String GetTagValue(std::string_view text, std::string_view tag) {
    const rb::String t(tag);
    // The lazy (.*?) stops at the first closing tag, so "<TITLE>a</TITLE><TITLE>b</TITLE>" gives
    // "a".
    return FirstGroup(text, "<" + t + "\\b[^>]*>(.*?)</" + t + ">");
}

rb::String StripTagValue(std::string_view text, std::string_view tag) {
    const rb::String t(tag);
    return RemoveAll(text, "<" + t + "\\b[^>]*>.*?</" + t + ">[\\r\\n]?");
}

rb::String kScribletTitle() { return rb::LocalizedConstant("iPodModule.kScribletTitle", "Notes"); }

} // namespace iPodModule
