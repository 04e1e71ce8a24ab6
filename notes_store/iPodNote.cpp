#include "notes_store/iPodNote.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>

#include "notes_store/FileEncodingChecker.h"
#include "notes_store/FolderItemExtensions.h"
#include "notes_store/FoldersManagement.h"
#include "notes_store/NoteMarkup.h"
#include "notes_store/ScribletClass.h"
#include "notes_store/iPodLink.h"
#include "notes_store/iPodModule.h"
#include "rbframework/BinaryStream.h"
#include "rbframework/BulkAllocator.h"
#include "rbframework/Crypto.h"
#include "rbframework/Dialogs.h"
#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Locale.h"
#include "rbframework/RegEx.h"
#include "rbframework/RunLoop.h"
#include "rbframework/Text.h"
#include "rbframework/TextInputStream.h"
#include "utilities/GlobalFunctions.h"

namespace {

const char* const kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kDeclarationStart = "<?xml encoding=";

// The first place `needle` (ASCII) stands in `haystack`, letters compared without
// regard to case; npos when nowhere.
std::size_t FindIgnoringCase(std::string_view haystack, std::string_view needle) {
    const auto lower = [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    const auto it = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                                [&](char a, char b) { return lower(a) == lower(b); });
    return it == haystack.end() ? std::string_view::npos
                                : static_cast<std::size_t>(it - haystack.begin());
}
const char* const kNowPlayingLine = "<meta name=\"NowPlaying\" content=\"false\">";
// The encoding name declared first in a note's bytes after its byte-order mark. The
// declaration is ASCII, and bytes outside ASCII are never part of one, so the bytes
// are looked at as they are (a second mark is no declaration).
rb::String DeclaredName(std::string_view afterMark) {
    return afterMark.starts_with(kByteOrderMark) ? rb::String()
                                                 : iPodNote::GetEncodingTag(afterMark);
}

// How much of a note file is read first for its name.
constexpr rb::Int64 kNameHeadBytes = 1024;

// "<TITLE>title</TITLE>" and a line end. A title holds no line end, or the reader would
// not take the line for a title and would show it in the note's text.
rb::String TitleLine(const rb::String& title) {
    return "<TITLE>" + GlobalFunctions::LineEndsToBlanks(title) + "</TITLE>" + rb::EndOfLine();
}
// Whether `file`'s path is `folder`'s path and one more name.
bool LiesDirectlyIn(const rb::FolderItem& file, const rb::Ref<rb::FolderItem>& folder) {
    if (!folder)
        return false;
    const rb::String path = file.AbsolutePath();
    const std::size_t slash = path.rfind('/');
    if (slash == rb::String::npos)
        return false;
    return std::string_view(path).substr(0, slash == 0 ? 1 : slash) == folder->AbsolutePath();
}

// The read error reported for a note whose bytes are not valid in their encoding (beyond
// the platform's file error codes).
constexpr rb::Int32 kErrorUndecodable = 200;

} // namespace

iPodNote::iPodNote(rb::Ref<rb::FolderItem> file, rb::Ref<ScribletClass> parent)
    : mNoteFile(std::move(file)), mParentPod(std::move(parent)) {}

rb::String iPodNote::kWriteError() {
    return rb::LocalizedConstant("iPodNote.kWriteError", "Write error: ");
}
rb::String iPodNote::kReadError() {
    return rb::LocalizedConstant("iPodNote.kReadError", "Read error: ");
}

// --- Tree item -------------------------------------------------------------------

rb::String iPodNote::id() {
    if (!mNoteFile)
        return {};
    return rb::MD5(mNoteFile->AbsolutePath()).raw();
}

rb::String iPodNote::Name() {
    if (!mNoteFile)
        return {};
    // Decoded as Read decodes (a declared encoding first): a title taken in the wrong
    // encoding would be written back garbled by the next Write.
    std::optional<rb::String> title = TitleFromStart();
    if (!title) {
        rb::String text;
        rb::Int32 code = 0;
        if (!ReadDecoded(text, code))
            return mNoteFile->DisplayName(); // unreadable: named by its file
        title = GetTagValue(text, "TITLE");
    }
    return title->empty() ? mNoteFile->DisplayName() : *title;
}

std::optional<rb::String> iPodNote::TitleFromStart() {
    const auto in = mNoteFile->OpenAsBinaryFile(false);
    if (!in)
        return std::nullopt;
    rb::Bytes head = in->Read(kNameHeadBytes);
    // A read short of the count has met the end of the file, which sets ReadError
    // too: only a read that failed leaves an error code.
    const bool failed = in->ReadError() && in->LastErrorCode() != rb::FolderItem::kErrorNone;
    const bool whole = static_cast<rb::Int64>(head.size()) < kNameHeadBytes || in->EndOfFile();
    in->Close();
    if (failed)
        return std::nullopt;
    if (whole) {
        // All of it: decoded with every check that reading makes.
        rb::String text;
        rb::Int32 code = 0;
        if (!DecodeNote(head, text, code))
            return std::nullopt;
        return GetTagValue(text, "TITLE");
    }

    // Only text read as UTF-8 decodes each character by its own bytes: the rest of the
    // file cannot change how the start reads. UTF-16 and UCS-4 (a mark, or a zero byte
    // among the first four bytes) and declared encodings may fail further on, which
    // names the note by its file.
    std::string_view afterMark = head.raw();
    if (afterMark.starts_with(kByteOrderMark))
        afterMark.remove_prefix(3);
    FileEncodingChecker checker;
    checker.GuessEncoding(head);
    if (checker.Enc != rb::Encodings::UTF8())
        return std::nullopt;
    const rb::String declaredName = DeclaredName(afterMark);
    bool declared = false;
    if (!declaredName.empty()) {
        if (DeclaredEncoding(declaredName) != rb::Encodings::UTF8())
            return std::nullopt;
        declared = true; // read with its mark, as Read takes a declared note
    } else if (FindIgnoringCase(afterMark.substr(0, kDeclarationStart.size()), kDeclarationStart) ==
               0) {
        return std::nullopt; // perhaps a declaration longer than the start
    }
    // The start ends with whole characters only.
    std::string_view bytes = declared ? head.raw() : afterMark;
    std::size_t end = bytes.size();
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto c = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if (c < 0x80)
            break;
        if (c >= 0xC0) {
            const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            if (back < length)
                end = bytes.size() - back;
            break;
        }
    }
    return NoteMarkup::FindFirstElementValue(
        rb::DefineUTF8OrLatin1(rb::Bytes(std::string(bytes.substr(0, end)))), "TITLE");
}

void iPodNote::Remove() {
    if (mNoteFile)
        mNoteFile->Delete();
}

bool iPodNote::SetName(const rb::String& newName) {
    if (!mNoteFile)
        return false;
    if (!MayChangeFile())
        return false;
    // Read before anything changes, so an unreadable note keeps its name and content.
    rb::String text;
    rb::Int32 code = 0;
    if (!ReadDecoded(text, code)) {
        ReportReadError(code);
        return false;
    }
    // The text is written back as UTF-8: a declaration of another encoding would make
    // the next Read take those bytes in that encoding, so every declaration goes (its
    // line end stays, as Read leaves it, so the note reads as before).
    text = StripEncodingTag(NoteMarkup::StripElements(text, "TITLE"));
    // A declared note keeps its byte-order mark as its first character; the rewrite
    // has no mark, and one left in the text would land after the new title line.
    if (text.rfind(kByteOrderMark, 0) == 0)
        text.erase(0, 3);

    const rb::String fileName =
        GlobalFunctions::GetUniqueFileName(newName, mNoteFile->Parent(), "txt");
    if (!mNoteFile->SetName(fileName)) {
        rb::MsgBox(kWriteError() + rb::Str(mNoteFile->LastErrorCode()));
        return false;
    }
    rb::String content;
    if (!newName.empty())
        content = TitleLine(newName);
    content += text;
    return ReplaceFileContents(rb::Bytes::FromText(content));
}

bool iPodNote::MoveInto(const rb::Ref<ScribletClass>& destination) {
    if (!destination || !mNoteFile)
        throw rb::NilObjectException("iPodNote.MoveInto");
    destination->MoveNoteFile(mNoteFile);
    if (mNoteFile->LastErrorCode() != rb::FolderItem::kErrorNone)
        return false;
    mParentPod = destination;
    return true;
}

bool iPodNote::Valid() {
    if (!mNoteFile || !mParentPod)
        throw rb::NilObjectException("iPodNote.Valid");
    if (!mNoteFile->Exists())
        return false;
    // The look at a file directly inside the node's folder has just walked that folder:
    // it exists. A note elsewhere (its folder renamed since) asks the node.
    return LiesDirectlyIn(*mNoteFile, mParentPod->FolderItem()) || mParentPod->Valid();
}

rb::String iPodNote::Path() {
    if (!mNoteFile || !mParentPod)
        throw rb::NilObjectException("iPodNote.Path");
    const rb::String escaped = iPodModule::EscapeName(mNoteFile->Name());
    const char* separator = !escaped.empty() && escaped[0] == '\\' ? ":" : "/";
    return mParentPod->Path() + separator + escaped;
}

bool iPodNote::CopyTo(const rb::Ref<rb::FolderItem>& destination) {
    if (!destination || !mNoteFile)
        throw rb::NilObjectException("iPodNote.CopyTo");
    if (destination->Directory())
        return false;
    if (!FolderItemExtensions::Clear(destination, true))
        return false;
    if (!mNoteFile->CopyFileTo(destination))
        return false;
    return destination->Exists();
}

rb::Ref<ScribletClass> iPodNote::RootPod() {
    rb::Ref<ScribletClass> node = mParentPod;
    while (node && node->ParentPod()) {
        node = node->ParentPod();
        rb::YieldToRunLoop();
    }
    return node;
}

// --- Writing ---------------------------------------------------------------------

bool iPodNote::Write(const rb::String& text, const rb::String& title, rb::Int32 number) {
    if (!mNoteFile)
        return false;
    if (mReadFailed) {
        // Never save over a note that could not be read: it was shown empty.
        ReportReadError(mReadErrorCode);
        return false;
    }
    if (!MayChangeFile())
        return false;
    rb::String content = kByteOrderMark;
    if (!title.empty())
        content += TitleLine(number > 0 ? title + " " + rb::Str(number) : title);
    if (!mNowPlaying)
        content += kNowPlayingLine + rb::EndOfLine();
    // The body gives the run loop a turn after each link, and the editor may change
    // Links meanwhile: the write holds the links it started with to its end, and takes
    // each one's tag and attribute text when it comes to it.
    std::vector<rb::Ref<iPodLink>> held;
    std::vector<NoteMarkup::Span> spans;
    for (const auto& link : Links) {
        if (!link)
            continue;
        held.push_back(link);
        spans.push_back({link->Start, link->Len});
    }
    content += NoteMarkup::Compose(
        text, spans, [&](std::size_t i) { return std::make_pair(held[i]->Tag, held[i]->Link); });
    return ReplaceFileContents(rb::Bytes::FromText(content));
}

bool iPodNote::MayChangeFile() {
    if (mNoteFile->Locked()) {
        FoldersManagement::FolderError(mNoteFile->DisplayName(), FoldersManagement::kErrorLocked);
        return false;
    }
    if (!FoldersManagement::GetFolderPermissions(mNoteFile)) {
        FoldersManagement::FolderError(mNoteFile->DisplayName(),
                                       FoldersManagement::kErrorNoPermission);
        return false;
    }
    return true;
}

bool iPodNote::ReplaceFileContents(const rb::Bytes& bytes) {
    if (mNoteFile->ReplaceContents(bytes))
        return true;
    rb::MsgBox(kWriteError() + rb::Str(mNoteFile->LastErrorCode()));
    return false;
}

// --- Reading ---------------------------------------------------------------------

rb::TextEncoding iPodNote::DeclaredEncoding(std::string_view name) {
    using rb::TextEncoding;
    struct Entry {
        const char* name;
        TextEncoding::Id id;
    };
    static const Entry table[] = {
        {"iso-8859-1", TextEncoding::Id::Latin1},
        {"Latin-1", TextEncoding::Id::Latin1},
        {"x-Mac-Roman", TextEncoding::Id::MacRoman},
        {"Mac", TextEncoding::Id::MacRoman},
        {"Macintosh", TextEncoding::Id::MacRoman},
        {"x-Mac-Japanese", TextEncoding::Id::MacJapanese},
        {"Mac-Japanese", TextEncoding::Id::MacJapanese},
        {"MacJapanese", TextEncoding::Id::MacJapanese},
        {"Shift-JIS", TextEncoding::Id::MacJapanese},
        {"Shift_JIS", TextEncoding::Id::MacJapanese},
        {"x-Mac-Chinesesimp", TextEncoding::Id::MacChineseSimp},
        {"Mac-Chinesesimp", TextEncoding::Id::MacChineseSimp},
        {"EUC-CN", TextEncoding::Id::MacChineseSimp},
        {"x-Mac-Chinesetrad", TextEncoding::Id::MacChineseTrad},
        {"Mac-Chinesetrad", TextEncoding::Id::MacChineseTrad},
        {"BIG5", TextEncoding::Id::MacChineseTrad},
        {"CN-BIG5", TextEncoding::Id::MacChineseTrad},
        {"x-Mac-Korean", TextEncoding::Id::MacKorean},
        {"Mac-Korean", TextEncoding::Id::MacKorean},
        {"EUC-KR", TextEncoding::Id::MacKorean},
        {"UTF8", TextEncoding::Id::UTF8},
        {"UTF-8", TextEncoding::Id::UTF8},
        {"UTF16", TextEncoding::Id::UTF16BE},
        {"UTF-16", TextEncoding::Id::UTF16BE},
    };
    for (const Entry& entry : table)
        if (rb::TextEquals(name, entry.name))
            return TextEncoding(entry.id);
    // Any other encoding the system converts ("koi8-r", "windows-1252"...).
    return rb::GetInternetTextEncoding(name);
}

bool iPodNote::ReadDecoded(rb::String& text, rb::Int32& errorCode) {
    errorCode = rb::FolderItem::kErrorNone;
    const auto failed = [&](rb::Int32 code) {
        errorCode = code != rb::FolderItem::kErrorNone ? code : rb::FolderItem::kErrorIO;
        return false;
    };
    const rb::Ref<rb::TextInputStream> in = mNoteFile->OpenAsTextFile();
    if (!in)
        return failed(mNoteFile->LastErrorCode());
    rb::Bytes bytes = in->ReadAllBytes();
    if (in->ReadError())
        return failed(in->LastErrorCode());
    in->Close();
    return DecodeNote(std::move(bytes), text, errorCode);
}

bool iPodNote::DecodeNote(rb::Bytes bytes, rb::String& text, rb::Int32& errorCode) {
    errorCode = rb::FolderItem::kErrorNone;

    // The declaration is ASCII: look for it in the bytes after a byte-order mark, taken
    // one character each. It counts only at the start of the file (GetEncodingTag), so
    // a title or a body that holds one is text like any other.
    std::string_view afterMark = bytes.raw();
    if (afterMark.starts_with(kByteOrderMark))
        afterMark.remove_prefix(3);
    const rb::String declaredName = DeclaredName(afterMark);
    const rb::TextEncoding declared = DeclaredEncoding(declaredName);
    bool lossless = true;
    if (declared) {
        text = FileEncodingChecker::Decode(bytes, declared, lossless); // a mark stays as U+FEFF
    } else {
        // A declared encoding that no converter here knows: ASCII reads the same in any
        // encoding a declaration can be written in, other bytes would be guessed at.
        const bool readsTheSame =
            declaredName.empty() || std::all_of(afterMark.begin(), afterMark.end(), [](char c) {
                return static_cast<unsigned char>(c) < 0x80;
            });
        FileEncodingChecker checker;
        text = checker.DecodedString(std::move(bytes)); // the bytes go: afterMark with them
        lossless = checker.Lossless && readsTheSame;
    }
    // Text that lacks what some bytes held is never shown to be saved over the note.
    if (!lossless) {
        errorCode = kErrorUndecodable;
        return false;
    }
    return true;
}

void iPodNote::ReportReadError(rb::Int32 code) { rb::MsgBox(kReadError() + rb::Str(code)); }

rb::String iPodNote::Read() {
    if (!mNoteFile)
        return {};
    rb::String text;
    rb::Int32 code = 0;
    if (!ReadDecoded(text, code)) {
        mReadFailed = true;
        mReadErrorCode = code;
        Links.clear();
        ReportReadError(code);
        return {};
    }
    mReadFailed = false;
    return StripTags(std::move(text));
}

namespace {

// The links of one read, made in one piece of memory reserved to their number; their
// values are ranges of one copy of the read's plain text. Each link is handed out as a
// Ref that shares the ownership of the whole: it lives as long as any of its links is
// held, wherever. Many links take whole huge pages (rbframework/BulkAllocator.h): a
// note of 100,000 links would otherwise spend most of its first read on the system's
// page faults.
struct ReadLinks {
    std::vector<iPodLink, rb::BulkAllocator<iPodLink>> links;
};

} // namespace

rb::String iPodNote::StripTags(rb::String text) {
    // Built aside and put in place at once: the parse gives the run loop turns.
    std::vector<rb::Ref<iPodLink>> links;
    std::shared_ptr<ReadLinks> read;
    std::shared_ptr<const rb::String> plainText; // the links' values are ranges of it
    const rb::Ref<iPodNote> self = weak_from_this().lock();
    NoteMarkup::Note note =
        NoteMarkup::Parse(std::move(text), [&](NoteMarkup::Element& element, std::size_t count,
                                               std::string_view plain) {
            if (!read) {
                read = std::make_shared<ReadLinks>();
                plainText = std::make_shared<const rb::String>(plain);
                read->links.reserve(count); // never grown: the links stay where they are made
                links.reserve(count);
            }
            iPodLink& link = read->links.emplace_back(self);
            link.Tag = std::move(element.tag);
            link.Link = std::move(element.attributes);
            link.Start = element.start;
            link.Len = element.length;
            link.Value.Share(plainText, element.valueAt, element.valueBytes);
            links.push_back(rb::Ref<iPodLink>(read, &link));
        });
    if (note.nowPlayingOff)
        mNowPlaying = false;
    Links = std::move(links);
    return std::move(note.text);
}

// --- Markup ----------------------------------------------------------------------

rb::String iPodNote::GetTagValue(std::string_view text, std::string_view name) {
    return NoteMarkup::FirstElementValue(text, name);
}

rb::String iPodNote::StripEncodingTag(std::string_view text) {
    // On each line, from the first "<?xml encoding=" to the line's last "?>" (as the
    // greedy pattern "<\?xml encoding=.*\?>" takes it), found in one pass.
    rb::String out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t lineEnd = std::min(text.find_first_of("\r\n", pos), text.size());
        const std::string_view line = text.substr(pos, lineEnd - pos);
        const std::size_t start = FindIgnoringCase(line, kDeclarationStart);
        const std::size_t end = start == std::string_view::npos ? start : line.rfind("?>");
        if (end != std::string_view::npos && end >= start + kDeclarationStart.size()) {
            out.append(line.substr(0, start));
            out.append(line.substr(end + 2));
        } else {
            out.append(line);
        }
        out.append(text.substr(lineEnd, lineEnd < text.size() ? 1 : 0));
        pos = lineEnd + 1;
    }
    return out;
}

rb::String iPodNote::GetEncodingTag(std::string_view text) {
    // Where the note format puts it: first in the file, after a byte-order mark if any.
    // The name is what an encoding name can hold, up to its closing quote: text that
    // merely follows a declaration, or a quote and "?>" further on, is no name.
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(3);
    const std::string_view prefix = "<?xml encoding=\"";
    if (text.size() < prefix.size() || FindIgnoringCase(text.substr(0, prefix.size()), prefix) != 0)
        return rb::String();
    const std::string_view rest = text.substr(prefix.size());
    const auto isNameChar = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '_' || c == '.' || c == ':' || c == '+';
    };
    const std::size_t length = static_cast<std::size_t>(
        std::find_if_not(rest.begin(), rest.end(), isNameChar) - rest.begin());
    if (length == 0 || !rest.substr(length).starts_with("\"?>"))
        return rb::String();
    return rb::String(rest.substr(0, length));
}
