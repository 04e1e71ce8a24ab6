#pragma once
// The sync sheet: mirrors the notes tree open in the main window onto a destination
// folder. It shows the source and the destination as 64-pixel icons with their names
// and an arrow between them, finds the destination or lets the user choose it, and
// starts the mirror run (SyncThread) with its Sync button.
//
// Two modes, from where the open notes live:
// - backup (SyncMode 1): the notes are on a player. The destination is a disk folder,
//   remembered in Settings().PodFolder when a run starts and offered again; Select
//   Folder… picks another. The run also copies the player's music database file.
// - player (SyncMode 0): the notes are in a disk folder. The destination is the
//   "Notes" folder of a connected player; Select Folder… is hidden, and while no player
//   is mounted the sheet looks for one every second.
// While no destination is known its canvas blinks a question mark, one second each way.
//
// The run (SyncWindow.Sync, in SyncRun.cpp) happens on a cooperative thread while the
// progress wheel turns. It asks before it replaces a destination that holds anything,
// then empties the destination and copies the source tree into it (hidden items of the
// source stay behind); a failure is reported ("Sync failed.") and leaves the
// destination as far as the mirror got. The source is never changed, and a
// destination that is the source, lies inside it or holds it is refused before
// anything is asked or touched. While the run lasts the sheet cannot be closed and the
// application cannot quit (both beep); the sheet closes itself when the run ends.
//
// Closing the sheet stops its timers.
#include <vector>

#include "rbframework/Canvas.h"
#include "rbframework/ProgressWheel.h"
#include "rbframework/PushButton.h"
#include "rbframework/StaticText.h"
#include "rbframework/Timer.h"
#include "rbframework/Window.h"

namespace rb {
class FolderItem;
class Graphics;
class Picture;
} // namespace rb
class SyncHost;

class SyncWindow : public rb::Window {
public:
    // SyncMode values.
    static constexpr rb::Int32 kPlayerMode = 0;
    static constexpr rb::Int32 kBackupMode = 1;
    // Period of both timers, in milliseconds.
    static constexpr rb::Int32 kTimerPeriod = 1000;

    // Builds the controls (made with rb::New, as every window); Init fills them.
    SyncWindow();
    ~SyncWindow() override;

    // Chooses the mode from `w`'s notes and fills the sheet. In player mode the sheet
    // is shown before the players are looked for. No notes open in `w` (or a nil
    // object met while filling): the message kNoSourceAvailable, and the sheet closes
    // without ever having been shown.
    void Init(const rb::Ref<SyncHost>& w);

    // The run proper, called from the thread only: asks (AcceptSyncWarning), mirrors,
    // copies the music database in backup mode, reports a failure.
    void Sync();
    // Whether the run may replace what `folder` holds: true at once when it holds
    // nothing (hidden .DS_Store, .localized and "Icon\r" files aside); otherwise the
    // caution dialog with its counts, and true when the user pressed OK.
    bool AcceptSyncWarning(const rb::Ref<rb::FolderItem>& folder);
    // The volume root of the one mounted player, the one the user picks among several
    // (the host's chooser, prompt kSelectiPod), or nil when none is mounted.
    rb::Ref<rb::FolderItem> ScanForPod();

    // While a run lasts (from the Sync button until the sheet closes).
    bool Running() const { return mRunning; }

    // --- State -----------------------------------------------------------------------
    rb::Ref<SyncHost> mWin;
    rb::Int32 SyncMode = kPlayerMode;
    rb::Ref<rb::Picture> SourcePict;
    rb::Ref<rb::Picture> DestPict;
    rb::Ref<rb::FolderItem> DestFolder;
    rb::Ref<rb::FolderItem> SourceFolder;
    rb::Ref<rb::Picture> MissingDestPict;
    bool ShowMissingIcon = false;

    // --- Controls, in the order they are built ---------------------------------------
    const rb::Ref<rb::StaticText> SouceLabel = rb::New<rb::StaticText>();
    const rb::Ref<rb::StaticText> DestinationLabel = rb::New<rb::StaticText>();
    const rb::Ref<rb::Canvas> SourceCanvas = rb::New<rb::Canvas>();
    const rb::Ref<rb::Canvas> Canvas1 = rb::New<rb::Canvas>();
    const rb::Ref<rb::Canvas> DestinationCanvas = rb::New<rb::Canvas>();
    const rb::Ref<rb::StaticText> SourceName = rb::New<rb::StaticText>();
    const rb::Ref<rb::StaticText> DestinationName = rb::New<rb::StaticText>();
    const rb::Ref<rb::StaticText> MessageText = rb::New<rb::StaticText>();
    const rb::Ref<rb::ProgressWheel> SyncWheel = rb::New<rb::ProgressWheel>();
    const rb::Ref<rb::PushButton> SelectFolderButton = rb::New<rb::PushButton>();
    const rb::Ref<rb::PushButton> CancelButton = rb::New<rb::PushButton>();
    const rb::Ref<rb::PushButton> OkButton = rb::New<rb::PushButton>();
    rb::Timer ScanTimer;
    rb::Timer MissingDestTimer;

    // --- Texts (SyncWindowTexts.cpp) ----------------------------------------------------
    // Looked up under "SyncWindow.<name>", English default beside or above.
    // "The notes in the source will replace those in the destination."
    static rb::String kSyncMessage();
    static rb::String kSelectFolder(); // "Select a folder"
    // "No destination folder found, please select a folder to synchronize the notes."
    static rb::String kNoFolderSelected();
    // "No iPod detected, please plug in your iPod to synchronize the notes."
    static rb::String kNoiPodSelected();
    // "No source available, no sync can be performed."
    static rb::String kNoSourceAvailable();
    static rb::String kSyncInProgress(); // "Sync in progress."
    static rb::String kSyncFailed();     // "Sync failed."
    static rb::String kSource();         // "Source:"
    static rb::String kDestination();    // "Destination:"
    static rb::String kSelectiPod();     // "Choose the iPod you want to sync:"
    // "WARNING! You have chosen the folder “<FLDR>” containing <?ITC> as the destination
    // for your Scriblet synchronization."
    static rb::String kAlertChosenFolderMessage();
    // "All its contents will be PERMANENTLY deleted and will be replaced by the contents
    // of the source Scriblet folder.", CR, "This action cannot be undone."
    static rb::String kAlertChosenFolderExplanation();
    static rb::String kSync(); // "Sync"
    // Fixed texts, never looked up.
    static const char* const kWindowTitle;        // "Sync"
    static const char* const kUntitledName;       // "Untitled"
    static const char* const kSelectFolderButton; // "Select Folder…"

protected:
    // Refused (with a beep) while the run lasts, also as part of the application's quit.
    bool Event_CancelClose(bool appQuitting) override;
    // Stops both timers.
    void Event_Close() override;

private:
    friend class SyncThread;

    void SourceCanvas_Paint(rb::Graphics& g);
    void DestinationCanvas_Paint(rb::Graphics& g);
    void OkButton_Action();
    void CancelButton_Action();
    void ScanTimer_Action();
    void SelectFolderButton_Action();
    void MissingDestTimer_Action();
    void Canvas1_Paint(rb::Graphics& g);

    // Fills the sheet; raises rb::NilObjectException when no source is open.
    void Fill();
    // A destination became known: its name shown, the blinking stopped, Sync enabled.
    void DestinationFound();
    // Whether the destination is the source folder, lies inside it or holds it.
    bool DestinationClashesWithSource() const;
    // Called by the thread when the run has ended, however it ended: the sheet closes.
    void RunEnded();

    bool mRunning = false;
};
