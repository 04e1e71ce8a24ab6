// The preferences window's texts, for the frame and its three pages: localisable
// constants under the key "PrefsWindow.<name>", the English text as default, and the
// fixed texts that are never looked up.
#include "preferences/PrefsWindow.h"

#include "rbframework/Locale.h"

// --- The frame ------------------------------------------------------------------------

rb::String PrefsWindow::kTitle() {
    // Each getter calls rb::LocalizedConstant afresh with its key and its English default, and
    // nothing is stored here. The key string, not the method name, is what is passed, so renaming
    // a method leaves its key unchanged.
    return rb::LocalizedConstant("PrefsWindow.kTitle", "Scriblet Preferences");
}
rb::String PrefsWindow::kGeneralButtonCaption() {
    return rb::LocalizedConstant("PrefsWindow.kGeneralButtonCaption", "General");
}
rb::String PrefsWindow::kUpdatesButtonCaption() {
    return rb::LocalizedConstant("PrefsWindow.kUpdatesButtonCaption", "Updates");
}

// The player page's pane button is named after the player, in every language.
const char* const PrefsWindow::kPlayerButtonCaption = "iPod";

// --- General page ---------------------------------------------------------------------

rb::String PrefsWindow::kFontCaption() {
    return rb::LocalizedConstant("PrefsWindow.kFontCaption", "Font:");
}
rb::String PrefsWindow::kFontSizeCaption() {
    return rb::LocalizedConstant("PrefsWindow.kFontSizeCaption", "size:");
}
rb::String PrefsWindow::kAcceptTabCheckBox() {
    return rb::LocalizedConstant("PrefsWindow.kAcceptTabCheckBox", "Accept Tab character");
}
// Keys copy their method names letter for letter, odd capitals such as HELPTAG, INFO and TEXT
// included, so an edit to a name or a key should keep the two matched.
rb::String PrefsWindow::kAcceptTabsHELPTAG() {
    return rb::LocalizedConstant("PrefsWindow.kAcceptTabsHELPTAG",
                                 "Allow entering the Tab character in the notes");
}
rb::String PrefsWindow::kAcceptTabTip() {
    return rb::LocalizedConstant(
        "PrefsWindow.kAcceptTabTip",
        "Pressing the Ctrl (or Alt) key will temporarily revert this option.");
}
rb::String PrefsWindow::kIconizedWIndowSizeCaption() {
    return rb::LocalizedConstant("PrefsWindow.kIconizedWIndowSizeCaption", "Iconized window size:");
}
rb::String PrefsWindow::kSmall() { return rb::LocalizedConstant("PrefsWindow.kSmall", "Small"); }
rb::String PrefsWindow::kBig() { return rb::LocalizedConstant("PrefsWindow.kBig", "Big"); }

// --- Player page ----------------------------------------------------------------------

rb::String PrefsWindow::kScribletModeCheckBox() {
    return rb::LocalizedConstant("PrefsWindow.kScribletModeCheckBox",
                                 "Set the iPod to show only notes");
}
rb::String PrefsWindow::kScribletNowPlayingCheckBox() {
    return rb::LocalizedConstant(
        "PrefsWindow.kScribletNowPlayingCheckBox",
        "Never show the \u201CNow Playing\u201D screen when playing a music link");
}
rb::String PrefsWindow::kNotesTitleLabel() {
    return rb::LocalizedConstant("PrefsWindow.kNotesTitleLabel", "Title of the notes screen:");
}
rb::String PrefsWindow::kNotesTitleExplanation() {
    // The adjacent literals are joined at compile time into one default string. The space at the
    // end of the first piece is the only thing that separates "the" from "default".
    return rb::LocalizedConstant(
        "PrefsWindow.kNotesTitleExplanation",
        "Set a custom title for the notes screen; if you leave it empty then the "
        "default title will be shown.");
}
rb::String PrefsWindow::kPlayerPrefsNotWritten() {
    return rb::LocalizedConstant("PrefsWindow.kPlayerPrefsNotWritten",
                                 "Can't write to the iPod's preferences file.");
}

// --- Updates page ---------------------------------------------------------------------

rb::String PrefsWindow::kEnableVersionCheckCaption() {
    return rb::LocalizedConstant("PrefsWindow.kEnableVersionCheckCaption",
                                 "Allow Version Checking");
}
rb::String PrefsWindow::kUpdateVersionCheckINFO() {
    // The five pieces become one string at compile time. Each piece but the last ends in a space,
    // so "new and " followed by "updated" reads "new and updated".
    return rb::LocalizedConstant("PrefsWindow.kUpdateVersionCheckINFO",
                                 "This application can periodically check for new versions to let "
                                 "you take advantage of new and "
                                 "updated features. Checking requires an internet connection. No "
                                 "personal information about you is "
                                 "sent.");
}
rb::String PrefsWindow::kCheckVersionButton() {
    return rb::LocalizedConstant("PrefsWindow.kCheckVersionButton", "Check Version");
}
rb::String PrefsWindow::kStatusTEXT() {
    // The trailing space is part of the default text, so anything appended to this caption starts
    // one space past the colon.
    return rb::LocalizedConstant("PrefsWindow.kStatusTEXT", "Status: ");
}
rb::String PrefsWindow::kLastCheckTEXT() {
    // The default is returned as it stands, with the <?TME> and <?DTE> markers inside it; nothing
    // in this getter replaces them.
    return rb::LocalizedConstant("PrefsWindow.kLastCheckTEXT",
                                 "version checking was last run at <?TME> on <?DTE>.");
}
rb::String PrefsWindow::kNeverCheckedTEXT() {
    // Like the kLastCheckTEXT default, this is a lowercase clause ending in a full stop rather
    // than a full sentence.
    return rb::LocalizedConstant("PrefsWindow.kNeverCheckedTEXT", "never run.");
}
