#pragma once
// The byte layout of the preferences file, on whole files held in memory. The store
// (BrontalPrefs) reads and writes files through it; so can tests and the fuzzer.
//
// The file: the sections back to back from offset 0, then the index up to the last
// byte. An index entry is a short string (length byte + bytes; the section's name,
// scrambled) and an Int32, the offset just past that section's last byte. The last
// entry's end offset is also where the index begins, so the file's last 4 bytes give
// the index offset. A section is a run of records: key (short string, scrambled),
// type code (one byte), value:
//     2 Int32 | 5 double | 7 date, as a double of total seconds |
//     8 string: Int16 byte count, bytes (scrambled) | 11 Boolean: one byte, 1 or 0 |
//     20 integer array: Int32 upper bound U, U + 1 Int32 elements.
//
// Byte order: every multi-byte number (Int16, Int32, the IEEE 754 doubles) is
// big-endian, on reading and on writing; this file never depends on the machine's.
//
// Text: names, keys and string values are stored as the bytes of their Mac Roman form.
// A text that Mac Roman cannot hold (a player named in Cyrillic, a font with a CJK
// family name) is stored instead as the three bytes EF BB BF (the UTF-8 byte-order
// mark, which reads as "Ôªø" in Mac Roman) followed by its UTF-8 bytes, and stored
// bytes that begin with that mark are read back as UTF-8. Text whose Mac Roman form
// would itself begin with those three bytes is stored the UTF-8 way too, so the rule
// never misreads a stored text. Every text thus comes back as it was set, the file
// stays a well-formed file of this layout, and a reader that knows only Mac Roman sees
// the mark and some odd letters, never a damaged record.
#include <vector>

#include "rbframework/Types.h"
#include "settings/PrefsValue.h"

class PrefsFileFormat {
public:
    // Largest stored form of a name or key (one length byte) and of a string value
    // (a signed 16-bit count).
    static constexpr std::size_t kMaxShortString = 255;
    static constexpr std::size_t kMaxStringBytes = 32767;

    // The stored form of `text` (before scrambling), and the text of a stored form.
    static rb::Bytes StoredText(std::string_view text);
    static rb::String TextOfStored(const rb::Bytes& stored);
    // Swaps the two 4-bit halves of every byte; its own inverse.
    static rb::Bytes Scramble(rb::Bytes bytes);

    struct IndexEntry {
        rb::Bytes name; // stored form, unscrambled
        rb::Int32 start = 0;
        rb::Int32 end = 0;
    };
    // Every entry of the index, checked: the index offset must lie in 3 .. length - 5,
    // every entry's name and end offset must lie inside the file, and end offsets
    // must never go backwards nor past the index. Damage raises
    // UnsupportedFormatException; nothing is read outside the file.
    static std::vector<IndexEntry> ReadIndex(const rb::Bytes& file);

    enum class SectionStatus {
        Read,      // the section was found and every record read
        NoSection, // the file holds no section of that name
        Damaged,   // a record of the section runs past its end: nothing is kept
    };
    struct Section {
        PrefsValues values;
        SectionStatus status = SectionStatus::NoSection;
    };
    // Reads the section named `version` (compared without regard to case; the first
    // entry of that name). Raises UnsupportedFormatException for a damaged index or a
    // record with an unknown type code, and nothing else; a record that runs past
    // the section's end (a string length, an array's upper bound, a value cut short)
    // gives an empty, Damaged section. Allocates at most the file's length.
    static Section ReadSection(const rb::Bytes& file, std::string_view version);

    // The file that results from writing `values` as the section `version` into
    // `existing` (nullptr: no file yet). The other sections keep their bytes and
    // their order, the own section comes last, and its index entry too; entries of
    // empty sections are left out, and the own entry is left out when the own section
    // is empty and other entries remain. Raises UnsupportedFormatException when
    // `existing` has a damaged index, OutOfBoundsException when a name, key or string
    // is too long for its field (the store refuses those when they are set).
    static rb::Bytes Compose(const rb::Bytes* existing, std::string_view version,
                             const PrefsValues& values);
};
