/*
 * Builds and paints a push button skinned from pictures. MakeButton cuts the skin's caps once,
 * composes the normal picture at the current width, keeps its settings in mLook, and defers the
 * pressed and disabled pictures until they are first needed. Event_Paint rebuilds after a resize
 * and draws the picture chosen from state and Enabled. The mouse events move state and fire
 * Event_Action on a release inside.
 */
#include "controls/MetalButton.h"

#include <algorithm>

#include "controls/SkinStrip.h"
#include "rbframework/Color.h"
#include "rbframework/Graphics.h"
#include "rbframework/Window.h"
#include "resources/PictureResources.h"
#include "utilities/RectControlExtensions.h"

namespace {

// Only a negative style changes DrawText's output (a grey caption), so the pressed caption draws
// like the normal one.
constexpr rb::Int32 kStyleDisabled = -1;
constexpr rb::Int32 kStyleNormal = 0;
constexpr rb::Int32 kStylePressed = 1;

// The right cap when it holds the menu arrow.
constexpr rb::Int32 kArrowCapWidth = 16;

const rb::Color kCaptionColour(0, 0, 0);
const rb::Color kDisabledCaptionColour(128, 128, 128);
const rb::Color kEngraving(255, 255, 255);
const rb::Color kVeil(255, 255, 255);
// The veil's mask level: about half opaque.
const rb::Color kVeilMask(128, 128, 128);

// The picture functions are called anew by each build.
struct Skin {
    rb::Int32 left;  // left cap width
    rb::Int32 right; // right cap width without the arrow
    rb::Ref<rb::Picture> (*normal)();
    rb::Ref<rb::Picture> (*pressed)();
    rb::Ref<rb::Picture> (*pressedWithArrow)();
    rb::Ref<rb::Picture> (*mask)();
    rb::Ref<rb::Picture> (*arrow)();
};

// Any value other than glass or solid metal gives metal. Only glass has a separate pressed
// template with an arrow cap, and solid metal uses the metal arrow.
const Skin& SkinOf(rb::Int32 skin) {
    static const Skin kMetal{6,
                             6,
                             MetalButtonTemplate,
                             MetalButtonPressedTemplate,
                             MetalButtonPressedTemplate,
                             MetalButtonTemplateMask,
                             MetalMenuArrow};
    static const Skin kGlass{10,
                             10,
                             GlassButtonTemplate,
                             GlassButtonPressedTemplate,
                             GlassButtonMenuPressedTemplate,
                             GlassButtonTemplateMask,
                             GlassMenuArrow};
    static const Skin kSolidMetal{6,
                                  6,
                                  SolidMetalButtonTemplate,
                                  SolidMetalButtonPressedTemplate,
                                  SolidMetalButtonPressedTemplate,
                                  SolidMetalButtonTemplateMask,
                                  MetalMenuArrow};
    switch (skin) {
    case MetalButton::kSkinGlass:
        return kGlass;
    case MetalButton::kSkinSolidMetal:
        return kSolidMetal;
    default:
        return kMetal;
    }
}

} // namespace

MetalButton::MetalButton() { SetAccessibleRole(AccessibleRole::Button); }
MetalButton::~MetalButton() = default;

// The accessible caption changes at once; the picture is rebuilt only after Open, which does the
// first build itself.
void MetalButton::SetCaption(const rb::String& caption) {
    mCaption = caption;
    SetAccessibleCaption(caption);
    if (Inited) {
        MakeButton();
        Invalidate(true);
    }
}

void MetalButton::SetIcon(const rb::Ref<rb::Picture>& icon) {
    mIcon = icon;
    if (Inited) {
        MakeButton();
        Invalidate(true);
    }
}

// Made once and cached, so a later icon change does not redo it until SetIconDisabled replaces or
// clears it. It prefers mDimSource, the first icon that was built.
rb::Ref<rb::Picture> MetalButton::IconDisabled() {
    if (!mIconDisabled)
        mIconDisabled = DimPicture(mDimSource ? mDimSource : mIcon);
    return mIconDisabled;
}

void MetalButton::SetIconDisabled(const rb::Ref<rb::Picture>& icon) {
    mIconDisabled = icon;
    if (Inited) {
        MakeButton();
        Invalidate(true);
    }
}

void MetalButton::SetTextFont(const rb::String& font) {
    mTextFont = font;
    if (Inited) {
        MakeButton();
        Invalidate(true);
    }
}

rb::Int32 MetalButton::TextOffset() const { return LeftBorderWidth + (mIcon ? mIcon->Width() : 0); }

rb::Int32 MetalButton::pTop() const {
    return Button ? SkinStrip::CentredTop(Height(), Button->Height()) : Top();
}

rb::Int32 MetalButton::pHeight() const { return Button ? Button->Height() : Height(); }

// Clearing state first means a button disabled mid-press is not left drawn pressed.
void MetalButton::enable(bool value) {
    state = 0;
    SetEnabled(value);
    Invalidate(true);
}

// Copies the picture and its mask, then draws a white layer with a mid-grey mask over it. Every
// pixel moves about halfway to white, while the copied mask keeps the transparent areas.
rb::Ref<rb::Picture> MetalButton::DimPicture(const rb::Ref<rb::Picture>& picture) {
    if (!picture)
        return nullptr;
    const rb::Int32 w = picture->Width(), h = picture->Height();
    auto dimmed = SkinStrip::NewPicture(w, h);
    dimmed->Graphics()->DrawPicture(picture, 0, 0);
    SkinStrip::CopyMask(picture, dimmed);
    auto veil = SkinStrip::NewPicture(w, h);
    veil->Graphics()->SetForeColor(kVeil);
    veil->Graphics()->FillRect(0, 0, w, h);
    veil->Mask()->Graphics()->SetForeColor(kVeilMask);
    veil->Mask()->Graphics()->FillRect(0, 0, w, h);
    dimmed->Graphics()->DrawPicture(veil, 0, 0);
    return dimmed;
}

// The size is recorded first, so Event_Paint still sees the next resize even when this build
// returns early.
void MetalButton::MakeButton() {
    LastWidth = Width();
    LastHeight = Height();
    const ::Skin& skin = SkinOf(Skin);
    LeftBorderWidth = skin.left;
    RightBorderWidth = mDrawMenuArrow ? kArrowCapWidth : skin.right;
    const rb::Ref<rb::Picture> normal = skin.normal();
    const rb::Ref<rb::Picture> mask = skin.mask();
    // Without the normal template or its mask nothing is composed, and ShowButton and the earlier
    // pictures stay as they were.
    if (!normal || !mask)
        return;
    // The pressed template is drawn, and its caps cut, for the first pressed look.
    const auto pressedTemplate = mDrawMenuArrow ? skin.pressedWithArrow : skin.pressed;

    // Caps are cut only on the first build that gets this far. The pressed caps wait in a closure
    // that keeps this build's mask and widths.
    if (!LeftBorder) {
        LeftBorder = SkinStrip::LeftCap(normal, mask, LeftBorderWidth);
        RightBorder = SkinStrip::RightCap(normal, mask, RightBorderWidth);
        mCutPressedCaps = [this, pressedTemplate, mask, left = LeftBorderWidth,
                           right = RightBorderWidth] {
            if (const rb::Ref<rb::Picture> pressed = pressedTemplate()) {
                LeftBorderPressed = SkinStrip::LeftCap(pressed, mask, left);
                RightBorderPressed = SkinStrip::RightCap(pressed, mask, right);
            }
        };
    }

    const rb::Int32 w = Width();
    if (w <= 0) {
        ShowButton = false;
        return;
    }
    ShowButton = true;
    // The deferred pictures draw from this copy of the settings, not from the live properties.
    mLook = {mCaption, mTextFont, mIcon, Skin, mDrawMenuArrow, LeftBorderWidth, RightBorderWidth};
    // The icon first drawn disabled stays the disabled icon (IconDisabled).
    if (!mIconDisabled && !mDimSource)
        mDimSource = mIcon;

    Button = SkinStrip::Finished(SkinStrip::Compose(LeftBorder, RightBorder, normal, mask, w),
                                 [this](rb::Graphics& g) {
                                     DrawIcon(g, false);
                                     DrawText(g, kStyleNormal);
                                 });
    // Each build replaces both deferred pictures, so they come out at this build's width.
    ButtonDisabled.Defer([this, normal, mask, w] { return MakeDisabled(normal, mask, w); });
    ButtonPressed.Defer([this, pressedTemplate, w] { return MakePressed(pressedTemplate(), w); });
}

// The first call cuts the pressed caps and drops the closure, and later builds reuse those caps.
// The answer is nil when either the template or the caps are missing.
rb::Ref<rb::Picture> MetalButton::MakePressed(const rb::Ref<rb::Picture>& pressed,
                                              rb::Int32 width) {
    if (mCutPressedCaps) {
        mCutPressedCaps();
        mCutPressedCaps = nullptr;
    }
    if (!pressed || !LeftBorderPressed)
        return nullptr; // no pressed template: nothing is painted while pressed
    return SkinStrip::ComposePressed(LeftBorderPressed, RightBorderPressed, pressed, Button, width,
                                     [this](rb::Graphics& g) {
                                         DrawIcon(g, false);
                                         DrawText(g, kStylePressed);
                                     });
}

rb::Ref<rb::Picture> MetalButton::MakeDisabled(const rb::Ref<rb::Picture>& normal,
                                               const rb::Ref<rb::Picture>& mask, rb::Int32 width) {
    // The normal picture before its caption, covered by the dimmed icon and arrow.
    rb::Ref<rb::Picture> base = Button;
    // With a caption, Button already carries the normal text, so a fresh strip holding only the
    // icon is composed instead. Without one, Button itself serves, and CopyOf leaves it untouched.
    if (!mLook.caption.empty()) {
        base = SkinStrip::Compose(LeftBorder, RightBorder, normal, mask, width);
        DrawIcon(*base->Graphics(), false);
    }
    return SkinStrip::Finished(SkinStrip::CopyOf(base), [this](rb::Graphics& g) {
        DrawIcon(g, true);
        DrawText(g, kStyleDisabled);
    });
}

void MetalButton::Resized() { MakeButton(); }

// The arrow is drawn first, so the icon lies over it.
void MetalButton::DrawIcon(rb::Graphics& g, bool disabled) {
    if (mLook.arrow)
        DrawMenuArrow(g, disabled);
    const rb::Ref<rb::Picture> icon = disabled ? IconDisabled() : mLook.icon;
    if (!icon)
        return;
    const rb::Int32 l = mLook.left, r = mLook.right, w = g.Width();
    // With no caption the icon is centred between the caps: a width of 60, caps of 6 and 6 and an
    // icon of 16 give 6 + (48 - 16) / 2 = 22.
    const rb::Int32 x =
        mLook.caption.empty()
            ? static_cast<rb::Int32>(std::max(0.0, l + ((w - l - r) - icon->Width()) / 2.0))
            : l;
    g.DrawPicture(icon, x, SkinStrip::OnePixelBelowCentre(g.Height(), icon->Height()));
}

void MetalButton::DrawMenuArrow(rb::Graphics& g, bool disabled) {
    rb::Ref<rb::Picture> arrow = SkinOf(mLook.skin).arrow();
    if (disabled)
        arrow = DimPicture(arrow);
    if (!arrow)
        return;
    // The arrow fills the right cap, which is 16 pixels wide whenever the arrow is drawn.
    g.DrawPicture(arrow, g.Width() - mLook.right,
                  SkinStrip::OnePixelBelowCentre(g.Height(), arrow->Height()));
}

void MetalButton::DrawText(rb::Graphics& g, rb::Int32 style) {
    if (mLook.caption.empty())
        return;
    g.SetTextFont(mLook.font);
    g.SetTextSize(0);
    g.SetBold(false);
    const rb::Int32 offset = mLook.left + (mLook.icon ? mLook.icon->Width() : 0);
    // The caption is centred between the offset and the right cap, at least 2 pixels past the
    // offset: a width of 100, an offset of 6, text of 40 and a cap of 6 give 6 + (94 - 40 - 6) / 2
    // = 30.
    const rb::Int32 x = static_cast<rb::Int32>(
        offset +
        std::max(2.0, ((g.Width() - offset) - g.StringWidth(mLook.caption) - mLook.right) / 2.0));
    const rb::Int32 y = static_cast<rb::Int32>(std::max(0.0, (g.Height() - g.TextHeight()) / 2.0));
    // Only plain metal is engraved; glass and solid metal draw the caption once.
    if (mLook.skin == kSkinMetal) {
        // Engraved: a white copy one pixel right and down.
        g.SetForeColor(kEngraving);
        g.DrawString(mLook.caption, x + 1, y + g.TextAscent() + 1);
    }
    g.SetForeColor(style < 0 ? kDisabledCaptionColour : kCaptionColour);
    g.DrawString(mLook.caption, x, y + g.TextAscent());
}

void MetalButton::Redraw() {
    if (Composite)
        Invalidate(true);
    else
        Refresh(true);
}

// Inited is set only after the first build, so setters called from the holder's Open just store
// their values.
void MetalButton::Event_Open() {
    if (const rb::Window* window = RectControlExtensions::pWindow(*this))
        Composite = window->Composite();
    EnabledStatus = Enabled();
    Event_MetalButtonOpen();
    MakeButton();
    Inited = true;
}

void MetalButton::Event_MetalButtonOpen() { rb::Canvas::Event_Open(); }

void MetalButton::Event_Paint(rb::Graphics& g) {
    // The pictures are composed at a fixed width, so a size change rebuilds them before drawing.
    if (Width() != LastWidth || Height() != LastHeight)
        Resized();
    if (!ShowButton)
        return;
    if (const auto picture =
            SkinStrip::PictureFor(state, Enabled(), Button, ButtonPressed, ButtonDisabled))
        g.DrawPicture(picture, 0, pTop()); // always at x = 0
}

// The pressed look is asked for before the holder hears of the press. If the button turns out
// disabled, it goes back to idle and answers false.
bool MetalButton::Event_MouseDown(rb::Int32 x, rb::Int32 y) {
    state = 2;
    Redraw();
    Event_MetalButtonMouseDown(x, y);
    if (!Enabled()) {
        state = 0;
        Redraw();
        return false;
    }
    return true;
}

void MetalButton::Event_MetalButtonMouseDown(rb::Int32 x, rb::Int32 y) {
    rb::Canvas::Event_MouseDown(x, y);
}

void MetalButton::Event_MouseDrag(rb::Int32 x, rb::Int32 y) {
    if (SkinStrip::TrackDrag(state, x, y, Width(), Height()))
        Redraw();
}

void MetalButton::Event_MouseUp(rb::Int32 x, rb::Int32 y) {
    // Action fires only on a release inside, and state returns to idle either way.
    if (SkinStrip::Inside(x, y, Width(), Height()))
        Event_Action();
    state = 0;
    Redraw();
}

void MetalButton::Event_Action() {
    if (Action)
        Action();
}
