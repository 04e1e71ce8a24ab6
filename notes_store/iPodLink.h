#pragma once
// One link of a note: a range of the note's plain text that points to another item of
// the notes tree or to a selection of the player's music.
//
// The element around it (<A HREF="target">text</A>) is read and written by iPodNote;
// this class owns the target text inside HREF, both ways: ParseLink and LinkedNote read
// it, NoteLinkAttribute and MusicLinkAttribute write it. It has one of three forms:
//   ipod:music?key=value&...  a music query; keys song, playlist, genre, artist, album,
//                             NowPlaying; values percent-encoded UTF-8
//   song=title                shorthand for a query with the one key "song" (read only)
//   /Folder/Note.txt          a note path below the notes root: for each level a
//                             separator and the item's name escaped with
//                             iPodModule::EscapeName; the separator is ":" before an
//                             escaped name that begins with a backslash, "/" otherwise
// Prefixes and the tag name compare ignoring case.
//
// A link refers to its note weakly: the note holds its links, never the other way.
#include <algorithm>
#include <iosfwd>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "rbframework/Types.h"

namespace rb {
class Dictionary;
}
class iPodNote;
class ScribletInterface;

// The text of a link: a range of a text the value holds with others. A note read gives
// each of its links a range of the read's plain text (so a read of n links keeps one
// text, not n), and the note editor gives the links a change touched ranges of one copy
// of the text after the change. Copying a value shares its text; setting it gives it a
// text of its own, and the others keep theirs (the text held is never changed).
class LinkValue {
public:
    LinkValue() = default;
    LinkValue(rb::String text) { Own(std::move(text)); }
    LinkValue(const char* text) { Own(text); }
    LinkValue(const LinkValue&) = default;
    LinkValue(LinkValue&& other) noexcept
        : range_(std::exchange(other.range_, {})), text_(std::move(other.text_)) {}
    LinkValue& operator=(const LinkValue&) = default;
    LinkValue& operator=(LinkValue&& other) noexcept {
        if (this != &other) {
            range_ = std::exchange(other.range_, {});
            text_ = std::move(other.text_);
        }
        return *this;
    }
    LinkValue& operator=(rb::String text) {
        Own(std::move(text));
        return *this;
    }
    LinkValue& operator=(const char* text) { return *this = rb::String(text); }
    // Makes the value the `bytes` bytes of `text` from byte `at` (cut to the text).
    void Share(std::shared_ptr<const rb::String> text, std::size_t at, std::size_t bytes) {
        text_ = std::move(text);
        range_ = text_ ? std::string_view(*text_).substr(std::min(at, text_->size()), bytes)
                       : std::string_view();
    }

    std::string_view View() const { return range_; }
    operator std::string_view() const { return range_; }
    operator rb::String() const { return rb::String(range_); }
    bool empty() const { return range_.empty(); }
    std::size_t size() const { return range_.size(); }

    friend bool operator==(const LinkValue& a, std::string_view b) { return a.range_ == b; }
    friend bool operator==(const LinkValue& a, const char* b) { return a.range_ == b; }
    friend bool operator==(const LinkValue& a, const rb::String& b) { return a.range_ == b; }
    friend std::ostream& operator<<(std::ostream& out, const LinkValue& value);

private:
    void Own(rb::String text) {
        const std::size_t bytes = text.size();
        Share(std::make_shared<const rb::String>(std::move(text)), 0, bytes);
    }

    // The value: a range of text_ (empty when text_ is null).
    std::string_view range_;
    std::shared_ptr<const rb::String> text_;
};

class iPodLink {
public:
    // The name of a link element.
    static constexpr const char* kElementName = "A";

    explicit iPodLink(const rb::Ref<iPodNote>& owner = nullptr);

    // The element's name; kElementName for a link.
    rb::String Tag;
    // 0-based offset and length, in characters, of the link's text in the note's
    // plain text.
    rb::Int32 Start = 0;
    rb::Int32 Len = 0;
    // The element's attribute text: HREF="target".
    rb::String Link;
    // The link's text as last seen.
    LinkValue Value;
    // Set by ParseLink for a note path: the segments before the last, unescaped, each
    // still ending with its separator; and the last segment, unescaped. Empty before
    // and after any other parse.
    const std::vector<rb::String>& Parent() const;
    const rb::String& FileName() const;
    // Nothing sets it: always empty.
    const rb::String& SongName() const;
    // Set by ParseLink for a music query: key -> decoded value, keys ignoring case.
    // nullptr for a note path and before the first parse.
    rb::Ref<rb::Dictionary> MusicFilter;

    // The target text inside Link (up to the last double quote); "" when none.
    rb::String NakedLink() const;
    // Parses the target into Parent and FileName (note path) or MusicFilter (music).
    // False when Tag is not kElementName (MusicFilter then keeps what it held) or the target is
    // empty. Gives the run loop a turn after each piece and segment.
    bool ParseLink();
    // A music link in words ("Play the songs in the album “…” of the artist “…” ...");
    // meant for a link whose last parse gave a music query.
    rb::String Description() const;
    // The tree item a note link points to, walking the tree by listed children's
    // names (so never outside the notes folder); nullptr for a music link, a link that
    // does not parse, a path that names no item, or when the note is gone.
    rb::Ref<ScribletInterface> LinkedNote();

    // --- Writing targets ---------------------------------------------------------------
    // The attribute of a link to `item`: HREF="path" with the item's Path. "" when no
    // link can carry it: the notes root (it has no path), a name on the path holding a
    // double quote, "<", ">" or a line end (the element would end there, or the player
    // would read the target short; escaping leaves them as they are), or a path that,
    // read back as a link of the source's notes is read, leads to another item (names
    // that differ only in case).
    static rb::String NoteLinkAttribute(const rb::Ref<ScribletInterface>& item);
    // The attribute of a music link: HREF="ipod:music?key=value&..." with the filter's
    // keys in its order ("song", or "playlist", "genre", "artist", "album"; then
    // "NowPlaying"), each value percent-encoded as UTF-8, so an "&", "=" or "%" inside
    // a value never splits the query; "" for an empty filter. ParseLink reads it back
    // into the same MusicFilter.
    static rb::String MusicLinkAttribute(const rb::Dictionary& filter);
    // Whether `text` holds a line end the note reader knows (LF, VT, FF, CR, NEL, LS,
    // PS): no link text or target may.
    static bool HoldsLineEnd(std::string_view text);

    rb::Ref<iPodNote> OwnerNote() const { return mOwnerNoteRef.lock(); }
    void SetOwnerNote(const rb::Ref<iPodNote>& owner) { mOwnerNoteRef = owner; }

private:
    // A note path as ParseLink read it; only a link whose target was parsed as one
    // carries it. Shared, so that a walk holds the path it started with whatever a
    // parse does while it gives the run loop a turn.
    struct NotePath {
        std::vector<rb::String> parent;
        rb::String fileName;
    };
    std::shared_ptr<const NotePath> mNotePath;
    rb::WeakRef<iPodNote> mOwnerNoteRef;
};
