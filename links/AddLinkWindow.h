#pragma once
// The add and edit link sheet: where the user picks the target of a link, a note or a
// folder of the open notes source, or music of the player's music database. The link
// editor palette makes one sheet for one Add or Edit, sets its title and its host,
// calls InitWin (nil for Add, the link for Edit), shows it with ShowModalWithin over
// the host's window and, once it has closed, reads ChosenLink; "" means nothing was
// chosen. The sheet changes no note and no link itself.
//
// Two modes, chosen with LinkModePop:
//   note mode   (index 0) 366 x 366: PodNotesList, a tree of the notes source read
//               lazily (a folder is read again each time its row opens), and LinkInfo,
//               the chosen target in words; ChosenLink follows the selected row.
//   music mode  (index 1) 760 x 460: the list and LinkInfo are hidden (rows and
//               selection kept) and a new music browser (LinkMusicContainer) is
//               embedded at (20, 30); ChosenLink is the browser's at OK. Each entry
//               reads the music database again; going back to note mode closes the
//               browser. A sheet that changes size stays centred on the host's window,
//               hanging from the top of its content.
//
// Note and folder targets are iPodLink::NoteLinkAttribute's. A target no link can
// carry (see there) is refused: nothing is chosen, LinkInfo says so, and OK shows the
// message kNotLinkable naming the item and keeps the sheet open.
//
// The tree's rows are NotesTreeRows: found by the items' ids, an edited link's target
// shown by opening the folders above it and selecting its row. A link to the notes
// root itself, which has no row, is found with no row selected, so OK leaves it as it
// was.
#include <functional>

#include "controls/NotesTreeRows.h"
#include "rbframework/ListBox.h"
#include "rbframework/PopupMenu.h"
#include "rbframework/PushButton.h"
#include "rbframework/Separator.h"
#include "rbframework/StaticText.h"
#include "rbframework/Window.h"

class LinkHost;
class LinkMusicContainer;
class LinkWindow;
class ScribletInterface;
class iPodLink;

class AddLinkWindow : public rb::Window {
public:
    static constexpr rb::Int32 kNoteMode = 0;
    static constexpr rb::Int32 kMusicMode = 1;
    static constexpr rb::Int32 kNoteWidth = 366;
    static constexpr rb::Int32 kNoteHeight = 366;
    static constexpr rb::Int32 kMusicWidth = 760;
    static constexpr rb::Int32 kMusicHeight = 460;
    // Where the music browser goes in music mode.
    static constexpr rb::Int32 kBrowserLeft = 20;
    static constexpr rb::Int32 kBrowserTop = 30;

    AddLinkWindow();
    ~AddLinkWindow() override;

    // --- Localisable texts (key "AddLinkWindow.<name>"; AddLinkWindowTexts.cpp) ----------
    static rb::String kLinkModeNote();  // "Note or Folder"
    static rb::String kLinkModeMusic(); // "Music"
    static rb::String kLinkText();      // "Link to"
    static rb::String
    kNoMusicDatabase();                  // "No music database available." CR "Connect your iPod..."
    static rb::String kNoLinkSelected(); // "No link selected"
    static rb::String kLinkNotFound();   // "Link not found"
    static rb::String kLinkToNote();     // "Link to the note: “<????>”"
    static rb::String kLinkToFolder();   // "Link to the folder: “<????>”"
    // "“<????>” cannot be the target of a link: ..." with the item's name.
    static rb::String kNotLinkable();
    // "Notes and folders": what screen readers call the tree, which has no label.
    static rb::String kNotesListName();

    // --- State -------------------------------------------------------------------------------
    // The chosen link's attribute text, HREF="target"; "" when nothing is chosen.
    rb::String ChosenLink;
    // The music browser while in music mode; nil otherwise.
    rb::Ref<LinkMusicContainer> lmc;
    // The window whose notes source and music database the sheet uses; set before
    // InitWin.
    rb::WeakRef<LinkHost> mWin;
    // The palette that opened the sheet; nil for none. It makes way for the sheet: it
    // hides once the sheet is active, and shows again as the sheet closes, taking the
    // keyboard before the sheet goes, so that the keyboard never passes through the
    // window beneath.
    rb::WeakRef<LinkWindow> mPalette;
    // What the palette does with a chosen link (adds it, or makes the edited link point
    // to it, and writes the note), called by OK before the sheet closes: the palette then
    // comes back showing the result. Unset: OK only closes.
    std::function<void(const rb::String& chosen)> Apply;

    // --- Controls, in tab order ---------------------------------------------------------------
    const rb::Ref<rb::StaticText> LinkText = rb::New<rb::StaticText>();
    const rb::Ref<rb::ListBox> PodNotesList = rb::New<rb::ListBox>();
    const rb::Ref<rb::PushButton> OkButton = rb::New<rb::PushButton>();
    const rb::Ref<rb::PushButton> CancelButton = rb::New<rb::PushButton>();
    const rb::Ref<rb::PopupMenu> LinkModePop = rb::New<rb::PopupMenu>();
    const rb::Ref<rb::Separator> Separator1 = rb::New<rb::Separator>();
    const rb::Ref<rb::StaticText> LinkInfo = rb::New<rb::StaticText>();

    // Fills the tree with the items of the host's notes root and preselects the
    // target of `link` (nil: none): a note or folder link selects its row, a music link
    // switches to music mode and shows its music. A target that is not found beeps and
    // shows kLinkNotFound in LinkText; a music link without a music database file
    // beeps and says kNoMusicDatabase in a message box, staying in note mode.
    void InitWin(const rb::Ref<iPodLink>& link);
    // Rebuilds the top level from the host's notes root (the list hidden meanwhile),
    // no row selected.
    void Fill();
    // Note mode (0) or music mode (anything else); see the modes above.
    void ManageControls(rb::Int32 mode);
    // ChosenLink and LinkInfo from the selected row.
    void UpdateLink();
    // Opens the folders above `item` and selects its row; true when selected (or the
    // item is the notes root: then no row is). False when the item has no row.
    bool ShowNote(const rb::Ref<ScribletInterface>& item) { return mRows.ShowNote(item); }
    // The rows of PodNotesList.
    NotesTreeRows& Rows() { return mRows; }

    // Control events.
    void PodNotesList_ExpandRow(rb::Int32 row);
    void PodNotesList_DoubleClick();
    void PodNotesList_Change();
    void OkButton_Action();
    void CancelButton_Action();
    void LinkModePop_Change();

protected:
    void Event_Activate() override;
    void Event_Close() override;

private:
    // Back to the host window's top, centred across it, after a change of size.
    void CentreOnHost();

    NotesTreeRows mRows;
};
