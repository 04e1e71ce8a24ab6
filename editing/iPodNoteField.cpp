#include "editing/iPodNoteField.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "controls/NotifyTimer.h"
#include "editing/NoteLinks.h"
#include "editing/TextOffsets.h"
#include "notes_store/ScribletInterface.h"
#include "notes_store/iPodLink.h"
#include "notes_store/iPodNote.h"
#include "rbframework/Clipboard.h"
#include "rbframework/Cursor.h"
#include "rbframework/Dialogs.h"
#include "rbframework/Keyboard.h"
#include "rbframework/Locale.h"
#include "rbframework/System.h"
#include "rbframework/Text.h"
#include "utilities/RectControlExtensions.h"

namespace {

constexpr rb::UInt32 kBackspace = 8;
constexpr rb::UInt32 kForwardDelete = 127;
constexpr const char* kLinkNotFound = "Link not found.";

rb::Int64 Bytes(const rb::String& text) { return static_cast<rb::Int64>(text.size()); }

} // namespace

rb::String iPodNoteField::kTextLimitWarning() {
    return rb::LocalizedConstant(
        "iPodNoteField.kTextLimitWarning",
        "Sorry, the maximum length allowed for a note is <LMT>. The note will be "
        "truncated.");
}

iPodNoteField::iPodNoteField() = default;
iPodNoteField::~iPodNoteField() = default;

rb::Ref<iPodNote> iPodNoteField::CurrentNote() const {
    if (!CurrentPodNote || CurrentPodNote->Type() != ScribletInterface::kTypeNote)
        return nullptr;
    return std::dynamic_pointer_cast<iPodNote>(CurrentPodNote);
}

void iPodNoteField::Event_Open() {
    const auto self = std::dynamic_pointer_cast<iPodNoteField>(shared_from_this());
    mTimer = rb::New<NotifyTimer>(rb::WeakRef<NotificableInterface>(self), rb::Variant());
    mTimer->SetPeriod(kPollPeriod);
    mTimer->SetMode(rb::Timer::ModeMultiple);
    MaxByteLength = kMaxByteLength;
    Event_iPodNoteFieldOpen();
}

// --- Loading and writing ------------------------------------------------------------------------

void iPodNoteField::SetText(bool reset) {
    const rb::Ref<iPodNote> note = CurrentNote();
    if (!note)
        return;
    // A run still open belongs to what the field showed so far.
    ResetUndo(true);
    SelectAll();
    SetSelTextFont(mDefaultTextFont);
    SetSelTextSize(mDefaultTextSize);
    SetSelPlain();
    const rb::String text = note->Read();
    mCuts.clear(); // of the links of the note shown before
    mRemoved.clear();
    mRemovedSet.clear();
    // The links just read fit the new text: the change of a load does not move them.
    mLoading = true;
    UndoableEditField::SetText(text, reset);
    mLoading = false;
    // Every link at once, with no turn of the run loop before: the note is drawn
    // first with all its links underlined, and a note of thousands of links opens in
    // time linear in its size.
    ShowLinks(0, rb::Len(Text()));
}

rb::Int32 iPodNoteField::CollectNote(bool force) {
    if (!CurrentPodNote || !CurrentPodNote->Valid())
        return -1;
    const rb::Ref<iPodNote> note = CurrentNote();
    if (!note)
        return 0;
    if (!force && !Edited)
        return 0;
    // The links follow every change, so the ranges are right before any run ends.
    if (!note->Write(Text(), note->Name(), 0))
        return 0; // reported by the note; still edited, nothing lost
    if (Edited)
        doClean();
    return 1;
}

void iPodNoteField::RestyleAll(const std::function<void()>& apply) {
    const rb::Int32 start = SelStart();
    const rb::Int32 length = SelLength();
    SelectAll();
    apply();
    SetSelStart(start);
    SetSelLength(length);
}

void iPodNoteField::SetDefaultTextFont(const rb::String& font) {
    if (font == mDefaultTextFont)
        return;
    mDefaultTextFont = font;
    RestyleAll([&] {
        SetTextFont(font);
        SetSelTextFont(font);
    });
}

void iPodNoteField::SetDefaultTextSize(rb::Int32 size) {
    if (size == mDefaultTextSize)
        return;
    mDefaultTextSize = size;
    RestyleAll([&] {
        SetTextSize(size);
        SetSelTextSize(size);
    });
}

// --- The byte limit -----------------------------------------------------------------------------

bool iPodNoteField::Event_UndoableEditFieldKeyDown(const rb::String& key) {
    const rb::UInt32 code = rb::Asc(key);
    if (code != kBackspace && code != kForwardDelete && Bytes(Text()) >= MaxByteLength) {
        rb::Beep();
        return true;
    }
    return Event_iPodNoteFieldKeyDown(key);
}

void iPodNoteField::WarnLimit() {
    rb::Beep();
    rb::MsgBox(rb::Replace(kTextLimitWarning(), "<LMT>", rb::Str(MaxByteLength)));
}

rb::String iPodNoteField::Fitting(const rb::String& inserted, rb::Int64 otherBytes) const {
    const rb::Int64 room = static_cast<rb::Int64>(MaxByteLength) - otherBytes;
    if (room <= 0)
        return {};
    if (room >= Bytes(inserted))
        return inserted;
    std::size_t cut = static_cast<std::size_t>(room);
    // Back to the start of the character the limit falls in.
    while (cut > 0 && (static_cast<unsigned char>(inserted[cut]) & 0xC0) == 0x80)
        --cut;
    return inserted.substr(0, cut);
}

// The user's insertions are cut before they go in (Event_InsertionRoom); what reaches
// here past the limit is a change by code.
void iPodNoteField::Event_UndoableEditFieldTextChange() {
    const Change* change = CurrentChange();
    if (!change || MaxByteLength <= 0)
        return;
    const rb::Int64 bytes = Bytes(Text());
    if (bytes <= MaxByteLength || Bytes(change->inserted) <= Bytes(change->removed))
        return; // within the limit, or no longer than before
    const rb::String keep = Fitting(change->inserted, bytes - Bytes(change->inserted));
    WarnLimit();
    TrimInsertion(rb::Len(keep));
}

rb::Int64 iPodNoteField::Event_InsertionRoom(rb::Int32 start, rb::Int32 removed) {
    if (MaxByteLength <= 0)
        return -1;
    const rb::Int64 removedBytes =
        static_cast<rb::Int64>(TextOffsets::Chars(Text(), start, removed).size());
    const rb::Int64 other = Bytes(Text()) - removedBytes;
    // A note already past the limit may not get longer.
    return std::max<rb::Int64>(MaxByteLength - other, removedBytes);
}

void iPodNoteField::Event_InsertionLimited() {
    UndoableEditField::Event_InsertionLimited();
    WarnLimit();
}

bool iPodNoteField::Event_UndoableEditFieldHandlePaste() {
    rb::Clipboard().KeepTextOnly(); // the paste comes in plain
    return false;
}

// --- Links in step with the text ----------------------------------------------------------------

void iPodNoteField::TextEdited(UndoableAction& action, rb::Int32 pos, const rb::String& removed,
                               const rb::String& inserted) {
    const rb::Ref<iPodNote> note = CurrentNote();
    if (!note || mLoading)
        return;
    if (!action.links.taken)
        action.links.linkCommands = mLinkCommands;
    NoteLinks::FollowChange(note->Links, Text(), {pos, rb::Len(removed), rb::Len(inserted)},
                            action.links);
    ShowLinks(pos, rb::Len(inserted));
    // The change may have taken out, or cut, the link the selection touches while the
    // selection stays where it was (a forward Delete).
    CheckSelection();
}

void iPodNoteField::TextMoved(MoveAction& action) {
    const rb::Ref<iPodNote> note = CurrentNote();
    if (!note)
        return;
    action.links.linkCommands = mLinkCommands;
    NoteLinks::FollowMove(note->Links, Text(), {action.oldPos, action.newPos, action.length},
                          action.links);
    ShowLinks(action.newPos, action.length);
    CheckSelection();
}

void iPodNoteField::ActionReversed(UndoableAction& undone, UndoableAction& reverse) {
    const rb::Ref<iPodNote> note = CurrentNote();
    if (!note)
        return;
    // The links the undone action changed are brought back as they were before it;
    // links that came in since (AddLink) have followed the reverse change.
    reverse.links.linkCommands = mLinkCommands;
    NoteLinks::Span changed;
    if (const auto* change = dynamic_cast<const ChangeAction*>(&reverse))
        changed = NoteLinks::Reverse(note->Links, Text(), undone.links,
                                     NoteLinks::Change{change->pos, rb::Len(change->oldContents),
                                                       rb::Len(change->newContents)},
                                     mCuts, mRemovedSet, reverse.links);
    else if (const auto* move = dynamic_cast<const MoveAction*>(&reverse))
        changed = NoteLinks::Reverse(note->Links, Text(), undone.links,
                                     NoteLinks::Move{move->oldPos, move->newPos, move->length},
                                     mCuts, mRemovedSet, reverse.links);
    ShowLinks(changed.start, changed.length);
    CheckSelection();
}

void iPodNoteField::ShowLinks(rb::Int32 start, rb::Int32 length) {
    const rb::Ref<iPodNote> note = CurrentNote();
    if (!note || length <= 0)
        return;
    const rb::Int32 end = start + length;
    std::vector<CharRange> covered;
    for (const rb::Ref<iPodLink>& link : note->Links) {
        if (link->Start >= end)
            break; // the list is in the writer's order: by start
        if (link->Start + link->Len > start)
            covered.emplace_back(link->Start, link->Len);
    }
    SetTextUnderlines(start, length, std::move(covered));
}

// --- The selection's link -----------------------------------------------------------------------

bool iPodNoteField::CheckSelection() {
    rb::Ref<iPodLink> touched;
    // Only a note open for editing has a link under its selection.
    if (const rb::Ref<iPodNote> note = CurrentNote(); note && Enabled())
        touched = NoteLinks::FirstTouching(note->Links, SelStart(), SelLength());
    if (touched) {
        if (touched != mCurrentSelLink) {
            mCurrentSelLink = touched;
            Event_iPodNoteFieldSelLinkChanged(touched);
        }
        return true;
    }
    if (mCurrentSelLink) {
        mCurrentSelLink = nullptr;
        Event_iPodNoteFieldSelLinkChanged(nullptr);
        return true;
    }
    return false;
}

// Emptied (a folder row, no source) with the caret already at 0, or disabled with its
// text kept, the editor would raise no selection change, and the link of the note it
// showed would stay the selection's link.
void iPodNoteField::SetText(const rb::String& text, bool reset) {
    UndoableEditField::SetText(text, reset);
    FireSelChange();
}

void iPodNoteField::SetEnabled(bool enabled) {
    UndoableEditField::SetEnabled(enabled);
    FireSelChange();
}

void iPodNoteField::Event_UndoableEditFieldSelChange() {
    if (!CheckSelection())
        Event_iPodNoteFieldSelChange();
}

void iPodNoteField::Event_UndoableEditFieldSelChangeViaCode() {
    if (!CheckSelection())
        Event_iPodNoteFieldSelChange();
}

// --- Option-click -------------------------------------------------------------------------------
// Option is Alt or Ctrl here (rb::Keyboard::OptionGestureKey): window managers take
// Alt+click for themselves.

void iPodNoteField::Notified(const rb::Variant&) {
    const bool option = rb::Keyboard::AsyncOptionGestureKey();
    if (!mOptionPressed && option) {
        mOptionPressed = true;
        CheckLinkAt(rb::System::MouseX() - RectControlExtensions::AbsoluteLeft(*this),
                    rb::System::MouseY() - RectControlExtensions::AbsoluteTop(*this));
    } else if (mOptionPressed && !option) {
        mOptionPressed = false;
        mCurrentMouseLink = nullptr;
        rb::SetAppMouseCursor(nullptr);
    }
}

void iPodNoteField::CheckLinkAt(rb::Int32 x, rb::Int32 y) {
    // Outside the field the nearest character is no link under the pointer: the poll
    // runs wherever the pointer is when Ctrl goes down for a shortcut.
    const bool inside = x >= 0 && y >= 0 && x < Width() && y < Height();
    if (const rb::Ref<iPodNote> note = CurrentNote(); note && inside) {
        rb::Ref<iPodLink> link = NoteLinks::LinkAt(note->Links, CharPosAtXY(x, y));
        if (link && FollowsLinkAt(x, y, rb::Keyboard::AsyncOptionKey())) {
            mCurrentMouseLink = std::move(link);
            rb::SetAppMouseCursor(rb::Cursors::FingerPointer());
            return;
        }
    }
    rb::SetAppMouseCursor(nullptr);
    mCurrentMouseLink = nullptr;
}

void iPodNoteField::Event_MouseMove(rb::Int32 x, rb::Int32 y) {
    if (mOptionPressed)
        CheckLinkAt(x, y);
    UndoableEditField::Event_MouseMove(x, y);
}

bool iPodNoteField::FollowsLinkAt(rb::Int32 x, rb::Int32 y, bool alt) const {
    return alt || !PressInSelection(x, y);
}

bool iPodNoteField::Event_UndoableEditFieldMouseDown(rb::Int32 x, rb::Int32 y) {
    return mCurrentMouseLink && rb::Keyboard::OptionGestureKey() &&
           FollowsLinkAt(x, y, rb::Keyboard::OptionKey());
}

void iPodNoteField::Event_MouseUp(rb::Int32 x, rb::Int32 y) {
    if (mCurrentMouseLink) {
        const rb::Int32 position = CharPosAtXY(x, y);
        if (mCurrentMouseLink->Start <= position &&
            position < mCurrentMouseLink->Start + mCurrentMouseLink->Len)
            Event_iPodNoteFieldLinkClicked(mCurrentMouseLink);
        else
            mCurrentMouseLink = nullptr;
    }
    UndoableEditField::Event_MouseUp(x, y);
}

// --- Adding and removing links ------------------------------------------------------------------

rb::Ref<iPodLink> iPodNoteField::AddLink(const rb::String& target) {
    const rb::Ref<iPodNote> note = CurrentNote();
    if (!note)
        return nullptr;
    // A run still open ends first: its change is in the text the new link is over.
    ResetUndo(true);
    auto link = rb::New<iPodLink>(note);
    // Through a temporary: GCC 12 misreads the literal's copy here (-Wrestrict).
    link->Tag = rb::String(iPodLink::kElementName);
    link->Link = target;
    link->Start = SelStart();
    link->Value = SelText();
    link->Len = rb::Len(link->Value);
    auto& links = note->Links;
    const auto was = NoteLinks::Take(links);
    const auto at = std::find_if(links.begin(), links.end(), [&](const rb::Ref<iPodLink>& l) {
        return l->Start > link->Start;
    });
    links.insert(at, link);
    // A line end the selection begins or ends with stays out of the link, and the new
    // link keeps its place after the links of its range.
    NoteLinks::Cuts cuts = NoteLinks::KeepWritable(links, Text(), link);
    if (std::find(links.begin(), links.end(), link) == links.end()) {
        NoteLinks::Put(links, was);
        return nullptr; // nothing but line ends
    }
    if (CollectNote(true) != 1) {
        NoteLinks::Put(links, was);
        return nullptr;
    }
    // The links it cut stay in pieces until an undo puts one back whole.
    ++mLinkCommands;
    for (NoteLinks::Cut& cut : cuts) {
        cut.command = mLinkCommands;
        mCuts.push_back(std::move(cut));
    }
    mCurrentSelLink = link;
    ShowLinks(SelStart(), SelLength());
    return link;
}

void iPodNoteField::RemoveLink(const rb::Ref<iPodLink>& link) {
    const rb::Ref<iPodNote> note = CurrentNote();
    if (!note || !link) {
        rb::MsgBox(kLinkNotFound);
        return;
    }
    auto& links = note->Links;
    const auto found = std::find(links.begin(), links.end(), link);
    if (found == links.end()) {
        rb::MsgBox(kLinkNotFound);
        return;
    }
    const auto index = found - links.begin();
    links.erase(found);
    if (CollectNote(true) != 1) {
        links.insert(links.begin() + index, link); // not written: nothing changes
        return;
    }
    ++mLinkCommands;
    mRemoved.push_back(link);
    mRemovedSet.insert(link.get());
    // The text and the other links stay as they are, the very objects the undo
    // records hold (the file holds what the editor shows: NoteLinks::KeepWritable):
    // only the characters no other link covers lose their underline.
    if (mCurrentMouseLink == link)
        mCurrentMouseLink = nullptr;
    ShowLinks(link->Start, link->Len);
    FireSelChange(); // the selection stays; its link is another one now, or none
}

void iPodNoteField::RemoveCurrentLink() { RemoveLink(mCurrentSelLink); }

// --- Events to the holder -----------------------------------------------------------------------

bool iPodNoteField::Event_iPodNoteFieldKeyDown(const rb::String& key) {
    return KeyDown && KeyDown(key);
}
void iPodNoteField::Event_iPodNoteFieldLinkClicked(const rb::Ref<iPodLink>& link) {
    if (LinkClicked)
        LinkClicked(link);
}
void iPodNoteField::Event_iPodNoteFieldOpen() {
    if (Open)
        Open();
}
void iPodNoteField::Event_iPodNoteFieldSelLinkChanged(const rb::Ref<iPodLink>& link) {
    if (SelLinkChanged)
        SelLinkChanged(link);
}
void iPodNoteField::Event_iPodNoteFieldSelChange() {
    if (SelChange)
        SelChange();
}
