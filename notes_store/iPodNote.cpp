#include "notes_store/iPodNote.h"


#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "notes_store/FileEncodingChecker.h"
#include "notes_store/FolderItemExtensions.h"
#include "notes_store/FoldersManagement.h"
#include "utilities/GlobalFunctions.h"
#include "notes_store/ScribletClass.h"
#include "notes_store/iPodLink.h"
#include "notes_store/iPodModule.h"
#include "rbframework/Crypto.h"
#include "rbframework/Dialogs.h"
#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Locale.h"
#include "rbframework/RegEx.h"
#include "rbframework/RunLoop.h"
#include "rbframework/Text.h"
#include "rbframework/TextInputStream.h"

namespace {

const char* const kByteOrderMark = "\xEF\xBB\xBF";
const char* const kNowPlayingLine = "<meta name=\"NowPlaying\" content=\"false\">";

// Keeps `value` within [low, high].
rb::Int32 Clamp(rb::Int64 value, rb::Int32 low, rb::Int32 high) {
    return static_cast<rb::Int32>(std::clamp<rb::Int64>(value, low, high));
}

} // namespace

iPodNote::iPodNote(rb::Ref<rb::FolderItem> file, rb::Ref<ScribletClass> parent)
    : mNoteFile(std::move(file)), mParentPod(std::move(parent)) {}

rb::String iPodNote::kWriteError() { return rb::LocalizedConstant("iPodNote.kWriteError", "Write error: "); }
rb::String iPodNote::kReadError() { return rb::LocalizedConstant("iPodNote.kReadError", "Read error: "); }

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
    rb::String text;
    rb::Int32 code = 0;
    if (!ReadDecoded(text, code))
        return mNoteFile->DisplayName(); // unreadable: named by its file
    const rb::String title = GetTagValue(text, "TITLE");
    return title.empty() ? mNoteFile->DisplayName() : title;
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
    text = StripEncodingTag(iPodModule::StripTagValue(text, "TITLE"));
    // A declared note keeps its byte-order mark as its first character; the rewrite
    // has no mark, and one left in the text would land after the new title line.
    if (text.rfind(kByteOrderMark, 0) == 0)
        text.erase(0, 3);

    const rb::String fileName = GlobalFunctions::GetUniqueFileName(newName, mNoteFile->Parent(), "txt");
    if (!mNoteFile->SetName(fileName)) {
        rb::MsgBox(kWriteError() + rb::Str(mNoteFile->LastErrorCode()));
        return false;
    }
    rb::String content;
    if (!newName.empty())
        content = "<TITLE>" + newName + "</TITLE>" + rb::EndOfLine();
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
    return mNoteFile->Exists() && mParentPod->Valid();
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

rb::String iPodNote::BuildBody(const rb::String& text) {
    // Each link becomes a start tag at Start and an end tag at Start + Len. Links are
    // taken in Start order (ties in their order in Links); a link that starts inside an
    // earlier one is nested in it, and cut to end with it when it would reach past it.
    // For links that do not overlap this is the text with each link's range replaced
    // by its element.
    const std::u32string chars = rb::ToCodePoints(text);
    const rb::Int32 length = static_cast<rb::Int32>(chars.size());
    struct Range {
        rb::Int32 start;
        rb::Int32 end;
        const iPodLink* link;
    };
    std::vector<Range> ranges;
    for (const auto& link : Links) {
        if (!link)
            continue;
        const rb::Int32 start = Clamp(link->Start, 0, length);
        ranges.push_back({start, Clamp(rb::Int64(link->Start) + link->Len, start, length), link.get()});
    }
    std::stable_sort(ranges.begin(), ranges.end(),
                     [](const Range& a, const Range& b) { return a.start < b.start; });

    std::u32string out;
    out.reserve(chars.size() + ranges.size() * 32);
    rb::Int32 position = 0;
    std::vector<Range> open;
    const auto copyTo = [&](rb::Int32 end) {
        out.append(chars, static_cast<std::size_t>(position), static_cast<std::size_t>(end - position));
        position = end;
    };
    const auto closeTop = [&] {
        copyTo(open.back().end);
        out += rb::ToCodePoints("</" + open.back().link->Tag + ">");
        open.pop_back();
    };
    for (Range range : ranges) {
        while (!open.empty() && open.back().end <= range.start)
            closeTop();
        if (!open.empty())
            range.end = std::min(range.end, open.back().end);
        copyTo(range.start);
        rb::String startTag = "<" + range.link->Tag;
        if (!range.link->Link.empty())
            startTag += " " + range.link->Link;
        out += rb::ToCodePoints(startTag + ">");
        open.push_back(range);
        rb::YieldToRunLoop();
    }
    while (!open.empty())
        closeTop();
    copyTo(length);
    return rb::FromCodePoints(out);
}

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
    if (!title.empty()) {
        content += "<TITLE>" + title;
        if (number > 0)
            content += " " + rb::Str(number);
        content += "</TITLE>" + rb::EndOfLine();
    }
    if (!mNowPlaying)
        content += kNowPlayingLine + rb::EndOfLine();
    content += BuildBody(text);
    return ReplaceFileContents(rb::Bytes::FromText(content));
}

bool iPodNote::MayChangeFile() {
    if (mNoteFile->Locked()) {
        FoldersManagement::FolderError(mNoteFile->DisplayName(), FoldersManagement::kErrorLocked);
        return false;
    }
    if (!FoldersManagement::GetFolderPermissions(mNoteFile)) {
        FoldersManagement::FolderError(mNoteFile->DisplayName(), FoldersManagement::kErrorNoPermission);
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
    return {};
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
    const rb::Bytes bytes = in->ReadAllBytes();
    if (in->ReadError())
        return failed(in->LastErrorCode());
    in->Close();

    // The declaration is ASCII: look for it in the bytes taken one character each.
    const rb::TextEncoding declared =
        DeclaredEncoding(GetEncodingTag(rb::DefineEncoding(bytes, rb::Encodings::ISOLatin1())));
    if (declared) {
        text = rb::DefineEncoding(bytes, declared); // a byte-order mark stays as U+FEFF
        return true;
    }
    // No declaration, or one of an encoding not in the table: detect as for any note.
    try {
        FileEncodingChecker checker;
        text = checker.EncodedString(mNoteFile, rb::Encodings::UTF8());
    } catch (const rb::RuntimeException&) {
        return failed(mNoteFile->LastErrorCode());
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
    return StripTags(text);
}

rb::String iPodNote::StripTags(const rb::String& input) {
    rb::String text = iPodModule::StripTagValue(input, "TITLE");
    text = StripEncodingTag(text);
    if (rb::TextEquals(iPodModule::GetMetaValue(text, "NowPlaying"), "false"))
        mNowPlaying = false;
    text = iPodModule::StripMetaValue(text, "NowPlaying");
    Links.clear();

    rb::RegEx element;
    // (the pattern is split only so that "??(" is not read as a trigraph)
    element.SearchPattern = "<([A-Z][A-Z0-9]*)\\b\\s?" "?(.*)>(.*)</\\1>\\n?";
    element.Options.Greedy = false;
    const rb::Ref<iPodNote> self = weak_from_this().lock();
    while (const auto match = element.Search(text)) {
        const rb::Int32 elementStart = match->SubExpressionStart(0);
        const rb::Int32 elementEnd = elementStart + match->SubExpressionLength(0);
        const rb::Int32 innerStart = match->SubExpressionStart(3);
        const rb::Int32 innerLength = match->SubExpressionLength(3);
        const rb::Int32 innerEnd = innerStart + innerLength;
        const rb::String linked = match->SubExpressionString(3);

        // Links found earlier may hold this element (it was nested in their text):
        // carry their ranges over the removal of its tags.
        const auto map = [&](rb::Int32 x) -> rb::Int32 {
            if (x <= elementStart)
                return x;
            if (x <= innerStart)
                return elementStart;
            if (x <= innerEnd)
                return x - (innerStart - elementStart);
            if (x <= elementEnd)
                return elementStart + innerLength;
            return x - (elementEnd - elementStart - innerLength);
        };
        for (const auto& link : Links) {
            const rb::Int32 start = map(link->Start);
            link->Len = map(link->Start + link->Len) - start;
            link->Start = start;
        }

        text = rb::Left(text, elementStart) + linked + rb::Mid(text, elementEnd + 1);
        auto link = rb::New<iPodLink>(self);
        link->Tag = match->SubExpressionString(1);
        link->Link = match->SubExpressionString(2);
        link->Start = elementStart;
        link->Value = linked;
        link->Len = innerLength;
        Links.push_back(link);
        rb::YieldToRunLoop();
    }

    // Every range inside the final text, in Start order (an outer link first).
    const rb::Int32 length = rb::Len(text);
    std::erase_if(Links, [length](const rb::Ref<iPodLink>& link) { return link->Start > length; });
    for (const auto& link : Links) {
        link->Start = std::max(link->Start, 0);
        link->Len = Clamp(link->Len, 0, length - link->Start);
    }
    std::stable_sort(Links.begin(), Links.end(),
                     [](const rb::Ref<iPodLink>& a, const rb::Ref<iPodLink>& b) { return a->Start < b->Start; });
    return text;
}

// --- Markup ----------------------------------------------------------------------

rb::String iPodNote::GetTagValue(std::string_view text, std::string_view name) {
    return iPodModule::GetTagValue(text, name);
}

rb::String iPodNote::StripEncodingTag(std::string_view text) {
    rb::RegEx re;
    re.SearchPattern = "<\\?xml encoding=.*\\?>";
    re.ReplacementPattern = "";
    re.Options.ReplaceAllMatches = true;
    return re.Replace(text);
}

rb::String iPodNote::GetEncodingTag(std::string_view text) {
    rb::RegEx re;
    re.SearchPattern = "<\\?xml encoding=\"(.*)\"\\?>";
    const auto match = re.Search(text);
    return match ? match->SubExpressionString(1) : rb::String();
}
