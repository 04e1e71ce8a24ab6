/*
 * Keeps a process-wide list of declared file types and maps file names to type names by extension.
 * A type is registered by name; a later declaration with the same object or a name that TextEquals
 * matches replaces the earlier one in its place. Otherwise it is appended. Lookups walk the list
 * in declaration order, so the first type that matches wins. Each type parses its
 * semicolon-separated Extensions text into a list on first use and again whenever that text has
 * changed.
 */
#include "rbframework/FileType.h"

#include <algorithm>

#include "rbframework/Text.h"

namespace rb {

namespace {

// Declared types in declaration order. Only the user-interface thread declares and
// reads them.
std::vector<Ref<FileType>>& Registry() {
    static std::vector<Ref<FileType>> types;
    return types;
}

// Extension of the last path element, dot included: "a/b.tar.gz" gives ".gz", while "a/.profile"
// and "a/README" give empty, so a leading-dot name never gets a type.
std::string_view ExtensionOf(std::string_view fileName) {
    const std::size_t slash = fileName.find_last_of('/');
    if (slash != std::string_view::npos)
        fileName.remove_prefix(slash + 1);
    const std::size_t dot = fileName.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0)
        return {};
    return fileName.substr(dot);
}

} // namespace

// Normalises each ';' entry: it is trimmed, an empty or bare "." entry is dropped, and a missing
// leading dot is added, so " txt ;.md;" gives ".txt" and ".md".
std::vector<String> FileType::ExtensionList() const {
    std::vector<String> out;
    for (const String& part : Split(Extensions, ";")) {
        String ext = Trim(part);
        if (ext.empty() || ext == ".")
            continue;
        if (ext[0] != '.')
            ext.insert(ext.begin(), '.');
        out.push_back(std::move(ext));
    }
    return out;
}

bool FileType::MatchesFileName(std::string_view fileName) const {
    const std::string_view ext = ExtensionOf(fileName);
    if (ext.empty())
        return false;
    // The cache is keyed by the Extensions text it came from, so an edit to Extensions made after
    // registering is seen on the next match.
    if (parsedFrom_ != Extensions) {
        parsed_ = ExtensionList();
        parsedFrom_ = Extensions;
    }
    return std::any_of(parsed_.begin(), parsed_.end(),
                       [&](const String& e) { return TextEquals(e, ext); });
}

void RegisterFileType(Ref<FileType> type) {
    if (!type)
        return;
    auto& types = Registry();
    const auto same = std::find_if(types.begin(), types.end(), [&](const Ref<FileType>& t) {
        return t == type || TextEquals(t->Name, type->Name);
    });
    if (same != types.end())
        *same = std::move(type);
    else
        types.push_back(std::move(type));
}

Ref<FileType> FindFileType(std::string_view name) {
    for (const auto& t : Registry())
        if (TextEquals(t->Name, name))
            return t;
    return nullptr;
}

// Returns a copy of the list, so a caller may keep it while types are registered or cleared.
std::vector<Ref<FileType>> RegisteredFileTypes() { return Registry(); }

void ClearFileTypes() { Registry().clear(); }

String FileTypeNameForFile(std::string_view fileName) {
    for (const auto& t : Registry())
        if (t->MatchesFileName(fileName))
            return t->Name;
    return {};
}

} // namespace rb
