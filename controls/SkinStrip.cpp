/*
 * Cuts skin templates into cached end caps, composes stretched strips with their masks, defers
 * seldom-shown looks, and tracks presses. Cap keeps a function-local list of weakly held cuts,
 * keyed by skin, mask source, start column and width, and prunes dead entries at each search.
 * Compose places the caps at the ends and stretches the skin's middle between them. ComposePressed
 * and CopyOf take their mask from another picture. LazyPicture runs its maker once at the first
 * Get, and PictureFor reads only the look it returns. TrackDrag moves press states 1 and 2 as the
 * pointer crosses Inside's bounds.
 */
#include "controls/SkinStrip.h"

#include <algorithm>
#include <vector>

#include "rbframework/Graphics.h"
#include "rbframework/Screen.h"

namespace SkinStrip {

namespace {

rb::Int32 ScreenDepth() {
    const rb::Ref<rb::Screen> screen = rb::ScreenAt(0);
    // Without a screen at index 0, pictures are made at depth 32.
    return screen ? screen->Depth() : 32;
}

// Copies columns [sourceX, sourceX + width) of `picture` to (0, 0) of `into`, 1:1.
void DrawColumns(rb::Graphics& into, const rb::Ref<rb::Picture>& picture, rb::Int32 sourceX,
                 rb::Int32 width) {
    // Source and destination rectangles have the same size, so the columns are copied unscaled.
    into.DrawPicture(picture, 0, 0, width, picture->Height(), sourceX, 0, width, picture->Height());
}

// The caps cut so far, held weakly: a cap lives as long as a control holds it, and an
// entry whose pictures are gone is dropped at the next search.
struct CutCap {
    std::weak_ptr<rb::Picture> skin, maskSource, cap;
    // The two pictures and the column range form the key; cap is the result.
    rb::Int32 sourceX, width;
};

rb::Ref<rb::Picture> Cap(const rb::Ref<rb::Picture>& skin, const rb::Ref<rb::Picture>& maskSource,
                         rb::Int32 sourceX, rb::Int32 width) {
    static std::vector<CutCap> cut;
    // Pruned first, so expired entries never match and the list does not grow with caps nobody
    // holds.
    std::erase_if(cut, [](const CutCap& c) { return c.cap.expired() || c.skin.expired(); });
    // Pictures are matched by object identity, not by content.
    for (const CutCap& c : cut)
        if (c.skin.lock() == skin && c.maskSource.lock() == maskSource && c.sourceX == sourceX &&
            c.width == width)
            return c.cap.lock();
    auto cap = NewPicture(width, skin->Height());
    DrawColumns(*cap->Graphics(), skin, sourceX, width);
    // The mask is cut from the same columns of the mask source as the colour picture.
    DrawColumns(*cap->Mask()->Graphics(), maskSource, sourceX, width);
    // The list holds the cap only weakly; the caller's reference is what keeps it alive.
    cut.push_back({skin, maskSource, cap, sourceX, width});
    return cap;
}

} // namespace

void LazyPicture::Defer(std::function<rb::Ref<rb::Picture>()> make) {
    // The picture is dropped so Get cannot return the previous one instead of running the new
    // maker.
    picture_ = nullptr;
    make_ = std::move(make);
}

LazyPicture& LazyPicture::operator=(const LazyPicture& other) {
    if (this != &other) {
        // other.Get() runs other's maker first, so both objects then share one made picture and
        // this one has no maker.
        const rb::Ref<rb::Picture> picture = other.Get();
        make_ = nullptr;
        picture_ = picture;
    }
    return *this;
}

void LazyPicture::Clear() {
    picture_ = nullptr;
    make_ = nullptr;
}

const rb::Ref<rb::Picture>& LazyPicture::Get() const {
    // make_ and picture_ are mutable so that a const Get can run the maker.
    if (make_) {
        // Cleared first: a maker that throws leaves no half-made picture behind.
        const auto make = std::move(make_);
        make_ = nullptr;
        picture_ = make();
    }
    return picture_;
}

rb::Ref<rb::Picture> NewPicture(rb::Int32 width, rb::Int32 height) {
    auto picture = rb::New<rb::Picture>(width, height, ScreenDepth());
    // Calling Mask here creates the mask, so later mask drawing always has a target.
    picture->Mask();
    return picture;
}

rb::Ref<rb::Picture> LeftCap(const rb::Ref<rb::Picture>& skin,
                             const rb::Ref<rb::Picture>& maskSource, rb::Int32 width) {
    return Cap(skin, maskSource, 0, width);
}

rb::Ref<rb::Picture> RightCap(const rb::Ref<rb::Picture>& skin,
                              const rb::Ref<rb::Picture>& maskSource, rb::Int32 width) {
    // With a skin 40 wide and width 8, the cap is columns 32 to 39.
    return Cap(skin, maskSource, skin->Width() - width, width);
}

rb::Ref<rb::Picture> Compose(const rb::Ref<rb::Picture>& left, const rb::Ref<rb::Picture>& right,
                             const rb::Ref<rb::Picture>& skin,
                             const rb::Ref<rb::Picture>& maskSource, rb::Int32 width) {
    const rb::Int32 l = left->Width(), r = right->Width(), h = skin->Height();
    auto strip = NewPicture(width, h);
    rb::Graphics& g = *strip->Graphics();
    g.DrawPicture(left, 0, 0);
    g.DrawPicture(right, width - r, 0);
    // For width 100, 8-pixel caps and a 40-pixel skin, source columns 8 to 31 (24 wide) are
    // stretched to 84 pixels at x = 8, and the right cap sits at x = 92.
    g.DrawPicture(skin, l, 0, width - l - r, h, l, 0, skin->Width() - l - r, h);
    // Without a mask source the mask keeps the state NewPicture gave it until the caller draws it.
    if (maskSource) {
        rb::Graphics& m = *strip->Mask()->Graphics();
        m.DrawPicture(left->Mask(), 0, 0);
        m.DrawPicture(right->Mask(), width - r, 0);
        m.DrawPicture(maskSource, l, 0, width - l - r, h, l, 0, maskSource->Width() - l - r, h);
    }
    return strip;
}

rb::Ref<rb::Picture> Finished(const rb::Ref<rb::Picture>& picture,
                              const std::function<void(rb::Graphics&)>& finish) {
    rb::Graphics& g = *picture->Graphics();
    finish(g);
    return picture;
}

rb::Ref<rb::Picture> ComposePressed(const rb::Ref<rb::Picture>& left,
                                    const rb::Ref<rb::Picture>& right,
                                    const rb::Ref<rb::Picture>& skin,
                                    const rb::Ref<rb::Picture>& normal, rb::Int32 width,
                                    const std::function<void(rb::Graphics&)>& finish) {
    auto pressed = Compose(left, right, skin, nullptr, width);
    // The pressed look gets no mask source of its own and copies the normal look's mask instead.
    CopyMask(normal, pressed);
    return Finished(pressed, finish);
}

rb::Ref<rb::Picture> CopyOf(const rb::Ref<rb::Picture>& picture) {
    auto copy = NewPicture(picture->Width(), picture->Height());
    copy->Graphics()->DrawPicture(picture, 0, 0);
    // Drawing the picture copies only its colours; the mask needs its own copy.
    CopyMask(picture, copy);
    return copy;
}

void CopyMask(const rb::Ref<rb::Picture>& from, const rb::Ref<rb::Picture>& into) {
    into->Mask()->Graphics()->DrawPicture(from->Mask(), 0, 0);
}

rb::Ref<rb::Picture> PictureFor(rb::Int32 state, bool enabled, const rb::Ref<rb::Picture>& normal,
                                const LazyPicture& pressed, const LazyPicture& disabled) {
    switch (state) {
    case 2:
        // Only the branch taken calls Get, so the pressed and disabled makers run only for the
        // state that shows them.
        return pressed.Get();
    case 1:
        return normal;
    case 0:
        return enabled ? normal : disabled.Get();
    default:
        return nullptr;
    }
}

rb::Int32 CentredTop(rb::Int32 controlHeight, rb::Int32 pictureHeight) {
    // For a control 30 high and a picture 21 high, (30 − 21) / 2 = 4.5, truncated to 4; a taller
    // picture gives 0.
    return static_cast<rb::Int32>(std::max(0.0, (controlHeight - pictureHeight) / 2.0));
}

rb::Int32 OnePixelBelowCentre(rb::Int32 height, rb::Int32 itemHeight) {
    // For height 20 and an item 9 high, 5.5 + 1 = 6.5, truncated to 6; an item taller than the
    // picture gives 1.
    return static_cast<rb::Int32>(std::max(0.0, (height - itemHeight) / 2.0) + 1);
}

bool Inside(rb::Int32 x, rb::Int32 y, rb::Int32 width, rb::Int32 height) {
    // Both bounds are strict: x = 0 and x = width both count as outside.
    return 0 < x && x < width && 0 < y && y < height;
}

bool TrackDrag(rb::Int32& state, rb::Int32 x, rb::Int32 y, rb::Int32 width, rb::Int32 height) {
    const bool inside = Inside(x, y, width, height);
    // State 0 matches neither test, so a drag with no press in progress changes nothing and
    // returns false.
    if (inside && state == 1) {
        state = 2;
        return true;
    }
    if (!inside && state == 2) {
        state = 1;
        return true;
    }
    return false;
}

} // namespace SkinStrip
