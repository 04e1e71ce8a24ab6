#pragma once
// The preferences window: one document window, 600 x 322, with a strip of three pane
// buttons across its top that switch the pages of a page panel: General (the note
// editor's font, size and Tab handling, the iconized window's size), the player page
// ("iPod": the open notes source's own settings file) and Updates (automatic checks,
// a check now, the last check's status). There is no OK or Cancel button: each
// control applies its value at once, to Settings(), to the note editor through the
// host, or to the player's settings file. Building, placing, switching pages and
// closing are in PrefsWindow.cpp; the pages in PrefsGeneralPage.cpp,
// PrefsPlayerPage.cpp and PrefsUpdatesPage.cpp; the texts of all of them in
// PrefsWindowTexts.cpp.
//
// Life: made with rb::New (hidden), then InitWithPane(page) once: the controls open
// (the General page loads from Settings()), the window moves to the stored place,
// loads the Updates box, the player page and the status line, and selects the pane
// button of `page` (which sets the page and the title); then `inited`. The
// application shows it. Closing it (close box, File > Close, the application's quit)
// stores a notes title typed and not yet stored, stores the page and the place in
// Settings() (PrefsWinPane, PrefsWinLeft, PrefsWinTop), detaches the update-check
// notifier, and raises WindowClosed.
//
// The `inited` rule: until InitWithPane ends, and while the player page is being
// loaded, the handlers of FontPop, SizeField1, AcceptTabCheckBox, ScribletModeCheckBox
// and ScribletNowPlayingCheckBox do nothing, so loading a control's value writes
// nothing back. The other handlers act at any time.
//
// The keyboard: the pane buttons take no focus. Ctrl+Tab and Ctrl+PageDown press the
// next pane button, Ctrl+Shift+Tab and Ctrl+PageUp the previous one (around at the
// ends), whichever control has the focus; the keyboard then goes to the first control
// of the page shown. Tab follows the screen on each page, top to bottom and left to
// right.
//
// Each activation rewrites the status line and loads the player page afresh from the
// source open at that moment (after storing a title typed for the page's previous
// source to that source): the page always edits the source it shows.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "editing/UndoableEditField.h"
#include "preferences/PrefBackground.h"
#include "preferences/PrefButton.h"
#include "rbframework/BevelButton.h"
#include "rbframework/CheckBox.h"
#include "rbframework/ComboBox.h"
#include "rbframework/PagePanel.h"
#include "rbframework/PopupMenu.h"
#include "rbframework/ProgressWheel.h"
#include "rbframework/RadioButton.h"
#include "rbframework/StaticText.h"
#include "update_check/VersionCheckEventNotifier.h"
#include "window_bases/MenuWindow.h"

class PrefsHost;
class ScribletClass;

class PrefsWindow : public MenuWindow {
public:
    // The pages of PrefsTab; a pane button's prfIndex is its page + 1.
    static constexpr rb::Int32 kGeneralPage = 0;
    static constexpr rb::Int32 kPlayerPage = 1;
    static constexpr rb::Int32 kUpdatesPage = 2;
    static constexpr rb::Int32 kWidth = 600;
    static constexpr rb::Int32 kHeight = 322;

    // `host`: the main window, held weakly; nil stands for no notes source and no
    // editor.
    explicit PrefsWindow(rb::WeakRef<PrefsHost> host = {});
    ~PrefsWindow() override;

    // Once, right after the window is made: see Life above. `pane` outside 0 .. 2
    // selects no pane button: the General page shows under the title kTitle.
    void InitWithPane(rb::Int32 pane);
    bool inited = false;

    // Raised last when the window closes (the application drops its reference).
    std::function<void()> WindowClosed;

    // --- Pages ------------------------------------------------------------------------
    // Loads the player page from the host's open notes source, or disables it (empty
    // and off) when none is open. Writes nothing.
    void SetupiPodPane();
    // Stores `title` as the notes title of the source the player page was loaded from,
    // then shows that source's Title on the main window's notes header when it is still
    // the open one. A title holding "<" or ">" is refused with a beep; a title that
    // cannot be written is reported. Either way the field shows the stored title again.
    void SetNotesTitle(const rb::String& title);
    // A title typed in NotesTitleField and not yet given to SetNotesTitle.
    bool NotesTitlePending() const;
    // "Status: " and when the last update check reported, or "never run.".
    void RefreshControls();
    // A check started with the Check Version button has not reported yet.
    bool CheckRunning() const { return mCheckRunning; }

    // --- Controls, in the order they are built (the window's control order) ----------
    const rb::Ref<VersionCheckEventNotifier> PrefsCVEvent = rb::New<VersionCheckEventNotifier>();
    const rb::Ref<PrefBackground> PrefsBkgd = rb::New<PrefBackground>();
    const rb::Ref<PrefButton> GeneralButton = rb::New<PrefButton>();
    const rb::Ref<PrefButton> iPodButton = rb::New<PrefButton>();
    const rb::Ref<PrefButton> UpdatesButton = rb::New<PrefButton>();
    const rb::Ref<rb::PagePanel> PrefsTab = rb::New<rb::PagePanel>();
    const rb::Ref<rb::StaticText> DefaultFontCaption = rb::New<rb::StaticText>();
    const rb::Ref<rb::PopupMenu> FontPop = rb::New<rb::PopupMenu>();
    const rb::Ref<rb::StaticText> DefaultFontSizeCaption = rb::New<rb::StaticText>();
    const rb::Ref<rb::CheckBox> AcceptTabCheckBox = rb::New<rb::CheckBox>();
    const rb::Ref<rb::StaticText> AcceptTabTip1 = rb::New<rb::StaticText>();
    const rb::Ref<rb::CheckBox> ScribletModeCheckBox = rb::New<rb::CheckBox>();
    const rb::Ref<rb::CheckBox> EnableVersionCheckBox = rb::New<rb::CheckBox>();
    const rb::Ref<rb::StaticText> VersionCheckInfo = rb::New<rb::StaticText>();
    const rb::Ref<rb::BevelButton> CheckVersionButton = rb::New<rb::BevelButton>();
    const rb::Ref<rb::StaticText> CheckStatusInfo = rb::New<rb::StaticText>();
    const rb::Ref<rb::ProgressWheel> CheckVersionWheel = rb::New<rb::ProgressWheel>();
    const rb::Ref<UndoableEditField> NotesTitleField = rb::New<UndoableEditField>();
    const rb::Ref<rb::StaticText> NotesTitleLabel = rb::New<rb::StaticText>();
    const rb::Ref<rb::StaticText> StaticText2 = rb::New<rb::StaticText>();
    const rb::Ref<rb::CheckBox> ScribletNowPlayingCheckBox = rb::New<rb::CheckBox>();
    const rb::Ref<rb::StaticText> IconizedWIndowSizeCaption = rb::New<rb::StaticText>();
    const rb::Ref<rb::RadioButton> SmallIconizedWinRadio = rb::New<rb::RadioButton>();
    const rb::Ref<rb::RadioButton> BigIconizedWinRadio = rb::New<rb::RadioButton>();
    const rb::Ref<rb::ComboBox> SizeField1 = rb::New<rb::ComboBox>();

    // --- Texts (PrefsWindowTexts.cpp), looked up under "PrefsWindow.<name>" ------------
    static rb::String kTitle();                // "Scriblet Preferences"
    static rb::String kGeneralButtonCaption(); // "General"
    static rb::String kUpdatesButtonCaption(); // "Updates"
    static rb::String kFontCaption();          // "Font:"
    static rb::String kFontSizeCaption();      // "size:"
    static rb::String kAcceptTabCheckBox();    // "Accept Tab character"
    static rb::String kAcceptTabsHELPTAG();    // "Allow entering the Tab character in the notes"
    // "Pressing the Ctrl (or Alt) key will temporarily revert this option."
    static rb::String kAcceptTabTip();
    static rb::String kIconizedWIndowSizeCaption(); // "Iconized window size:"
    static rb::String kSmall();                     // "Small"
    static rb::String kBig();                       // "Big"
    static rb::String kScribletModeCheckBox();      // "Set the iPod to show only notes"
    // "Never show the “Now Playing” screen when playing a music link"
    static rb::String kScribletNowPlayingCheckBox();
    static rb::String kNotesTitleLabel(); // "Title of the notes screen:"
    // "Set a custom title for the notes screen; if you leave it empty then the default
    // title will be shown."
    static rb::String kNotesTitleExplanation();
    // "Can't write to the iPod's preferences file."
    static rb::String kPlayerPrefsNotWritten();
    static rb::String kEnableVersionCheckCaption(); // "Allow Version Checking"
    // "This application can periodically check for new versions to let you take
    // advantage of new and updated features. Checking requires an internet connection.
    // No personal information about you is sent."
    static rb::String kUpdateVersionCheckINFO();
    static rb::String kCheckVersionButton(); // "Check Version"
    static rb::String kStatusTEXT();         // "Status: "
    static rb::String kLastCheckTEXT();      // "version checking was last run at <?TME> on <?DTE>."
    static rb::String kNeverCheckedTEXT();   // "never run."
    // The caption of the player page's pane button; fixed, never looked up.
    static const char* const kPlayerButtonCaption; // "iPod"
    // The sizes SizeField1 offers.
    static const std::vector<rb::String>& FontSizes();

protected:
    void Event_MenuWindowClose() override;
    // Rewrites the status line and loads the player page afresh.
    void Event_Activate() override;
    // The pane keys, when no control has the focus.
    bool Event_KeyDown(const rb::String& key) override;

private:
    // --- Building (PrefsWindow.cpp) ----------------------------------------------------
    // Puts a control of a page into PrefsTab, in the window's control order.
    void AddToPage(const rb::Ref<rb::RectControl>& control, const char* name, rb::Int32 left,
                   rb::Int32 top, rb::Int32 width, rb::Int32 height, rb::Int32 page,
                   const char* font = "System");
    void AddPaneButton(const rb::Ref<PrefButton>& button, const char* name, rb::Int32 left,
                       rb::Int32 width);
    // The pane buttons' Open and Action handlers.
    void PaneButton_Open(PrefButton& button);
    void PaneButton_Action(PrefButton& button);
    // Ctrl+Tab, Ctrl+PageDown and the others (see The keyboard above): presses the
    // pane button and answers true; false for any other key.
    bool PaneKeyDown(const rb::String& key);
    // The guard of the five handlers that loading a value must not trigger.
    bool Loading() const { return !inited || mLoadingPlayerPage; }

    // --- General page (PrefsGeneralPage.cpp) ----------------------------------------
    void FontPop_Open();
    void FontPop_Change();
    void SizeField1_Open();
    void SizeField1_Change();
    void AcceptTabCheckBox_Open();
    void AcceptTabCheckBox_Action();
    void BigIconizedWinRadio_Open();
    void SmallIconizedWinRadio_Action();
    void BigIconizedWinRadio_Action();
    void ApplyEditorSettings();

    // --- Player page (PrefsPlayerPage.cpp) ------------------------------------------
    void ScribletModeCheckBox_Action();
    void ScribletNowPlayingCheckBox_Action();
    bool NotesTitleField_KeyDown(const rb::String& key);
    void NotesTitleField_LostFocus();
    // The host's open notes source, or nil.
    rb::Ref<ScribletClass> OpenNotesRoot() const;
    // Stores a pending title to the page's source, then loads the page afresh.
    void ReloadPlayerPage();
    // Shows a box's stored value without writing it back.
    void ShowStoredValue(rb::CheckBox& box, bool value);
    // Writes one check box's setting to the page's source (`store`); a failed write is
    // reported and the box shows the value `stored` reads back.
    void StorePlayerSetting(rb::CheckBox& box, const std::function<void(ScribletClass&)>& store,
                            const std::function<bool(ScribletClass&)>& stored);

    // --- Updates page (PrefsUpdatesPage.cpp) ----------------------------------------
    void EnableVersionCheckBox_Action();
    void CheckVersionButton_Action();
    void PrefsCVEvent_EventFired(VersionCheckEventNotifier& sender, const rb::String& name);
    // Enables or disables a control; while a check runs, what it gets back afterwards.
    void SetControlEnabled(rb::RectControl& control, bool enabled);

    rb::WeakRef<PrefsHost> mHost;
    // The source the player page was loaded from, which its controls edit.
    rb::Ref<ScribletClass> mPageRoot;
    bool mLoadingPlayerPage = false;
    // The title last loaded into NotesTitleField or given to SetNotesTitle.
    rb::String mTitleSent;
    bool mCheckRunning = false;
    // While a check runs: each control it disabled and whether it was enabled before.
    std::vector<std::pair<rb::WeakRef<rb::RectControl>, bool>> mEnabledBeforeCheck;
    // How many of them have been given their state back after the check reported.
    std::size_t mRestoredCount = 0;
};
