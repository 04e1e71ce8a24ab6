/*
 * Builds the main window and its controls in creation order, wiring each control's events to the
 * matching member handlers, and runs start-up and shutdown. InitWin runs the framework's opening
 * first, then the undo stack, editor settings, saved frame and notes source. A close refused
 * during a rename is retried by a one-shot NotifyTimer that calls Notified. Closing stops the
 * timers the window knows of, saves the settings and quits the application. The window also hosts
 * the sync sheet and enables its menu item.
 */
#include "main_window/MainWindow.h"

#include "controls/MetalButton.h"
#include "controls/MetalMenu.h"
#include "controls/NotifyTimer.h"
#include "controls/SplitHeader.h"
#include "editing/SplitField.h"
#include "editing/UndoStack.h"
#include "main_window/ChooseSourceWin.h"
#include "main_window/FitTextBevelButton.h"
#include "main_window/ListContainer.h"
#include "main_window/iPodWarning.h"
#include "main_window/myList.h"
#include "notes_store/ScribletClass.h"
#include "rbframework/Application.h"
#include "rbframework/Dialogs.h"
#include "rbframework/MenuBar.h"
#include "rbframework/MenuItem.h"
#include "rbframework/Text.h"
#include "rbframework/Timer.h"
#include "resources/PictureResources.h"
#include "settings/AppSettings.h"
#include "sync/SyncWindow.h"
#include "window_bases/WindowExtensions.h"

namespace {

// The largest width and height the window accepts, used for both.
constexpr rb::Int32 kMaxSize = 32000;
// The parameter the postponed close's timer carries; Notified ignores it.
constexpr const char* kCloseParameter = "Close";
// The bar lies 459 pixels down and is 21 high, so its bottom is at 480, 11 pixels above the
// default height of 491.
constexpr rb::Int32 kBarTop = 459;
constexpr rb::Int32 kBarHeight = 21;

// A control's edge locks, left, top, right, bottom.
void Lock(rb::RectControl& control, bool left, bool top, bool right, bool bottom) {
    control.SetLockLeft(left);
    control.SetLockTop(top);
    control.SetLockRight(right);
    control.SetLockBottom(bottom);
}

// The bottom bar's picture buttons: solid metal, no caption, a help tag and an icon,
// kept at the window's bottom edge (and its right edge, for the two on the right).
void LayOutBarButton(MetalButton& button, const rb::String& name, const rb::String& helpTag,
                     const rb::Ref<rb::Picture>& icon, rb::Int32 left, rb::Int32 width,
                     bool lockRight) {
    button.SetName(name);
    button.SetHelpTag(helpTag);
    button.SetIcon(icon);
    button.Skin = MetalButton::kSkinSolidMetal;
    button.SetCaption("");
    button.SetBounds(left, kBarTop, width, kBarHeight);
    // The button is locked to the bottom, and to the right only when asked. The bar therefore
    // moves with the window's lower edge and never stretches.
    Lock(button, false, false, lockRight, true);
}

} // namespace

MainWindow::MainWindow()
    : NoteEditField(rb::New<SplitField>()), PodWarning(rb::New<iPodWarning>()),
      StoreNotesButton(rb::New<FitTextBevelButton>()), NotesList(rb::New<ListContainer>()),
      AddNoteButton(rb::New<MetalButton>()), AddFolderButton(rb::New<MetalButton>()),
      ScanTimer(rb::New<rb::Timer>()), ActionMenu(rb::New<MetalMenu>()),
      ShowLinksButton(rb::New<MetalButton>()) {
    SetFrame(Frame::Metal);
    SetComposite(true);
    SetTitle("Scriblet");
    SetPlacement(Placement::MainScreen);
    SetResizable(true);
    SetMinWidth(kMinWidth);
    SetMinHeight(kMinHeight);
    SetMaxWidth(kMaxSize);
    SetMaxHeight(kMaxSize);
    // The window keeps its current position and takes the designed size. Placement::MainScreen
    // centres it on its first show.
    SetBounds(Left(), Top(), kDefaultWidth, kDefaultHeight);

    NoteEditField->SetName("NoteEditField");
    NoteEditField->SetBounds(166, 5, 453, 449);
    Lock(*NoteEditField, true, true, true, true);
    NoteEditField->SetBorder(true);
    NoteEditField->SetMultiLine(true);
    NoteEditField->SetScrollbarVertical(true);
    NoteEditField->SetTextFont("System");
    NoteEditField->SetTextSize(0);
    NoteEditField->SetAcceptTabs(false); // Tab reaches NoteEditField_KeyDown
    NoteEditField->SetLimitText(0);      // the note's byte limit is the field's own
    NoteEditField->SetDefaultTextFont("System");
    NoteEditField->SetDefaultTextSize(0);
    AddControl(NoteEditField);
    NoteEditField->LostFocus = [this] { NoteEditField_LostFocus(); };
    NoteEditField->KeyDown = [this](const rb::String& key) { return NoteEditField_KeyDown(key); };
    NoteEditField->Open = [this] { NoteEditField_Open(); };
    NoteEditField->Resized = [this] { NoteEditField_Resized(); };
    NoteEditField->modified = [this](const rb::Ref<UndoableAction>& action) {
        NoteEditField_Modified(action);
    };
    NoteEditField->LinkClicked = [this](const rb::Ref<iPodLink>& link) {
        NoteEditField_LinkClicked(link);
    };
    NoteEditField->SelLinkChanged = [this](const rb::Ref<iPodLink>& link) {
        NoteEditField_SelLinkChanged(link);
    };
    NoteEditField->SelChange = [this] { NoteEditField_SelChange(); };

    PodWarning->SetName("PodWarning");
    PodWarning->SetBounds(167, 7, 438, 447);
    Lock(*PodWarning, true, true, true, true);
    PodWarning->SetAcceptFocus(false);
    PodWarning->SetEraseBackground(true);
    PodWarning->SetVisible(false);
    AddControl(PodWarning, NoteEditField.get());

    StoreNotesButton->SetName("StoreNotesButton");
    StoreNotesButton->SetTextFont("SmallSystem");
    StoreNotesButton->SetTextSize(0);
    StoreNotesButton->SetCaption(kStoreNotesButton());
    // The right edge sits at 402 + 182 = 584. Later SetCaption calls refit the button leftward
    // from that edge.
    StoreNotesButton->SetBounds(402, 412, 182, 22);
    Lock(*StoreNotesButton, false, false, true, true);
    // Reached by Tab, as the framework's bevel buttons are here: without it a window
    // with no source could not be given one by keys.
    StoreNotesButton->SetButtonType(rb::BevelButton::Behavior::Button);
    StoreNotesButton->SetCaptionAlign(rb::BevelButton::CaptionAlignment::Center);
    AddControl(StoreNotesButton, PodWarning.get());
    StoreNotesButton->Open = [this] { StoreNotesButton_Open(); };
    StoreNotesButton->Action = [this] { StoreNotesButton_Action(); };

    NotesList->SetName("NotesList");
    // The pane starts 166 wide and meets the editor at x = 166. It is locked top and bottom only,
    // so widening the window widens the editor.
    NotesList->SetBounds(0, 5, kListWidth, 449);
    Lock(*NotesList, false, true, false, true);
    // A 16-pixel grip. ListContainer's opening narrows it to 1 and makes the strip the splitter.
    NotesList->SplitterWidth = 16;
    AddControl(NotesList);
    NotesList->Open = [this] { NotesList_Open(); };
    NotesList->KeyDown = [this](const rb::String& key) { return NotesList_KeyDown(key); };
    NotesList->ListChange = [this](myList& list) { NotesList_ListChange(list); };

    // Note button at 10 to 60 and folder button at 72 to 122. The menu (475 to 523) and the links
    // button (535 to 583) are locked right.
    LayOutBarButton(*AddNoteButton, "AddNoteButton", kAddNoteHelpTag(), ::AddNote(), 10, 50, false);
    AddControl(AddNoteButton);
    AddNoteButton->Action = [this] { AddNoteButton_Action(); };

    LayOutBarButton(*AddFolderButton, "AddFolderButton", kAddFolderHelpTag(), ::AddFolder(), 72, 50,
                    false);
    AddControl(AddFolderButton);
    AddFolderButton->Action = [this] { AddFolderButton_Action(); };

    // Built switched off; the poll runs only in the no-source state.
    ScanTimer->SetMode(rb::Timer::ModeOff);
    ScanTimer->SetPeriod(kScanPeriod);
    ScanTimer->Action = [this](rb::Timer&) { ScanTimer_Action(); };

    LayOutBarButton(*ActionMenu, "ActionMenu", kActionMenuHelpTag(), ::Gear(), 475, 48, true);
    AddControl(ActionMenu);
    ActionMenu->Open = [this] { ActionMenu_Open(); };
    ActionMenu->Hit = [this](const rb::Ref<IndexedMenu>& item) { return ActionMenu_Hit(item); };
    ActionMenu->EnableMenu = [this] { ActionMenu_EnableMenu(); };

    LayOutBarButton(*ShowLinksButton, "ShowLinksButton", kLinkWindowHelpTag(), ::LinkNote(), 535,
                    48, true);
    AddControl(ShowLinksButton);
    ShowLinksButton->Action = [this] { ShowLinksButton_Action(); };

    // Close and Synchronize are bound here by command name; AddMenuHandlers binds the rest.
    MenuCommands().Add("MenuFileClose", [this] { return MenuFileClose_Action(); });
    MenuCommands().Add("MenuFileSync", [this] { return MenuFileSync_Action(); });
    AddMenuHandlers();
}

MainWindow::~MainWindow() {
    // Stops the poll and mTold even when the window never went through Event_MenuWindowClose.
    ScanTimer->SetMode(rb::Timer::ModeOff);
    mTold.Stop();
}

rb::Ref<MainWindow> MainWindow::Self() {
    // Works only on a window made with rb::New, which the framework holds as a shared object.
    return std::static_pointer_cast<MainWindow>(shared_from_this());
}

// --- Start-up ----------------------------------------------------------------------------------

void MainWindow::InitWin() {
    Open(); // the controls' own set-up first (the list pane's limits, the editor's minimum)
    const AppSettings& app = Settings();
    us = rb::New<UndoStack>();
    // The list reaches the window through NoteWindow; Event_MenuWindowClose clears it again.
    NotesListBox().NoteWindow = this;
    SetEditField();
    if (app.PrefsFound) {
        // The saved frame stands: the first show no longer centres the window.
        SetPlacement(Placement::Default);
        NotesList->SetSplitter(app.SplitterValue, 0);
        WindowExtensions::ValidatePosition(*this, app.winLeft, app.winTop, app.winWidth,
                                           app.winHeight);
    }
    InitPod();
    if (app.LinkWinOpen)
        ToggleLinkWin();
}

void MainWindow::SetSplitters() {
    // Example: pane at left 0 and 166 wide, in a 619-wide window, with an editor minimum of 300.
    // The pane's maximum is 619 - (0 + 300) = 319, and the window's minimum is 0 + 166 + 300 =
    // 466.
    const rb::Int32 editorMin = NoteEditField->MinWidth;
    NotesList->SetMaxWidth(Width() - (NotesList->Left() + editorMin));
    SetMinWidth(NotesList->Left() + NotesList->Width() + editorMin);
}

void MainWindow::Event_Resized() {
    // The list pane's maximum follows the window's width, not only the splitter's moves.
    if (IsOpen())
        SetSplitters();
}

void MainWindow::Event_Activate() {
    // The bar buttons are enabled only while the window is active and a source is open.
    EnableButtons(Scriblet != nullptr);
    NotesList->WindowActivated(true);
}

void MainWindow::Event_Deactivate() {
    EnableButtons(false);
    NotesList->WindowActivated(false);
}

// --- Shutdown ------------------------------------------------------------------------------------

bool MainWindow::Event_CancelClose(bool) {
    // While the list's rename is open or pending, the close is refused and a new one-shot 30 ms
    // timer is made. When it fires it calls Notified, which closes again.
    if (NotesListBox().Wait()) {
        nt = rb::New<NotifyTimer>(rb::WeakRef<NotificableInterface>(Self()),
                                  rb::Variant(kCloseParameter));
        nt->SetPeriod(kClosePause);
        nt->SetMode(rb::Timer::ModeSingle);
        return true;
    }
    // Written before anything closes; changes that cannot be written are asked about
    // (Discard goes on, Cancel refuses the close and with it a quit).
    return !LeaveNote();
}

void MainWindow::Notified(const rb::Variant&) {
    Close();
    // The timer is dropped once its close has run.
    nt = nullptr;
}

void MainWindow::Event_MenuWindowClose() {
    mClosing = true;
    // Timers do not outlive the window's run: none fires on a closed window.
    ScanTimer->SetMode(rb::Timer::ModeOff);
    if (nt)
        nt->SetMode(rb::Timer::ModeOff);
    mTold.Stop();
    // The list's own timer is stopped and its link back to the window cleared, so the list no
    // longer calls into a closing window.
    myList& list = NotesListBox();
    if (list.nt)
        list.nt->SetMode(rb::Timer::ModeOff);
    list.NoteWindow = nullptr;
    if (NoteEditField->mTimer)
        NoteEditField->mTimer->SetMode(rb::Timer::ModeOff);
    SavePrefs();
}

void MainWindow::SavePrefs() {
    AppSettings& app = Settings();
    // A player source is remembered by its name, a disk folder by the store's SaveInfo. With no
    // source open, the last saved choice stays as it was.
    if (Scriblet) {
        if (!mPodName.empty()) {
            app.iPodName = mPodName;
            app.LastSourceWasFolder = false;
        } else {
            app.PodFolder = Scriblet->SaveInfo();
            app.LastSourceWasFolder = true;
        }
    }
    app.winLeft = Left();
    app.winTop = Top();
    app.winWidth = Width();
    app.winHeight = Height();
    // The pane's current width, which InitWin hands back to SetSplitter at the next start.
    app.SplitterValue = NotesList->Width();
    // Without an application object, nothing is asked to quit.
    if (rb::Application* application = rb::App())
        application->Quit();
}

void MainWindow::Close() {
    Open();
    rb::Window::Close();
}

// --- Synchronisation ---------------------------------------------------------------

void MainWindow::Sync() {
    const rb::Ref<SyncWindow> sheet = rb::New<SyncWindow>();
    sheet->Init(Self());
    sheet->ShowModalWithin(this);
}

bool MainWindow::MenuFileSync_Action() {
    Sync();
    // Reports the command as handled, whatever the sheet did.
    return true;
}

rb::Ref<rb::FolderItem>
MainWindow::SyncChoosePlayer(const std::vector<rb::Ref<rb::FolderItem>>& players,
                             const rb::String& prompt) {
    // With a single player, ChooseSource returns it without asking. With two players and no row
    // chosen, it returns nil and the first player is used. An empty list gives nil.
    if (rb::Ref<rb::FolderItem> chosen = iPodModule::ChooseSource(players, prompt))
        return chosen;
    return players.empty() ? nullptr : players.front();
}

void MainWindow::Event_EnableMenuItems() {
    DragWin::Event_EnableMenuItems();
    // When the menu bar or the item is missing, the item's enabling is left as it was.
    if (const rb::Ref<rb::MenuBar> bar = rb::ApplicationMenuBar())
        if (const rb::Ref<rb::MenuItem> item = bar->FindItem("MENUFileSync"))
            item->SetEnabled(Scriblet != nullptr);
    // Runs after the base class's pass, so the window's own items get the last say.
    EnableCommandItems();
}
