#pragma once
// The link editor palette: a small floating window ("Link Editor", 408 x 240, only its
// width can change) that works on its host's note editor. It shows, for the editor's
// selection, either the link the selection touches (the linked text underlined, what
// the link points to, a label and an icon for the kind of target) or the selected
// text a new link would cover. Add Link and Edit Link open the add and edit link sheet
// (AddLinkWindow) over the host's window, the palette hidden until it closes; Remove
// Link takes the link out of the note.
//
// One palette at a time. Toggle opens it beside the host's window (or where it was at
// its last close, from the settings LinkWinLeft ... LinkWinHeight) or closes it. While
// open it is kept in the palette slot -- the application's field for it, which the
// application installs (SetPaletteSlot) -- and cleared from there as it closes, when
// its frame goes to the settings; LinkWinOpen is the application's to record.
//
// The host reports each change of the editor's selection with UpdateInfo (the link the
// selection touches, nil for none), as the editor's SelLinkChanged and SelChange say. A
// link is shown only while a note of the open source is open in the editor (enabled):
// with a folder, no source or a note given up, the palette shows none.
//
// What the palette acts on:
// - Edit and Remove act on the link the palette shows (mShownLink), never on another
//   one the editor may hold as current (an element that is no link leaves the palette
//   as it was); a link the note no longer holds is "Link not found.".
// - Add is offered only for a note in the editor of an open notes source, with a
//   selection on one line that is not only blanks. The link goes into the note the
//   sheet was opened for: when that note is no longer the editor's at the sheet's OK
//   (it vanished, the source was lost), nothing is written and the user is told.
// The link chosen is added or edited, and the host writes the note again
// (LinkCollectNote(true)), at the sheet's OK, before the sheet closes: the palette
// comes back showing the result, and a screen reader hears only the button the
// keyboard is on then.
//
// The keyboard: the palette never gives it first to Remove Link, which removes a link
// for good at the first Return or Space. Shown (opened, or again after a sheet) and after
// each change of its buttons, the palette's keyboard is on Add Link when that is on,
// else on Edit Link; Tab still visits Add, Remove, Edit. With none of its buttons on,
// the palette shows without taking the keyboard, and an active one gives it back to its
// host's window (to the control there that had it: the editor, or the tree when no
// note is open), as Escape in the palette does; the palette stays open. So does a
// palette made active with none on, however it came to be (a message box over it
// closed, Bring All To Front, a click): a palette takes the keyboard only for a button.
#include <functional>

#include "rbframework/Canvas.h"
#include "rbframework/PushButton.h"
#include "rbframework/Separator.h"
#include "rbframework/StaticText.h"
#include "rbframework/Window.h"

namespace rb {
class Graphics;
class Picture;
} // namespace rb
class LinkHost;
class iPodLink;

class LinkWindow : public rb::Window {
public:
    static constexpr rb::Int32 kWidth = 408;
    static constexpr rb::Int32 kHeight = 240;
    // The icons' size: the icon canvas's.
    static constexpr rb::Int32 kIconSize = 32;
    // At its first opening the palette stands this far left of the host's window.
    static constexpr rb::Int32 kGapToHost = 5;

    LinkWindow();
    ~LinkWindow() override;

    // --- Localisable texts (key "LinkWindow.<name>"; LinkWindowTexts.cpp) ---------------
    static rb::String kTitle();             // "Link Editor"
    static rb::String kLinkTextLabel();     // "Text to link:"
    static rb::String kLinkedNoteLabel();   // "Linked note:"
    static rb::String kLinkedFolderLabel(); // "Linked folder:"
    static rb::String kLinkedMusicLabel();  // "Linked music:"
    static rb::String kAddLink();           // "Add Link"
    static rb::String kEditLink();          // "Edit Link"
    static rb::String kRemoveLink();        // "Remove Link"
    static rb::String kLinkExplanation();   // two lines, the second naming the Ctrl key
    // "The link was not written: the note “<????>” is no longer open in the editor."
    static rb::String kNoteGone();
    // Fixed texts, never looked up (LinkWindowTexts.cpp).
    static const char* const kLinkNotHeld;        // "Link not found."
    static const char* const kLinkTextDesigned;   // "Text"
    static const char* const kLinkedNoteDesigned; // "Note"

    // --- The one palette ------------------------------------------------------------------
    // Where the open palette is kept: the application installs its field for the run
    // (nullptr: a slot of the palette's own).
    static void SetPaletteSlot(rb::Ref<LinkWindow>* slot);
    // The open palette; nil when none is open.
    static rb::Ref<LinkWindow> Palette();
    // Closes the open palette; or opens a new one serving `host`'s editor, keeps it in
    // the slot, places it (InitWith) and shows it.
    static void Toggle(const rb::Ref<LinkHost>& host);

    // --- State -----------------------------------------------------------------------------
    rb::WeakRef<LinkHost> mWin;
    // The icon drawn in LinkIconCanvas; nil in the no-link state.
    rb::Ref<rb::Picture> LinkIcon;
    // Made when the palette opens, at the icon canvas's size.
    rb::Ref<rb::Picture> mMusicIcon;
    rb::Ref<rb::Picture> mNoteIcon;
    rb::Ref<rb::Picture> mFolderIcon;
    // The link shown; nil in the no-link state.
    rb::Ref<iPodLink> mShownLink;
    // The linked or selected text, of which LinkText shows what fits.
    rb::String mLinkTextWhole;

    // --- Controls, in tab order -------------------------------------------------------------
    const rb::Ref<rb::PushButton> AddLinkButton = rb::New<rb::PushButton>();
    const rb::Ref<rb::PushButton> RemoveLinkButton = rb::New<rb::PushButton>();
    const rb::Ref<rb::PushButton> EditLinkButton = rb::New<rb::PushButton>();
    const rb::Ref<rb::StaticText> LinkTextLabel = rb::New<rb::StaticText>();
    const rb::Ref<rb::StaticText> LinkedNoteLabel = rb::New<rb::StaticText>();
    const rb::Ref<rb::StaticText> LinkText = rb::New<rb::StaticText>();
    const rb::Ref<rb::StaticText> LinkedNote = rb::New<rb::StaticText>();
    const rb::Ref<rb::Separator> Separator1 = rb::New<rb::Separator>();
    const rb::Ref<rb::StaticText> StaticText1 = rb::New<rb::StaticText>();
    const rb::Ref<rb::Canvas> LinkIconCanvas = rb::New<rb::Canvas>();

    // Serves `host`: places the palette (5 pixels left of the host's window, not left
    // of x = 0, at its top, when never placed; else at the stored frame, kept within
    // reach) and shows the editor's current link.
    void InitWith(const rb::Ref<LinkHost>& host);
    // Shows `link` (nil: the editor's selected text, trimmed; "" when it spans lines),
    // with the buttons that apply. A link that does not parse changes nothing shown.
    void UpdateInfo(const rb::Ref<iPodLink>& link);
    // Shows `text` in LinkText in the whole lines it has room for (an ellipsis ends the
    // last when the text needs more), again whenever the palette is resized.
    void ShowLinkText(const rb::String& text);

    // Control events.
    void AddLinkButton_Action();
    void RemoveLinkButton_Action();
    void EditLinkButton_Action();
    void LinkIconCanvas_Paint(rb::Graphics& g);

    // Shows the palette, with the keyboard on its first button (above) or, with none on,
    // without taking the keyboard.
    void ShowPalette();

protected:
    // Prepares the three icons.
    void Event_Open() override;
    // Escape gives the keyboard back to the host's window.
    bool Event_KeyDown(const rb::String& key) override;
    // Made active with none of its buttons on, the palette gives the keyboard back.
    void Event_Activate() override;
    // Stores the frame in the settings and leaves the palette slot.
    void Event_Close() override;
    // The linked or selected text refitted to LinkText's new width.
    void Event_Resized() override;

private:
    // Shows a new sheet titled `title` for `link` (nil: a new link) over the host's
    // window, the palette hidden meanwhile. A link chosen goes to `apply` as OK closes the
    // sheet, before the palette is back.
    void ChooseTarget(LinkHost& host, const rb::String& title, const rb::Ref<iPodLink>& link,
                      const std::function<void(const rb::String&)>& apply);
    // Whether the editor's note still holds `link`.
    static bool NoteHolds(LinkHost& host, const rb::Ref<iPodLink>& link);
    // Whether a note of the open source is open for editing (the editor enabled).
    static bool NoteOpen(LinkHost& host);
    // Add Link when it is on, else Edit Link when it is; nullptr when neither is.
    rb::PushButton* FirstButton() const;
    // The palette's keyboard on its first button; with none, an active palette gives it
    // to the host's window.
    void PlaceKeyboard();
    void GiveKeyboardToHost();
};
