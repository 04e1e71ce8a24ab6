#pragma once
// The texts of the update checker and its windows. Each is looked up under
// "VCLocales.<name>" with the English text in the comment as its default.
#include "rbframework/Types.h"

namespace VCLocales {

rb::String kVersCheckDisableWDInfo1TEXT(); // "Version checking disabled."
rb::String
kVersCheckDisableWDInfo2TEXT(); // "You can enable version checking at any time in the preferences."
rb::String kVersCheckDisableWDEnableBTN(); // "Enable Checking"
rb::String kVersCheckDisableWDokBTN();     // "OK"
rb::String kVersChecResWDokBTN();          // "Download"
rb::String kVersChecResWDcancBTN();        // "Later"
rb::String kVersChecResWDdisableBTN();     // "Disable Checking"
rb::String kPreferencesWDErrMsg1TEXT();    // "You are not connected to the Internet." (code -1)
rb::String kPreferencesWDErrMsg2TEXT();    // "No new software update is available." (code 0)
rb::String kPreferencesWDErrMsg3TEXT();    // "An error occurred: remote version file error." (1)
rb::String kPreferencesWDErrMsg4TEXT(); // "An error occurred: networking is not available." (100)
rb::String kPreferencesWDErrMsg5TEXT(); // "An error occurred while opening connection." (101)
rb::String kPreferencesWDErrMsg6TEXT(); // "An error occurred: server not found." (103)
rb::String kPreferencesWDErrMsg7TEXT(); // "Connection dropped." (104)
rb::String kPreferencesWDErrMsg8TEXT(); // "Unknown error" (any other code)
rb::String kPreferencesWDErrMsg2TEXTSmall(); // "You have the latest available version of <????>."
rb::String kPreferencesWDUpdateFoundTEXT();  // "a new version is available!"

// The text for an outcome code of a check: the message of the checker's dialog and the
// status of the preferences window. A code without a text of its own gives
// kPreferencesWDErrMsg8TEXT followed by " (<code>).".
rb::String ErrorMessage(rb::Int32 code);

} // namespace VCLocales
