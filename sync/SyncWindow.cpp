/*
 * Builds and drives the sync sheet. The constructor lays out fixed controls and wires their
 * handlers. Init stores the host, and Fill chooses backup or player mode from where the open notes
 * live, setting the source and destination icons. While no destination is known, ScanTimer (player
 * mode only) polls for a player and MissingDestTimer blinks a question mark; DestinationFound
 * stops the blinking and enables Sync once a scan or SelectFolderButton supplies DestFolder.
 * OkButton_Action refuses an overlapping destination, collects the edited note, sets mRunning and
 * starts SyncThread, whose end calls RunEnded; while mRunning is set, Event_CancelClose refuses
 * every close.
 */
#include "sync/SyncWindow.h"

#include "notes_store/FoldersManagement.h"
#include "notes_store/ScribletClass.h"
#include "notes_store/iPodModule.h"
#include "rbframework/Dialogs.h"
#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "rbframework/Volumes.h"
#include "resources/PictureResources.h"
#include "settings/AppSettings.h"
#include "sync/SyncHost.h"
#include "sync/SyncThread.h"
#include "utilities/GlobalLocales.h"
#include "utilities/IconGetter.h"

namespace {

// The 64-pixel icon of `item` as the desktop shows it; a nil item raises
// rb::NilObjectException.
rb::Ref<rb::Picture> HugeIconOf(const rb::Ref<rb::FolderItem>& item) {
    return IconGetter().HugeIcon(item, true);
}

// Draws `picture` at its own size in the middle of the canvas (whole pixels).
void DrawCentred(rb::Graphics& g, const rb::Ref<rb::Picture>& picture) {
    // A nil picture leaves the canvas blank instead of failing.
    if (!picture)
        return;
    // Integer division centres the picture: a 64-wide canvas and a 48-wide picture give x = (64 -
    // 48) / 2 = 8; an odd difference drops the half pixel.
    g.DrawPicture(picture, (g.Width() - picture->Width()) / 2,
                  (g.Height() - picture->Height()) / 2);
}

} // namespace

// --- Building ------------------------------------------------------------------------

SyncWindow::SyncWindow() {
    SetFrame(Frame::Sheet);
    SetTitle(kWindowTitle);
    SetResizable(false);
    // Every control position below is given in this fixed 391 by 244 sheet.
    SetBounds(0, 0, 391, 244);

    // Each label is 20 pixels high and centred; the lambda also names the control and adds it, so
    // controls join the window in call order.
    const auto label = [this](const rb::Ref<rb::StaticText>& text, const char* name, rb::Int32 left,
                              rb::Int32 top, rb::Int32 width, const rb::String& caption) {
        text->SetName(name);
        text->SetBounds(left, top, width, 20);
        text->SetTextAlign(rb::StaticText::Alignment::Center);
        text->SetText(caption);
        AddControl(text);
    };
    // All three canvases share top 46 and the 64 by 64 size of the icons, so a 64-pixel icon is
    // drawn at 0,0.
    const auto canvas = [this](const rb::Ref<rb::Canvas>& c, const char* name, rb::Int32 left) {
        c->SetName(name);
        c->SetBounds(left, 46, 64, 64);
        AddControl(c);
    };
    // The buttons share one row at top 204, each 20 pixels high.
    const auto button = [this](const rb::Ref<rb::PushButton>& b, const char* name, rb::Int32 left,
                               rb::Int32 width, const rb::String& caption) {
        b->SetName(name);
        b->SetBounds(left, 204, width, 20);
        b->SetCaption(caption);
        AddControl(b);
    };

    label(SouceLabel, "SouceLabel", 53, 14, 100, kSource());
    label(DestinationLabel, "DestinationLabel", 237, 14, 100, kDestination());
    canvas(SourceCanvas, "SourceCanvas", 70);
    // The middle canvas between the source at 70 and the destination at 255 holds the arrow.
    canvas(Canvas1, "Canvas1", 163);
    canvas(DestinationCanvas, "DestinationCanvas", 255);
    // Both names start as kUntitledName until Fill sets them.
    label(SourceName, "SourceName", 20, 114, 167, kUntitledName);
    label(DestinationName, "DestinationName", 204, 114, 167, kUntitledName);

    MessageText->SetName("MessageText");
    MessageText->SetBounds(20, 146, 351, 46);
    MessageText->SetMultiline(true);
    MessageText->SetTextAlign(rb::StaticText::Alignment::Left);
    MessageText->SetTextFont("SmallSystem");
    MessageText->SetText(kSyncMessage());
    AddControl(MessageText);

    SyncWheel->SetName("SyncWheel");
    // The wheel overlaps the message area and stays hidden until a run starts.
    SyncWheel->SetBounds(185, 171, 20, 18);
    SyncWheel->SetVisible(false);
    AddControl(SyncWheel);

    button(SelectFolderButton, "SelectFolderButton", 20, 143, kSelectFolderButton);
    button(CancelButton, "CancelButton", 199, 80, GlobalLocales::kCancel());
    CancelButton->SetCancel(true);
    button(OkButton, "OkButton", 291, 80, kSync());
    OkButton->SetDefault(true);
    // Sync stays disabled until a destination is known; Fill or DestinationFound enables it.
    OkButton->SetEnabled(false);

    // Only the period is set here; Fill switches on whichever timer is needed.
    ScanTimer.SetPeriod(kTimerPeriod);
    MissingDestTimer.SetPeriod(kTimerPeriod);

    // Each handler captures this; the controls and timers are members of the window they call back
    // into.
    SourceCanvas->Paint = [this](rb::Graphics& g) { SourceCanvas_Paint(g); };
    Canvas1->Paint = [this](rb::Graphics& g) { Canvas1_Paint(g); };
    DestinationCanvas->Paint = [this](rb::Graphics& g) { DestinationCanvas_Paint(g); };
    OkButton->Action = [this] { OkButton_Action(); };
    CancelButton->Action = [this] { CancelButton_Action(); };
    SelectFolderButton->Action = [this] { SelectFolderButton_Action(); };
    ScanTimer.Action = [this](rb::Timer&) { ScanTimer_Action(); };
    MissingDestTimer.Action = [this](rb::Timer&) { MissingDestTimer_Action(); };
}

SyncWindow::~SyncWindow() = default;

// --- Filling -------------------------------------------------------------------------

void SyncWindow::Init(const rb::Ref<SyncHost>& w) {
    // A nil host or a missing notes root raises NilObjectException inside Fill; catching it here
    // shows kNoSourceAvailable and closes the sheet, while other exceptions reach the caller.
    try {
        mWin = w;
        Fill();
    } catch (const rb::NilObjectException&) {
        rb::MsgBox(kNoSourceAvailable());
        Close();
    }
}

void SyncWindow::Fill() {
    // A nil host is reported the same way as no open notes, since Init catches this exception.
    if (!mWin)
        throw rb::NilObjectException("SyncWindow.Init: no main window");
    // Set on every fill, so the blinking always has a picture to swap in.
    MissingDestPict = QuestionMark();
    const rb::Ref<ScribletClass> root = mWin->SyncNotesRoot();
    if (!root || !root->FolderItem())
        throw rb::NilObjectException("SyncWindow.Init: no notes open");
    SourceFolder = root->FolderItem();
    SourceName->SetText(SourceFolder->DisplayName());

    // Notes on a player mean backup mode: the source icon comes from the notes folder's parent,
    // and the destination is a disk folder.
    if (root->iniPod()) {
        SyncMode = kBackupMode;
        SourcePict = HugeIconOf(SourceFolder->Parent());
        DestPict = FolderImage();
        // An empty remembered path leaves DestFolder nil; a lookup that yields nil does too, and
        // the default folder image then stays.
        const rb::String& remembered = Settings().PodFolder;
        if (!remembered.empty())
            DestFolder = rb::GetFolderItem(remembered, 0);
        if (DestFolder)
            DestPict = HugeIconOf(DestFolder);
        else
            MessageText->SetText(kNoFolderSelected());
    } else {
        SyncMode = kPlayerMode;
        // In player mode the destination is the player's notes folder, so there is nothing to
        // pick.
        SelectFolderButton->SetVisible(false);
        SourcePict = HugeIconOf(SourceFolder);
        DestPict = iPodDisk();
        // On screen before a player chooser may ask which player to use.
        Show();
        // A player found at once becomes the destination; none found starts the one-second scan
        // and clears the name.
        if (const rb::Ref<rb::FolderItem> player = ScanForPod()) {
            DestFolder = iPodModule::ScribletFolder(player);
            DestPict = HugeIconOf(player);
        } else {
            ScanTimer.SetMode(rb::Timer::ModeMultiple);
            MessageText->SetText(kNoiPodSelected());
            DestinationName->SetText("");
        }
    }

    // Common to both modes: a destination enables Sync, none starts the blinking, so player mode
    // without a player runs both timers.
    if (DestFolder) {
        DestinationName->SetText(DestFolder->DisplayName());
        OkButton->SetEnabled(true);
    } else {
        DestinationName->SetText("");
        MissingDestTimer.SetMode(rb::Timer::ModeMultiple);
    }
}

rb::Ref<rb::FolderItem> SyncWindow::ScanForPod() {
    // No players gives nil; one player, or no host, gives the first without asking; two or more go
    // to the host's chooser.
    const std::vector<rb::Ref<rb::FolderItem>> players = iPodModule::ScanForPod();
    if (players.empty())
        return nullptr;
    if (players.size() == 1 || !mWin)
        return players.front();
    return mWin->SyncChoosePlayer(players, kSelectiPod());
}

// DestFolder must be set before this call. The invalidate replaces a question mark left by the
// last blink with DestPict.
void SyncWindow::DestinationFound() {
    MissingDestTimer.SetMode(rb::Timer::ModeOff);
    ShowMissingIcon = false;
    DestinationName->SetText(DestFolder->DisplayName());
    DestinationCanvas->Invalidate(true);
    MessageText->SetText(kSyncMessage());
    OkButton->SetEnabled(true);
}

// --- Handlers ------------------------------------------------------------------------

void SyncWindow::ScanTimer_Action() {
    // Runs every second until a player is found; a result that does not exist keeps the timer
    // running for the next tick.
    const rb::Ref<rb::FolderItem> player = ScanForPod();
    if (!player || !player->Exists())
        return;
    ScanTimer.SetMode(rb::Timer::ModeOff);
    DestFolder = iPodModule::ScribletFolder(player);
    DestPict = HugeIconOf(DestFolder->Parent());
    DestinationFound();
}

void SyncWindow::SelectFolderButton_Action() {
    const rb::Ref<rb::FolderItem> folder = FoldersManagement::SelectFolder(kSelectFolder());
    // A cancelled chooser leaves the previous destination and the sheet as they were.
    if (!folder)
        return;
    DestFolder = folder;
    DestPict = HugeIconOf(folder);
    DestinationFound();
}

void SyncWindow::MissingDestTimer_Action() {
    // Each tick flips between MissingDestPict and DestPict, so each shows for one timer period.
    ShowMissingIcon = !ShowMissingIcon;
    DestinationCanvas->Invalidate(true);
}

void SyncWindow::OkButton_Action() {
    // A second press during a run, a missing destination or a missing host does nothing.
    if (mRunning || !DestFolder || !mWin)
        return;
    // Emptying such a destination would delete the very notes to be copied: refused
    // with the folder checks' own message, before anything is remembered or asked.
    // The sheet stays as it was, so another folder can be chosen.
    if (DestinationClashesWithSource()) {
        FoldersManagement::FolderError(DestFolder->DisplayName(), FoldersManagement::kErrorInUse);
        return;
    }
    // Remembered before the caution dialog: it stays even when the user declines.
    if (SyncMode == kBackupMode)
        Settings().PodFolder = DestFolder->GetSaveInfo(rb::Volume(0), 0);
    // The editor's unsaved text goes to its file first, or the mirror would copy the
    // note as it was last saved.
    mWin->SyncCollectNote();

    // mRunning is set before the controls are disabled and the thread starts, so a close is
    // already refused from here on.
    mRunning = true;
    MessageText->SetText(kSyncInProgress());
    SyncWheel->SetVisible(true);
    SelectFolderButton->SetEnabled(false);
    CancelButton->SetEnabled(false);
    OkButton->SetEnabled(false);
    // The thread keeps a shared reference to the sheet until its body returns; shared_from_this
    // needs the sheet to be owned through rb::New.
    rb::New<SyncThread>(std::static_pointer_cast<SyncWindow>(shared_from_this()))->Run();
}

// Cancel is disabled during a run, and Close still goes through Event_CancelClose.
void SyncWindow::CancelButton_Action() { Close(); }

bool SyncWindow::DestinationClashesWithSource() const {
    // The live root comes first; when the host has no notes open any more, the SourceFolder kept
    // by Fill is compared instead.
    const rb::Ref<ScribletClass> root = mWin ? mWin->SyncNotesRoot() : nullptr;
    const rb::Ref<rb::FolderItem> source = root ? root->FolderItem() : SourceFolder;
    // Without both folders there is nothing to compare, and the run's own checks report the
    // failure.
    if (!source || !DestFolder)
        return false;
    const rb::String from = source->CanonicalPath();
    const rb::String to = DestFolder->CanonicalPath();
    // Checked both ways on canonical paths: source /A/Notes clashes with destination
    // /A/Notes/Backup (inside it) and with destination /A (holding it).
    return rb::PathIsWithin(to, from) || rb::PathIsWithin(from, to);
}

void SyncWindow::RunEnded() {
    // Cleared before Close, or Event_CancelClose would refuse this very close.
    mRunning = false;
    Close();
}

bool SyncWindow::Event_CancelClose(bool) {
    // Returning false lets the close go ahead.
    if (!mRunning)
        return false;
    // Cutting the mirror off half way would leave the destination half emptied.
    rb::Beep();
    return true;
}

void SyncWindow::Event_Close() {
    // Stopped so that neither handler keeps polling or repainting once the sheet has closed.
    ScanTimer.SetMode(rb::Timer::ModeOff);
    MissingDestTimer.SetMode(rb::Timer::ModeOff);
}

// --- Painting ------------------------------------------------------------------------

void SyncWindow::SourceCanvas_Paint(rb::Graphics& g) { DrawCentred(g, SourcePict); }

void SyncWindow::DestinationCanvas_Paint(rb::Graphics& g) {
    // ShowMissingIcon changes only in MissingDestTimer_Action and DestinationFound, so a known
    // destination always paints DestPict.
    DrawCentred(g, ShowMissingIcon ? MissingDestPict : DestPict);
}

void SyncWindow::Canvas1_Paint(rb::Graphics& g) {
    // The arrow is drawn at the top-left, not centred like the icons; a nil arrow leaves the
    // canvas blank.
    if (const rb::Ref<rb::Picture> arrow = AquaArrow())
        g.DrawPicture(arrow, 0, 0);
}
