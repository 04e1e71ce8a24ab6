// Arbitrary bytes as the player's notes settings file, put through every setter. The
// first byte of an input, modulo 40, is the length of a title taken from the bytes
// after it (read as UTF-8); the rest is the file. For each setter and value (on and
// off; that title and none):
//   - the setting reads back as set (a title as StoredTitle gives it);
//   - the two other settings read as before;
//   - every line of the file that holds no element of the setting keeps its bytes,
//     line end included, in order, and nothing comes between two such lines that were
//     neighbours; the setter's new line stands first (meta settings) or last (title);
//     a file that begins or ends with such a line still does, but for the new line
//     (and a line end after a last line that had none, before a title line);
//   - setting the same value again changes nothing.
// Lines end at CR LF, CR or LF. A line without the start of the setting's element
// ("<meta name="NAME"" or "<TITLE", in any letter case) cannot hold the element.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "notes_store/PlayerNotesSettings.h"
#include "rbframework/Text.h"
#include "rbframework/TextEncoding.h"

namespace {

using fuzzsupport::Check;

struct Values {
    bool notesOnly;
    bool nowPlaying;
    rb::String title;
    bool operator==(const Values&) const = default;
};

Values Read(const rb::Bytes& file) {
    return {PlayerNotesSettings::NoteOnlyModeIn(file), PlayerNotesSettings::NowPlayingIn(file),
            PlayerNotesSettings::NotesTitleIn(file)};
}

// The lines of `text`, each with its line end.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        lines.push_back(text.substr(start, i + 1 - start));
        start = i + 1;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

bool ContainsNoCase(std::string_view text, std::string_view word) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < word.size() && lower(text[i + k]) == lower(word[k]))
            ++k;
        if (k == word.size())
            return true;
    }
    return false;
}

bool AtLineStart(std::string_view text, std::size_t pos) {
    return pos == 0 || text[pos - 1] == '\r' || text[pos - 1] == '\n';
}

// The kept lines of `before` are found in `body` (the written text without the
// setter's own new line) as described at the top: runs of neighbouring kept lines are
// found whole, in order, each at a line start, the first at the start of `body` when
// the file begins with a kept line and the last at its end when the file ends with one.
// `endSlack` may stand after a last kept line that had no line end.
bool KeepsLines(std::string_view before, std::string_view body, std::string_view marker,
                std::string_view endSlack) {
    std::vector<std::string> runs;
    bool startsKept = false, endsKept = false, previousKept = false;
    const std::vector<std::string_view> lines = Lines(before);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool kept = !ContainsNoCase(lines[i], marker);
        if (kept && previousKept)
            runs.back() += lines[i];
        else if (kept)
            runs.emplace_back(lines[i]);
        startsKept |= i == 0 && kept;
        endsKept = kept;
        previousKept = kept;
    }
    // reachable[p]: the runs so far can end at p.
    std::vector<char> reachable(body.size() + 1, 0);
    reachable[0] = 1;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const std::string& run = runs[r];
        std::vector<char> next(body.size() + 1, 0);
        bool any = false;
        bool earlier = false; // some reachable position at or before p
        for (std::size_t p = 0; p + run.size() <= body.size(); ++p) {
            earlier |= reachable[p] != 0;
            const bool placed = (r == 0 && startsKept) ? p == 0 : earlier && AtLineStart(body, p);
            if (placed && body.compare(p, run.size(), run) == 0) {
                next[p + run.size()] = 1;
                any = true;
            }
        }
        if (!any)
            return false;
        reachable.swap(next);
    }
    if (!endsKept)
        return true;
    if (reachable[body.size()])
        return true;
    const std::string_view last = lines.back();
    return !endSlack.empty() && body.size() >= endSlack.size() && last.back() != '\n' &&
           last.back() != '\r' && reachable[body.size() - endSlack.size()] &&
           body.substr(body.size() - endSlack.size()) == endSlack;
}

struct Setter {
    std::function<rb::Bytes(const rb::Bytes&)> apply;
    Values expected;
    std::string marker;
    std::string front; // the line the setter puts in front, or ""
    std::string back;  // the line it puts at the end, or ""
};

void CheckSetter(const rb::Bytes& file, const Setter& setter) {
    const rb::Bytes written = setter.apply(file);
    Check(Read(written) == setter.expected);
    Check(setter.apply(written) == written);

    const std::string& out = written.raw();
    Check(out.size() >= setter.front.size() + setter.back.size());
    Check(out.compare(0, setter.front.size(), setter.front) == 0);
    Check(out.compare(out.size() - setter.back.size(), setter.back.size(), setter.back) == 0);
    const std::string_view body = std::string_view(out).substr(
        setter.front.size(), out.size() - setter.front.size() - setter.back.size());
    Check(KeepsLines(file.raw(), body, setter.marker,
                     setter.back.empty() ? std::string_view() : rb::EndOfLine()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t titleSize = std::min<std::size_t>(data[0] % 40, size - 1);
    const rb::String title = rb::DefineEncoding(
        rb::Bytes(std::string(reinterpret_cast<const char*>(data) + 1, titleSize)),
        rb::Encodings::UTF8());
    const rb::Bytes file(
        std::string(reinterpret_cast<const char*>(data) + 1 + titleSize, size - 1 - titleSize));
    const Values before = Read(file);
    const rb::String eol = rb::EndOfLine();
    const std::string notesOnlyLine = "<meta name=\"NotesOnly\" content=\"true\">" + eol;
    const std::string nowPlayingLine = "<meta name=\"NowPlaying\" content=\"false\">" + eol;
    const std::string notesOnly = "<meta name=\"NotesOnly\"";
    const std::string nowPlaying = "<meta name=\"NowPlaying\"";

    for (const bool on : {true, false}) {
        Values v = before;
        v.notesOnly = on;
        CheckSetter(file, {[on](const rb::Bytes& f) {
                               return PlayerNotesSettings::WithNoteOnlyMode(f, on);
                           },
                           v, notesOnly, on ? notesOnlyLine : "", ""});
        v = before;
        v.nowPlaying = on;
        CheckSetter(
            file, {[on](const rb::Bytes& f) { return PlayerNotesSettings::WithNowPlaying(f, on); },
                   v, nowPlaying, on ? "" : nowPlayingLine, ""});
    }
    for (const rb::String& t : {title, rb::String()}) {
        Values v = before;
        v.title = t.empty() ? rb::String() : PlayerNotesSettings::StoredTitle(t);
        CheckSetter(file,
                    {[&t](const rb::Bytes& f) { return PlayerNotesSettings::WithNotesTitle(f, t); },
                     v, "<TITLE", "", t.empty() ? "" : "<TITLE>" + v.title + "</TITLE>" + eol});
    }
    return 0;
}
