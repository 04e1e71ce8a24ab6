#pragma once
// A pane button of the preferences window's strip: an icon above a one-line caption,
// painted on a light grey square while it is selected. Screen readers know it as a
// button named by its caption, pressed as a click.
//
// Selection: writing selected true raises Action, every time (also when the button
// is selected already); writing false raises nothing. Neither redraws: a holder that
// changes the selection from code asks for the redraw itself. A press anywhere on the
// button selects it (its Action runs first), redraws it, then deselects and redraws
// every other PrefButton of its window, in the window's control order, yielding to
// the run loop after each control. The press is then declined, so it goes on to what
// lies beneath.
//
// The holder gives Icon, IconMask, caption and prfIndex in the button's Open event
// (Event_PrefButtonOpen, default: the Open handler). A button that still lacks either
// picture after it cannot be drawn: it beeps, says so and quits the application.
//
// Look (normal): the icon centred in the area above a 15-pixel caption band, the
// caption in black in the small system font (two points below the desktop's font, as
// 11 points stand to the 13-point system font the layout was drawn for), centred with
// its baseline 5 pixels above the bottom; both cut at the button's edges. A disabled
// button (or one inside a disabled container) shows the same picture at 130/255 of
// its opacity. The picture is built again at every paint.
#include <functional>

#include "rbframework/Canvas.h"
#include "rbframework/Color.h"

namespace rb {
class MouseCursor;
class Picture;
} // namespace rb

class PrefButton : public rb::Canvas {
public:
    static constexpr rb::Int32 kCaptionBandHeight = 15;
    // The caption's baseline, above the bottom edge.
    static constexpr rb::Int32 kCaptionBaselineRise = 5;
    static constexpr const char* kCaptionFont = "SmallSystem";
    static constexpr rb::Color kSelectedColor{219, 219, 219};
    // A mask level that draws at 130/255 opacity: the disabled look.
    static constexpr rb::Color kDisabledMaskLevel{125, 125, 125};

    PrefButton();
    ~PrefButton() override;

    bool selected() const { return mSelected; }
    void SetSelected(bool on);
    // What a press does (the window's keys for the next and previous pane use it).
    void Press();

    rb::String caption;
    rb::Ref<rb::Picture> Icon;
    // Grey levels: black where the icon is opaque, white where it is transparent.
    rb::Ref<rb::Picture> IconMask;
    // The holder's own number (the preferences window: its page + 1); never read here.
    rb::Int32 prfIndex = 0;
    // Shown while the pointer is over the enabled button; nil: the default pointer.
    rb::Ref<rb::MouseCursor> mCursor;

    // A new picture of the button for its current size, caption, icon and enabled
    // state, with its mask (the grey square of the selection is not in it).
    rb::Ref<rb::Picture> normal() const;

    std::function<void()> Action;

    // What the button says before it quits for lack of its pictures.
    static rb::String MissingPicturesMessage(const rb::String& controlName);

protected:
    void Event_Open() final;
    bool Event_MouseDown(rb::Int32 x, rb::Int32 y) final;
    void Event_MouseEnter() final;
    void Event_MouseExit() final;
    void Event_Paint(rb::Graphics& g) final;

    virtual void Event_PrefButtonOpen();
    virtual void Event_Action();

private:
    // Screen readers know the button as a button named by its caption.
    void AnnounceCaption();

    bool mSelected = false;
    rb::String mAnnounced; // the caption screen readers were given
};
