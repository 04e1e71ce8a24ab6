#pragma once
// The note editor: an undoable edit field showing one note of the notes tree, in the
// user's font and size, within MaxByteLength (4000) bytes of UTF-8, with the note's
// links underlined and kept in step with the text (NoteLinks.h).
//
// The holder sets CurrentPodNote and loads it with SetText(true); CollectNote writes
// it back. Only an item whose Type is 1 (an iPodNote) is loaded, written or given
// links; the note's links are its own Links list, which the editor changes in place.
//
// The byte limit:
// - A key other than Backspace and forward Delete is refused with a beep while the
//   text holds MaxByteLength bytes or more (the holder's KeyDown does not see it).
// - What the user puts in (a paste, a drop, a typed character of several bytes) keeps
//   only what fits, cut at a character boundary before it reaches the screen, so a
//   paste of any size is answered at once; the text around it stays whole. The beep
//   and the message kTextLimitWarning come with the cut; the change is recorded as it
//   went in, so its undo takes out exactly that. A change by code that takes the text
//   past the limit and makes it longer is cut back the same way.
// - A note loaded longer than the limit is shown whole; a change may shorten it but
//   not make it longer.
// - Undo and redo give back exactly what the action took out or put in: they restore
//   the user's own text, which the limit never cuts.
//
// CollectNote (force) writes the text into the note: -1 without a valid current item,
// 0 for a folder, for an unedited note without force, and when the write failed (it
// is reported by the note; the note stays edited and the pending run open, so
// nothing is lost), 1 once written (the field then cleaned).
//
// Links: the selection's link (the first link the selection touches, Intersect case
// 1 to 4) is reported by SelLinkChanged when it changes, else SelChange; holding
// Option over a link shows the pointing hand (polled every 100 ms) and a click on it
// raises LinkClicked on release over the same link. Option is Alt or Ctrl here, as
// window managers take Alt+click; Ctrl is also the Command key, which copies a drag of
// the selected text, so over the selection only Alt follows a link. AddLink makes the
// selection a link and writes the note; RemoveLink takes a link out and writes the
// note, leaving the text and the other links as they are (the file holds what the
// editor shows), so the undo records, which hold the links themselves, still find
// them. When the write fails, both stop: the link list is as it was.
#include <cstdint>
#include <functional>
#include <vector>

#include "controls/NotificableInterface.h"
#include "editing/NoteLinks.h"
#include "editing/UndoableEditField.h"

class iPodLink;
class iPodNote;
class NotifyTimer;
class ScribletInterface;

class iPodNoteField : public UndoableEditField, public NotificableInterface {
public:
    iPodNoteField();
    ~iPodNoteField() override;

    static constexpr rb::Int32 kMaxByteLength = 4000;
    static constexpr rb::Int32 kPollPeriod = 100; // ms

    // Localisable, key "iPodNoteField.kTextLimitWarning": "Sorry, the maximum length
    // allowed for a note is <LMT>. The note will be truncated."
    static rb::String kTextLimitWarning();

    rb::Ref<ScribletInterface> CurrentPodNote;
    // 0 until the field opens, then kMaxByteLength.
    rb::Int32 MaxByteLength = 0;
    rb::Ref<NotifyTimer> mTimer;
    bool mOptionPressed = false;
    rb::Ref<iPodLink> mCurrentMouseLink;
    rb::Ref<iPodLink> mCurrentSelLink;

    using UndoableEditField::SetText;
    // A literal is text for the framework's setter, never the flag of SetText(bool).
    void SetText(const char* text) { rb::EditField::SetText(text); }
    // Loads the current note (nothing for another item): its text in DefaultTextFont
    // and DefaultTextSize, plain, its links underlined. reset: cleaned, nothing
    // recorded (the holder's load); without: like a change of the user's.
    void SetText(bool reset);
    // The whole text set by code (UndoableEditField's: a folder empties the editor), and
    // the editor disabled or enabled: the selection is told again as a change by code,
    // as neither moves it; an emptied or disabled editor touches no link.
    void SetText(const rb::String& text, bool reset);
    void SetEnabled(bool enabled);
    rb::Int32 CollectNote(bool force);

    const rb::String& DefaultTextFont() const { return mDefaultTextFont; }
    void SetDefaultTextFont(const rb::String& font);
    rb::Int32 DefaultTextSize() const { return mDefaultTextSize; }
    void SetDefaultTextSize(rb::Int32 size);

    // --- Links ---------------------------------------------------------------------------
    rb::Ref<iPodLink> CurrentSelLink() const { return mCurrentSelLink; }
    // Updates mCurrentSelLink from the selection; true when the selection touches a
    // link or has just left one.
    bool CheckSelection();
    // The link under a point of the field that a click there would follow, with the
    // pointing hand over it; none for a point outside the field.
    void CheckLinkAt(rb::Int32 x, rb::Int32 y);
    // Makes the selection a link to `target` (the attribute text, HREF="..."), after
    // the links of its range, and keeps the list one the file holds as every change
    // does (NoteLinks.h: off line ends, cut where it would cross a link or end inside
    // one of its name); the new link (its first piece, when it was cut), or nullptr
    // when the note could not be written or the selection holds nothing but line ends.
    rb::Ref<iPodLink> AddLink(const rb::String& target);
    void RemoveLink(const rb::Ref<iPodLink>& link);
    void RemoveCurrentLink();
    // The Option-key poll (Alt or Ctrl).
    void Notified(const rb::Variant& parameter) override;

    // The current item as a note; nullptr for anything else.
    rb::Ref<iPodNote> CurrentNote() const;

    // Handlers of the events the field adds (KeyDown and SelChange use the
    // framework's).
    std::function<void(const rb::Ref<iPodLink>& link)> LinkClicked;
    std::function<void(const rb::Ref<iPodLink>& link)> SelLinkChanged;

protected:
    void Event_Open() override;
    void Event_MouseMove(rb::Int32 x, rb::Int32 y) override;
    void Event_MouseUp(rb::Int32 x, rb::Int32 y) override;
    bool Event_UndoableEditFieldKeyDown(const rb::String& key) final;
    bool Event_UndoableEditFieldMouseDown(rb::Int32 x, rb::Int32 y) final;
    void Event_UndoableEditFieldSelChange() final;
    void Event_UndoableEditFieldSelChangeViaCode() final;
    void Event_UndoableEditFieldTextChange() final;
    bool Event_UndoableEditFieldHandlePaste() final;

    void TextEdited(UndoableAction& action, rb::Int32 pos, const rb::String& removed,
                    const rb::String& inserted) override;
    void TextMoved(MoveAction& action) override;
    void ActionReversed(UndoableAction& undone, UndoableAction& reverse) override;
    rb::Int64 Event_InsertionRoom(rb::Int32 start, rb::Int32 removed) override;
    void Event_InsertionLimited() override;

    // The events raised to the holder; each default calls the handler of its name.
    virtual bool Event_iPodNoteFieldKeyDown(const rb::String& key);
    virtual void Event_iPodNoteFieldLinkClicked(const rb::Ref<iPodLink>& link);
    virtual void Event_iPodNoteFieldOpen();
    virtual void Event_iPodNoteFieldSelLinkChanged(const rb::Ref<iPodLink>& link);
    virtual void Event_iPodNoteFieldSelChange();

private:
    // Selects all, applies a style to it all and puts the selection back.
    void RestyleAll(const std::function<void()>& apply);
    // The underline of the characters from `start` for `length`: on exactly where a
    // link lies; one pass over the links and the field's styles.
    void ShowLinks(rb::Int32 start, rb::Int32 length);
    // The limit was passed: beep and say so.
    void WarnLimit();
    // Whether a press at the point follows the link there: with Alt held always; with
    // Ctrl alone not inside the selection, where the press begins a drag.
    bool FollowsLinkAt(rb::Int32 x, rb::Int32 y, bool alt) const;
    // Of `inserted`, what fits when the rest of the text holds `otherBytes` bytes.
    rb::String Fitting(const rb::String& inserted, rb::Int64 otherBytes) const;

    rb::String mDefaultTextFont = "System";
    // Set while SetText puts a note's text in: its links were read with it.
    bool mLoading = false;
    // Links added and removed by AddLink and RemoveLink so far: an undo record begun
    // before the latest may hold links they took out (NoteLinks::Reverse).
    std::uint64_t mLinkCommands = 0;
    // The pieces AddLink cut from other links, for the undo that puts those back whole.
    NoteLinks::Cuts mCuts;
    // The links RemoveLink took out (held, so that the set's pointers stay good): an undo
    // leaves them out.
    std::vector<rb::Ref<iPodLink>> mRemoved;
    NoteLinks::Removed mRemovedSet;
    rb::Int32 mDefaultTextSize = 0;
};
