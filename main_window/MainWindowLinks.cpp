// The main window's side of the link editor: opening and closing the palette (the
// link-editor button, Notes > Show Link Editor, the reopening at start-up), passing it
// each change of the editor's selection, the Notes menu item that says whether it is
// open, and following a link the user clicks with the Option key (Alt or Ctrl here) held.
#include "main_window/MainWindow.h"

#include "editing/SplitField.h"
#include "links/LinkWindow.h"
#include "main_window/myList.h"
#include "menus/MainMenu.h"
#include "menus/MenuLocales.h"
#include "notes_store/ScribletClass.h"
#include "notes_store/iPodLink.h"
#include "rbframework/Cursor.h"
#include "rbframework/Dialogs.h"
#include "rbframework/MenuItem.h"
#include "rbframework/Sound.h"
#include "resources/PictureResources.h"

iPodNoteField& MainWindow::LinkEditor() { return *NoteEditField; }

void MainWindow::ToggleLinkWin() { LinkWindow::Toggle(Self()); }

void MainWindow::HandleSelChange(const rb::Ref<iPodLink>& link) {
    if (const rb::Ref<LinkWindow> palette = LinkWindow::Palette())
        palette->UpdateInfo(link);
}

void MainWindow::EnableLinkItems() {
    if (const rb::Ref<rb::MenuItem> item = MENUNotesShowLinksEditor())
        item->SetText(LinkWindow::Palette() ? MenuLocales::kMenuHideLinksEditor()
                                            : MenuLocales::kMenuShowLinksEditor());
}

void MainWindow::NoteEditField_LinkClicked(const rb::Ref<iPodLink>& link) {
    if (!link || !link->ParseLink())
        return;
    if (!link->MusicFilter) {
        // While the source is gone its links lead nowhere, and that is what is told.
        if (Gone(nullptr)) {
            LeaveOnLoss(nullptr, kLinkNotFollowed());
            rb::SetAppMouseCursor(nullptr);
            return;
        }
        // Selecting the target's row loads it as any selection does; the notes root
        // clears the selection.
        const rb::Ref<ScribletInterface> target = link->LinkedNote();
        if (!target || !NotesListBox().ShowNote(target))
            rb::MsgBox(kLinkNotFound());
        rb::SetAppMouseCursor(nullptr); // the controls' own cursors again
        return;
    }
    // Nothing is sent to the player: the link is only told.
    rb::SetAppMouseCursor(rb::Cursors::StandardPointer());
    if (const rb::Ref<rb::Sound> sound = ::chimes())
        sound->Play();
    rb::MsgBox(kMusicLinkMessage() + "\r" + link->Description());
}
