/*
 * Builds and paints the header strip and runs its press-and-sort clicks. Each setter stores its
 * value and, once Open has run, calls MakeButton. MakeButton records the size, copies the current
 * settings into mLook and hands the normal, disabled and pressed pictures to Header,
 * HeaderDisabled and HeaderPressed to compose later; the disabled and pressed ones start from
 * Header.Get(). Event_Paint rebuilds when the size has changed and draws the picture that matches
 * state and Enabled. MouseDown, MouseDrag and MouseUp move state between idle and pressed and flip
 * the sort order on release.
 */
#include "controls/SplitHeader.h"

#include <algorithm>

#include "controls/SkinStrip.h"
#include "mbs/Pictures.h"
#include "rbframework/Color.h"
#include "rbframework/Graphics.h"
#include "resources/PictureResources.h"

namespace {

// Styles for DrawLook and DrawText; any negative style draws the caption grey.
constexpr rb::Int32 kStyleDisabled = -1;
constexpr rb::Int32 kStyleNormal = 0;
constexpr rb::Int32 kStylePressed = 1;
// DrawLook: the icon and the arrow alone.
constexpr rb::Int32 kNoCaption = 2;

// The arrow's right edge stands this far left of the grip.
constexpr rb::Int32 kArrowGap = 3;
// A caption area this narrow or narrower shows no caption.
constexpr rb::Int32 kNarrowestCaption = 16;

const rb::Color kCaptionColour(0, 0, 0);
const rb::Color kDisabledCaptionColour(128, 128, 128);

} // namespace

SplitHeader::SplitHeader() { SetAccessibleRole(AccessibleRole::Button); }
SplitHeader::~SplitHeader() = default;

void SplitHeader::SetCaption(const rb::String& caption) {
    mCaption = caption;
    // An empty caption falls back to the untitled name, so the strip always has a screen-reader
    // name. Before Open, no build runs here: Event_Open picks the value up.
    SetAccessibleCaption(caption.empty() ? mUntitledName : caption);
    if (Inited)
        MakeButton();
}

void SplitHeader::SetUntitledName(const rb::String& name) {
    mUntitledName = name;
    // The untitled name is never drawn, so only the accessible caption changes and no build is
    // needed.
    SetAccessibleCaption(mCaption.empty() ? mUntitledName : mCaption);
}

void SplitHeader::SetIcon(const rb::Ref<rb::Picture>& icon) {
    mIcon = icon;
    if (Inited)
        MakeButton();
}

void SplitHeader::SetTextFont(const rb::String& font) {
    mTextFont = font;
    if (Inited)
        MakeButton();
}

void SplitHeader::SetSortStyle(rb::Int32 style) {
    // An unchanged order skips the new arrow and the build.
    if (style == mSortStyle)
        return;
    mSortStyle = style;
    SetArrow(); // also when the arrow was hidden: a new order shows it
    if (Inited)
        MakeButton();
}

void SplitHeader::SetShowSortArrow(bool show) {
    // The arrow's presence is the setting, so showing it only needs a fresh arrow.
    if (show == ShowSortArrow())
        return;
    if (show)
        SetArrow();
    else
        mArrow = nullptr;
    if (Inited)
        MakeButton();
}

rb::Int32 SplitHeader::pTop() const {
    return Header ? SkinStrip::CentredTop(Height(), Header->Height()) : Top();
}

rb::Int32 SplitHeader::pHeight() const { return Header ? Header->Height() : Height(); }

void SplitHeader::enable(bool value) {
    state = 0;
    SetEnabled(value);
    Redraw();
}

bool SplitHeader::inSplitter(rb::Int32 x, rb::Int32 y) {
    const rb::Int32 w = Width(), h = Height();
    // With Width 100 the grip is x 85..100, that is 16 pixels, and y 0..Height inclusive.
    return Enabled() && 0 <= y && y <= h && w - kGripWidth < x && x <= w;
}

// With the parent at Top 40 and the header at Top 52, this gives 12.
rb::Int32 SplitHeader::theTop() { return Top() - (Parent() ? Parent()->Top() : 0); }

rb::Int32 SplitHeader::theLeft() { return Left() - (Parent() ? Parent()->Left() : 0); }

void SplitHeader::HandleDrag(rb::Int32 dx, rb::Int32 dy) {
    if (Splitter)
        Splitter->HandleSplit(dx, dy);
}

void SplitHeader::MakeButton() {
    // The size is recorded before the early returns, so a missing template or a zero width also
    // counts as a build. A later paint at the same size then does not try again.
    LastWidth = Width();
    LastHeight = Height();
    const rb::Ref<rb::Picture> normal = SplitHeaderMetalTemplate();
    if (!normal)
        return;
    // The templates carry no transparency: the header is opaque throughout.
    if (!mOpaque) {
        // Made once at the template's size and shared by every cap and composition, pressed ones
        // included.
        mOpaque = rb::New<rb::Picture>(normal->Width(), normal->Height(), 16);
        mOpaque->Graphics()->FillRect(0, 0, mOpaque->Width(), mOpaque->Height());
    }
    const rb::Ref<rb::Picture> opaque = mOpaque;

    // Both caps are cut together, so testing one is enough.
    if (!LeftBorder) {
        LeftBorder = SkinStrip::LeftCap(normal, opaque, kLeftCapWidth);
        RightBorder = SkinStrip::RightCap(normal, opaque, kGripWidth);
    }

    const rb::Int32 w = Width();
    // A strip 0 or fewer pixels wide keeps no pictures; painting then draws nothing of its own.
    if (w <= 0) {
        ShowHeader = false;
        Redraw();
        return;
    }
    ShowHeader = true;
    // The pictures composed later draw from this copy, so they show the settings of this build.
    mLook = {mCaption, mTextFont, mIcon, mArrow};
    Header.Defer([this, normal, opaque, w] {
        return SkinStrip::Finished(SkinStrip::Compose(LeftBorder, RightBorder, normal, opaque, w),
                                   [this](rb::Graphics& g) { DrawLook(g, kStyleNormal); });
    });
    HeaderDisabled.Defer([this, normal, opaque, w] { return MakeDisabled(normal, opaque, w); });
    // The pressed picture starts from Header.Get(), so asking for it first composes the normal
    // one.
    HeaderPressed.Defer([this, w] { return MakePressed(w); });
    Redraw();
}

rb::Ref<rb::Picture> SplitHeader::MakePressed(rb::Int32 width) {
    const rb::Ref<rb::Picture> pressed = SplitHeaderMetalPressedTemplate();
    if (!pressed)
        return nullptr; // nothing is painted while pressed
    // mOpaque is set here because MakePressed only runs after a build that got past the opaque
    // step.
    if (!LeftBorderPressed) {
        LeftBorderPressed = SkinStrip::LeftCap(pressed, mOpaque, kLeftCapWidth);
        RightBorderPressed = SkinStrip::RightCap(pressed, mOpaque, kGripWidth);
    }
    return SkinStrip::ComposePressed(LeftBorderPressed, RightBorderPressed, pressed, Header.Get(),
                                     width,
                                     [this](rb::Graphics& g) { DrawLook(g, kStylePressed); });
}

void SplitHeader::DrawLook(rb::Graphics& g, rb::Int32 style) {
    DrawIcon(g);
    DrawArrow(g);
    if (style != kNoCaption)
        DrawText(g, style);
}

rb::Ref<rb::Picture> SplitHeader::MakeDisabled(const rb::Ref<rb::Picture>& normal,
                                               const rb::Ref<rb::Picture>& opaque,
                                               rb::Int32 width) {
    // The normal picture before its caption, with the icon and arrow drawn again.
    rb::Ref<rb::Picture> base = Header.Get();
    if (!mLook.caption.empty())
        base =
            SkinStrip::Finished(SkinStrip::Compose(LeftBorder, RightBorder, normal, opaque, width),
                                [this](rb::Graphics& g) { DrawLook(g, kNoCaption); });
    return SkinStrip::Finished(SkinStrip::CopyOf(base),
                               [this](rb::Graphics& g) { DrawLook(g, kStyleDisabled); });
}

void SplitHeader::Resized() { MakeButton(); }

void SplitHeader::SetArrow() {
    const rb::Ref<rb::Picture> arrow = MetalMenuArrow();
    // A missing arrow, or any order other than 0, keeps the template as it is. Order 0 turns the
    // arrow 180 degrees so the two orders point opposite ways.
    if (!arrow || mSortStyle != 0) {
        mArrow = arrow;
        return;
    }
    mArrow = mbs::Rotate180MBS(arrow);
    // The mask is turned separately so the transparency follows the turned image.
    mArrow->Mask()->Graphics()->DrawPicture(mbs::Rotate180MBS(arrow->Mask()), 0, 0);
}

void SplitHeader::DrawIcon(rb::Graphics& g) {
    const rb::Ref<rb::Picture>& icon = mLook.icon;
    if (!icon)
        return;
    // Without a caption the icon is centred: a strip 100 wide and an icon 16 wide give x 42. An
    // icon wider than the strip goes to 0.
    const rb::Int32 x =
        mLook.caption.empty()
            ? static_cast<rb::Int32>(std::max(0.0, (g.Width() - icon->Width()) / 2.0))
            : kLeftCapWidth;
    g.DrawPicture(icon, x, SkinStrip::OnePixelBelowCentre(g.Height(), icon->Height()));
}

void SplitHeader::DrawArrow(rb::Graphics& g) {
    const rb::Ref<rb::Picture>& arrow = mLook.arrow;
    if (!arrow)
        return;
    // Width 100 and an arrow 9 wide give x = 100 - 16 - 9 - 3 = 72.
    g.DrawPicture(arrow, g.Width() - kGripWidth - arrow->Width() - kArrowGap,
                  SkinStrip::OnePixelBelowCentre(g.Height(), arrow->Height()));
}

void SplitHeader::DrawText(rb::Graphics& g, rb::Int32 style) {
    if (mLook.caption.empty())
        return;
    g.SetTextFont(mLook.font);
    g.SetTextSize(0);
    g.SetBold(false);
    const rb::Int32 textWidth = static_cast<rb::Int32>(g.StringWidth(mLook.caption));
    // The grip, and the icon's width, are kept free of the centring.
    const rb::Int32 reserve = kGripWidth + (mLook.icon ? mLook.icon->Width() : 0);
    // Width 200, text 60 and icon 16 give reserve 32 and x = 6 + (200 - 6 - 60 - 32) / 2 = 57. The
    // floor of 2 keeps x at 8 or more.
    const rb::Int32 x = static_cast<rb::Int32>(
        TextOffset() + std::max(2.0, (g.Width() - TextOffset() - textWidth - reserve) / 2.0));
    const rb::Int32 y = static_cast<rb::Int32>(std::max(0.0, (g.Height() - g.TextHeight()) / 2.0));
    g.SetForeColor(style < 0 ? kDisabledCaptionColour : kCaptionColour);
    // The last DrawString argument is true only when the caption is wider than the room. Strips 38
    // or fewer pixels wide leave 16 or less and draw no caption.
    const rb::Int32 available = g.Width() - TextOffset() - kGripWidth;
    if (available > kNarrowestCaption)
        g.DrawString(mLook.caption, x, y + g.TextAscent(), available, available < textWidth);
}

void SplitHeader::Redraw() { Invalidate(true); }

void SplitHeader::Event_Open() {
    rb::Canvas::Event_Open();
    // Inited is set only after this first build, so setters run before Open do not build twice.
    MakeButton();
    Inited = true;
}

void SplitHeader::Event_Paint(rb::Graphics& g) {
    // This catches size changes that arrive without a call to Resized.
    if (Width() != LastWidth || Height() != LastHeight)
        Resized();
    if (ShowHeader)
        if (const auto picture = SkinStrip::PictureFor(state, Enabled(), Header.Get(),
                                                       HeaderPressed, HeaderDisabled))
            g.DrawPicture(picture, 0, pTop());
    // The holder's Paint handler runs after the strip, so its drawing lands on top.
    rb::Canvas::Event_Paint(g);
}

bool SplitHeader::Event_MouseDown(rb::Int32 x, rb::Int32 y) {
    if (inSplitter(x, y))
        return false; // the container holding it starts a resize
    // The holder sees the press first. Returning false drops the press, so no pressed look and no
    // MouseUp follow.
    if (Event_HeaderMouseDown(x, y) || rb::IsContextualClick() || !Enabled())
        return false;
    if (!DisableSort) {
        state = 2;
        Redraw();
    }
    // The press is kept even with DisableSort, so MouseUp still comes and resets state.
    return true;
}

bool SplitHeader::Event_HeaderMouseDown(rb::Int32 x, rb::Int32 y) {
    return rb::Canvas::Event_MouseDown(x, y);
}

void SplitHeader::Event_MouseDrag(rb::Int32 x, rb::Int32 y) {
    // The strip is redrawn only when TrackDrag reports a change in state.
    if (SkinStrip::TrackDrag(state, x, y, Width(), Height()))
        Redraw();
}

void SplitHeader::Event_MouseUp(rb::Int32 x, rb::Int32 y) {
    if (!DisableSort && SkinStrip::Inside(x, y, Width(), Height())) {
        // 0 becomes 1 and any other order becomes 0. SetSortStyle rebuilds with the new arrow
        // before SortAction runs.
        SetSortStyle(mSortStyle == 0 ? 1 : 0);
        Event_SortAction();
    }
    // Any release clears the press, whether it ends inside the strip or outside it.
    state = 0;
    Redraw();
}

void SplitHeader::Event_SortAction() {
    if (SortAction)
        SortAction();
}
