/*
 * Saves each variable's earlier state before its first change and restores every saved one in the
 * destructor.
 */
#include "support/ScopedEnvironment.h"

#include <cstdlib>

namespace testsupport {

ScopedEnvironment::~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
}

void ScopedEnvironment::Remember(const std::string& name) {
    // Only the first change is remembered: Set("HOME", "/a") then Set("HOME", "/b") still restores
    // the value from before "/a".
    if (saved_.count(name))
        return;
    const char* value = std::getenv(name.c_str());
    // getenv gives null for an unset variable, stored as nullopt so the destructor unsets it.
    saved_.emplace(name, value ? std::optional<std::string>(value) : std::nullopt);
}

void ScopedEnvironment::Set(const std::string& name, const std::string& value) {
    Remember(name);
    ::setenv(name.c_str(), value.c_str(), 1);
}

void ScopedEnvironment::Unset(const std::string& name) {
    Remember(name);
    ::unsetenv(name.c_str());
}

void ScopedEnvironment::UseHome(const std::string& home) {
    for (const char* name :
         {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_DESKTOP_DIR",
          "XDG_DOCUMENTS_DIR", "XDG_DOWNLOAD_DIR", "XDG_MUSIC_DIR", "XDG_PICTURES_DIR",
          "XDG_VIDEOS_DIR", "XDG_TEMPLATES_DIR", "XDG_PUBLICSHARE_DIR"})
        Unset(name);
    Set("HOME", home);
}

} // namespace testsupport
