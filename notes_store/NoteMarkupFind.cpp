#include "notes_store/NoteMarkupFind.h"

#include "notes_store/NoteMarkup.h"

namespace NoteMarkup {

namespace detail {

namespace {

// After a match, one CR or LF (not both) goes with it where the reader says so.
std::size_t WithLineEnd(CharsView text, std::size_t end) {
    return end < text.size() && (text[end] == '\r' || text[end] == '\n') ? end + 1 : end;
}

// Markup that begins with `opening` (letter case ignored), found as a regular
// expression's replace-all finds it: from the start, each search going on after the
// last match. `at(begin, from)` gives the match that begins at `begin`, its opening
// ending at `from`, or nothing.
template <class At>
std::vector<Match> FindEach(CharsView text, std::string_view opening, bool firstOnly, At at) {
    std::vector<Match> matches;
    // Every opening begins with "<", which no other character matches.
    const auto first = static_cast<char32_t>(static_cast<unsigned char>(opening[0]));
    for (std::size_t i = text.find(first); i != CharsView::npos; i = text.find(first, i + 1)) {
        if (!LiteralAt(text, i, opening))
            continue;
        if (const std::optional<Match> match = at(i, i + opening.size())) {
            matches.push_back(*match);
            if (firstOnly)
                break;
            i = match->end - 1;
        }
    }
    return matches;
}

} // namespace

constexpr std::string_view kDeclarationOpening = "<?xml encoding=";
constexpr std::string_view kNowPlayingOpening = "<meta name=\"NowPlaying\" content=\"";

// Whether the text may hold markup taken out before the link elements: a closing TITLE
// element, a declaration or a now-playing line. One pass for the three, where most notes
// hold none of them after their title line.
bool MayHoldMarkupBeforeElements(CharsView text) {
    for (std::size_t at = text.find(U'<'); at != CharsView::npos; at = text.find(U'<', at + 1))
        if (LiteralAt(text, at, "</TITLE>") || LiteralAt(text, at, kDeclarationOpening) ||
            LiteralAt(text, at, kNowPlayingOpening))
            return true;
    return false;
}

// <name\b[^>]*>(.*?)</name>: the start tag runs to the first ">" (over line ends too),
// the value to the first closing element and holds no line end.
std::vector<Match> FindNamed(CharsView text, std::string_view name, bool lineEnd, bool firstOnly,
                             WordChars& isWord) {
    const std::string closing = "</" + std::string(name) + ">";
    if (!Contains(text, closing))
        return {};
    const std::size_t n = text.size();
    auto nextEnd = NextLineEnd(text);
    auto nextGt = NextWhere(n, [text](std::size_t i) { return text[i] == '>'; });
    auto nextClosing =
        NextWhere(n, [text, &closing](std::size_t i) { return LiteralAt(text, i, closing); });
    return FindEach(text, "<" + std::string(name), firstOnly,
                    [&](std::size_t begin, std::size_t from) -> std::optional<Match> {
                        if (from < n && isWord(text[from]))
                            return std::nullopt;
                        const std::size_t gt = nextGt(from);
                        if (gt == n)
                            return std::nullopt;
                        const std::size_t close = nextClosing(gt + 1);
                        if (close == n || nextEnd(gt + 1) < close)
                            return std::nullopt;
                        const std::size_t end = close + closing.size();
                        return Match{begin, lineEnd ? WithLineEnd(text, end) : end, gt + 1, close};
                    });
}

// <?xml encoding=.*\?>: up to the last "?>" of the line.
std::vector<Match> FindDeclarations(CharsView text) {
    static constexpr std::string_view kOpening = kDeclarationOpening;
    if (!Contains(text, kOpening))
        return {};
    const std::size_t n = text.size();
    auto nextEnd = NextLineEnd(text);
    // The last "?>" of the line that ends at `lineEnd`, looked for down to `lowest`: the
    // declarations of one line come in order, so one backward search serves them all.
    std::size_t lineEnd = n + 1, lowest = 0, last = n;
    return FindEach(text, kOpening, false,
                    [&](std::size_t begin, std::size_t from) -> std::optional<Match> {
                        const std::size_t end = nextEnd(from);
                        if (end != lineEnd || from < lowest) {
                            lineEnd = end;
                            lowest = from;
                            last = n;
                            for (std::size_t c = end; c >= from + 2; --c)
                                if (text[c - 2] == '?' && text[c - 1] == '>') {
                                    last = c - 2;
                                    break;
                                }
                        }
                        if (last == n || last < from)
                            return std::nullopt;
                        return Match{begin, last + 2, from, last};
                    });
}

// <meta name="NowPlaying" content="(.*?)">: the value runs to the first "\">" and holds
// no line end.
std::vector<Match> FindNowPlaying(CharsView text, bool firstOnly) {
    static constexpr std::string_view kOpening = kNowPlayingOpening;
    if (!Contains(text, kOpening))
        return {};
    const std::size_t n = text.size();
    auto nextEnd = NextLineEnd(text);
    auto nextClose = NextWhere(
        n, [text, n](std::size_t i) { return text[i] == '"' && i + 1 < n && text[i + 1] == '>'; });
    return FindEach(text, kOpening, firstOnly,
                    [&](std::size_t begin, std::size_t from) -> std::optional<Match> {
                        const std::size_t close = nextClose(from);
                        if (close == n || nextEnd(from) < close)
                            return std::nullopt;
                        return Match{begin, WithLineEnd(text, close + 2), from, close};
                    });
}

} // namespace detail

using namespace detail;

rb::String FirstElementValue(std::string_view text, std::string_view name) {
    return FindFirstElementValue(text, name).value_or(rb::String());
}

std::optional<rb::String> FindFirstElementValue(std::string_view text, std::string_view name) {
    const Chars chars = rb::ToCodePoints(text);
    WordChars isWord;
    const auto matches = FindNamed(chars, name, false, true, isWord);
    if (matches.empty())
        return std::nullopt;
    const Match& m = matches.front();
    return rb::FromCodePoints(CharsView(chars).substr(m.valueBegin, m.valueEnd - m.valueBegin));
}

rb::String StripElements(std::string_view text, std::string_view name) {
    const Chars chars = rb::ToCodePoints(text);
    WordChars isWord;
    rb::String out;
    std::size_t from = 0;
    for (const Match& m : FindNamed(chars, name, true, false, isWord)) {
        AppendUtf8(out, CharsView(chars).substr(from, m.begin - from));
        from = m.end;
    }
    AppendUtf8(out, CharsView(chars).substr(from));
    return out;
}

} // namespace NoteMarkup
