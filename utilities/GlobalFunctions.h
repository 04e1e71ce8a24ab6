#pragma once
// String and file-name functions shared by the notes store and the windows. They keep
// no state. Lengths and offsets are counted in characters.
#include <cstddef>
#include <string_view>

#include "rbframework/Types.h"

namespace rb {
class FolderItem;
}

namespace GlobalFunctions {

// `source` with the `count` characters from the 0-based offset `start` replaced by
// `insertion`; a count of 0 inserts. Nothing of the source follows the insertion when
// start + count reaches its end. A negative start or count is taken as 0.
rb::String Stuff(std::string_view source, std::string_view insertion, rb::Int32 start,
                 rb::Int32 count);

// The bytes of the line end `text` begins with: 2 for CR LF, else 1 to 3 for any of
// LF, VT, FF, CR, NEL, LS and PS (every character the note reader takes as a line
// end); 0 when it begins with none.
std::size_t LineEndLength(std::string_view text);

// `text` with each line end (LineEndLength) made one blank " ", so that a name used as
// a title line reads back as that title.
rb::String LineEndsToBlanks(std::string_view text);

// A name usable as one file name here: "" becomes "Untitled"; a name longer than 250
// characters keeps its first 250; ":", "/" and NUL become "_" (the last two would
// make a path or end it); each line end becomes " " (LineEndsToBlanks); the whole
// name "." or ".." has its dots made "_", and a name that begins with "." has that
// dot made "_" (it would be a hidden file, never listed); finally the name is cut, at
// a character boundary, to the 255 bytes of UTF-8 that the file system allows in a
// name.
rb::String GetValidFileName(std::string_view name);

// Whether `receiver` and `other` name the same item: same inode and device (the
// framework's directory id and volume reference number), same name and same path
// (names and paths compared ignoring case). False when `other` is nil; a nil receiver
// raises rb::NilObjectException.
bool Equal(const rb::Ref<rb::FolderItem>& receiver, const rb::Ref<rb::FolderItem>& other);

// The first of "stem.ext", "stem 1.ext", "stem 2.ext"... with no item of that name in
// `folder` (without the dot when `extension` is ""), where stem and extension are
// GetValidFileName of the arguments. With a nil folder "stem.ext" at once. The stem
// is cut further, at a character boundary, so that each candidate with its number
// and extension fits in 255 bytes. Gives the run loop a turn after each try. Only
// finds a name: two callers asking before either creates its item get the same one.
rb::String GetUniqueFileName(std::string_view baseName, const rb::Ref<rb::FolderItem>& folder,
                             std::string_view extension);

// How range A = [aStart, aStart + aLength) meets range B:
enum IntersectCode : rb::Int32 {
    kNoContact = 0,  // apart, or A ends exactly where B begins
    kAInsideB = 1,   // A starts at or after B's start and ends within B
    kACoversB = 2,   // A starts before B and ends at or after B's end
    kAEndsInB = 3,   // A starts before B and ends inside it
    kAStartsInB = 4, // A starts inside B (or exactly at its end) and ends after it
};
rb::Int32 Intersect(rb::Int32 aStart, rb::Int32 aLength, rb::Int32 bStart, rb::Int32 bLength);

// Every `escape` followed by one character that is not a line end becomes that
// character, scanning once from the left: a doubled escape gives one, an escape at the
// very end stays. With "\\" it undoes iPodModule::EscapeName.
rb::String Unescape(std::string_view text, std::string_view escape);

// The four bytes of a four-character code in reverse order.
rb::String FlipCharCode(std::string_view code);

// `text` with `suffix` appended, unless `text` is "" or, with white space trimmed from
// both ends, already ends with `suffix` (ignoring case).
rb::String AddTrailingChar(std::string_view text, std::string_view suffix);

} // namespace GlobalFunctions
