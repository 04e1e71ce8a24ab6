#pragma once
// Environment variables for one test (HOME, TMPDIR, the XDG folders...): every variable
// the object sets or unsets is put back as it was before its first change -- its value,
// or its absence -- when the object goes, also when an assertion ends the test early.
// Variables that must hold before the application object exists (QT_QPA_PLATFORM) are
// set in main() or a static initialiser instead.
#include <map>
#include <optional>
#include <string>

namespace testsupport {

class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void Set(const std::string& name, const std::string& value);
    void Unset(const std::string& name);
    // HOME at `home` and none of the XDG variables that move the user's folders
    // (XDG_CONFIG_HOME, XDG_MUSIC_DIR...) set: every user folder at its usual place.
    void UseHome(const std::string& home);

private:
    void Remember(const std::string& name);

    // Each changed variable's value before the first change (nullopt: it was not set).
    std::map<std::string, std::optional<std::string>> saved_;
};

} // namespace testsupport
