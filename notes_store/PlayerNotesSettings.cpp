#include "notes_store/PlayerNotesSettings.h"

#include "notes_store/iPodModule.h"
#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Text.h"
#include "rbframework/TextEncoding.h"
#include "rbframework/TextInputStream.h"
#include "rbframework/TextOutputStream.h"

#include <system_error>

namespace {

constexpr std::string_view kNotesOnly = "NotesOnly";
constexpr std::string_view kNowPlaying = "NowPlaying";
constexpr std::string_view kTitleTag = "TITLE";
constexpr std::string_view kNotesOnlyLine = "<meta name=\"NotesOnly\" content=\"true\">";
constexpr std::string_view kNowPlayingOffLine = "<meta name=\"NowPlaying\" content=\"false\">";

// Reads the whole file as UTF-8 into `text`. A missing file (or none: a node below
// the root) is the empty text; false when the file is there but cannot be read whole.
bool ReadText(const rb::Ref<rb::FolderItem>& file, rb::String& text) {
    text.clear();
    if (!file || !file->Exists())
        return true;
    rb::Ref<rb::TextInputStream> in = file->OpenAsTextFile();
    if (!in)
        return false;
    text = in->ReadAll(rb::Encodings::UTF8());
    const bool ok = !in->ReadError();
    in->Close();
    if (!ok)
        text.clear();
    return ok;
}

// The framework's nil-object failure, which the preferences window catches.
[[noreturn]] void Fail(const rb::Ref<rb::FolderItem>& file, std::string_view what,
                       rb::Int32 code = 0) {
    throw rb::NilObjectException("The notes settings file \"" + file->AbsolutePath() + "\" " +
                                     rb::String(what),
                                 code ? code : file->LastErrorCode());
}

// Replaces the file's text without ever truncating it in place (FolderItem's
// ReplaceContents). On any failure the old file is left whole and
// rb::NilObjectException is raised.
void ReplaceText(const rb::Ref<rb::FolderItem>& file, std::string_view text) {
    // The rename would pass over a file that may not be changed; refuse it as creating
    // the file anew would be refused.
    if (file->Exists() && (file->Locked() || !file->IsWriteable()))
        Fail(file, "is locked", rb::FolderItem::kErrorAccessDenied);
    if (!file->ReplaceContents(rb::Bytes::FromText(text)))
        Fail(file, "cannot be written", file->LastErrorCode());
}

// The title stays on its one line: every line end the markup readers know (CR LF, CR,
// LF, VT, FF, NEL, LS, PS) becomes one blank.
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

} // namespace

PlayerNotesSettings::PlayerNotesSettings(rb::Ref<rb::FolderItem> preferences)
    : preferences_(std::move(preferences)) {}

rb::Ref<rb::FolderItem>
PlayerNotesSettings::PreferencesIn(const rb::Ref<rb::FolderItem>& rootFolder) {
    if (!rootFolder)
        throw rb::NilObjectException("The notes root has no folder");
    return rootFolder->Child("Preferences");
}

rb::String PlayerNotesSettings::PrefsText() const {
    rb::String text;
    ReadText(preferences_, text);
    return text;
}

bool PlayerNotesSettings::PrefsNoteOnlyMode() const {
    return rb::TextEquals(iPodModule::GetMetaValue(PrefsText(), kNotesOnly), "True");
}

bool PlayerNotesSettings::PrefsNowPlaying() const {
    return !rb::TextEquals(iPodModule::GetMetaValue(PrefsText(), kNowPlaying), "false");
}

rb::String PlayerNotesSettings::PrefsNotesTitle() const {
    return iPodModule::GetTagValue(PrefsText(), kTitleTag);
}

rb::String PlayerNotesSettings::Title() const {
    rb::String title = PrefsNotesTitle();
    return title.empty() ? iPodModule::kScribletTitle() : title;
}

rb::String PlayerNotesSettings::TextForRewrite() const {
    rb::String text;
    // A setter must not rewrite a file it could not read: the lines it does not know
    // would be lost.
    if (!ReadText(preferences_, text))
        Fail(preferences_, "cannot be read");
    return text;
}

void PlayerNotesSettings::SetPrefsNoteOnlyMode(bool on) {
    rb::String text = iPodModule::StripMetaValue(TextForRewrite(), kNotesOnly);
    if (!preferences_)
        return;
    if (on)
        text = rb::String(kNotesOnlyLine) + rb::EndOfLine() + text;
    ReplaceText(preferences_, text);
}

void PlayerNotesSettings::SetPrefsNowPlaying(bool on) {
    rb::String text = iPodModule::StripMetaValue(TextForRewrite(), kNowPlaying);
    if (!preferences_)
        return;
    if (!on)
        text = rb::String(kNowPlayingOffLine) + rb::EndOfLine() + text;
    ReplaceText(preferences_, text);
}

void PlayerNotesSettings::SetPrefsNotesTitle(std::string_view title) {
    rb::String text = iPodModule::StripTagValue(TextForRewrite(), kTitleTag);
    if (!preferences_)
        return;
    if (!title.empty())
        text += "<TITLE>" + OnOneLine(title) + "</TITLE>" + rb::EndOfLine();
    ReplaceText(preferences_, text);
}

void PlayerNotesSettings::SetTitle(std::string_view title, std::string_view nodeName) {
    SetPrefsNotesTitle(rb::TextEquals(title, nodeName) ? std::string_view() : title);
}
