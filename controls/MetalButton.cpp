#include "controls/MetalButton.h"

#include <algorithm>

#include "controls/SkinStrip.h"
#include "rbframework/Color.h"
#include "rbframework/Graphics.h"
#include "rbframework/Window.h"
#include "resources/PictureResources.h"
#include "utilities/RectControlExtensions.h"

namespace {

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

struct Skin {
    rb::Int32 left;  // left cap width
    rb::Int32 right; // right cap width without the arrow
    rb::Ref<rb::Picture> (*normal)();
    rb::Ref<rb::Picture> (*pressed)();
    rb::Ref<rb::Picture> (*pressedWithArrow)();
    rb::Ref<rb::Picture> (*mask)();
    rb::Ref<rb::Picture> (*arrow)();
};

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

rb::Ref<rb::Picture> MetalButton::IconDisabled() {
    if (!mIconDisabled)
        mIconDisabled = DimPicture(mIcon);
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

void MetalButton::enable(bool value) {
    state = 0;
    SetEnabled(value);
    Invalidate(true);
}

rb::Ref<rb::Picture> MetalButton::MenuArrow() const { return SkinOf(Skin).arrow(); }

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

void MetalButton::MakeButton() {
    const ::Skin& skin = SkinOf(Skin);
    LeftBorderWidth = skin.left;
    RightBorderWidth = mDrawMenuArrow ? kArrowCapWidth : skin.right;
    const rb::Ref<rb::Picture> normal = skin.normal();
    const rb::Ref<rb::Picture> pressed = mDrawMenuArrow ? skin.pressedWithArrow() : skin.pressed();
    const rb::Ref<rb::Picture> mask = skin.mask();
    if (!normal || !pressed || !mask)
        return;

    if (!LeftBorder) {
        LeftBorder = SkinStrip::LeftCap(normal, mask, LeftBorderWidth);
        RightBorder = SkinStrip::RightCap(normal, mask, RightBorderWidth);
        LeftBorderPressed = SkinStrip::LeftCap(pressed, mask, LeftBorderWidth);
        RightBorderPressed = SkinStrip::RightCap(pressed, mask, RightBorderWidth);
    }

    const rb::Int32 w = Width();
    if (w <= 0) {
        ShowButton = false;
        return;
    }
    ShowButton = true;
    Button = SkinStrip::Compose(LeftBorder, RightBorder, normal, mask, w);
    DrawIcon(*Button->Graphics(), false);

    // The dimmed icon and arrow cover the normal ones.
    ButtonDisabled = SkinStrip::CopyOf(Button);
    DrawIcon(*ButtonDisabled->Graphics(), true);

    ButtonPressed = SkinStrip::Compose(LeftBorderPressed, RightBorderPressed, pressed, nullptr, w);
    DrawIcon(*ButtonPressed->Graphics(), false);
    SkinStrip::CopyMask(Button, ButtonPressed);

    DrawText(*Button->Graphics(), kStyleNormal);
    DrawText(*ButtonDisabled->Graphics(), kStyleDisabled);
    DrawText(*ButtonPressed->Graphics(), kStylePressed);
}

void MetalButton::Resized() {
    LastWidth = Width();
    LastHeight = Height();
    MakeButton();
}

void MetalButton::DrawIcon(rb::Graphics& g, bool disabled) {
    if (mDrawMenuArrow)
        DrawMenuArrow(g, disabled);
    const rb::Ref<rb::Picture> icon = disabled ? IconDisabled() : mIcon;
    if (!icon)
        return;
    const rb::Int32 l = LeftBorderWidth, r = RightBorderWidth, w = g.Width();
    const rb::Int32 x =
        mCaption.empty()
            ? static_cast<rb::Int32>(std::max(0.0, l + ((w - l - r) - icon->Width()) / 2.0))
            : l;
    g.DrawPicture(icon, x, SkinStrip::OnePixelBelowCentre(g.Height(), icon->Height()));
}

void MetalButton::DrawMenuArrow(rb::Graphics& g, bool disabled) {
    rb::Ref<rb::Picture> arrow = MenuArrow();
    if (disabled)
        arrow = DimPicture(arrow);
    if (!arrow)
        return;
    g.DrawPicture(arrow, g.Width() - RightBorderWidth,
                  SkinStrip::OnePixelBelowCentre(g.Height(), arrow->Height()));
}

void MetalButton::DrawText(rb::Graphics& g, rb::Int32 style) {
    if (mCaption.empty())
        return;
    g.SetTextFont(mTextFont);
    g.SetTextSize(0);
    g.SetBold(false);
    const rb::Int32 x = static_cast<rb::Int32>(
        TextOffset() +
        std::max(2.0,
                 ((g.Width() - TextOffset()) - g.StringWidth(mCaption) - RightBorderWidth) / 2.0));
    const rb::Int32 y = static_cast<rb::Int32>(std::max(0.0, (g.Height() - g.TextHeight()) / 2.0));
    if (Skin == kSkinMetal) {
        // Engraved: a white copy one pixel right and down.
        g.SetForeColor(kEngraving);
        g.DrawString(mCaption, x + 1, y + g.TextAscent() + 1);
    }
    g.SetForeColor(style < 0 ? kDisabledCaptionColour : kCaptionColour);
    g.DrawString(mCaption, x, y + g.TextAscent());
}

void MetalButton::Redraw() {
    if (Composite)
        Invalidate(true);
    else
        Refresh(true);
}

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
    if (Width() != LastWidth || Height() != LastHeight)
        Resized();
    if (!ShowButton)
        return;
    if (const auto picture =
            SkinStrip::PictureFor(state, Enabled(), Button, ButtonPressed, ButtonDisabled))
        g.DrawPicture(picture, 0, pTop()); // always at x = 0
}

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
    if (SkinStrip::Inside(x, y, Width(), Height()))
        Event_Action();
    state = 0;
    Redraw();
}

void MetalButton::Event_Action() {
    if (Action)
        Action();
}
