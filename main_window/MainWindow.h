#pragma once
// The application's one document window: the notes tree of the open source on the left
// (the pane NotesList with its list, myList), the note editor on the right
// (NoteEditField), a bar of four picture buttons below, and the warning pane
// (PodWarning, with StoreNotesButton) over the editor while no notes source is open. The
// application makes it hidden, runs InitWin once and shows it; closing it ends the
// application.
//
// Its work is split by feature:
//   MainWindow.cpp          the window, its controls and their wiring, start-up and
//                           shutdown
//   MainWindowSource.cpp    finding and opening a notes source, the player poll, loss of
//                           the player or of an item
//   MainWindowNotes.cpp     the current item: loading it into the editor, writing it
//                           back, the editor's and the list pane's events
//   MainWindowCommands.cpp  menu commands, the bottom bar and the warning pane's button,
//                           revealing the current item
//   MainWindowFolders.cpp   the folder commands (another player or disk folder, a new
//                           notes folder)
//   MainWindowItems.cpp     adding items, and renaming or moving them with the current
//                           item followed to its new place
//   MainWindowPrint.cpp     printing the note
//   MainWindowImport.cpp    importing a player's music database into a disk folder
//   MainWindowTexts.cpp     the window's localisable texts
//   MainWindowTold.cpp      NoteTold: what the user was told about the note's changes
//                           and about losses
//   MainWindowLinks.cpp     the link editor's side: opening and closing the palette,
//                           passing it the editor's selection, following a link
//
// States: no source (Scriblet nil, the warning pane shown, ScanTimer polling the mounted
// volumes every second) or a source open (the list filled, the timer off).
//
// The current item is the editor's own CurrentPodNote: the item of the selected row,
// or the root when no row is selected; nil until a source first opens. The editor is
// enabled exactly when it is a note.
//
// Writing the note back ("collecting"): on the editor's focus loss (not while a menu
// holds the keyboard), on Enter, on File > Save Now, before a new item is added, when
// the user leaves the note (another row is selected, by the user or by the program;
// another source opens) and when the window closes. Changes that cannot be written (a
// write that fails, the note or its source gone) are given up only at the user's word:
// a leave asks, in one box, what failed and whether to discard them (Cancel keeps
// everything as it is, with the keyboard in the editor; Discard gives them up and the
// leave goes on); found without a leave they are told to stay in the editor, once for
// the same text. Escape drops unsaved edits on purpose, by reading the note again. A
// command that meets a loss (rename, delete, new note or folder, a followed link,
// Escape) tells it in one box with what it could not do. A click that finds a loss
// opens the row clicked, or none when that row went; a lost row's neighbour is taken
// only when no row was clicked. The whole rule: docs/architecture.md, "Changes that
// cannot be written"; what the user was told lives in one state (NoteTold).
//
// Rows are found by the item's id (myList::FindNoteid), never by a remembered row
// number. The window's timers stop when it closes.
#include <optional>
#include <vector>

#include "controls/NotificableInterface.h"
#include "links/LinkHost.h"
#include "main_window/MainWindowTold.h"
#include "main_window/NotesListHost.h"
#include "main_window/PassMark.h"
#include "preferences/PrefsHost.h"
#include "rbframework/Types.h"
#include "sync/SyncHost.h"
#include "window_bases/DragWin.h"

namespace rb {
class FolderItem;
class Timer;
} // namespace rb
class FitTextBevelButton;
class IndexedMenu;
class ListContainer;
class MetalButton;
class MetalMenu;
class NotifyTimer;
class ScribletClass;
class ScribletInterface;
class SplitField;
class UndoStack;
class UndoableAction;
class iPodLink;
class iPodWarning;
class myList;

// The windows that serve the main window reach it through the interfaces of their own
// libraries, which it implements: the preferences window (PrefsHost), the sync sheet
// (SyncHost) and the link windows (LinkHost); so does its notes list (NotesListHost).
// It hands itself over as the interface, so a window's host is checked when the
// program is built.
class MainWindow : public DragWin,
                   public NotesListHost,
                   public SyncHost,
                   public LinkHost,
                   public PrefsHost,
                   public NotificableInterface {
public:
    // Made with rb::New, as every window.
    MainWindow();
    ~MainWindow() override;

    // The designed frame: centred on the main screen, the list pane 166 pixels wide.
    static constexpr rb::Int32 kDefaultWidth = 619;
    static constexpr rb::Int32 kDefaultHeight = 491;
    static constexpr rb::Int32 kListWidth = 166;
    static constexpr rb::Int32 kMinWidth = 300;
    static constexpr rb::Int32 kMinHeight = 300;
    // The editor's narrowest width, and the list pane's.
    static constexpr rb::Int32 kEditorMinWidth = 300;
    static constexpr rb::Int32 kListMinWidth = 16;
    // The player poll while no source is open; the postponed close.
    static constexpr rb::Int32 kScanPeriod = 1000; // ms
    static constexpr rb::Int32 kClosePause = 30;   // ms

    // --- Localisable texts (key "MainWindow.<name>"; MainWindowTexts.cpp) --------------
    static rb::String kAddNoteHelpTag();
    static rb::String kAddFolderHelpTag();
    static rb::String kNoiPodConnected();
    static rb::String kSelectFolder();
    static rb::String kSelectiPodFolder();
    static rb::String kLostIpodConnection();
    static rb::String kLostMainFolderConnection();
    static rb::String kLostFolderConnection();
    static rb::String kLostParentFolderConnection();
    static rb::String kLostNoteConnection();
    static rb::String kLostItemExplanation();
    static rb::String kLostFolderExplanation();
    static rb::String kIpodDetectedMessage();
    static rb::String kIpodDetectedExplanation();
    static rb::String kLinkWindowHelpTag();
    static rb::String kNoDatabaseExplanation();
    static rb::String kLinkNotFound();
    static rb::String kMusicLinkMessage();
    static rb::String kActionMenuHelpTag();
    static rb::String kAlertChosenFolderMessage();
    static rb::String kAlertChosenFolderExplanation();
    static rb::String kStoreNotesButton();
    static rb::String kDefaultNotesFolderName();
    static rb::String kSelectiPodFolderLocation();
    static rb::String kNotesFolderNotMade();
    static rb::String kImportMusicDbMessage();
    static rb::String kImportMusicDbExplanation();
    static rb::String kImportMusicDbFailed();
    // The sentence on changes that cannot be written: the question a leave asks, with
    // its button, and the line after a box that gives nothing up.
    static rb::String kUnsavedNoteDiscardQuestion();
    static rb::String kDiscardButton();
    static rb::String kUnsavedNoteKept();
    // What a command could not do as it met a loss, said after the loss: "<FLDR>" is the
    // item's name as its row shows it.
    static rb::String kItemNotRenamed();
    static rb::String kItemNotDeleted();
    static rb::String kNoteNotMade();
    static rb::String kFolderNotMade();
    static rb::String kLinkNotFollowed();
    static rb::String kLinkNotWritten();
    // Escape gave up the changes of a note that is gone.
    static rb::String kChangesDiscarded();

    // --- Stored state ---------------------------------------------------------------------
    // The root folder node of the open notes source; nil while none is open.
    rb::Ref<ScribletClass> Scriblet;
    // The list row selected at the last selection change (-1: none). Kept for callers;
    // the window itself finds rows by id.
    rb::Int32 LastNotesListPosition = 0;
    // The user's Tab setting as applied (SetEditField): Tab types a tab in the note.
    bool AcceptTabs = false;
    // The undo stack of the note in the editor; made by InitWin.
    rb::Ref<UndoStack> us;
    // The display name of the player whose notes are open; "" for a disk folder or none.
    rb::String mPodName;
    // True while CollectNote writes; a nested collection does nothing (nor does one
    // while a message about the note shows: NoteTold::Telling).
    bool Collecting = false;
    // Ticks of the last request to add an item that went on to add it.
    rb::Int32 LastAddAction = 0;
    // The postponed close's timer, from the refused close until it has closed the window.
    rb::Ref<NotifyTimer> nt;

    // --- Controls, in creation order --------------------------------------------------------
    const rb::Ref<SplitField> NoteEditField;
    const rb::Ref<iPodWarning> PodWarning;
    const rb::Ref<FitTextBevelButton> StoreNotesButton;
    const rb::Ref<ListContainer> NotesList;
    const rb::Ref<MetalButton> AddNoteButton;
    const rb::Ref<MetalButton> AddFolderButton;
    const rb::Ref<rb::Timer> ScanTimer;
    const rb::Ref<MetalMenu> ActionMenu;
    const rb::Ref<MetalButton> ShowLinksButton;

    // --- Start-up and shutdown (MainWindow.cpp) -----------------------------------------
    // Once, before the window is first shown: the undo stack, the editor settings, the
    // saved frame and list width when the preferences file held settings, the notes
    // source, and the link editor when it was open at the last quit.
    void InitWin();
    // The list pane no wider than leaves the editor its minimum width, and the window
    // no narrower than the pane plus that minimum.
    void SetSplitters();
    // Copies the source, the frame and the list width into the settings and asks the
    // application to quit. Runs when the window closes.
    void SavePrefs();
    // Closes the window (its state goes to the settings, see SavePrefs); a window that
    // has not opened yet opens first, so a close right after it was made saves too.
    // Closing a closed window does nothing.
    void Close();
    // The postponed close's timer fired: closes the window again.
    void Notified(const rb::Variant& parameter) override;

    // --- The notes source (MainWindowSource.cpp) ---------------------------------------------
    // Forgets the source and opens one: the only player, the remembered disk folder, or
    // the one the user chooses among several; with none, the no-source state.
    void InitPod();
    // Opens `folder` as the notes source (after writing back the note being edited when
    // it is still there; when that write fails, nothing changes).
    void InitPodNotes(const rb::Ref<rb::FolderItem>& folder);
    // The player poll: opens the only player mounted, or the one chosen among several.
    void ScanTimer_Action();
    // iPodModule::ChooseSource with no prompt.
    rb::Ref<rb::FolderItem> ChooseSource(const std::vector<rb::Ref<rb::FolderItem>>& candidates);
    const rb::String& iPodName() const { return mPodName; }
    // Rebuilds the list from the root (no row selected).
    void FillList();
    // The notes list's header shows `title` (the notes title; "" without a source),
    // which also names the list for screen readers.
    void ShowNotesTitle(const rb::String& title);
    // The notes tree list inside NotesList.
    myList& NotesListBox() const;
    // Tells what was lost and recovers: a lost root looks for a source again, a lost
    // item loses its row.
    void UpdatePod() override;
    // Choosing another source, and making a new notes folder (the folder commands).
    void SelectPodFolder();
    bool AcceptFolderWarning(const rb::Ref<rb::FolderItem>& folder);
    void SelectPodFolderLocation();

    // --- The current item (MainWindowNotes.cpp) ----------------------------------------------
    rb::Ref<ScribletInterface> CurrentPodNote() const override;
    void SetCurrentPodNote(const rb::Ref<ScribletInterface>& item);
    // The window's modified mark (the editor holds changes not yet written).
    void SetModified(bool modified);
    // Writes the note back when it is edited or `force`; true when it was written. A
    // vanished note or source with no changes held goes to UpdatePod. Changes that
    // cannot be written (a failed write, their note or source gone) stay, with the row
    // and the modified mark, and the user is told so in one box.
    bool CollectNote(bool force);
    // The editor takes the user's font, size and Tab settings.
    void SetEditField();
    // Enables or disables the four bottom-bar controls.
    void EnableButtons(bool enabled);
    // The link editor follows the editor's selection (nil: no link).
    void HandleSelChange(const rb::Ref<iPodLink>& link);

    // Control events.
    void NoteEditField_LostFocus();
    bool NoteEditField_KeyDown(const rb::String& key);
    void NoteEditField_Open();
    void NoteEditField_Resized();
    void NoteEditField_Modified(const rb::Ref<UndoableAction>& action);
    void NoteEditField_LinkClicked(const rb::Ref<iPodLink>& link);
    void NoteEditField_SelLinkChanged(const rb::Ref<iPodLink>& link);
    void NoteEditField_SelChange();
    void NotesList_Open();
    bool NotesList_KeyDown(const rb::String& key);
    void NotesList_ListChange(myList& list);

    // --- Commands (MainWindowCommands.cpp) -----------------------------------------------------
    // Binds the menu handlers by item name.
    void AddMenuHandlers();
    void StoreNotesButton_Open();
    void StoreNotesButton_Action();
    void AddNoteButton_Action();
    void AddFolderButton_Action();
    void ActionMenu_Open();
    bool ActionMenu_Hit(const rb::Ref<IndexedMenu>& item);
    void ActionMenu_EnableMenu();
    void ShowLinksButton_Action();
    bool MenuNotesNewNote_Action();
    bool MenuNotesNewFolder_Action();
    bool MenuFilePrint_Action();
    bool EditRedo_Action();
    bool EditUndo_Action();
    bool MenuFileOpen_Action();
    bool MenuNotesShowLinksEditor_Action();
    bool MenuNotesRevealItem_Action();
    bool MenuFileSave_Action();
    bool MENUFileImportMusicDB_Action();
    // Adds a note (kind 1) or a folder (0) at the selected level, after writing back
    // the note being edited.
    void AddiPodItem(rb::Int32 kind);
    // Gives `item` (the row whose name the user edited) the new name as the notes store
    // makes it, then rebuilds the list; a nil or vanished item is only shown as it is.
    void SetNoteName(const rb::Ref<ScribletInterface>& item, const rb::String& name) override;
    // Around a rename or a move of `item`: when the current item is `item` or lies
    // inside it, BeginItemChange writes the note being edited first (false when that
    // fails: the change is not to be made) and gives in `below` the current item's path
    // below `item` ("" for `item` itself); `below` stays empty otherwise. EndItemChange,
    // given `item`'s new path, makes the current item the tree's item at its new place,
    // so that the refill that follows selects it.
    bool BeginItemChange(const rb::Ref<ScribletInterface>& item,
                         std::optional<rb::String>& below) override;
    void EndItemChange(const std::optional<rb::String>& below, const rb::String& newPath) override;
    bool TellIfGone(const rb::Ref<ScribletInterface>& item, const rb::String& shown,
                    Undone undone) override;
    void ItemDeleted(const rb::Ref<ScribletInterface>& item) override;
    void PrintNote();
    void RevealItem(const rb::Ref<rb::FolderItem>& item);
    void ToggleLinkWin();
    void ImportMusicDB();

    // --- Synchronisation (the sync sheet reaches the window through SyncHost) --------
    // The music database file of the open notes source (it need not exist); nil when
    // none is known.
    rb::Ref<rb::FolderItem> iPodDBFile;
    // Makes a new sync sheet for this window and shows it over the window until it
    // closes. Without notes open the sheet only says so.
    void Sync();
    // File > Synchronize Notes…: Sync; handled.
    bool MenuFileSync_Action();

    rb::Ref<ScribletClass> SyncNotesRoot() override { return Scriblet; }
    rb::Ref<rb::FolderItem> SyncMusicDatabase() override { return iPodDBFile; }
    // The note being edited is written back when it holds changes.
    void SyncCollectNote() override { CollectNote(false); }
    // The source chooser with the sheet's prompt; the first player when it is closed
    // without a choice.
    rb::Ref<rb::FolderItem> SyncChoosePlayer(const std::vector<rb::Ref<rb::FolderItem>>& players,
                                             const rb::String& prompt) override;

    // --- The notes list reaches the window through NotesListHost ----------------------------
    rb::Window& ListHostWindow() override { return *this; }
    rb::Ref<ScribletClass> ListNotesRoot() override { return Scriblet; }
    const SplitField& ListEditor() override { return *NoteEditField; }

    // --- The link windows reach the window through LinkHost (MainWindowLinks.cpp) ------
    rb::Window& LinkHostWindow() override { return *this; }
    iPodNoteField& LinkEditor() override;
    rb::Ref<ScribletClass> LinkNotesRoot() override { return Scriblet; }
    rb::Ref<rb::FolderItem> LinkMusicDatabase() override { return iPodDBFile; }
    bool LinkCollectNote(bool force) override { return CollectNote(force); }
    bool LinkTellIfNoteGone() override;

    // --- The preferences window reaches the window through PrefsHost ----------------------
    rb::Ref<ScribletClass> PrefsNotesRoot() override { return Scriblet; }
    void PrefsApplyEditorSettings() override { SetEditField(); }
    void PrefsShowNotesTitle(const rb::String& title) override { ShowNotesTitle(title); }

protected:
    // Runs SavePrefs.
    void Event_MenuWindowClose() override;
    // Synchronize Notes… is enabled while notes are open.
    void Event_EnableMenuItems() override;
    // A close waits while the list's rename is open or pending (it is then repeated
    // 30 ms later); otherwise the note being edited is written back first. Changes that
    // cannot be written are asked about: Cancel refuses the close (and with it a quit).
    bool Event_CancelClose(bool appQuitting) override;
    void Event_Activate() override;
    void Event_Deactivate() override;
    void Event_Resized() override;

private:
    // Names the editor for screen readers by what it holds: the current note's name,
    // else the notes title.
    void NameEditor();
    // This window as the shared object the framework holds.
    rb::Ref<MainWindow> Self();
    // What writing the note back came to.
    enum class Collected { Written, Unchanged, Lost, Failed, Busy };
    // What a collection that finds the note or its source gone does besides telling:
    // nothing more (the caller goes on), recover at once (UpdatePod), or recover once
    // the gesture is over (the keyboard left the editor: a click's own selection comes
    // first, and must land on the rows the user saw).
    enum class Recovery { None, Now, AtGestureEnd };
    // Writes the note back when it is edited or `force`. A write that fails says why in
    // `failure` (held back from the user: the caller says it in its own box).
    Collected Collect(bool force, Recovery recovery, rb::String& failure);
    // The collection found the note or its source gone: with changes held nothing
    // happens (the caller tells or asks); otherwise the loss is told and recovered from.
    void FoundLoss(Recovery recovery);
    // The editor holds changes and their note (or its source) is gone.
    bool HoldsLostChanges() const;
    // Whether a collection with `outcome` left changes in the editor that cannot be
    // written, and what failed: the loss's text or the write's own report.
    bool Unwritten(Collected outcome) const;
    rb::String WhatFailed(Collected outcome, const rb::String& failure) const;
    // What keeps the editor's changes from being written: what the focus loss of this
    // gesture found, else what a collection finds now; nothing when they are written or
    // there are none.
    std::optional<rb::String> FindUnwritten();
    // One box that gives nothing up: what failed, `undone` after it when given, and that
    // the changes stay in the editor.
    void TellKept(const rb::String& failed, const rb::String& undone = {});
    // A leave meets changes that cannot be written: one box, what failed, `undone` when
    // given, and the question. Discard gives the changes up (true: the leave goes on);
    // Cancel gives the editor the keyboard back (false: the leave does not happen).
    bool AskToLeave(const rb::String& failed, const rb::String& undone = {});
    // Nothing happens: the user goes on in the note, with the keyboard in the editor.
    void KeepUserInNote();
    // The changes in the editor are given up (the user said Discard, or pressed Escape).
    void DiscardUnwritten();
    // What the user is told of the loss of `item` (nil: of the source) while the
    // source is open: the message, and its explanation after an empty line.
    rb::String LossText(const rb::Ref<ScribletInterface>& item) const;
    // The id under which the loss of `item` (or of the source, when it went) is told.
    rb::String LossId(const rb::Ref<ScribletInterface>& item) const;
    // Tells the loss of `item` (or of the source), `more` after an empty line when given.
    void TellLoss(const rb::Ref<ScribletInterface>& item, const rb::String& more);
    // Whether the source or `item` is gone (false with no source open).
    bool Gone(const rb::Ref<ScribletInterface>& item) const;
    // A command met the loss of `item` (or of the source): one box, the loss, `undone`
    // (what could not be done) and, when the editor holds changes gone with it, that
    // they stay in the editor. The rows stay as they are.
    void TellCommandLost(const rb::Ref<ScribletInterface>& item, const rb::String& undone);
    // A command that leaves the note (New Note, New Folder, a followed link) met the loss
    // of `item` (or of the source), which keeps it from being done: with changes that
    // cannot be written, the question (after the loss and `undone`), and on Discard the
    // window recovers; without, the loss and `undone` are told and the window recovers.
    void LeaveOnLoss(const rb::Ref<ScribletInterface>& item, const rb::String& undone);
    // UpdatePod's work; a lost item's row gone, its neighbour is selected when
    // `neighbour`, else no row.
    void Recover(bool neighbour);
    // The row that goes with the lost item of `row`: its own, or its folder's when that
    // went too.
    rb::Int32 LostRow(myList& list, rb::Int32 row, const rb::Ref<ScribletInterface>& item);
    // After a leave: the note left (`left`) is gone while its source stays, and its loss
    // was told: its row goes without a word, and the row the user selected stays
    // selected (none when it went with it).
    void DropLeftItem(myList& list, const rb::Ref<ScribletInterface>& left);
    // What was left for the end of the gesture.
    void GestureEnded(const NoteTold::Pending& pending);
    // Before another item or source replaces the note in the editor (or the window
    // closes): true when it may. Changes that cannot be written are asked about
    // (AskToLeave); false when the user kept them, or while one of our boxes is up.
    bool LeaveNote();
    // Selects the current item's row again without a reload.
    void KeepCurrentRow(myList& list);
    // After a lost row was removed: the item of the row selected then (the root when
    // none is) becomes the current item, loaded, when it is not already.
    void FollowSelection(myList& list);
    // The no-source state.
    void ShowNoSource();
    // The enabling of the window's own menu items (Save Now, Undo, Redo...).
    void EnableCommandItems();
    // The Notes menu's link editor item says whether the palette is open.
    void EnableLinkItems();
    // The item of the open tree at `path` (absolute), read afresh; nil when there is none.
    rb::Ref<ScribletInterface> ItemAtPath(const rb::String& path);

    // What the user was told and asked about the note and about losses (see NoteTold).
    NoteTold mTold{[this](const NoteTold::Pending& pending) { GestureEnded(pending); }};
    // Escape asked the list to announce its selection again: reload, do not collect.
    bool mReloading = false;
    // The selection is being put back on the current row: no load.
    bool mKeepingRow = false;
    // Counts selection changes, so a change handled inside another is noticed.
    rb::UInt32 mChangeCount = 0;
    // The user kept the changes at a leave's question in this pass of the run loop: the
    // other leaves of the same gesture are refused without a second question.
    PassMark mKeptThisPass;
    // Set when the window closes: no recovery (no dialog, no chooser) any more.
    bool mClosing = false;
    // A recovery from a loss told is under way (its loss told): the editor losing the
    // keyboard meanwhile (a box or window given it back, the run loop turned by the
    // removal of rows) finds nothing to tell.
    bool mRecovering = false;
};
