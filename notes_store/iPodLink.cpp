#include "notes_store/iPodLink.h"

#include <ostream>

#include "notes_store/LinksModule.h"
#include "notes_store/ScribletClass.h"
#include "notes_store/iPodNote.h"
#include "rbframework/Crypto.h"
#include "rbframework/Dictionary.h"
#include "rbframework/FolderItem.h"
#include "rbframework/RegEx.h"
#include "rbframework/RunLoop.h"
#include "rbframework/Text.h"
#include "utilities/GlobalFunctions.h"

namespace {

const char* const kRightQuote = "\u201D";
// The target's prefixes: a music query, and the shorthand for a query of one song.
constexpr std::string_view kMusicQuery = "ipod:music?";
constexpr std::string_view kSongShorthand = "song=";

// The attribute that carries `target`; NakedLink reads it back.
rb::String Href(const rb::String& target) { return "HREF=\"" + target + "\""; }

bool IsSeparator(char c) { return c == '/' || c == ':'; }

} // namespace

std::ostream& operator<<(std::ostream& out, const LinkValue& value) { return out << value.View(); }

iPodLink::iPodLink(const rb::Ref<iPodNote>& owner) : mOwnerNoteRef(owner) {}

const std::vector<rb::String>& iPodLink::Parent() const {
    static const std::vector<rb::String> none;
    return mNotePath ? mNotePath->parent : none;
}

const rb::String& iPodLink::FileName() const {
    static const rb::String none;
    return mNotePath ? mNotePath->fileName : none;
}

const rb::String& iPodLink::SongName() const {
    static const rb::String none;
    return none;
}

rb::String iPodLink::NakedLink() const {
    rb::RegEx re;
    re.SearchPattern = "HREF=\"(.*)\"";
    const auto match = re.Search(Link);
    return match ? match->SubExpressionString(1) : rb::String();
}

bool iPodLink::ParseLink() {
    mNotePath.reset();
    if (!rb::TextEquals(Tag, kElementName))
        return false;
    const rb::String target = NakedLink();
    if (target.empty())
        return false;

    if (rb::TextEquals(rb::Left(target, rb::Len(kSongShorthand)), kSongShorthand)) {
        MusicFilter = rb::New<rb::Dictionary>();
        MusicFilter->Value("song",
                           rb::DecodeURLComponent(rb::Mid(target, rb::Len(kSongShorthand) + 1)));
        return true;
    }

    if (rb::TextEquals(rb::Left(target, rb::Len(kMusicQuery)), kMusicQuery)) {
        MusicFilter = rb::New<rb::Dictionary>();
        const rb::String query = rb::Mid(target, rb::Len(kMusicQuery) + 1);
        std::size_t from = 0;
        while (true) {
            const std::size_t amp = query.find('&', from);
            const std::string_view piece = std::string_view(query).substr(
                from, amp == rb::String::npos ? rb::String::npos : amp - from);
            const std::size_t eq = piece.find('=');
            const rb::String key(piece.substr(0, eq));
            rb::String value;
            if (eq != std::string_view::npos) {
                const std::size_t eq2 = piece.find('=', eq + 1);
                value = rb::DecodeURLComponent(piece.substr(
                    eq + 1, eq2 == std::string_view::npos ? std::string_view::npos : eq2 - eq - 1));
            }
            MusicFilter->Value(key, value);
            rb::YieldToRunLoop();
            if (amp == rb::String::npos)
                break;
            from = amp + 1;
        }
        return true;
    }

    // A note path. Scanned left to right: a backslash escapes the character after it
    // (so "\\" is one escaped backslash and the separator after it still separates),
    // a "/" or ":" that is not escaped ends a segment.
    MusicFilter = nullptr;
    auto path = std::make_unique<NotePath>();
    std::size_t segmentStart = 0;
    for (std::size_t i = 0; i < target.size(); ++i) {
        if (target[i] == '\\') {
            ++i; // skip the escaped character (a lone backslash at the end stays)
            continue;
        }
        if (IsSeparator(target[i])) {
            path->parent.push_back(
                GlobalFunctions::Unescape(target.substr(segmentStart, i + 1 - segmentStart), "\\"));
            segmentStart = i + 1;
            rb::YieldToRunLoop();
        }
    }
    path->fileName = GlobalFunctions::Unescape(target.substr(segmentStart), "\\");
    mNotePath = std::move(path);
    return true;
}

rb::String iPodLink::Description() const {
    if (!MusicFilter)
        return {};
    const auto value = [this](const char* key) { return MusicFilter->Value(key).StringValue(); };
    if (MusicFilter->HasKey("song"))
        return LinksModule::kTheSong() + value("song") + kRightQuote;
    rb::String phrases;
    if (MusicFilter->HasKey("playlist"))
        phrases = LinksModule::kInPlaylist() + value("playlist") + kRightQuote;
    if (MusicFilter->HasKey("genre"))
        phrases = LinksModule::kOfGenre() + value("genre") + kRightQuote + " " + phrases;
    if (MusicFilter->HasKey("artist"))
        phrases = LinksModule::kOfArtist() + value("artist") + kRightQuote + " " + phrases;
    if (MusicFilter->HasKey("album"))
        phrases = LinksModule::kInAlbum() + value("album") + kRightQuote + " " + phrases;
    return LinksModule::kTheSongs() + phrases;
}

rb::Ref<ScribletInterface> iPodLink::LinkedNote() {
    if (!ParseLink() || MusicFilter)
        return nullptr;
    const rb::Ref<iPodNote> owner = OwnerNote();
    if (!owner)
        return nullptr;

    const auto path = mNotePath; // the run loop's turns below may parse again
    const std::vector<rb::String>& parent = path->parent;
    const bool fromRoot =
        !parent.empty() && parent.front().size() == 1 && IsSeparator(parent.front()[0]);
    rb::Ref<ScribletClass> node = fromRoot ? owner->RootPod() : owner->ParentPod();
    if (!node)
        return nullptr;

    // The first segment only chose the start. The walk only ever moves to a listed
    // child of the current node, and a scan lists no symbolic link that leads out of
    // the notes folder, so a link cannot lead outside it.
    for (std::size_t i = 1; i < parent.size(); ++i) {
        const rb::String& segment = parent[i];
        const rb::String name = segment.substr(0, segment.size() - 1); // without its separator
        node = std::dynamic_pointer_cast<ScribletClass>(node->ItemByName(name));
        if (!node)
            return nullptr;
        rb::YieldToRunLoop();
    }
    rb::Ref<ScribletInterface> found = node;
    if (!path->fileName.empty())
        found = node->ItemByFileName(path->fileName);
    if (!found)
        return nullptr;
    // The walk gave the run loop turns: a folder on the way may have been replaced by
    // a link out of the notes folder since it was listed. What is handed out is
    // opened and written by the editor, so where it really lies is checked last.
    const auto root = node->RootPod();
    const auto rootFolder = root ? root->FolderItem() : nullptr;
    const auto file = found->FolderItem();
    if (!rootFolder || !file ||
        !rb::PathIsWithin(file->CanonicalPath(), rootFolder->CanonicalPath()))
        return nullptr;
    return found;
}

// --- Writing targets ---------------------------------------------------------------------------

bool iPodLink::HoldsLineEnd(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (GlobalFunctions::LineEndLength(text.substr(i)) > 0)
            return true;
    return false;
}

rb::String iPodLink::NoteLinkAttribute(const rb::Ref<ScribletInterface>& item) {
    if (!item)
        return {};
    const rb::String path = item->Path();
    // The element's attribute ends at the first ">" and its line; the player reads the
    // target up to a double quote. Escaping leaves these as they are.
    if (path.empty() || path.find_first_of("\"<>") != rb::String::npos || HoldsLineEnd(path))
        return {};
    const rb::String attribute = Href(path);
    // The path must lead back to this very item, as a link of any note of the source
    // is resolved (from the root: the path begins with a separator).
    const auto owner = rb::New<iPodNote>(nullptr, item->RootPod()); // a link holds its note weakly
    iPodLink probe(owner);
    probe.Tag = kElementName;
    probe.Link = attribute;
    const rb::Ref<ScribletInterface> found = probe.LinkedNote();
    if (!found || found->id() != item->id())
        return {};
    return attribute;
}

rb::String iPodLink::MusicLinkAttribute(const rb::Dictionary& filter) {
    if (filter.Count() == 0)
        return {};
    rb::String query;
    for (rb::Int32 i = 0; i < filter.Count(); ++i) {
        const rb::Variant key = filter.Key(i);
        if (i > 0)
            query += '&';
        query += key.StringValue() + "=" + rb::EncodeURLComponent(filter.Value(key).StringValue());
    }
    return Href(rb::String(kMusicQuery) + query);
}
