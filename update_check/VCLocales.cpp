/*
 * Supplies each checker text through a localized-constant lookup keyed on the text's own name, and
 * turns a check's outcome code into its message. CheckSocket raises -1, 0 and 1 itself; the other
 * codes are socket error codes that End passes on unchanged.
 */
#include "update_check/VCLocales.h"

#include "rbframework/Locale.h"

namespace VCLocales {

namespace {

// The key is "VCLocales." followed by the name, and `english` is handed to the lookup as the
// default.
rb::String Text(std::string_view name, std::string_view english) {
    return rb::LocalizedConstant("VCLocales." + rb::String(name), english);
}

} // namespace

rb::String kVersCheckDisableWDInfo1TEXT() {
    return Text("kVersCheckDisableWDInfo1TEXT", "Version checking disabled.");
}
rb::String kVersCheckDisableWDInfo2TEXT() {
    return Text("kVersCheckDisableWDInfo2TEXT",
                "You can enable version checking at any time in the preferences.");
}
rb::String kVersCheckDisableWDEnableBTN() {
    return Text("kVersCheckDisableWDEnableBTN", "Enable Checking");
}
rb::String kVersCheckDisableWDokBTN() { return Text("kVersCheckDisableWDokBTN", "OK"); }
rb::String kVersChecResWDokBTN() { return Text("kVersChecResWDokBTN", "Download"); }
rb::String kVersChecResWDcancBTN() { return Text("kVersChecResWDcancBTN", "Later"); }
rb::String kVersChecResWDdisableBTN() {
    return Text("kVersChecResWDdisableBTN", "Disable Checking");
}
rb::String kPreferencesWDErrMsg1TEXT() {
    return Text("kPreferencesWDErrMsg1TEXT", "You are not connected to the Internet.");
}
rb::String kPreferencesWDErrMsg2TEXT() {
    return Text("kPreferencesWDErrMsg2TEXT", "No new software update is available.");
}
rb::String kPreferencesWDErrMsg3TEXT() {
    return Text("kPreferencesWDErrMsg3TEXT", "An error occurred: remote version file error.");
}
rb::String kPreferencesWDErrMsg4TEXT() {
    return Text("kPreferencesWDErrMsg4TEXT", "An error occurred: networking is not available.");
}
rb::String kPreferencesWDErrMsg5TEXT() {
    return Text("kPreferencesWDErrMsg5TEXT", "An error occurred while opening connection.");
}
rb::String kPreferencesWDErrMsg6TEXT() {
    return Text("kPreferencesWDErrMsg6TEXT", "An error occurred: server not found.");
}
rb::String kPreferencesWDErrMsg7TEXT() {
    return Text("kPreferencesWDErrMsg7TEXT", "Connection dropped.");
}
rb::String kPreferencesWDErrMsg8TEXT() {
    return Text("kPreferencesWDErrMsg8TEXT", "Unknown error");
}
rb::String kPreferencesWDErrMsg2TEXTSmall() {
    return Text("kPreferencesWDErrMsg2TEXTSmall",
                "You have the latest available version of <?\?\?\?>.");
}
rb::String kPreferencesWDUpdateFoundTEXT() {
    return Text("kPreferencesWDUpdateFoundTEXT", "a new version is available!");
}

rb::String ErrorMessage(rb::Int32 code) {
    switch (code) {
    // -1 is raised when a time-out fires or when an error comes before the connection is made.
    case -1:
        return kPreferencesWDErrMsg1TEXT();
    // 0 means the reply was complete but offered no newer version.
    case 0:
        return kPreferencesWDErrMsg2TEXT();
    // 1 means the reply grew too large, the version file failed to parse, or its version could not
    // be compared.
    case 1:
        return kPreferencesWDErrMsg3TEXT();
    case 100:
        return kPreferencesWDErrMsg4TEXT();
    case 101:
        return kPreferencesWDErrMsg5TEXT();
    case 103:
        return kPreferencesWDErrMsg6TEXT();
    case 104:
        return kPreferencesWDErrMsg7TEXT();
    default:
        // Example: code 7 gives "Unknown error (7).".
        return kPreferencesWDErrMsg8TEXT() + " (" + std::to_string(code) + ").";
    }
}

} // namespace VCLocales
