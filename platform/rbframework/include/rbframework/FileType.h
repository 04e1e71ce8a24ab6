#pragma once
// The framework's file types: the program declares them at start-up; folder items
// take their `Type` from the declared type whose extension the file's name has, and a
// file created "as" a type gets that type's Mac type and creator.
//
// On this platform a file's type is decided by its extension alone; Mac type and
// creator codes are kept for the files the program creates (see FolderItem).
#include <vector>

#include "rbframework/Types.h"

namespace rb {

class RB_EXPORT FileType {
public:
    String Name;
    // Four characters each; "????" as creator stands for any creator.
    String MacType;
    String MacCreator;
    // The extensions as one text, each with its dot, separated by ";"
    // (".txt;.text"). An entry written without its dot is taken with one.
    String Extensions;

    // The extensions, each with its dot, blanks trimmed, empty entries left out.
    std::vector<String> ExtensionList() const;
    // Whether the file name's extension (from its last dot on, case ignored) is one of
    // this type's. A name without a dot past its first character has no extension.
    bool MatchesFileName(std::string_view fileName) const;

private:
    // ExtensionList of the Extensions text it was made from (both empty at first): a
    // listing asks every file's type, and Extensions may change at any time.
    mutable String parsedFrom_;
    mutable std::vector<String> parsed_;
};

// Declares `type` to the framework; a declared type with the same name (case ignored)
// is replaced. The registry shares the object, so later changes to it count.
RB_EXPORT void RegisterFileType(Ref<FileType> type);
// The declared type with this name (case ignored), or nullptr.
RB_EXPORT Ref<FileType> FindFileType(std::string_view name);
RB_EXPORT std::vector<Ref<FileType>> RegisteredFileTypes();
// Forgets every declared type (for tests).
RB_EXPORT void ClearFileTypes();

// The Name of the first declared type whose extensions hold the extension of
// `fileName` (a bare name or a path; case ignored); "" when none does.
RB_EXPORT rb::String FileTypeNameForFile(std::string_view fileName);

} // namespace rb
