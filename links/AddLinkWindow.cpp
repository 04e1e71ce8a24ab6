#include "links/AddLinkWindow.h"

#include "links/LinkHost.h"
#include "links/LinkMusicContainer.h"
#include "notes_store/ScribletClass.h"
#include "notes_store/iPodLink.h"
#include "notes_store/iPodNote.h"
#include "rbframework/Dialogs.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Text.h"
#include "utilities/GlobalLocales.h"

namespace {

constexpr const char* kPlaceholder = "<???\?>";

} // namespace

// --- Building ------------------------------------------------------------------------------------

AddLinkWindow::AddLinkWindow()
    : mRows(*PodNotesList, [this] {
          const rb::Ref<LinkHost> host = mWin.lock();
          return host ? host->LinkNotesRoot() : rb::Ref<ScribletClass>();
      }) {
    SetFrame(Frame::Sheet);
    SetTitle("Add Link");
    SetResizable(false);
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
    LinkModePop->SetBounds(113, 12, 140, 20);
    LinkModePop->AddRow(kLinkModeNote());
    LinkModePop->AddRow(kLinkModeMusic());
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
        LinkModePop->SetListIndex(kMusicMode); // ManageControls, as the user's choice
        if (!lmc || !lmc->ShowLink(*link)) {
            rb::Beep();
            LinkText->SetText(kLinkNotFound());
        }
        return;
    }

    const rb::Ref<ScribletInterface> target = link->LinkedNote();
    if (!target || !ShowNote(target)) {
        rb::Beep();
        LinkText->SetText(kLinkNotFound());
    }
}

// --- The notes tree ------------------------------------------------------------------------------

void AddLinkWindow::Fill() {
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

bool AddLinkWindow::HoldsLineEnd(std::string_view text) {
    // LF, VT, FF, CR; NEL (C2 85); LS and PS (E2 80 A8, E2 80 A9).
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x0A && c <= 0x0D)
            return true;
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85)
            return true;
        if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
            (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
             static_cast<unsigned char>(text[i + 2]) == 0xA9))
            return true;
    }
    return false;
}

rb::String AddLinkWindow::NoteLinkAttribute(const rb::Ref<ScribletInterface>& item) {
    if (!item)
        return {};
    const rb::String path = item->Path();
    // The element's attribute ends at the first ">" and its line; the player reads the
    // target up to a double quote. Escaping leaves these as they are.
    if (path.empty() || path.find_first_of("\"<>") != rb::String::npos || HoldsLineEnd(path))
        return {};
    const rb::String attribute = "HREF=\"" + path + "\"";
    // The path must lead back to this very item, as a link of any note of the source
    // is resolved (from the root: the path begins with a separator).
    const auto owner = rb::New<iPodNote>(nullptr, item->RootPod()); // a link holds its note weakly
    auto probe = rb::New<iPodLink>(owner);
    probe->Tag = rb::String("A");
    probe->Link = attribute;
    const rb::Ref<ScribletInterface> found = probe->LinkedNote();
    if (!found || found->id() != item->id())
        return {};
    return attribute;
}

void AddLinkWindow::UpdateLink() {
    const rb::Ref<ScribletInterface> item = mRows.ItemOf(PodNotesList->ListIndex());
    if (!item) {
        ChosenLink.clear();
        LinkInfo->SetText(kNoLinkSelected());
        return;
    }
    ChosenLink = NoteLinkAttribute(item);
    if (ChosenLink.empty()) {
        LinkInfo->SetText(rb::ReplaceAll(kNotLinkable(), kPlaceholder, item->Name()));
        return;
    }
    const rb::String text =
        item->Type() == ScribletInterface::kTypeFolder ? kLinkToFolder() : kLinkToNote();
    LinkInfo->SetText(rb::Replace(text, kPlaceholder, item->Path()));
}

// --- Modes ---------------------------------------------------------------------------------------

void AddLinkWindow::ManageControls(rb::Int32 mode) {
    if (mode == kNoteMode) {
        if (!lmc)
            return;
        if (lmc->TrueWindow() == this)
            RemoveControl(*lmc); // closes it: the database goes
        lmc = nullptr;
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
    if (!database) {
        rb::Beep();
        rb::MsgBox(kNoMusicDatabase());
        LinkModePop->SetListIndex(kNoteMode);
        return;
    }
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
    SetLeft(window.Left() + (window.Width() - Width()) / 2);
    SetTop(window.Top());
}

// --- Events --------------------------------------------------------------------------------------

void AddLinkWindow::PodNotesList_DoubleClick() { OkButton->Push(); }

void AddLinkWindow::PodNotesList_Change() { UpdateLink(); }

void AddLinkWindow::OkButton_Action() {
    if (LinkModePop->ListIndex() == kNoteMode) {
        UpdateLink();
        if (ChosenLink.empty()) {
            if (const rb::Ref<ScribletInterface> item = mRows.ItemOf(PodNotesList->ListIndex())) {
                // A target no link can carry: said, and the user chooses again.
                rb::MsgBox(rb::ReplaceAll(kNotLinkable(), kPlaceholder, item->Name()));
                return;
            }
        }
    } else {
        ChosenLink = lmc ? lmc->ChosenLink : rb::String();
    }
    Close();
}

void AddLinkWindow::CancelButton_Action() {
    ChosenLink.clear();
    Close();
}

void AddLinkWindow::LinkModePop_Change() { ManageControls(LinkModePop->ListIndex()); }
