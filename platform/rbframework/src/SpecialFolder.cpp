/*
 * Resolves the user's well-known folders the XDG way. The home folder comes from HOME or the
 * password database. Base directories come from their variable or a path under home. User
 * directories come from their variable, then user-dirs.dirs in the config folder, then a usual
 * name under home. Anything that needs a home folder that cannot be found yields nil.
 */
#include "rbframework/SpecialFolder.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <unistd.h>

#include "FileSystemInternal.h"
#include "rbframework/FolderItem.h"

namespace rb {

namespace {

// A HOME that is not absolute is ignored in favour of the password entry. When neither gives an
// absolute path, the result is empty and callers return nil.
String HomePath() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return detail::NormalizePath(home);
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        return detail::NormalizePath(pw->pw_dir);
    return {};
}

// An XDG base directory: the variable when it holds an absolute path, else the
// default below the home folder.
String BaseDirectory(const char* variable, std::string_view fallback) {
    // A relative or empty value is ignored, so for example XDG_CACHE_HOME=cache falls back to home
    // + ".cache".
    if (const char* value = std::getenv(variable); value && value[0] == '/')
        return detail::NormalizePath(value);
    const String home = HomePath();
    return home.empty() ? String() : detail::JoinPath(home, fallback);
}

// An XDG user directory: the variable, else its line in user-dirs.dirs
// (XDG_MUSIC_DIR="$HOME/Music"), else the usual folder in the home folder.
String UserDirectory(const String& key, std::string_view fallback) {
    const String home = HomePath();
    if (home.empty())
        return {};
    // Only a leading "$HOME" is replaced, so "$HOME/Music" becomes home + "/Music". Any other
    // form, such as "${HOME}/Music", is still not absolute and gives empty.
    const auto expand = [&home](String value) -> String {
        if (value.rfind("$HOME", 0) == 0)
            value = home + value.substr(5);
        return value.empty() || value[0] != '/' ? String() : detail::NormalizePath(value);
    };
    // A set variable that does not expand to an absolute path falls through to the file.
    if (const char* value = std::getenv(key.c_str()); value && *value) {
        if (String path = expand(value); !path.empty())
            return path;
    }
    const String config = BaseDirectory("XDG_CONFIG_HOME", ".config");
    // When the file is missing, the stream fails, the loop reads nothing, and the usual folder is
    // used.
    std::ifstream in(detail::JoinPath(config, "user-dirs.dirs"));
    String line;
    while (std::getline(in, line)) {
        // Keeps only lines that begin with key followed by '='. Comment lines and other keys are
        // skipped, and the first usable match wins.
        if (line.rfind(key + "=", 0) != 0)
            continue;
        String value = line.substr(key.size() + 1);
        // The surrounding quotes of XDG_MUSIC_DIR="$HOME/Music" are stripped before expansion.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (String path = expand(value); !path.empty())
            return path;
    }
    // Reached even when the file named something unusable, so a user folder is nil only when home
    // is unknown.
    return detail::JoinPath(home, fallback);
}

Ref<FolderItem> ItemOrNil(const String& path) {
    return path.empty() ? nullptr : New<FolderItem>(path);
}

} // namespace

namespace SpecialFolder {

Ref<FolderItem> Home() { return ItemOrNil(HomePath()); }
Ref<FolderItem> Preferences() { return ItemOrNil(BaseDirectory("XDG_CONFIG_HOME", ".config")); }
Ref<FolderItem> ApplicationData() {
    return ItemOrNil(BaseDirectory("XDG_DATA_HOME", ".local/share"));
}
Ref<FolderItem> Cache() { return ItemOrNil(BaseDirectory("XDG_CACHE_HOME", ".cache")); }

// Never nil: a TMPDIR that is not absolute is replaced by /tmp.
Ref<FolderItem> Temporary() {
    if (const char* value = std::getenv("TMPDIR"); value && value[0] == '/')
        return New<FolderItem>(value);
    return New<FolderItem>("/tmp");
}

Ref<FolderItem> Desktop() { return ItemOrNil(UserDirectory("XDG_DESKTOP_DIR", "Desktop")); }
Ref<FolderItem> Documents() { return ItemOrNil(UserDirectory("XDG_DOCUMENTS_DIR", "Documents")); }
Ref<FolderItem> Downloads() { return ItemOrNil(UserDirectory("XDG_DOWNLOAD_DIR", "Downloads")); }
Ref<FolderItem> Music() { return ItemOrNil(UserDirectory("XDG_MUSIC_DIR", "Music")); }
Ref<FolderItem> Pictures() { return ItemOrNil(UserDirectory("XDG_PICTURES_DIR", "Pictures")); }
Ref<FolderItem> Movies() { return ItemOrNil(UserDirectory("XDG_VIDEOS_DIR", "Videos")); }
Ref<FolderItem> Templates() { return ItemOrNil(UserDirectory("XDG_TEMPLATES_DIR", "Templates")); }
Ref<FolderItem> SharedPublic() { return ItemOrNil(UserDirectory("XDG_PUBLICSHARE_DIR", "Public")); }

// Nil whenever ApplicationData is nil, that is, when no home folder is found.
Ref<FolderItem> Applications() {
    const auto data = ApplicationData();
    return data ? data->Child("applications") : nullptr;
}

// The fixed system paths always come first. The three per-user base folders follow, but only those
// that resolve.
std::vector<Ref<FolderItem>> SystemFolders() {
    std::vector<Ref<FolderItem>> folders;
    for (const char* path : {"/", "/bin", "/boot", "/dev", "/etc", "/lib", "/lib64", "/opt",
                             "/proc", "/root", "/run", "/sbin", "/srv", "/sys", "/usr", "/var"})
        folders.push_back(New<FolderItem>(path));
    for (auto item : {Preferences(), ApplicationData(), Cache()})
        if (item)
            folders.push_back(std::move(item));
    return folders;
}

} // namespace SpecialFolder

Ref<FolderItem> PreferencesFolder() { return SpecialFolder::Preferences(); }
Ref<FolderItem> TemporaryFolder() { return SpecialFolder::Temporary(); }
Ref<FolderItem> DocumentsFolder() { return SpecialFolder::Documents(); }
Ref<FolderItem> DesktopFolder() { return SpecialFolder::Desktop(); }

// mkstemp replaces the six X's with a unique suffix and creates an empty file there. The
// descriptor is closed at once, and the file stays on disk for the caller. Nil when creation
// fails.
Ref<FolderItem> GetTemporaryFolderItem() {
    String pattern = detail::JoinPath(SpecialFolder::Temporary()->NativePath(), "rbtmpXXXXXX");
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return nullptr;
    ::close(fd);
    return New<FolderItem>(pattern);
}

} // namespace rb
