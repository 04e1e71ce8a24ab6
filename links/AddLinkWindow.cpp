/*
 * Builds the link sheet's controls in code, then keeps them in step with the user's choice.
 * InitWin fills the notes tree through mRows and preselects an edited link's target. UpdateLink
 * derives ChosenLink and LinkInfo from the selected row, and ManageControls swaps the tree for an
 * embedded LinkMusicContainer and back, resizing and recentring the sheet. OK settles ChosenLink
 * from the mode shown, passes it to Apply and closes. The notes root, the music database and the
 * centring are all read through mWin at each use, so it must be set before InitWin.
 */
#include "links/AddLinkWindow.h"

#include <algorithm>

#include "links/LinkHost.h"
#include "links/LinkMusicContainer.h"
#include "links/LinkWindow.h"
#include "notes_store/ScribletClass.h"
#include "notes_store/iPodLink.h"
#include "notes_store/iPodNote.h"
#include "rbframework/Dialogs.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Text.h"
#include "utilities/GlobalLocales.h"
#include "window_bases/WindowExtensions.h"

namespace {

constexpr const char* kPlaceholder = "<???\?>";

} // namespace

// --- Building ------------------------------------------------------------------------------------

AddLinkWindow::AddLinkWindow()
    : mRows(*PodNotesList, [this] {
          // The root is looked up through the weak host each time this lambda runs; with the host
          // gone it yields a nil root.
          const rb::Ref<LinkHost> host = mWin.lock();
          return host ? host->LinkNotesRoot() : rb::Ref<ScribletClass>();
      }) {
    SetFrame(Frame::Sheet);
    SetTitle("Add Link");
    SetResizable(false);
    // The sheet starts at note mode's size; ManageControls switches between this and kMusicWidth x
    // kMusicHeight.
    SetBounds(0, 0, kNoteWidth, kNoteHeight);

    LinkText->SetName("LinkText");
    // Right-aligned against the pop-up; room on its left for "Link not found" in this
    // platform's system font.
    LinkText->SetBounds(4, 13, 97, 20);
    LinkText->SetTextAlign(rb::StaticText::Alignment::Right);
    LinkText->SetText(kLinkText());
    AddControl(LinkText);

    PodNotesList->SetName("PodNotesList");
    PodNotesList->SetAccessibleName(kNotesListName());
    PodNotesList->SetBounds(20, 46, 326, 220);
    PodNotesList->SetLockRight(true);
    PodNotesList->SetLockBottom(true);
    PodNotesList->SetColumnCount(1);
    PodNotesList->SetHasHeading(false);
    PodNotesList->SetHierarchical(true);
    PodNotesList->SetSelection(rb::ListBox::SelectionType::Single);
    PodNotesList->SetRequiresSelection(true);
    PodNotesList->SetScrollBarVertical(true);
    PodNotesList->SetScrollBarHorizontal(false);
    AddControl(PodNotesList);

    // Both buttons sit at top 326 and lock only right and bottom, so they follow the sheet's lower
    // right corner when music mode enlarges it.
    const auto button = [this](const rb::Ref<rb::PushButton>& b, const char* name, rb::Int32 left,
                               const rb::String& caption) {
        b->SetName(name);
        b->SetBounds(left, 326, 80, 20);
        b->SetLockLeft(false);
        b->SetLockTop(false);
        b->SetLockRight(true);
        b->SetLockBottom(true);
        b->SetCaption(caption);
        AddControl(b);
    };
    button(OkButton, "OkButton", 266, GlobalLocales::kOK());
    OkButton->SetDefault(true);
    button(CancelButton, "CancelButton", 174, GlobalLocales::kCancel());
    CancelButton->SetCancel(true);

    LinkModePop->SetName("LinkModePop");
    // Read with the label beside it, also while the label tells of a link not found.
    LinkModePop->SetAccessibleLabel(LinkText.get());
    LinkModePop->SetBounds(113, 12, 140, 20);
    LinkModePop->AddRow(kLinkModeNote());
    LinkModePop->AddRow(kLinkModeMusic());
    // This is set before the Change handlers are bound below, so it runs no ManageControls.
    LinkModePop->SetListIndex(kNoteMode);
    AddControl(LinkModePop);

    Separator1->SetName("Separator1");
    Separator1->SetBounds(20, 306, 326, 12);
    Separator1->SetLockTop(false);
    Separator1->SetLockRight(true);
    Separator1->SetLockBottom(true);
    AddControl(Separator1);

    LinkInfo->SetName("LinkInfo");
    LinkInfo->SetBounds(20, 271, 326, 36);
    LinkInfo->SetLockRight(true);
    LinkInfo->SetLockBottom(true);
    LinkInfo->SetMultiline(true);
    LinkInfo->SetTextAlign(rb::StaticText::Alignment::Left);
    AddControl(LinkInfo);

    // The handlers are bound only after every control is set up, so none of the setup calls above
    // reaches them.
    PodNotesList->ExpandRow = [this](rb::Int32 row) { PodNotesList_ExpandRow(row); };
    PodNotesList->DoubleClick = [this] { PodNotesList_DoubleClick(); };
    PodNotesList->Change = [this] { PodNotesList_Change(); };
    OkButton->Action = [this] { OkButton_Action(); };
    CancelButton->Action = [this] { CancelButton_Action(); };
    LinkModePop->Change = [this] { LinkModePop_Change(); };
}

AddLinkWindow::~AddLinkWindow() = default;

// --- Preparing -----------------------------------------------------------------------------------

void AddLinkWindow::InitWin(const rb::Ref<iPodLink>& link) {
    const rb::Ref<LinkHost> host = mWin.lock();
    // Fill runs first so that the rows exist before a target is searched among them. An Add (nil
    // link) or a link that fails to parse stops here with nothing selected.
    Fill();
    if (!link || !link->ParseLink())
        return;

    if (link->MusicFilter) {
        const rb::Ref<rb::FolderItem> database = host ? host->LinkMusicDatabase() : nullptr;
        if (!database || !database->Exists()) {
            // Said in a message box: the label beside the pop-up holds a few words only.
            rb::Beep();
            rb::MsgBox(kNoMusicDatabase());
            return;
        }
        // The pop-up's Change handler runs ManageControls, which creates lmc before the next line
        // reads it.
        LinkModePop->SetListIndex(kMusicMode); // ManageControls, as the user's choice
        // lmc stays nil if ManageControls found no database, and that case is reported as not
        // found too.
        if (!lmc || !lmc->ShowLink(*link)) {
            rb::Beep();
            LinkText->SetText(kLinkNotFound());
        }
        return;
    }

    const rb::Ref<ScribletInterface> target = link->LinkedNote();
    // A target that no longer resolves and one that ShowNote cannot place give the same beep and
    // label.
    if (!target || !ShowNote(target)) {
        rb::Beep();
        LinkText->SetText(kLinkNotFound());
    }
}

// --- The notes tree ------------------------------------------------------------------------------

void AddLinkWindow::Fill() {
    // The list is hidden while mRows rebuilds, and shown again only in note mode, since music mode
    // keeps it hidden.
    PodNotesList->SetVisible(false);
    mRows.Refill();
    PodNotesList->SetVisible(LinkModePop->ListIndex() == kNoteMode);
    UpdateLink();
}

void AddLinkWindow::PodNotesList_ExpandRow(rb::Int32 row) {
    // The folder is read again at each opening.
    mRows.AddFolderRows(row);
    PodNotesList->Invalidate();
}

// --- The link ------------------------------------------------------------------------------------

void AddLinkWindow::UpdateLink() {
    // With no row selected, ItemOf gives nothing here, and the choice is cleared.
    const rb::Ref<ScribletInterface> item = mRows.ItemOf(PodNotesList->ListIndex());
    if (!item) {
        ChosenLink.clear();
        LinkInfo->SetText(kNoLinkSelected());
        return;
    }
    // An empty attribute marks an item no link can carry; ChosenLink stays empty, so OK refuses
    // it.
    ChosenLink = iPodLink::NoteLinkAttribute(item);
    if (ChosenLink.empty()) {
        LinkInfo->SetText(rb::ReplaceAll(kNotLinkable(), kPlaceholder, item->Name()));
        return;
    }
    // Any type other than kTypeFolder is worded as a note.
    const rb::String text =
        item->Type() == ScribletInterface::kTypeFolder ? kLinkToFolder() : kLinkToNote();
    LinkInfo->SetText(rb::Replace(text, kPlaceholder, item->Path()));
}

// --- Modes ---------------------------------------------------------------------------------------

void AddLinkWindow::ManageControls(rb::Int32 mode) {
    if (mode == kNoteMode) {
        // With no browser, note mode is already showing: size, position and focus are left as they
        // are.
        if (!lmc)
            return;
        if (lmc->TrueWindow() == this)
            RemoveControl(*lmc); // closes it: the database goes
        lmc = nullptr;
        // The size is set before CentreOnHost, which centres using the new Width.
        SetWidth(kNoteWidth);
        SetHeight(kNoteHeight);
        CentreOnHost();
        LinkInfo->SetVisible(true);
        PodNotesList->SetVisible(true);
        PodNotesList->SetFocus();
        return;
    }

    const rb::Ref<LinkHost> host = mWin.lock();
    const rb::Ref<rb::FolderItem> database = host ? host->LinkMusicDatabase() : nullptr;
    // Only a nil database is refused here; a file that does not exist reaches the browser.
    // Resetting the pop-up keeps it showing the mode the sheet is really in.
    if (!database) {
        rb::Beep();
        rb::MsgBox(kNoMusicDatabase());
        LinkModePop->SetListIndex(kNoteMode);
        return;
    }
    // The tree and LinkInfo only hide, so their rows and selection survive a return to note mode.
    PodNotesList->SetVisible(false);
    LinkInfo->SetVisible(false);
    SetWidth(kMusicWidth);
    SetHeight(kMusicHeight);
    CentreOnHost();
    lmc = rb::New<LinkMusicContainer>();
    lmc->EmbedWithin(*this, kBrowserLeft, kBrowserTop);
    lmc->InitWin(database); // a file that does not exist leaves the browser empty
}

void AddLinkWindow::CentreOnHost() {
    const rb::Ref<LinkHost> host = mWin.lock();
    if (!host)
        return;
    const rb::Window& window = host->LinkHostWindow();
    // For example, a host at left 100 with width 800 and a sheet of 760 gives 100 + (800 - 760) /
    // 2 = 120.
    rb::Int32 left = window.Left() + (window.Width() - Width()) / 2;
    // The music browser is wider than a narrow main window: centred on one near a screen
    // edge, its lists would hang off the screen, out of reach.
    if (const rb::Ref<rb::Screen> screen = WindowExtensions::CurrentScreen(window)) {
        const rb::Int32 right = screen->AvailableLeft() + screen->AvailableWidth();
        // For example, with an available area of 0 to 1440, a host at 1000 with width 400 and a
        // sheet of 760, left is first 820, then min(820, 680) = 680. The max comes last, so a
        // sheet wider than the screen keeps its left edge visible.
        left = std::max(std::min(left, right - Width()), screen->AvailableLeft());
    }
    SetLeft(left);
    // The top is aligned with the host's, so the sheet hangs from it rather than being centred
    // vertically.
    SetTop(window.Top());
}

// --- Events --------------------------------------------------------------------------------------

void AddLinkWindow::PodNotesList_DoubleClick() { OkButton->Push(); }

void AddLinkWindow::PodNotesList_Change() { UpdateLink(); }

void AddLinkWindow::OkButton_Action() {
    // The choice is recomputed from the current row rather than trusting the last Change.
    if (LinkModePop->ListIndex() == kNoteMode) {
        UpdateLink();
        if (ChosenLink.empty()) {
            // With no row selected ChosenLink is also empty, but there is no item, so the sheet
            // closes with nothing chosen.
            if (const rb::Ref<ScribletInterface> item = mRows.ItemOf(PodNotesList->ListIndex())) {
                // A target no link can carry: said, and the user chooses again.
                rb::MsgBox(rb::ReplaceAll(kNotLinkable(), kPlaceholder, item->Name()));
                return;
            }
        }
    } else {
        // A missing browser gives an empty choice.
        ChosenLink = lmc ? lmc->ChosenLink : rb::String();
    }
    // An empty choice never reaches Apply; every path but the refusal above closes the sheet.
    if (!ChosenLink.empty() && Apply)
        Apply(ChosenLink);
    Close();
}

void AddLinkWindow::Event_Activate() {
    // The palette is hidden only while it is visible, so an already hidden palette is left alone.
    if (const rb::Ref<LinkWindow> palette = mPalette.lock(); palette && palette->Visible())
        palette->Hide();
}

void AddLinkWindow::Event_Close() {
    // The palette is shown again on every close, whether by OK or Cancel.
    if (const rb::Ref<LinkWindow> palette = mPalette.lock())
        palette->ShowPalette();
}

void AddLinkWindow::CancelButton_Action() {
    // The choice is cleared so that a reader of ChosenLink after Cancel finds "".
    ChosenLink.clear();
    Close();
}

void AddLinkWindow::LinkModePop_Change() { ManageControls(LinkModePop->ListIndex()); }
