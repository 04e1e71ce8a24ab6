#pragma once
// Where the update checker shows an offered update: the update results window. The
// checker hands over the version file's title, information text and download address
// and waits until the window -- and any window it opened in turn -- has closed.
// Tests install a recording display.
#include "rbframework/Types.h"

class UpdateResultsDisplay {
public:
    virtual ~UpdateResultsDisplay();
    // Shows the results modally (for the whole application, not as a sheet) and returns
    // once they have been dismissed. `downloadURL` is the version file's value as read;
    // only VersionCheckClass::AcceptableDownloadURL(downloadURL) may be opened.
    // `askedByUser` false: the check was the program's own (the weekly one), and the
    // results come without taking the keyboard from where the user works.
    virtual void ShowModal(const rb::String& title, const rb::String& text,
                           const rb::String& downloadURL, bool askedByUser) = 0;
};

// The installed display: the update results window unless a test installed its own.
UpdateResultsDisplay& UpdateResults();
// Installs `display` (nullptr: the results window) and returns the one it replaces
// (nullptr for the results window). The caller keeps ownership.
UpdateResultsDisplay* InstallUpdateResultsDisplay(UpdateResultsDisplay* display);
