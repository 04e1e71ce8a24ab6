// The main window's commands: its menu handlers and menu enabling, the bottom bar with
// the Action menu, the warning pane's button, and revealing an item in the desktop's
// file manager.
#include "main_window/MainWindow.h"

#include "controls/IndexedMenu.h"
#include "controls/MetalMenu.h"
#include "editing/SplitField.h"
#include "editing/UndoStack.h"
#include "main_window/FitTextBevelButton.h"
#include "menus/MainMenu.h"
#include "menus/MenuLocales.h"
#include "notes_store/ScribletInterface.h"
#include "rbframework/Dialogs.h"
#include "rbframework/MenuBar.h"
#include "rbframework/MenuItem.h"
#include "utilities/AEFinder.h"

namespace {

// The Action menu's items, by index.
enum ActionItem : rb::Int32 { kRevealItem = 0, kFolderItem = 1, kSyncItem = 2, kVisitItem = 4 };

} // namespace

void MainWindow::AddMenuHandlers() {
    rb::MenuHandlers& commands = MenuCommands();
    commands.Add("MenuNotesNewNote", [this] { return MenuNotesNewNote_Action(); });
    commands.Add("MenuNotesNewFolder", [this] { return MenuNotesNewFolder_Action(); });
    commands.Add("MenuFilePrint", [this] { return MenuFilePrint_Action(); });
    commands.Add("EditRedo", [this] { return EditRedo_Action(); });
    commands.Add("EditUndo", [this] { return EditUndo_Action(); });
    commands.Add("MenuFileOpen", [this] { return MenuFileOpen_Action(); });
    commands.Add("MenuNotesShowLinksEditor", [this] { return MenuNotesShowLinksEditor_Action(); });
    commands.Add("MenuNotesRevealItem", [this] { return MenuNotesRevealItem_Action(); });
    commands.Add("MenuFileSave", [this] { return MenuFileSave_Action(); });
    commands.Add("MENUFileImportMusicDB", [this] { return MENUFileImportMusicDB_Action(); });
}

void MainWindow::EnableCommandItems() {
    if (const rb::Ref<rb::MenuItem> item = MenuFileSave())
        item->SetEnabled(NoteEditField->Edited);
    if (const rb::Ref<rb::MenuItem> item = MENUFileImportMusicDB())
        item->SetEnabled(mPodName.empty());
    if (const rb::Ref<rb::MenuItem> item = MENUFilePrint())
        item->SetEnabled(NoteEditField->Enabled());
    if (us) {
        if (const rb::Ref<rb::MenuItem> item = EditUndo())
            item->SetEnabled(us->hasUndo());
        if (const rb::Ref<rb::MenuItem> item = EditRedo())
            item->SetEnabled(us->hasRedo());
    }
    if (const rb::Ref<rb::MenuItem> item = MENUNotesRevealItem())
        item->SetEnabled(CurrentPodNote() != nullptr);
    EnableLinkItems();
    // Nowhere to add to while no source is open.
    if (const rb::Ref<rb::MenuBar> bar = rb::ApplicationMenuBar())
        for (const char* name : {"MenuNotesNewNote", "MenuNotesNewFolder"})
            if (const rb::Ref<rb::MenuItem> item = bar->FindItem(name))
                item->SetEnabled(Scriblet != nullptr);
}

// --- Menu handlers -------------------------------------------------------------------------------

bool MainWindow::MenuNotesNewNote_Action() {
    AddiPodItem(ScribletInterface::kTypeNote);
    return true;
}

bool MainWindow::MenuNotesNewFolder_Action() {
    AddiPodItem(ScribletInterface::kTypeFolder);
    return true;
}

bool MainWindow::MenuFilePrint_Action() {
    PrintNote();
    return true;
}

bool MainWindow::EditRedo_Action() {
    if (us)
        us->redo();
    return true;
}

bool MainWindow::EditUndo_Action() {
    if (us)
        us->undo();
    return true;
}

bool MainWindow::MenuFileOpen_Action() {
    SelectPodFolder();
    return false;
}

bool MainWindow::MenuNotesShowLinksEditor_Action() {
    ToggleLinkWin();
    return true;
}

bool MainWindow::MenuNotesRevealItem_Action() {
    const rb::Ref<ScribletInterface> current = CurrentPodNote();
    if (current && current->Valid())
        RevealItem(current->FolderItem());
    else
        rb::Beep();
    return true;
}

bool MainWindow::MenuFileSave_Action() {
    CollectNote(false);
    return true;
}

bool MainWindow::MENUFileImportMusicDB_Action() {
    ImportMusicDB();
    return true;
}

// --- The bottom bar and the warning pane's button ------------------------------------------------

void MainWindow::AddNoteButton_Action() { AddiPodItem(ScribletInterface::kTypeNote); }

void MainWindow::AddFolderButton_Action() { AddiPodItem(ScribletInterface::kTypeFolder); }

void MainWindow::ActionMenu_Open() {
    ActionMenu->SetDrawMenuArrow(false);
    ActionMenu->AddItem(MenuLocales::kMenuRevealItem());
    ActionMenu->AddItem(MenuLocales::kMENUFileOpen());
    ActionMenu->AddItem(MenuLocales::kMENUFileSync());
    ActionMenu->AddSeparator();
    ActionMenu->AddItem(MenuLocales::kMenuVisit());
}

void MainWindow::ActionMenu_EnableMenu() {
    if (ActionMenu->Menu && ActionMenu->Menu->Count() > 0)
        ActionMenu->Menu->Item(kRevealItem)->SetEnabled(CurrentPodNote() != nullptr);
}

bool MainWindow::ActionMenu_Hit(const rb::Ref<IndexedMenu>& item) {
    switch (item ? item->idx : -1) {
    case kRevealItem:
        MenuNotesRevealItem_Action();
        break;
    case kFolderItem:
        SelectPodFolder();
        break;
    case kSyncItem:
        Sync();
        break;
    case kVisitItem:
        // The maker's home page, as Visit in the application's menu opens it.
        if (const rb::Ref<rb::MenuBar> bar = rb::ApplicationMenuBar())
            if (const rb::Ref<rb::MenuItem> visit = bar->FindItem("AppVisit"))
                rb::ChooseMenuItem(visit);
        break;
    default:
        break;
    }
    return true; // the button keeps its icon and no item gets a check mark
}

void MainWindow::ShowLinksButton_Action() { ToggleLinkWin(); }

void MainWindow::StoreNotesButton_Open() {
    // Out of the warning pane (which lies in the editor, disabled while no source is
    // open) onto the window, fitted to its caption with its right edge kept.
    StoreNotesButton->SetParent(nullptr);
    StoreNotesButton->SetCaption(kStoreNotesButton());
}

void MainWindow::StoreNotesButton_Action() { SelectPodFolderLocation(); }

// --- Revealing ----------------------------------------------------------------------------------

void MainWindow::RevealItem(const rb::Ref<rb::FolderItem>& item) {
    AEFinder finder;
    finder.RevealInFinder(item);
    if (!finder.Sent)
        rb::Beep();
}
