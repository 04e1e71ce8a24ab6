#pragma once
// The title strip of a split pane, drawn entirely from pictures: the normal and pressed
// skin templates are cut into a 6-pixel left cap, a 16-pixel right cap and a middle
// stretched to the strip's width, and three finished pictures of the whole strip
// (normal, pressed, disabled) are composed with the caption, an optional icon and an
// optional sort arrow. Painting blits one of them, chosen by the press state and
// Enabled.
//
// The rightmost 16 pixels are a splitter grip: the header is a SplitterInterface,
// declines presses there, and the SplitContainer holding it (whose Splitter it is)
// starts a resize. A disabled header lends no grip.
//
// A click released inside the strip flips SortStyle between 0 and 1 and raises
// SortAction, unless DisableSort. A press outside the grip is first offered to the
// holder (Event_HeaderMouseDown, default: the MouseDown handler); a contextual click
// or one the holder takes is declined.
//
// Building: at Open (after the holder's Open handler, whose settings it uses), at a
// paint that finds the size changed since the last build, and at once on a change of
// Caption, Icon, TextFont, ShowSortArrow or SortStyle after Open. A build takes the
// settings and the size; each picture (normal, pressed, disabled) is composed from them
// when first asked for (a paint, a caller), the pressed template with the pressed one:
// a caption set between Open and the first paint costs one composition. The caps are cut once in
// the control's life (the pressed ones with the first pressed look). Without a pressed template
// nothing is painted while pressed. Skin 0, the metal set, is the only one; any other value builds
// the metal set.
#include <functional>

#include "controls/SkinStrip.h"
#include "controls/SplitInterface.h"
#include "controls/SplitterInterface.h"
#include "rbframework/Canvas.h"
#include "rbframework/Picture.h"

class SplitHeader : public rb::Canvas, public SplitterInterface {
public:
    SplitHeader();
    ~SplitHeader() override;

    // Width of the left cap and left edge of the caption area; width of the grip.
    static constexpr rb::Int32 kLeftCapWidth = 6;
    static constexpr rb::Int32 kGripWidth = 16;

    // --- The pieces and finished pictures (nil until built) ---------------------------
    rb::Ref<rb::Picture> LeftBorder, RightBorder, LeftBorderPressed, RightBorderPressed;
    SkinStrip::LazyPicture Header, HeaderPressed, HeaderDisabled;
    // The finished pictures exist and are painted (false for a strip 0 or fewer wide).
    bool ShowHeader = false;
    // The size the pictures were last built for.
    rb::Int32 LastWidth = 0;
    rb::Int32 LastHeight = 0;
    // 0 idle, 1 pressed with the pointer outside, 2 pressed with it inside.
    rb::Int32 state = 0;
    // The first build at Open has run.
    bool Inited = false;
    rb::Int32 Skin = 0;
    // True: a click neither shows the pressed look nor changes the sort order.
    bool DisableSort = false;
    // The pane HandleDrag moves; nothing in the program sets it.
    rb::Ref<SplitInterface> Splitter;

    // --- Properties ---------------------------------------------------------------------
    const rb::String& Caption() const { return mCaption; }
    void SetCaption(const rb::String& caption);
    // The name screen readers know the strip by while it shows no caption.
    void SetUntitledName(const rb::String& name);
    rb::Ref<rb::Picture> Icon() const { return mIcon; }
    void SetIcon(const rb::Ref<rb::Picture>& icon);
    // The caption's font ("SmallSystem" by default); hides the control's own.
    const rb::String& TextFont() const { return mTextFont; }
    void SetTextFont(const rb::String& font);
    // 0, or any other order; clicks flip it between 0 and 1.
    rb::Int32 SortStyle() const { return mSortStyle; }
    void SetSortStyle(rb::Int32 style);
    // Whether the sort arrow shows.
    bool ShowSortArrow() const { return mArrow != nullptr; }
    void SetShowSortArrow(bool show);
    rb::Ref<rb::Picture> Arrow() const { return mArrow; }
    // The left edge of the caption area.
    rb::Int32 TextOffset() const { return kLeftCapWidth; }
    // Where the finished picture is drawn: centred vertically, never above the top.
    rb::Int32 pTop() const;
    rb::Int32 pHeight() const;

    // --- Operations ---------------------------------------------------------------------
    // Resets the press state and sets Enabled (the pane follows its window's
    // activation with it).
    void enable(bool value);
    // SplitterInterface, in the header's own coordinates: the rightmost 16 pixels,
    // while enabled.
    bool inSplitter(rb::Int32 x, rb::Int32 y) override;
    rb::Int32 theTop() override;
    rb::Int32 theLeft() override;
    // Hands a step to Splitter, when set.
    void HandleDrag(rb::Int32 dx, rb::Int32 dy);
    // Builds the pictures for the current size and redraws.
    void MakeButton();
    void Resized();
    void SetArrow();

    std::function<void()> SortAction;

protected:
    void Event_Open() final;
    void Event_Paint(rb::Graphics& g) final;
    bool Event_MouseDown(rb::Int32 x, rb::Int32 y) final;
    void Event_MouseDrag(rb::Int32 x, rb::Int32 y) final;
    void Event_MouseUp(rb::Int32 x, rb::Int32 y) final;

    // A press outside the grip, before any pressed look: true, the holder took it.
    virtual bool Event_HeaderMouseDown(rb::Int32 x, rb::Int32 y);
    virtual void Event_SortAction();

    // Drawing steps, with the settings of the last build.
    void DrawText(rb::Graphics& g, rb::Int32 style);
    void DrawIcon(rb::Graphics& g);
    void DrawArrow(rb::Graphics& g);

private:
    void Redraw();
    rb::Ref<rb::Picture> MakePressed(rb::Int32 width);
    rb::Ref<rb::Picture> MakeDisabled(const rb::Ref<rb::Picture>& normal,
                                      const rb::Ref<rb::Picture>& opaque, rb::Int32 width);
    // The icon, the arrow and the caption in `style` (DrawText's), or no caption for the
    // style that leaves it out.
    void DrawLook(rb::Graphics& g, rb::Int32 style);

    // What a build draws with, kept for the pictures it puts off.
    struct Look {
        rb::String caption;
        rb::String font;
        rb::Ref<rb::Picture> icon;
        rb::Ref<rb::Picture> arrow;
    };
    Look mLook;
    // The mask of the caps and the middle: opaque, the templates' size.
    rb::Ref<rb::Picture> mOpaque;

    rb::String mCaption;
    rb::String mUntitledName;
    rb::Ref<rb::Picture> mIcon;
    rb::String mTextFont = "SmallSystem";
    rb::Int32 mSortStyle = 0;
    rb::Ref<rb::Picture> mArrow;
};
