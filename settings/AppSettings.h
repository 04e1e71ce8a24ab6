#pragma once
// The user's settings: the fields the windows read and write in memory, read once from
// the preferences file at launch and written once at quit (ReadFrom / WriteTo, on the
// section the application opens). The application object is its settings (App derives
// from AppSettings and registers itself); code below the application reaches them
// through Settings(), never through the application object.
//
// Every setting is declared once, in the table of AppSettings.cpp: key, kind, the value
// it has when nothing was read, and the field. Reading, writing and the values without
// settings are all driven by that table.
#include <string_view>
#include <vector>

#include "rbframework/Date.h"
#include "rbframework/Types.h"

class BrontalPrefs;

class AppSettings {
public:
    // A saved window position that was never set.
    static constexpr rb::Int32 kNeverPlaced = -200;

    // The fields start as declared below (the application's values at creation); the
    // object registers itself as the one Settings() gives until it is destroyed or
    // another registers.
    AppSettings();
    virtual ~AppSettings();
    AppSettings(const AppSettings&) = delete;
    AppSettings& operator=(const AppSettings&) = delete;

    // Automatic update checks. Every write goes through the setter, which the
    // application overrides to switch its update timer as well.
    bool AutoCheckForUpdates() const { return mAutoCheckForUpdates; }
    virtual void SetAutoCheckForUpdates(bool on);

    rb::Ref<rb::Date> lastUpdateCheck; // the last update-check outcome; nil until the launch
    rb::String PodFolder;              // saved location (GetSaveInfo) of the last disk notes folder
    rb::String iPodName;               // the player whose notes were open at quit
    bool LastSourceWasFolder = false;
    rb::Int32 winLeft = 0; // the main window's frame, applied only when PrefsFound
    rb::Int32 winTop = 0;
    rb::Int32 winWidth = 0;
    rb::Int32 winHeight = 0;
    rb::Int32 LinkWinLeft = 0;
    rb::Int32 LinkWinTop = 0;
    rb::Int32 LinkWinWidth = 0;
    rb::Int32 LinkWinHeight = 0;
    bool LinkWinOpen = false;
    rb::Int32 PrefsWinLeft = 0;
    rb::Int32 PrefsWinTop = 0;
    rb::Int32 PrefsWinPane = 0; // counted from 0
    rb::Int32 MiniWinLeft = 0;
    rb::Int32 MiniWinTop = 0;
    bool IconizeBigWin = false;
    rb::Int32 SplitterValue = 0;           // width of the main window's notes list
    rb::String NoteFont = "Lucida Grande"; // shown in an installed face when missing
    rb::Int32 NoteFontSize = 13;           // points
    bool AcceptTabs = false;
    rb::String pageSetupSettings;

    // Not stored: the file held settings at launch (ReadFrom found a value).
    bool PrefsFound = false;

    // Every setting to its value without settings (the table's), as the launch does
    // before reading the file: window positions never placed, the last update check
    // at 0 seconds. The timer follows through the setter; PrefsFound is left alone.
    void ResetToDefaults();
    // Reads each key in table order. A key the section lacks takes the store's
    // fall-back (0, empty, false, 0 seconds); an empty font name and a size of 0 or
    // less take the system font's. Sets PrefsFound.
    void ReadFrom(const BrontalPrefs& store);
    // Sets every key in table order. A text too long for the file is stored empty, so
    // its fall-back applies at the next launch.
    void WriteTo(BrontalPrefs& store) const;

    // The keys in table order (25).
    static std::vector<std::string_view> Keys();

private:
    bool mAutoCheckForUpdates = true;
};

// The registered settings; raises NilObjectException when none is registered.
AppSettings& Settings();
