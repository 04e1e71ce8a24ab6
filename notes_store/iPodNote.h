#pragma once
// A note of the notes tree: one text file in a notes folder, read into plain text plus
// links (iPodLink ranges over that text) and written back in the player's note format.
//
// The note file as Write produces it, byte for byte:
//   EF BB BF                                   byte-order mark, always
//   <TITLE>title[ number]</TITLE>\n            when the title is not empty
//   <meta name="NowPlaying" content="false">\n when mNowPlaying is false
//   body                                       the text with every link put back as
//                                              <Tag[ Link]>linked text</Tag>
// Everything after the mark is UTF-8. The body's own line ends are written as they
// stand and nothing follows it.
//
// Read accepts besides: any byte-order mark or none (FileEncodingChecker), an encoding
// declaration <?xml encoding="name"?> naming the encoding of the bytes (honoured only
// first in the file, after a byte-order mark if any; any encoding the system converts),
// TITLE elements, declarations and now-playing elements anywhere, and elements of any
// name. What is markup and how links are read is NoteMarkup's (NoteMarkup.h): reading a
// note, saving what was read and reading again gives the same text, links and title.
//
// Safety of the file: a note is never truncated in place. Write and SetName write the
// new content to a temporary dot-file in the note's folder (invisible, no note
// extension, so no scan lists it), with the old file's permissions, push it and the
// folder to the disk, and then rename it over the note. On any failure the temporary
// file is removed, the old note stays whole, the failure is reported to the user
// ("Write error: " and the code) and the call answers false. A note that is a
// symbolic link is written through to the file the link leads to.
//
// A note whose file cannot be read is reported ("Read error: " and the code), reads
// as "" and refuses to be written until a later Read succeeds, so it is never shown
// empty and saved over; its Name falls back to the file's display name. So is a note
// whose bytes are not valid in their encoding, since its text would lack them: text
// read as UTF-8 always decodes (a stray byte is read as Latin 1), other encodings
// need not.
//
// Create notes with rb::New<iPodNote>: links refer back to their note weakly.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "notes_store/ScribletInterface.h"
#include "rbframework/TextEncoding.h"

class iPodLink;

class iPodNote : public ScribletInterface, public std::enable_shared_from_this<iPodNote> {
public:
    iPodNote(rb::Ref<rb::FolderItem> file, rb::Ref<ScribletClass> parent);

    // Localisable, key "iPodNote.kWriteError", English "Write error: ".
    static rb::String kWriteError();
    // Localisable, key "iPodNote.kReadError", English "Read error: ".
    static rb::String kReadError();

    // --- ScribletInterface ------------------------------------------------------
    rb::String id() override;
    // The text of the file's first TITLE element, the file decoded as Read decodes it;
    // the file's display name when there is none, it is empty or the file cannot be
    // read. Reads the file on every call: its first kilobyte, and the whole only when
    // that does not decide the name.
    rb::String Name() override;
    rb::Int32 Type() override { return kTypeNote; }
    // Deletes the file (a link: the link only); nothing is reported.
    void Remove() override;
    rb::Ref<ScribletClass> ParentPod() override { return mParentPod; }
    // Gives the file the name GetUniqueFileName(newName, its folder, "txt") (its own
    // file counts as taken) and rewrites it, as UTF-8 without a byte-order mark, with
    // the title line "<TITLE>newName</TITLE>" (none for "") and then the rest of its
    // text: the old title lines and any encoding declaration go, the now-playing line
    // and link elements stay. A locked or unwritable note is refused in the folder
    // error dialog (codes 4 and 3); an unreadable note or a failed write is reported.
    // The note keeps its old content whole on every failure; when only the rewrite
    // fails it keeps the new name. False on any failure.
    bool SetName(const rb::String& newName) override;
    // Moves the file into the target node's folder; on success the target becomes the
    // parent. False, with file and parent unchanged, when the platform refuses.
    bool MoveInto(const rb::Ref<ScribletClass>& destination) override;
    bool Valid() override;
    rb::String Path() override;
    rb::Ref<rb::FolderItem> FolderItem() override { return mNoteFile; }
    // Copies the file onto `destination`, replacing a file there. False when the
    // destination is a folder, when the old file cannot be removed or when the copy
    // fails.
    bool CopyTo(const rb::Ref<rb::FolderItem>& destination) override;
    rb::Ref<ScribletClass> RootPod() override;

    rb::Ref<rb::FolderItem> File() { return mNoteFile; }

    // --- The note file -----------------------------------------------------------
    // Writes the note (format above) with `text` as body, every link of Links put back
    // over its range (NoteMarkup::Compose: by Start, an enclosing link first, a link
    // that starts inside another cut to end with it; a range outside the text is cut
    // to the text). The title line carries `title` and, when number > 0, a blank and
    // the number. The write holds the links Links had when it began, whatever the run
    // loop does to Links meanwhile. Refused in the folder error dialog when the file is
    // locked (code 4) or may not be changed (code 3). False when nothing was written.
    bool Write(const rb::String& text, const rb::String& title, rb::Int32 number);
    // The note's plain text; rebuilds Links and may set mNowPlaying to false. A note
    // without a file gives "" and keeps its Links. A file that cannot be read is
    // reported and gives "" with no links (ReadFailed() then answers true).
    rb::String Read();
    // True when the last Read could not read the file.
    bool ReadFailed() const { return mReadFailed; }
    // The plain text of a note's decoded text: TITLE elements, encoding declarations
    // and now-playing elements removed, each link element replaced by its linked text
    // and recorded in Links (rebuilt), as NoteMarkup::Parse reads them. Every link
    // range lies inside the result, and Write then Read gives the same text and links.
    // The text's memory is taken for the result.
    rb::String StripTags(rb::String text);

    // The value of the first element `name` in `text`; "" when none. Linear in the
    // length of the text.
    static rb::String GetTagValue(std::string_view text, std::string_view name);
    // `text` without any encoding declaration (the line end after one stays).
    static rb::String StripEncodingTag(std::string_view text);
    // The encoding name of the encoding declaration that begins `text` (after a
    // byte-order mark, if any): <?xml encoding="name"?>, the name one or more ASCII
    // letters, digits and "-_.:+", ending at its closing quote; "" when the text does
    // not begin with one.
    static rb::String GetEncodingTag(std::string_view text);
    // The encoding of a declared name, ignoring case: the note format's table, else any
    // encoding the system converts; none for a name neither knows.
    static rb::TextEncoding DeclaredEncoding(std::string_view name);

    // The note's links in the order Write puts them back (Start order, an enclosing
    // link first); as Read gives them, nested or apart, never crossing. Kept in step
    // with the text by the note editor. The links of one read share one piece of
    // memory, held until the last of them is gone, wherever it is held; their values
    // are ranges of one copy of the read's plain text, held as long as one of them is.
    std::vector<rb::Ref<iPodLink>> Links;
    // False once a Read found <meta name="NowPlaying" content="false">; Write then
    // writes that line. Nothing sets it back to true.
    bool mNowPlaying = true;

private:
    // Writes `bytes` over the note file through a temporary file (see above); reports
    // a failure with kWriteError. False on failure.
    bool ReplaceFileContents(const rb::Bytes& bytes);
    // Whether the note's file may be changed; a locked file or one the user may not
    // change is reported in the file error dialog.
    bool MayChangeFile();
    // The decoded text of the file as Read takes it (declaration or byte-order mark);
    // false when the file cannot be read or decoded, with `errorCode` set.
    bool ReadDecoded(rb::String& text, rb::Int32& errorCode);
    // The same for the file's whole content `bytes`.
    static bool DecodeNote(rb::Bytes bytes, rb::String& text, rb::Int32& errorCode);
    void ReportReadError(rb::Int32 code);
    // The first title of the file ("" for an empty one) read from the file's start,
    // where the start decides it as reading the whole file would, or from the start
    // that is the whole file; nothing where it cannot (no whole title in it, an
    // encoding the rest of the file could make undecodable, a file that cannot be
    // read or decoded).
    std::optional<rb::String> TitleFromStart();

    rb::Ref<rb::FolderItem> mNoteFile;
    rb::Ref<ScribletClass> mParentPod;
    bool mReadFailed = false;
    rb::Int32 mReadErrorCode = 0;
};
