#pragma once
// A push button drawn entirely from pictures: the skin's template is cut into a left
// cap, a right cap and a middle stretched to the button's width, and three finished
// pictures of the whole button (normal, pressed, disabled) are composed with an
// optional icon, caption and menu arrow. Painting blits one of them, chosen by the
// press state and Enabled.
//
// Skins: 0 metal, 1 glass, 2 solid metal (any other value builds the metal skin).
// DrawMenuArrow widens the right cap to 16 pixels and paints the skin's menu arrow in
// it (MetalMenu turns it on).
//
// Press tracking, as a platform button: pressed look while the press stays inside,
// normal look while it is dragged outside, Action when it is released inside (0 < x <
// W and 0 < y < H: the first column and row count as outside). A disabled button gets
// no press at all: the framework passes it to what lies beneath.
//
// Building: at Open (after the holder's Open, whose settings it uses), at a paint that
// finds the size changed since the last build, and at once on a change of Caption,
// Icon, TextFont or IconDisabled after Open. A build composes the normal picture; the
// pressed and disabled ones are composed from the same settings when first asked for
// (a press, a disabled paint), the pressed template with them. The caps are cut once
// in the control's life (the pressed ones with the first pressed look), shared with
// the other buttons of the same skin. Without a pressed template nothing is painted
// while pressed.
//
// Events: MetalButton takes the canvas's Open and MouseDown (final here) and raises
// Event_MetalButtonOpen (default: the Open handler) before the first build, and
// Event_MetalButtonMouseDown (default: the MouseDown handler, its answer unused) after
// the pressed look was asked for. Action: Event_Action, the Action handler.
#include <functional>

#include "controls/SkinStrip.h"
#include "rbframework/Canvas.h"
#include "rbframework/Picture.h"

class MetalButton : public rb::Canvas {
public:
    MetalButton();
    ~MetalButton() override;

    static constexpr rb::Int32 kSkinMetal = 0;
    static constexpr rb::Int32 kSkinGlass = 1;
    static constexpr rb::Int32 kSkinSolidMetal = 2;

    // --- The pieces and finished pictures (nil until built) ---------------------------
    rb::Ref<rb::Picture> LeftBorder, RightBorder, LeftBorderPressed, RightBorderPressed;
    rb::Ref<rb::Picture> Button;
    SkinStrip::LazyPicture ButtonPressed, ButtonDisabled;
    bool ShowButton = false;
    // The size of the last build.
    rb::Int32 LastWidth = 0;
    rb::Int32 LastHeight = 0;
    // 0 idle, 1 pressed with the pointer outside, 2 pressed with it inside.
    rb::Int32 state = 0;
    // Enabled as it was at Open; recorded only.
    bool EnabledStatus = false;
    rb::Int32 Skin = kSkinMetal;
    bool Inited = false;
    // The caps' widths, set by each build from the skin and the arrow.
    rb::Int32 LeftBorderWidth = 0;
    rb::Int32 RightBorderWidth = 0;
    // The window's Composite at Open: invalidate (true) or refresh at once (false).
    bool Composite = false;

    // --- Properties ---------------------------------------------------------------------
    const rb::String& Caption() const { return mCaption; }
    void SetCaption(const rb::String& caption);
    rb::Ref<rb::Picture> Icon() const { return mIcon; }
    void SetIcon(const rb::Ref<rb::Picture>& icon);
    // The icon of the disabled picture: the icon washed halfway to white, made at the
    // first read, unless set.
    rb::Ref<rb::Picture> IconDisabled();
    void SetIconDisabled(const rb::Ref<rb::Picture>& icon);
    // The caption's font ("SmallSystem" by default); hides the control's own.
    const rb::String& TextFont() const { return mTextFont; }
    void SetTextFont(const rb::String& font);
    bool DrawMenuArrow() const { return mDrawMenuArrow; }
    void SetDrawMenuArrow(bool draw) { mDrawMenuArrow = draw; }
    // The left edge of the caption area: the left cap, and the icon when there is one.
    rb::Int32 TextOffset() const;
    rb::Int32 pTop() const;
    rb::Int32 pHeight() const;

    // --- Operations ---------------------------------------------------------------------
    void enable(bool value);
    void MakeButton();
    void Resized();
    // `picture` washed halfway to white, its transparency kept; nil for nil.
    static rb::Ref<rb::Picture> DimPicture(const rb::Ref<rb::Picture>& picture);

    std::function<void()> Action;

protected:
    void Event_Open() final;
    void Event_Paint(rb::Graphics& g) final;
    bool Event_MouseDown(rb::Int32 x, rb::Int32 y) final;
    void Event_MouseDrag(rb::Int32 x, rb::Int32 y) final;
    void Event_MouseUp(rb::Int32 x, rb::Int32 y) final;

    virtual void Event_MetalButtonOpen();
    virtual void Event_MetalButtonMouseDown(rb::Int32 x, rb::Int32 y);
    virtual void Event_Action();

    // Drawing steps, with the settings of the last build.
    void DrawText(rb::Graphics& g, rb::Int32 style);
    void DrawIcon(rb::Graphics& g, bool disabled);
    void DrawMenuArrow(rb::Graphics& g, bool disabled);
    // Asks for a repaint as the window's Composite says.
    void Redraw();

private:
    // What a build draws with, kept for the pictures it puts off.
    struct Look {
        rb::String caption;
        rb::String font;
        rb::Ref<rb::Picture> icon;
        rb::Int32 skin = kSkinMetal;
        bool arrow = false;
        rb::Int32 left = 0;
        rb::Int32 right = 0;
    };
    rb::Ref<rb::Picture> MakePressed(const rb::Ref<rb::Picture>& pressed, rb::Int32 width);
    rb::Ref<rb::Picture> MakeDisabled(const rb::Ref<rb::Picture>& normal,
                                      const rb::Ref<rb::Picture>& mask, rb::Int32 width);

    Look mLook;
    // Cuts the pressed caps from the first build's skin, at the first pressed look.
    std::function<void()> mCutPressedCaps;
    // The icon IconDisabled washes when it was not set: the one of the first build
    // that had an icon.
    rb::Ref<rb::Picture> mDimSource;
    rb::String mCaption;
    rb::Ref<rb::Picture> mIcon;
    rb::Ref<rb::Picture> mIconDisabled;
    rb::String mTextFont = "SmallSystem";
    bool mDrawMenuArrow = false;
};
