#pragma once
// Inside the note reader: where each kind of markup stands in a text of code points,
// found as the regular expressions of the note format would find it, each search going
// on after the last match.
#include <optional>
#include <string_view>
#include <vector>

#include "notes_store/NoteMarkupText.h"

namespace NoteMarkup::detail {

// A piece of markup found in the text: [begin, end), its value [valueBegin, valueEnd).
struct Match {
    std::size_t begin;
    std::size_t end;
    std::size_t valueBegin;
    std::size_t valueEnd;
};

// <name\b[^>]*>(.*?)</name>: the start tag runs to the first ">" (over line ends too),
// the value to the first closing element and holds no line end; with one CR or LF
// after each where `lineEnd` says so.
std::vector<Match> FindNamed(CharsView text, std::string_view name, bool lineEnd, bool firstOnly,
                             WordChars& isWord);
// <?xml encoding=.*\?>: up to the last "?>" of the line.
std::vector<Match> FindDeclarations(CharsView text);
// <meta name="NowPlaying" content="(.*?)">: the value runs to the first "\">" and holds
// no line end; one CR or LF after each goes with it.
std::vector<Match> FindNowPlaying(CharsView text, bool firstOnly);
// Whether the text may hold markup taken out before the link elements: a closing TITLE
// element, a declaration or a now-playing line.
bool MayHoldMarkupBeforeElements(CharsView text);

} // namespace NoteMarkup::detail
