#pragma once
// What the picture-skinned controls (SplitHeader, MetalButton) share: a skin template
// cut once into a left cap, a right cap and a middle that is stretched to the
// control's width; finished pictures of the whole strip composed from those pieces;
// and the press tracking of a control drawn from them.
//
// Every picture made here has the main screen's colour depth and a mask of its own.
// "Drawing" a picture draws it unscaled through its mask; masks are drawn as plain
// grey pictures (black opaque, white transparent).
#include <cstddef>
#include <functional>

#include "rbframework/Picture.h"
#include "rbframework/Types.h"

namespace rb {
class Graphics;
}

namespace SkinStrip {

// A finished picture made at its first use. A control composes the look it shows at
// once and puts off the others (pressed, disabled), which most controls never show;
// reading it (as a Ref) makes it.
class LazyPicture {
public:
    LazyPicture() = default;
    // A copy holds the picture, made first.
    LazyPicture(const LazyPicture& other) : picture_(other.Get()) {}
    LazyPicture& operator=(const LazyPicture& other);

    // What makes the picture at its first use, in place of any made before.
    void Defer(std::function<rb::Ref<rb::Picture>()> make);
    // No picture (nil), nothing put off.
    void Clear();
    // Whether the picture has been made (or cleared).
    bool Made() const { return !make_; }

    const rb::Ref<rb::Picture>& Get() const;
    operator const rb::Ref<rb::Picture>&() const { return Get(); }
    rb::Picture* operator->() const { return Get().get(); }
    explicit operator bool() const { return Get() != nullptr; }
    friend bool operator==(const LazyPicture& a, const rb::Ref<rb::Picture>& b) {
        return a.Get() == b;
    }
    friend bool operator==(const LazyPicture& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    mutable std::function<rb::Ref<rb::Picture>()> make_;
    mutable rb::Ref<rb::Picture> picture_;
};

// A new picture at the main screen's depth, its mask made (all opaque).
rb::Ref<rb::Picture> NewPicture(rb::Int32 width, rb::Int32 height);

// The leftmost `width` columns of `skin` (its height), its mask the same columns of
// `maskSource`. A cap is cut once for each skin, mask and width while any control
// holds it, and shared: nothing draws into a cap.
rb::Ref<rb::Picture> LeftCap(const rb::Ref<rb::Picture>& skin,
                             const rb::Ref<rb::Picture>& maskSource, rb::Int32 width);
// The rightmost `width` columns, likewise.
rb::Ref<rb::Picture> RightCap(const rb::Ref<rb::Picture>& skin,
                              const rb::Ref<rb::Picture>& maskSource, rb::Int32 width);

// A strip `width` wide and as high as `skin`: `left` at its left end, `right` at its
// right end, and between them the middle of `skin` (without its caps' columns)
// stretched across. The mask follows the same plan from the caps' masks and
// `maskSource`'s middle; without `maskSource` the caller sets the mask.
rb::Ref<rb::Picture> Compose(const rb::Ref<rb::Picture>& left, const rb::Ref<rb::Picture>& right,
                             const rb::Ref<rb::Picture>& skin,
                             const rb::Ref<rb::Picture>& maskSource, rb::Int32 width);

// `picture` with `finish` (an icon, a caption) drawn on it. (Each drawing call paints
// on its own: these pictures are small and take few calls, where holding one painter
// and letting go of it costs more than it saves.)
rb::Ref<rb::Picture> Finished(const rb::Ref<rb::Picture>& picture,
                              const std::function<void(rb::Graphics&)>& finish);

// The pressed look: a strip `width` wide from the pressed caps and skin, with the mask
// of the normal look `normal`, finished by `finish`.
rb::Ref<rb::Picture> ComposePressed(const rb::Ref<rb::Picture>& left,
                                    const rb::Ref<rb::Picture>& right,
                                    const rb::Ref<rb::Picture>& skin,
                                    const rb::Ref<rb::Picture>& normal, rb::Int32 width,
                                    const std::function<void(rb::Graphics&)>& finish);

// A new picture of `picture`'s size with `picture` drawn in and its mask copied.
rb::Ref<rb::Picture> CopyOf(const rb::Ref<rb::Picture>& picture);
// Draws `from`'s mask into `into`'s mask at (0, 0).
void CopyMask(const rb::Ref<rb::Picture>& from, const rb::Ref<rb::Picture>& into);

// The finished picture a paint blits for a press state: the pressed one while the
// press is inside (2), the normal one while it is outside (1), and when idle (0) the
// normal or the disabled one as `enabled` says; nil for any other state.
// Only the chosen picture is made.
rb::Ref<rb::Picture> PictureFor(rb::Int32 state, bool enabled, const rb::Ref<rb::Picture>& normal,
                                const LazyPicture& pressed, const LazyPicture& disabled);

// The vertical place of a finished picture `pictureHeight` high in a control
// `controlHeight` high: centred, never above the top edge.
rb::Int32 CentredTop(rb::Int32 controlHeight, rb::Int32 pictureHeight);

// The top of an item `itemHeight` high (an icon, an arrow) in a picture `height` high:
// centred, one pixel low.
rb::Int32 OnePixelBelowCentre(rb::Int32 height, rb::Int32 itemHeight);

// Press states: 0 idle, 1 pressed with the pointer outside, 2 pressed with it inside.
// A point (x, y) is inside a control `width` x `height` when 0 < x < width and
// 0 < y < height: the first column and row count as outside.
bool Inside(rb::Int32 x, rb::Int32 y, rb::Int32 width, rb::Int32 height);
// A drag of the press to (x, y): 1 becomes 2 inside, 2 becomes 1 outside. True when
// the state changed (the control redraws).
bool TrackDrag(rb::Int32& state, rb::Int32 x, rb::Int32 y, rb::Int32 width, rb::Int32 height);

} // namespace SkinStrip
