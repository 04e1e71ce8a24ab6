#include "links/AddLinkWindow.h"

#include <algorithm>

#include "links/LinkHost.h"
#include "links/LinkMusicContainer.h"
#include "notes_store/ScribletClass.h"
#include "notes_store/iPodLink.h"
#include "notes_store/iPodNote.h"
#include "notes_store/myRowData.h"
#include "rbframework/Dialogs.h"
#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Locale.h"
#include "rbframework/RunLoop.h"
#include "rbframework/Text.h"
#include "resources/PictureResources.h"
#include "utilities/GlobalLocales.h"

namespace {

constexpr const char* kPlaceholder = "<???\?>";

} // namespace

// --- Texts ---------------------------------------------------------------------------------------

rb::String AddLinkWindow::kLinkModeNote() {
    return rb::LocalizedConstant("AddLinkWindow.kLinkModeNote", "Note or Folder");
}
rb::String AddLinkWindow::kLinkModeMusic() {
    return rb::LocalizedConstant("AddLinkWindow.kLinkModeMusic", "Music");
}
rb::String AddLinkWindow::kLinkText() {
    return rb::LocalizedConstant("AddLinkWindow.kLinkText", "Link to");
}
rb::String AddLinkWindow::kNoMusicDatabase() {
    return rb::LocalizedConstant("AddLinkWindow.kNoMusicDatabase",
                                 "No music database available.\rConnect your iPod and choose it as "
                                 "your notes source or import its music database into your notes "
                                 "source folder.");
}
rb::String AddLinkWindow::kNoLinkSelected() {
    return rb::LocalizedConstant("AddLinkWindow.kNoLinkSelected", "No link selected");
}
rb::String AddLinkWindow::kLinkNotFound() {
    return rb::LocalizedConstant("AddLinkWindow.kLinkNotFound", "Link not found");
}
rb::String AddLinkWindow::kLinkToNote() {
    return rb::LocalizedConstant("AddLinkWindow.kLinkToNote",
                                 "Link to the note: \u201C<???\?>\u201D");
}
rb::String AddLinkWindow::kLinkToFolder() {
    return rb::LocalizedConstant("AddLinkWindow.kLinkToFolder",
                                 "Link to the folder: \u201C<???\?>\u201D");
}
rb::String AddLinkWindow::kNotLinkable() {
    return rb::LocalizedConstant(
        "AddLinkWindow.kNotLinkable",
        "\u201C<???\?>\u201D cannot be the target of a link: its name, or the name of a folder "
        "above it, holds a double quote, a line end, \u201C<\u201D or \u201C>\u201D, or differs "
        "only in case from the name of another item beside it.");
}

// --- Building ------------------------------------------------------------------------------------

AddLinkWindow::AddLinkWindow() {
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
    const rb::Ref<ScribletClass> root = host ? host->LinkNotesRoot() : nullptr;
    Fill(root ? root->iPodItems() : std::vector<rb::Ref<ScribletInterface>>());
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

void AddLinkWindow::Fill(const std::vector<rb::Ref<ScribletInterface>>& items) {
    PodNotesList->SetVisible(false);
    PodNotesList->DeleteAllRows();
    AddPodRows(items, -1);
    PodNotesList->SetVisible(LinkModePop->ListIndex() == kNoteMode);
    UpdateLink();
}

void AddLinkWindow::AddPodRows(const std::vector<rb::Ref<ScribletInterface>>& items,
                               rb::Int32 parentRow) {
    rb::Int32 depth = 0;
    if (const rb::Ref<myRowData> parent = RowDataOf(parentRow))
        depth = parent->Indent + 1;
    for (const rb::Ref<ScribletInterface>& item : items) {
        if (item && item->Valid()) {
            const bool folder = item->Type() == ScribletInterface::kTypeFolder;
            if (folder)
                PodNotesList->AddFolder(item->Name());
            else
                PodNotesList->AddRow(item->Name());
            const rb::Int32 row = PodNotesList->LastIndex();
            PodNotesList->SetRowPicture(row, folder ? ::Folder() : ::Note());
            auto data = rb::New<myRowData>();
            data->Indent = depth;
            data->iPodNote = item;
            PodNotesList->SetCellTag(row, 0, data);
        }
        rb::YieldToRunLoop();
    }
}

rb::Ref<myRowData> AddLinkWindow::RowDataOf(rb::Int32 row) const {
    if (row < 0 || row >= PodNotesList->ListCount())
        return nullptr;
    const rb::Variant& tag = PodNotesList->CellTag(row, 0);
    return tag.IsNil() ? nullptr : tag.ObjectValue<myRowData>();
}

rb::Ref<ScribletInterface> AddLinkWindow::ItemOf(rb::Int32 row) const {
    const rb::Ref<myRowData> data = RowDataOf(row);
    return data ? data->iPodNote : nullptr;
}

void AddLinkWindow::PodNotesList_ExpandRow(rb::Int32 row) {
    // The folder is read again at each opening.
    if (const auto folder = std::dynamic_pointer_cast<ScribletClass>(ItemOf(row)))
        AddPodRows(folder->iPodItems(), row);
    PodNotesList->Invalidate();
}

rb::Int32 AddLinkWindow::FindNoteid(const rb::String& id) {
    if (id.empty())
        return -1;
    for (rb::Int32 row = 0; row < PodNotesList->ListCount(); ++row) {
        if (const rb::Ref<ScribletInterface> item = ItemOf(row); item && item->id() == id)
            return row;
        rb::YieldToRunLoop();
    }
    return -1;
}

bool AddLinkWindow::ShowNote(const rb::Ref<ScribletInterface>& item) {
    const rb::Ref<LinkHost> host = mWin.lock();
    const rb::Ref<ScribletClass> root = host ? host->LinkNotesRoot() : nullptr;
    if (!item || !root)
        return false;
    const rb::String rootId = root->id();
    if (item->id() == rootId) {
        // The root has no row: found, and nothing to choose.
        PodNotesList->SetListIndex(-1);
        return true;
    }
    try {
        // The folders from the root down to the item's own, each opened by its id: two
        // folders of one level may have names that compare equal.
        std::vector<rb::Ref<ScribletClass>> folders;
        for (rb::Ref<ScribletClass> folder = item->ParentPod(); folder;
             folder = folder->ParentPod()) {
            folders.insert(folders.begin(), folder);
            rb::YieldToRunLoop();
        }
        if (folders.empty() || folders.front()->id() != rootId)
            return false; // not of this notes source
        for (std::size_t i = 1; i < folders.size(); ++i) {
            const rb::Int32 row = FindNoteid(folders[i]->id());
            if (row < 0)
                return false;
            if (!PodNotesList->Expanded(row))
                PodNotesList->SetExpanded(row, true);
            rb::YieldToRunLoop();
        }
        const rb::Int32 row = FindNoteid(item->id());
        if (row < 0)
            return false;
        PodNotesList->SetListIndex(row);
        return true;
    } catch (const rb::OutOfBoundsException&) {
        return false;
    }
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
    const rb::Ref<ScribletInterface> item = ItemOf(PodNotesList->ListIndex());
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
            if (const rb::Ref<ScribletInterface> item = ItemOf(PodNotesList->ListIndex())) {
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
