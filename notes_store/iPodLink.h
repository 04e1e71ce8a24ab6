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

// The text of a link: a string of its own, or, for a link as a note read made it, a
// range of the plain text of that read, which the links of the read hold with them (so
// a read of n links keeps one text, not n). Setting it gives it a string of its own; so
// does copying or moving it, so that no range outlives its link.
class LinkValue {
public:
    LinkValue() = default;
    LinkValue(rb::String text) { Own(std::move(text)); }
    LinkValue(const char* text) { Own(text); }
    LinkValue(const LinkValue& other) { Own(rb::String(other.range_)); }
    LinkValue(LinkValue&& other) { *this = std::move(other); }
    LinkValue& operator=(const LinkValue& other) {
        if (this != &other)
            Own(rb::String(other.range_));
        return *this;
    }
    LinkValue& operator=(LinkValue&& other) {
        if (this == &other)
            return *this;
        if (other.own_) { // its string stays where it is: so does its range
            own_ = std::move(other.own_);
            range_ = std::exchange(other.range_, {});
        } else {
            Own(rb::String(other.range_));
        }
        return *this;
    }
    LinkValue& operator=(rb::String text) {
        Own(std::move(text));
        return *this;
    }
    LinkValue& operator=(const char* text) { return *this = rb::String(text); }
    // Makes the value `range`, of a text that must outlast it.
    void SetRange(std::string_view range) {
        own_.reset();
        range_ = range;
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
        own_ = std::make_unique<rb::String>(std::move(text));
        range_ = *own_;
    }

    // The value: a range of own_ when the value has a string of its own, else of the
    // text of its read.
    std::string_view range_;
    std::unique_ptr<rb::String> own_;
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
