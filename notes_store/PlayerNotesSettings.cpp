#include "notes_store/PlayerNotesSettings.h"

#include "notes_store/iPodModule.h"
#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Text.h"
#include "rbframework/TextEncoding.h"
#include "rbframework/TextInputStream.h"

#include <optional>
#include <vector>

namespace {

constexpr std::string_view kNotesOnlyLine = "<meta name=\"NotesOnly\" content=\"true\">";
constexpr std::string_view kNowPlayingOffLine = "<meta name=\"NowPlaying\" content=\"false\">";

// --- Finding our elements in the file's bytes -----------------------------------------
//
// The file may hold any bytes, so the elements are found over bytes, not decoded text:
// the markup is ASCII, matched without regard to letter case as the framework's
// regular expressions match. The forms are those the markup readers of iPodModule
// know:
//   <meta name="NotesOnly" content="VALUE">    VALUE up to the first `">`
//   <meta name="NowPlaying" content="VALUE">
//   <TITLE ATTRIBUTES>VALUE</TITLE>            ATTRIBUTES up to the first `>`, VALUE up
//                                              to the first `</TITLE>`; the name ends
//                                              at a byte that is no letter, digit or _
// None spans a line end. Each line is read once from its start: at each "<" the element
// starting there, if any, is taken whole, and the search goes on after it.

enum class Kind { NotesOnly, NowPlaying, Title };

constexpr std::string_view kNotesOnlyStart = "<meta name=\"NotesOnly\" content=\"";
constexpr std::string_view kNowPlayingStart = "<meta name=\"NowPlaying\" content=\"";
constexpr std::string_view kMetaEnd = "\">";
constexpr std::string_view kTitleStart = "<TITLE";
constexpr std::string_view kTitleEnd = "</TITLE>";

// Byte offsets into the text: the element is [start, end), its value [valueStart, valueEnd).
struct Element {
    Kind kind;
    std::size_t start;
    std::size_t end;
    std::size_t valueStart;
    std::size_t valueEnd;
    bool operator==(const Element&) const = default;
};

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool HasAt(std::string_view text, std::size_t pos, std::string_view word) {
    if (pos > text.size() || text.size() - pos < word.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (Lower(text[pos + i]) != Lower(word[i]))
            return false;
    return true;
}

// A byte that continues a name: an ASCII letter, digit or underscore, or any byte of a
// character beyond ASCII (letters of other scripts).
bool IsNameByte(unsigned char c) {
    return c >= 0x80 || c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
           (c >= 'A' && c <= 'Z');
}

// Length of the line end at `pos`, 0 when there is none: CR LF, CR, LF, VT, FF, and
// NEL, LS, PS in UTF-8, the line ends the markup readers know.
std::size_t LineEndAt(std::string_view text, std::size_t pos) {
    switch (text[pos]) {
    case '\r':
        return pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
    case '\n':
    case '\v':
    case '\f':
        return 1;
    case '\xC2':
        return HasAt(text, pos, "\xC2\x85") ? 2 : 0;
    case '\xE2':
        return HasAt(text, pos, "\xE2\x80\xA8") || HasAt(text, pos, "\xE2\x80\xA9") ? 3 : 0;
    default:
        return 0;
    }
}

// The CR LF, CR or LF at `pos` (0 when none): the line end a removed line takes along.
std::size_t LineBreakAt(std::string_view text, std::size_t pos) {
    if (pos >= text.size() || (text[pos] != '\r' && text[pos] != '\n'))
        return 0;
    return LineEndAt(text, pos);
}

// The first `needle` at or after a position in one line. It keeps its last answer, so
// that a line full of unfinished elements is still searched in linear time.
class Finder {
public:
    Finder(std::string_view line, std::string_view needle) : line_(line), needle_(needle) {}

    std::size_t From(std::size_t from) {
        if (!searched_ || from < searchedFrom_ ||
            (found_ != std::string_view::npos && found_ < from)) {
            found_ = std::string_view::npos;
            for (std::size_t i = from; i + needle_.size() <= line_.size(); ++i)
                if (HasAt(line_, i, needle_)) {
                    found_ = i;
                    break;
                }
            searched_ = true;
            searchedFrom_ = from;
        }
        return found_;
    }

private:
    std::string_view line_;
    std::string_view needle_;
    bool searched_ = false;
    std::size_t searchedFrom_ = 0;
    std::size_t found_ = std::string_view::npos;
};

class LineScanner {
public:
    explicit LineScanner(std::string_view line)
        : line_(line), metaEnd_(line, kMetaEnd), tagEnd_(line, ">"), titleEnd_(line, kTitleEnd) {}

    // The element starting at `pos`, if one does.
    std::optional<Element> At(std::size_t pos) {
        if (HasAt(line_, pos, kNotesOnlyStart))
            return Meta(Kind::NotesOnly, pos, kNotesOnlyStart);
        if (HasAt(line_, pos, kNowPlayingStart))
            return Meta(Kind::NowPlaying, pos, kNowPlayingStart);
        const std::size_t nameEnd = pos + kTitleStart.size();
        if (!HasAt(line_, pos, kTitleStart) ||
            (nameEnd < line_.size() && IsNameByte(static_cast<unsigned char>(line_[nameEnd]))))
            return std::nullopt;
        const std::size_t tagEnd = tagEnd_.From(nameEnd);
        if (tagEnd == std::string_view::npos)
            return std::nullopt;
        const std::size_t close = titleEnd_.From(tagEnd + 1);
        if (close == std::string_view::npos)
            return std::nullopt;
        return Element{Kind::Title, pos, close + kTitleEnd.size(), tagEnd + 1, close};
    }

private:
    std::optional<Element> Meta(Kind kind, std::size_t pos, std::string_view start) {
        const std::size_t valueStart = pos + start.size();
        const std::size_t close = metaEnd_.From(valueStart);
        if (close == std::string_view::npos)
            return std::nullopt;
        return Element{kind, pos, close + kMetaEnd.size(), valueStart, close};
    }

    std::string_view line_;
    Finder metaEnd_;
    Finder tagEnd_;
    Finder titleEnd_;
};

std::vector<Element> Scan(std::string_view text) {
    std::vector<Element> found;
    std::size_t lineStart = 0;
    for (;;) {
        std::size_t lineEnd = lineStart;
        while (lineEnd < text.size() && !LineEndAt(text, lineEnd))
            ++lineEnd;
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        LineScanner scanner(line);
        for (std::size_t pos = line.find('<'); pos != std::string_view::npos;
             pos = line.find('<', pos)) {
            const std::optional<Element> e = scanner.At(pos);
            if (!e) {
                ++pos;
                continue;
            }
            found.push_back({e->kind, lineStart + e->start, lineStart + e->end,
                             lineStart + e->valueStart, lineStart + e->valueEnd});
            pos = e->end;
        }
        if (lineEnd == text.size())
            return found;
        lineStart = lineEnd + LineEndAt(text, lineEnd);
    }
}

// The value of the first element of `kind`, as text; nothing when there is none.
std::optional<rb::String> FirstValue(std::string_view text, Kind kind) {
    for (const Element& e : Scan(text))
        if (e.kind == kind)
            return rb::DefineEncoding(
                rb::Bytes(std::string(text.substr(e.valueStart, e.valueEnd - e.valueStart))),
                rb::Encodings::UTF8());
    return std::nullopt;
}

// --- Removing the elements of one setting ----------------------------------------------

// Where the line that `out` ends in begins.
std::size_t LastLineStart(std::string_view out) {
    const std::size_t lastBreak = out.find_last_of("\r\n");
    return lastBreak == std::string_view::npos ? 0 : lastBreak + 1;
}

// Whether `left` followed by `right` holds just the elements of each: nothing of one
// joins with the other into markup. It scans the line so far at each removal; the
// file's lines are short (a 64 KB line full of elements still rewrites in tens of
// milliseconds).
bool JoinsCleanly(std::string_view left, std::string_view right) {
    std::vector<Element> apart = Scan(left);
    for (const Element& e : Scan(right))
        apart.push_back({e.kind, left.size() + e.start, left.size() + e.end,
                         left.size() + e.valueStart, left.size() + e.valueEnd});
    return Scan(std::string(left) + std::string(right)) == apart;
}

// Appends the text that followed a removed element. Where its first line would join
// the line before it into new markup, the line is broken in the element's place.
void AppendAfterRemoval(std::string& out, std::string_view piece) {
    const std::string_view head = piece.substr(0, piece.find_first_of("\r\n"));
    const std::size_t lineStart = LastLineStart(out);
    if (!head.empty() && lineStart < out.size() &&
        !JoinsCleanly(std::string_view(out).substr(lineStart), head))
        out += rb::EndOfLine();
    out += piece;
}

std::string Without(std::string_view text, Kind kind) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    bool removed = false;
    for (const Element& e : Scan(text)) {
        if (e.kind != kind)
            continue;
        const std::string_view before = text.substr(pos, e.start - pos);
        if (removed)
            AppendAfterRemoval(out, before);
        else
            out += before;
        removed = true;
        pos = e.end;
        // Alone on its line so far: the line goes whole when nothing follows on it.
        if (LastLineStart(out) == out.size())
            pos += LineBreakAt(text, pos);
    }
    if (removed)
        AppendAfterRemoval(out, text.substr(pos));
    else
        out += text.substr(pos);
    return out;
}

// --- The file --------------------------------------------------------------------------

// Reads the whole file into `bytes`. A missing file (or none: a node below the root)
// is empty; false when the file is there but cannot be read whole.
bool ReadBytes(const rb::Ref<rb::FolderItem>& file, rb::Bytes& bytes) {
    bytes = rb::Bytes();
    if (!file || !file->Exists())
        return true;
    rb::Ref<rb::TextInputStream> in = file->OpenAsTextFile();
    if (!in)
        return false;
    bytes = in->ReadAllBytes();
    const bool ok = !in->ReadError();
    in->Close();
    if (!ok)
        bytes = rb::Bytes();
    return ok;
}

// The framework's nil-object failure, which the preferences window catches.
[[noreturn]] void Fail(const rb::Ref<rb::FolderItem>& file, std::string_view what,
                       rb::Int32 code = 0) {
    throw rb::NilObjectException("The notes settings file \"" + file->AbsolutePath() + "\" " +
                                     rb::String(what),
                                 code ? code : file->LastErrorCode());
}

// Replaces the file's bytes without ever truncating it in place (FolderItem's
// ReplaceContents). On any failure the old file is left whole and
// rb::NilObjectException is raised.
void ReplaceBytes(const rb::Ref<rb::FolderItem>& file, const rb::Bytes& bytes) {
    // The rename would pass over a file that may not be changed; refuse it as creating
    // the file anew would be refused.
    if (file->Exists() && (file->Locked() || !file->IsWriteable()))
        Fail(file, "is locked", rb::FolderItem::kErrorAccessDenied);
    if (!file->ReplaceContents(bytes))
        Fail(file, "cannot be written", file->LastErrorCode());
}

// Every line end the markup knows becomes one blank.
rb::String OnOneLine(std::string_view title) {
    std::u32string cps = rb::ToCodePoints(title);
    std::u32string out;
    out.reserve(cps.size());
    for (std::size_t i = 0; i < cps.size(); ++i) {
        const char32_t c = cps[i];
        switch (c) {
        case U'\r':
            if (i + 1 < cps.size() && cps[i + 1] == U'\n')
                ++i;
            [[fallthrough]];
        case U'\n':
        case U'\v':
        case U'\f':
        case U'\u0085':
        case U'\u2028':
        case U'\u2029':
            out += U' ';
            break;
        default:
            out += c;
        }
    }
    return rb::FromCodePoints(out);
}

std::string WithLineInFront(std::string text, std::string_view line) {
    return std::string(line) + rb::EndOfLine() + text;
}

} // namespace

PlayerNotesSettings::PlayerNotesSettings(rb::Ref<rb::FolderItem> preferences)
    : preferences_(std::move(preferences)) {}

rb::Ref<rb::FolderItem>
PlayerNotesSettings::PreferencesIn(const rb::Ref<rb::FolderItem>& rootFolder) {
    if (!rootFolder)
        throw rb::NilObjectException("The notes root has no folder");
    return rootFolder->Child("Preferences");
}

rb::Bytes PlayerNotesSettings::FileBytes() const {
    rb::Bytes bytes;
    ReadBytes(preferences_, bytes);
    return bytes;
}

rb::String PlayerNotesSettings::PrefsText() const {
    return rb::DefineEncoding(FileBytes(), rb::Encodings::UTF8());
}

bool PlayerNotesSettings::PrefsNoteOnlyMode() const { return NoteOnlyModeIn(FileBytes()); }

bool PlayerNotesSettings::PrefsNowPlaying() const { return NowPlayingIn(FileBytes()); }

rb::String PlayerNotesSettings::PrefsNotesTitle() const { return NotesTitleIn(FileBytes()); }

rb::String PlayerNotesSettings::Title() const {
    rb::String title = PrefsNotesTitle();
    return title.empty() ? iPodModule::kScribletTitle() : title;
}

void PlayerNotesSettings::Rewrite(const std::function<rb::Bytes(const rb::Bytes&)>& change) {
    if (!preferences_)
        return;
    rb::Bytes bytes;
    // A setter must not rewrite a file it could not read: the lines it does not know
    // would be lost.
    if (!ReadBytes(preferences_, bytes))
        Fail(preferences_, "cannot be read");
    ReplaceBytes(preferences_, change(bytes));
}

void PlayerNotesSettings::SetPrefsNoteOnlyMode(bool on) {
    Rewrite([on](const rb::Bytes& file) { return WithNoteOnlyMode(file, on); });
}

void PlayerNotesSettings::SetPrefsNowPlaying(bool on) {
    Rewrite([on](const rb::Bytes& file) { return WithNowPlaying(file, on); });
}

void PlayerNotesSettings::SetPrefsNotesTitle(std::string_view title) {
    Rewrite([title](const rb::Bytes& file) { return WithNotesTitle(file, title); });
}

void PlayerNotesSettings::SetTitle(std::string_view title, std::string_view nodeName) {
    SetPrefsNotesTitle(rb::TextEquals(title, nodeName) ? std::string_view() : title);
}

bool PlayerNotesSettings::NoteOnlyModeIn(const rb::Bytes& file) {
    const std::optional<rb::String> value = FirstValue(file.raw(), Kind::NotesOnly);
    return value && rb::TextEquals(*value, "True");
}

bool PlayerNotesSettings::NowPlayingIn(const rb::Bytes& file) {
    const std::optional<rb::String> value = FirstValue(file.raw(), Kind::NowPlaying);
    return !(value && rb::TextEquals(*value, "false"));
}

rb::String PlayerNotesSettings::NotesTitleIn(const rb::Bytes& file) {
    return FirstValue(file.raw(), Kind::Title).value_or(rb::String());
}

rb::Bytes PlayerNotesSettings::WithNoteOnlyMode(const rb::Bytes& file, bool on) {
    std::string text = Without(file.raw(), Kind::NotesOnly);
    return rb::Bytes(on ? WithLineInFront(std::move(text), kNotesOnlyLine) : std::move(text));
}

rb::Bytes PlayerNotesSettings::WithNowPlaying(const rb::Bytes& file, bool on) {
    std::string text = Without(file.raw(), Kind::NowPlaying);
    return rb::Bytes(on ? std::move(text) : WithLineInFront(std::move(text), kNowPlayingOffLine));
}

rb::Bytes PlayerNotesSettings::WithNotesTitle(const rb::Bytes& file, std::string_view title) {
    std::string text = Without(file.raw(), Kind::Title);
    if (!title.empty()) {
        // The title line stands on a line of its own, even after a last line that has
        // no line end.
        if (!text.empty() && text.back() != '\r' && text.back() != '\n')
            text += rb::EndOfLine();
        text += "<TITLE>" + StoredTitle(title) + "</TITLE>" + rb::EndOfLine();
    }
    return rb::Bytes(std::move(text));
}

rb::String PlayerNotesSettings::StoredTitle(std::string_view title) {
    const rb::String oneLine = OnOneLine(title);
    rb::String stored;
    stored.reserve(oneLine.size());
    for (std::size_t i = 0; i < oneLine.size(); ++i) {
        if (oneLine[i] == '>' && i >= 7 && HasAt(oneLine, i - 7, "</TITLE"))
            stored += ' ';
        stored += oneLine[i];
    }
    return stored;
}
