#include "links/LinkWindow.h"

#include <algorithm>

#include "editing/iPodNoteField.h"
#include "links/AddLinkWindow.h"
#include "links/LinkHost.h"
#include "notes_store/ScribletClass.h"
#include "notes_store/iPodLink.h"
#include "notes_store/iPodNote.h"
#include "rbframework/Dialogs.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "rbframework/Text.h"
#include "resources/PictureResources.h"
#include "settings/AppSettings.h"
#include "utilities/GlobalFunctions.h"
#include "utilities/GraphicModule.h"
#include "window_bases/WindowExtensions.h"

namespace {

constexpr const char* kPlaceholder = "<???\?>";
constexpr const char* kEllipsis = "\u2026";

// `text` in whole lines of a label `width` pixels wide with room for `lines` of them,
// as `g` measures: wrapped at its blanks (a word wider than the label broken where it
// must), the lines joined by line ends. When the text needs more lines, the last one
// shown ends with an ellipsis in place of the rest. A text on one line stays as it is.
rb::String WholeLines(const rb::String& text, double width, rb::Int32 lines,
                      const rb::Graphics& g) {
    const auto fits = [&](const rb::String& line) { return g.StringWidth(line) <= width; };
    std::vector<rb::String> wrapped;
    rb::String line;
    for (const rb::String& word : rb::Split(text, " ")) {
        if (const rb::String longer = line.empty() ? word : line + " " + word; fits(longer)) {
            line = longer;
            continue;
        }
        if (!line.empty())
            wrapped.push_back(line);
        line.clear();
        for (const rb::String& character : rb::Split(word, "")) {
            if (!line.empty() && !fits(line + character)) {
                wrapped.push_back(line);
                line.clear();
            }
            line += character;
        }
    }
    wrapped.push_back(line);
    if (wrapped.size() == 1)
        return text;
    if (wrapped.size() > static_cast<std::size_t>(std::max<rb::Int32>(lines, 1))) {
        wrapped.resize(static_cast<std::size_t>(std::max<rb::Int32>(lines, 1)));
        rb::String& last = wrapped.back();
        while (!last.empty() && !fits(last + kEllipsis)) {
            // Whole words go first; a word alone on the line, a character at a time.
            const std::size_t blank = last.rfind(' ');
            if (blank != rb::String::npos) {
                last = rb::RTrim(last.substr(0, blank));
            } else {
                std::vector<rb::String> characters = rb::Split(last, "");
                characters.pop_back();
                last = rb::Join(characters, "");
            }
        }
        last += kEllipsis;
    }
    return rb::Join(wrapped, "\r");
}

rb::Ref<LinkWindow>* gSlot = nullptr;

rb::Ref<LinkWindow>& Slot() {
    // Never destroyed: a palette left in it must not outlive the platform at exit.
    static auto* const own = new rb::Ref<LinkWindow>();
    return gSlot ? *gSlot : *own;
}

} // namespace

// --- The one palette -----------------------------------------------------------------------------

void LinkWindow::SetPaletteSlot(rb::Ref<LinkWindow>* slot) { gSlot = slot; }

rb::Ref<LinkWindow> LinkWindow::Palette() { return Slot(); }

void LinkWindow::Toggle(const rb::Ref<LinkHost>& host) {
    if (const rb::Ref<LinkWindow> open = Slot()) {
        open->Close(); // its Close event leaves the slot
        return;
    }
    if (!host)
        return;
    auto palette = rb::New<LinkWindow>();
    palette->Open(); // the icons
    Slot() = palette;
    palette->InitWith(host);
    palette->ShowPalette();
}

// --- Building ------------------------------------------------------------------------------------

LinkWindow::LinkWindow() {
    SetFrame(Frame::Floating);
    SetTitle(kTitle());
    SetResizable(true);
    SetCloseBox(true);
    SetMinimizeBox(true);
    SetZoomBox(false);
    SetMinWidth(kWidth);
    SetMinHeight(kHeight);
    SetMaxWidth(32000);
    SetMaxHeight(kHeight);
    SetBounds(0, 0, kWidth, kHeight);

    // Buttons keep their distance to the right edge; the texts widen with the palette.
    const auto button = [this](const rb::Ref<rb::PushButton>& b, const char* name, rb::Int32 left,
                               const rb::String& caption) {
        b->SetName(name);
        b->SetBounds(left, 200, 110, 20);
        b->SetLockLeft(false);
        b->SetLockRight(true);
        b->SetCaption(caption);
        b->SetEnabled(false);
        AddControl(b);
    };
    const auto text = [this](const rb::Ref<rb::StaticText>& t, const char* name, rb::Int32 left,
                             rb::Int32 top, rb::Int32 width, rb::Int32 height,
                             const rb::String& caption) {
        t->SetName(name);
        t->SetBounds(left, top, width, height);
        t->SetText(caption);
        t->SetTextColor(rb::Color{0, 0, 0});
        AddControl(t);
    };
    button(AddLinkButton, "AddLinkButton", 278, kAddLink());
    button(RemoveLinkButton, "RemoveLinkButton", 20, kRemoveLink());
    button(EditLinkButton, "EditLinkButton", 149, kEditLink());

    text(LinkTextLabel, "LinkTextLabel", 20, 14, 100, 20, kLinkTextLabel());
    LinkTextLabel->SetTextAlign(rb::StaticText::Alignment::Right);
    text(LinkedNoteLabel, "LinkedNoteLabel", 20, 46, 100, 20, kLinkedNoteLabel());
    LinkedNoteLabel->SetTextAlign(rb::StaticText::Alignment::Right);
    text(LinkText, "LinkText", 132, 16, 256, 39, kLinkTextDesigned);
    LinkText->SetMultiline(true);
    LinkText->SetLockRight(true);
    text(LinkedNote, "LinkedNote", 132, 48, 256, 70, kLinkedNoteDesigned);
    LinkedNote->SetMultiline(true);
    LinkedNote->SetLockRight(true);
    // A screen reader reads each of the two with the label beside it.
    LinkText->SetAccessibleLabel(LinkTextLabel.get());
    LinkedNote->SetAccessibleLabel(LinkedNoteLabel.get());

    Separator1->SetName("Separator1");
    Separator1->SetBounds(22, 121, 366, 4);
    Separator1->SetLockRight(true);
    AddControl(Separator1);

    // Four lines of the small font on this platform: from just below the separator
    // down to the buttons' row.
    text(StaticText1, "StaticText1", 20, 128, 368, 64, kLinkExplanation());
    StaticText1->SetMultiline(true);
    StaticText1->SetTextFont("SmallSystem");
    StaticText1->SetLockRight(true);

    LinkIconCanvas->SetName("LinkIconCanvas");
    LinkIconCanvas->SetBounds(54, 77, kIconSize, kIconSize);
    LinkIconCanvas->SetAcceptFocus(false);
    LinkIconCanvas->SetEraseBackground(true);
    AddControl(LinkIconCanvas);

    AddLinkButton->Action = [this] { AddLinkButton_Action(); };
    RemoveLinkButton->Action = [this] { RemoveLinkButton_Action(); };
    EditLinkButton->Action = [this] { EditLinkButton_Action(); };
    LinkIconCanvas->Paint = [this](rb::Graphics& g) { LinkIconCanvas_Paint(g); };
}

LinkWindow::~LinkWindow() = default;

void LinkWindow::Event_Open() {
    const rb::Int32 w = LinkIconCanvas->Width();
    const rb::Int32 h = LinkIconCanvas->Height();
    mNoteIcon = GraphicModule::ScalePict(::FileIcon(), w, h, true, false, "");
    mFolderIcon = GraphicModule::ScalePict(::FolderImage(), w, h, true, false, "");
    mMusicIcon = GraphicModule::ScalePict(::MusicIcon(), w, h, true, false, "");
}

void LinkWindow::Event_Close() {
    AppSettings& settings = Settings();
    settings.LinkWinLeft = Left();
    settings.LinkWinTop = Top();
    settings.LinkWinWidth = Width();
    settings.LinkWinHeight = Height();
    if (Slot().get() == this)
        Slot() = nullptr; // the framework keeps the window until the next pass
}

// --- Showing the selection -----------------------------------------------------------------------

void LinkWindow::InitWith(const rb::Ref<LinkHost>& host) {
    mWin = host;
    if (!host)
        return;
    const AppSettings& settings = Settings();
    if (settings.LinkWinLeft == AppSettings::kNeverPlaced &&
        settings.LinkWinTop == AppSettings::kNeverPlaced) {
        const rb::Window& beside = host->LinkHostWindow();
        SetLeft(std::max<rb::Int32>(0, beside.Left() - Width() - kGapToHost));
        SetTop(beside.Top());
    } else {
        WindowExtensions::ValidatePosition(*this, settings.LinkWinLeft, settings.LinkWinTop,
                                           settings.LinkWinWidth, settings.LinkWinHeight);
    }
    UpdateInfo(host->LinkEditor().CurrentSelLink());
}

bool LinkWindow::NoteOpen(LinkHost& host) {
    const iPodNoteField& editor = host.LinkEditor();
    return host.LinkNotesRoot() && editor.CurrentNote() && editor.Enabled();
}

void LinkWindow::UpdateInfo(const rb::Ref<iPodLink>& link) {
    const rb::Ref<LinkHost> host = mWin.lock();
    const bool noteOpen = host && NoteOpen(*host);
    // An emptied or disabled editor shows no note, whatever link it was last told.
    if (!link || !noteOpen) {
        rb::String selected;
        if (host)
            selected = rb::Trim(host->LinkEditor().SelText());
        if (iPodLink::HoldsLineEnd(selected))
            selected.clear(); // a selection over several lines is not offered
        mShownLink = nullptr;
        LinkText->SetUnderline(false);
        ShowLinkText(selected);
        LinkIcon = nullptr;
        LinkedNote->SetText("");
        LinkedNoteLabel->SetText("");
        RemoveLinkButton->SetEnabled(false);
        EditLinkButton->SetEnabled(false);
        AddLinkButton->SetEnabled(noteOpen && !selected.empty());
    } else if (link->ParseLink()) {
        mShownLink = link;
        LinkText->SetUnderline(true);
        ShowLinkText(link->Value);
        if (link->MusicFilter) {
            LinkedNoteLabel->SetText(kLinkedMusicLabel());
            LinkedNote->SetText(link->Description());
            LinkIcon = mMusicIcon;
        } else {
            const rb::Ref<ScribletInterface> target = link->LinkedNote();
            const bool folder = target && target->Type() == ScribletInterface::kTypeFolder;
            LinkedNoteLabel->SetText(folder ? kLinkedFolderLabel() : kLinkedNoteLabel());
            LinkIcon = folder ? mFolderIcon : mNoteIcon;
            // The path as the note writes it, without its escapes.
            LinkedNote->SetText(GlobalFunctions::Unescape(link->NakedLink(), "\\"));
        }
        RemoveLinkButton->SetEnabled(true);
        EditLinkButton->SetEnabled(true);
        AddLinkButton->SetEnabled(false);
    }
    PlaceKeyboard();
    LinkIconCanvas->Invalidate(true);
}

void LinkWindow::ShowLinkText(const rb::String& text) {
    mLinkTextWhole = text;
    rb::String shown = text;
    if (const rb::Ref<rb::Picture> measure = rb::NewPicture(1, 1)) {
        const rb::Ref<rb::Graphics> g = measure->Graphics();
        g->SetTextFont(LinkText->TextFont());
        g->SetTextSize(LinkText->TextSize());
        g->SetBold(LinkText->Bold());
        g->SetItalic(LinkText->Italic());
        // A pixel to spare: the label lays the text out itself and must not wrap a
        // line measured to fit.
        const rb::Int32 lines = g->TextHeight() > 0 ? LinkText->Height() / g->TextHeight() : 1;
        shown = WholeLines(text, LinkText->Width() - 1, lines, *g);
    }
    LinkText->SetText(shown);
    // Read whole: a screen reader has the room the label lacks.
    LinkText->SetAccessibleName(shown == text ? rb::String() : text);
}

void LinkWindow::Event_Resized() { ShowLinkText(mLinkTextWhole); }

void LinkWindow::LinkIconCanvas_Paint(rb::Graphics& g) {
    if (LinkIcon)
        g.DrawPicture(LinkIcon, 0, 0);
}

// --- The keyboard --------------------------------------------------------------------------------

rb::PushButton* LinkWindow::FirstButton() const {
    if (AddLinkButton->Enabled())
        return AddLinkButton.get();
    if (EditLinkButton->Enabled())
        return EditLinkButton.get();
    return nullptr;
}

void LinkWindow::PlaceKeyboard() {
    if (rb::PushButton* first = FirstButton())
        first->SetFocus(); // in a palette the user is not in, for when they turn to it
    else if (IsActive())
        GiveKeyboardToHost();
}

void LinkWindow::GiveKeyboardToHost() {
    const rb::Ref<LinkHost> host = mWin.lock();
    if (!host)
        return;
    host->LinkHostWindow().Show(); // active again, with its control that had the keyboard
    // Activated, a window comes to the front, and some desktops (openbox) then put it
    // over the palette meant to float above it.
    ShowInactive();
}

void LinkWindow::Event_Activate() {
    // Made active with nothing to press (a message box over it closed, the Window menu
    // brought it forward, a click): a palette takes the keyboard only for its buttons.
    // A host window hidden (the program iconized) is not shown for it.
    const rb::Ref<LinkHost> host = mWin.lock();
    if (!FirstButton() && host && host->LinkHostWindow().Visible())
        GiveKeyboardToHost();
}

void LinkWindow::ShowPalette() {
    rb::PushButton* first = FirstButton();
    if (!first) {
        ShowInactive();
        return;
    }
    // The keyboard placed before the palette is active: a screen reader hears only the
    // button that has it, not the one that had it before the sheet.
    first->SetFocus();
    Show();
}

bool LinkWindow::Event_KeyDown(const rb::String& key) {
    if (key != "\x1b")
        return false;
    GiveKeyboardToHost();
    return true;
}

// --- Commands ------------------------------------------------------------------------------------

void LinkWindow::ChooseTarget(LinkHost& host, const rb::String& title,
                              const rb::Ref<iPodLink>& link,
                              const std::function<void(const rb::String&)>& apply) {
    auto sheet = rb::New<AddLinkWindow>();
    sheet->SetTitle(title);
    sheet->mWin = mWin;
    sheet->mPalette = std::static_pointer_cast<LinkWindow>(shared_from_this());
    sheet->Apply = apply;
    sheet->InitWin(link);
    sheet->ShowModalWithin(&host.LinkHostWindow());
    // A sheet that went without closing (its window closed) left the palette hidden;
    // nothing once the palette has closed meanwhile.
    if (!Visible())
        ShowPalette();
}

bool LinkWindow::NoteHolds(LinkHost& host, const rb::Ref<iPodLink>& link) {
    const rb::Ref<iPodNote> note = host.LinkEditor().CurrentNote();
    return note && link &&
           std::find(note->Links.begin(), note->Links.end(), link) != note->Links.end();
}

void LinkWindow::AddLinkButton_Action() {
    const rb::Ref<LinkHost> host = mWin.lock();
    if (!host)
        return;
    iPodNoteField& editor = host->LinkEditor();
    const rb::Ref<iPodNote> note = editor.CurrentNote();
    if (!note || !host->LinkNotesRoot()) {
        rb::Beep();
        return;
    }
    // A note that is gone (its file, its folder, the player) takes no link; the host
    // says so.
    if (host->LinkTellIfNoteGone())
        return;
    const rb::String name = note->Name(); // read while the file is sure to be there
    ChooseTarget(*host, kAddLink(), nullptr, [&](const rb::String& chosen) {
        // While the sheet was up the note may have gone, or left the editor.
        if (host->LinkTellIfNoteGone())
            return;
        if (editor.CurrentNote() != note || !note->Valid()) {
            rb::MsgBox(rb::Replace(kNoteGone(), kPlaceholder, name));
            return;
        }
        const rb::Ref<iPodLink> link = editor.AddLink(chosen);
        if (!link)
            return; // not written: the note said why, and nothing changed
        UpdateInfo(link);
        host->LinkCollectNote(true);
    });
}

void LinkWindow::EditLinkButton_Action() {
    const rb::Ref<LinkHost> host = mWin.lock();
    if (!host)
        return;
    const rb::Ref<iPodLink> link = mShownLink;
    if (!NoteHolds(*host, link)) {
        rb::MsgBox(kLinkNotHeld);
        UpdateInfo(nullptr);
        return;
    }
    if (host->LinkTellIfNoteGone())
        return;
    const rb::Ref<iPodNote> note = host->LinkEditor().CurrentNote();
    const rb::String name = note->Name();
    ChooseTarget(*host, kEditLink(), link, [&](const rb::String& chosen) {
        if (host->LinkTellIfNoteGone())
            return;
        if (host->LinkEditor().CurrentNote() != note || !note->Valid() || !NoteHolds(*host, link)) {
            rb::MsgBox(rb::Replace(kNoteGone(), kPlaceholder, name));
            return;
        }
        const rb::String before = link->Link;
        link->Link = chosen; // the range and the linked text stay
        if (!host->LinkCollectNote(true))
            link->Link = before; // not written (and said so): the note stays as its file is
        UpdateInfo(link);
    });
}

void LinkWindow::RemoveLinkButton_Action() {
    const rb::Ref<LinkHost> host = mWin.lock();
    if (!host)
        return;
    // A note that is gone keeps its links: the host says so, and that nothing was written.
    if (host->LinkTellIfNoteGone())
        return;
    // The editor says "Link not found." for a link its note no longer holds.
    host->LinkEditor().RemoveLink(mShownLink);
    UpdateInfo(nullptr);
}
