#pragma once
// The markup of a note file: what the reader takes out of a note's decoded text and
// how the writer puts link elements back. iPodNote reads (Read, StripTags, Name, the
// rename) and writes (Write) through this module.
//
// Reading takes out, in this order, letter case ignored throughout:
//   1. TITLE elements     <TITLE ...>text</TITLE>, with one CR or LF after each;
//   2. declarations       <?xml encoding=...?>, up to the last "?>" of the line;
//   3. now-playing lines  <meta name="NowPlaying" content="value">, with one CR or LF;
//   4. link elements      <Name attributes>linked text</Name>, each replaced by its
//                         linked text and kept as an Element over that text.
// A line end is any of LF, VT, FF, CR, NEL, LS and PS. A link element's name is an
// ASCII letter and the letters and digits after it, followed by a character that is
// not a word character; one white-space character after the name is skipped, but not
// a line end (the writer would put a blank there, joining two lines); the attribute
// text runs to the first ">" and the linked text to the first closing element of the
// same name, both on one line. Of several elements the one that begins first is
// taken; elements inside the linked text of another come out nested in it. A mark
// without its closing element on the same line (<BR>) stays in the text. The line end
// after an element stays.
//
// What the reader gives is stable and safe to save:
// - the plain text holds nothing the reader would take as markup: when taking markup
//   out joins the text around it into new markup, that is taken out in turn, until
//   nothing more is found;
// - element ranges lie inside the text, in the writer's order (Compose), nested or
//   apart, never crossing: of two crossed elements the later one is cut to end with
//   the earlier, as the writer would cut it; an element inside another of the same
//   name ends with it, since a closing element closes the first open one of its name;
// - writing the text and elements back (Compose) and reading that again gives the
//   same text and the same elements. Where the elements as written would read
//   otherwise (an attribute text holding a closing element, say), the note reads as
//   it will once saved; should that not settle within a few rounds, it keeps its
//   plain text and loses its elements.
// Each round of reading takes time linear in the length of the text (the character
// classes of non-ASCII characters are asked of the framework's regular expressions,
// once per character and parse), with memory reused from round to round; a further
// round is needed only where taking markup out joined new markup, and reading the
// written text back only where writing it back would not give the text read. An
// element's linked text is a range of the plain text, never a copy, so elements that
// overlap (n start tags before their closing elements) cost nothing more.
//
// The reader's passes are NoteMarkupRead.cpp, where markup stands NoteMarkupFind.cpp,
// the check that a reading writes back as read and Parse NoteMarkupSettle.cpp, the
// writer NoteMarkupCompose.cpp; that check and the writer put elements back with the
// one code of NoteMarkupWrite.h.
//
// Text is UTF-8; offsets and lengths count characters. Bytes that are not UTF-8 are
// read as U+FFFD.
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "rbframework/Types.h"

namespace NoteMarkup {

// One link element over the plain text.
struct Element {
    rb::String tag;        // the element's name as written
    rb::String attributes; // the attribute text of its start tag
    rb::Int32 start = 0;   // offset of the linked text in the plain text
    rb::Int32 length = 0;  // characters of the linked text
    // Where the linked text stands in the plain text, in bytes: elements of one note
    // share its text, however far they overlap.
    std::size_t valueAt = 0;
    std::size_t valueBytes = 0;
};

struct Note {
    rb::String text; // the plain text
    std::vector<Element> elements;
    // The first now-playing line of the text says "false".
    bool nowPlayingOff = false;
};

// Reads a note's decoded text (rules above). Gives the run loop a turn after each
// element found.
Note Parse(std::string_view decoded);
// The same, handing each element in turn to `each` (which may take its strings)
// instead of keeping them all: the note's elements stay empty. `count` is the number
// of elements, the same at each call; `text` the plain text the note will hold.
using EachElement = std::function<void(Element& element, std::size_t count, std::string_view text)>;
Note Parse(std::string_view decoded, const EachElement& each);
// The same, the plain text written in the decoded text's memory.
Note Parse(rb::String&& decoded, const EachElement& each);

// Where an element goes in the text given to Compose, in characters.
struct Span {
    rb::Int32 start = 0;
    rb::Int32 length = 0;
};
// The tag and the attribute text of the element with the given index, asked once, when
// the writer comes to that element.
using ElementSource = std::function<std::pair<rb::String, rb::String>(std::size_t index)>;

// `text` with an element put around each span: "<" tag [" " attributes] ">" the
// text of the span "</" tag ">". Spans are cut to the text and taken by start; of
// those that start together an empty one first (nothing goes inside it), then the
// longer first, ties in their given order. A span that starts inside an earlier one is
// nested in it, cut to end with it. Gives the run loop a turn after each element.
rb::String Compose(std::string_view text, const std::vector<Span>& spans,
                   const ElementSource& element);
rb::String Compose(std::string_view text, const std::vector<Element>& elements);

// The text of the first element <name ...>text</name> of `text` (on one line after
// its start tag); "" when none. As iPodModule::GetTagValue, in linear time.
rb::String FirstElementValue(std::string_view text, std::string_view name);
// The same, or nothing when there is no such element. An element found in the start
// of a text is the first of the whole text too: every earlier start tag of the name
// failed for what lies before that element.
std::optional<rb::String> FindFirstElementValue(std::string_view text, std::string_view name);
// `text` without any such element, each with one CR or LF after it. As
// iPodModule::StripTagValue, in linear time.
rb::String StripElements(std::string_view text, std::string_view name);

} // namespace NoteMarkup
