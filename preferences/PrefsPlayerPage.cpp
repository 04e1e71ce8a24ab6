// The player page ("iPod"): notes-only mode, the Now Playing screen and the title of
// the notes screen, kept in the settings file of the notes source the main window has
// open (ScribletClass's Prefs... properties; nothing is cached, the file is the store).
//
// The page edits the source it was loaded from (mPageRoot). It loads when the window
// is set up and again at each activation, so what it shows and what it writes belong
// to one source. A write that fails is reported and the control shows the stored value
// again; a title with "<" or ">", which the file's markup cannot hold, is refused.
#include <utility>

#include "notes_store/ScribletClass.h"
#include "preferences/PrefsHost.h"
#include "preferences/PrefsWindow.h"
#include "rbframework/Dialogs.h"
#include "rbframework/Exceptions.h"
#include "rbframework/Text.h"

namespace {

constexpr rb::UInt32 kEnterKey = 3;

// Raises a flag for the lifetime of the object, whatever ends that lifetime.
class RaisedFlag {
public:
    explicit RaisedFlag(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
    ~RaisedFlag() { flag_ = before_; }
    RaisedFlag(const RaisedFlag&) = delete;
    RaisedFlag& operator=(const RaisedFlag&) = delete;

private:
    bool& flag_;
    bool before_;
};

} // namespace

// --- Loading --------------------------------------------------------------------------

rb::Ref<ScribletClass> PrefsWindow::OpenNotesRoot() const {
    const rb::Ref<PrefsHost> host = mHost.lock();
    return host ? host->PrefsNotesRoot() : nullptr;
}

void PrefsWindow::SetupiPodPane() {
    const RaisedFlag loading(mLoadingPlayerPage);
    const rb::Ref<ScribletClass> before = std::exchange(mPageRoot, OpenNotesRoot());
    if (mPageRoot) {
        SetControlEnabled(*NotesTitleField, true);
        rb::String title = mPageRoot->PrefsNotesTitle();
        // The folder's own name is stored as no title: while the file still holds none,
        // the field keeps the name the user gave rather than going blank.
        if (mPageRoot == before && title.empty() && rb::TextEquals(mTitleSent, mPageRoot->Name()))
            title = mTitleSent;
        mTitleSent = title;
        NotesTitleField->SetText(mTitleSent, true); // not edited
        SetControlEnabled(*ScribletNowPlayingCheckBox, true);
        ScribletNowPlayingCheckBox->SetValue(!mPageRoot->PrefsNowPlaying());
        SetControlEnabled(*ScribletModeCheckBox, true);
        ScribletModeCheckBox->SetValue(mPageRoot->PrefsNoteOnlyMode());
    } else {
        SetControlEnabled(*NotesTitleField, false);
        mTitleSent.clear();
        NotesTitleField->SetText("", true);
        SetControlEnabled(*ScribletNowPlayingCheckBox, false);
        ScribletNowPlayingCheckBox->SetValue(false);
        SetControlEnabled(*ScribletModeCheckBox, false);
        ScribletModeCheckBox->SetValue(false);
    }
}

void PrefsWindow::ReloadPlayerPage() {
    // A title typed for the source shown so far belongs to that source.
    if (NotesTitlePending())
        SetNotesTitle(NotesTitleField->Text());
    SetupiPodPane();
}

void PrefsWindow::ShowStoredValue(rb::CheckBox& box, bool value) {
    const RaisedFlag loading(mLoadingPlayerPage);
    box.SetValue(value);
}

// --- The check boxes ------------------------------------------------------------------

void PrefsWindow::ScribletModeCheckBox_Action() {
    if (Loading())
        return;
    const bool on = ScribletModeCheckBox->Value();
    StorePlayerSetting(
        *ScribletModeCheckBox, [on](ScribletClass& root) { root.SetPrefsNoteOnlyMode(on); },
        [](ScribletClass& root) { return root.PrefsNoteOnlyMode(); });
}

// The box on means the player never shows the screen.
void PrefsWindow::ScribletNowPlayingCheckBox_Action() {
    if (Loading())
        return;
    const bool never = ScribletNowPlayingCheckBox->Value();
    StorePlayerSetting(
        *ScribletNowPlayingCheckBox,
        [never](ScribletClass& root) { root.SetPrefsNowPlaying(!never); },
        [](ScribletClass& root) { return !root.PrefsNowPlaying(); });
}

void PrefsWindow::StorePlayerSetting(rb::CheckBox& box,
                                     const std::function<void(ScribletClass&)>& store,
                                     const std::function<bool(ScribletClass&)>& stored) {
    const rb::Ref<ScribletClass> root = mPageRoot;
    if (!root) {
        // No source: nothing to write to (the page's controls are disabled then).
        ShowStoredValue(box, false);
        return;
    }
    try {
        store(*root);
    } catch (const rb::NilObjectException&) {
        // The file could not be read or written; it keeps its old text. The box shows
        // it before the message, which gives the window the chance to be activated
        // (and the page reloaded) again.
        ShowStoredValue(box, stored(*root));
        rb::MsgBox(kPlayerPrefsNotWritten());
    }
}

// --- The title ------------------------------------------------------------------------

// Enter stores the title (when the field was edited) and never enters the text; Return
// is the field's.
bool PrefsWindow::NotesTitleField_KeyDown(const rb::String& key) {
    if (rb::Asc(key) != kEnterKey)
        return false;
    if (NotesTitleField->Edited)
        SetNotesTitle(NotesTitleField->Text());
    return true;
}

// Once edited, every loss of focus stores the text again, changed or not.
void PrefsWindow::NotesTitleField_LostFocus() {
    if (NotesTitleField->Edited)
        SetNotesTitle(NotesTitleField->Text());
}

bool PrefsWindow::NotesTitlePending() const {
    return mPageRoot && NotesTitleField->Edited && NotesTitleField->Text() != mTitleSent;
}

void PrefsWindow::SetNotesTitle(const rb::String& title) {
    const rb::Ref<ScribletClass> root = mPageRoot;
    if (!root)
        return;
    mTitleSent = title;
    const auto showStored = [&] {
        mTitleSent = root->PrefsNotesTitle();
        NotesTitleField->SetText(mTitleSent, true);
    };
    if (title.find_first_of("<>") != rb::String::npos) {
        rb::Beep();
        showStored();
        return;
    }
    try {
        root->SetTitle(title);
    } catch (const rb::NilObjectException&) {
        // Nothing pending any more when the message's close activates the window.
        showStored();
        rb::MsgBox(kPlayerPrefsNotWritten());
        return;
    }
    // The main window's header shows the title of the source it has open.
    if (const rb::Ref<PrefsHost> host = mHost.lock(); host && host->PrefsNotesRoot() == root)
        host->PrefsShowNotesTitle(root->Title());
}
