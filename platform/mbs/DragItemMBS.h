#pragma once
// The plug-in kit's drag item: the data of a drag, sorted into items (each named by a
// reference number of the caller's choosing) that carry flavours (each a four-character
// type, mbs::OSTypeFromStringMBS, with its data).
//
// Outgoing drags: Create, add flavours, optionally SetDragCGImage, then StartDrag.
// Incoming drags: the kit hands the trackers and receivers of a window one DragItemMBS
// per drag over that window (mbs/DragTrackerMBS.h); it is read with ItemCount,
// ItemID, FlavorCount, FlavorType and FlavorDataAsString.
//
// On this platform a drag is a Qt drag. A flavour travels as a private MIME type,
// "application/x-scriblet-" followed by its four characters ("NtRw" ->
// "application/x-scriblet-NtRw"; a character other than a letter or digit is written
// %XX, so "PDF " -> "application/x-scriblet-PDF%20"); flavours of any item but the
// drag's first carry the item as a parameter ("application/x-scriblet-NtRw;item=2").
// Flavours added as only private are never offered to other applications: they reach
// the drop targets of this process only. "TEXT" (UTF-8 here) is offered to other
// applications as text/plain as well, and a drag from another application is read
// back the same way (text/plain -> "TEXT" of item 1, and our private types).
//
// Errors are the Drag Manager's numbers in Lasterror: 0 after each call that
// succeeded.
#include <functional>
#include <memory>
#include <vector>

#include "rbframework/Types.h"

namespace rb {
class Picture;
}

namespace mbs {

inline constexpr rb::Int32 kDragErrNone = 0;
inline constexpr rb::Int32 kDragErrUserCanceled = -128; // dropped nowhere, or refused
inline constexpr rb::Int32 kDragErrParam = -50;
inline constexpr rb::Int32 kDragErrBadDragRef = -1850;    // no drag made yet (Create)
inline constexpr rb::Int32 kDragErrBadDragItem = -1851;   // no item of that reference
inline constexpr rb::Int32 kDragErrBadDragFlavor = -1852; // no flavour at that index
inline constexpr rb::Int32 kDragErrDuplicateFlavor = -1853;
inline constexpr rb::Int32 kDragErrCantGetFlavor = -1854; // no flavour of that type

// SetDragCGImage's translucency flags, the Drag Manager's: how much of the desktop
// shows through the image (opacity 35 %, 50 %, 75 %, 100 %).
inline constexpr rb::Int32 kDragStandardTranslucency = 0;
inline constexpr rb::Int32 kDragDarkTranslucency = 1;
inline constexpr rb::Int32 kDragDarkerTranslucency = 2;
inline constexpr rb::Int32 kDragOpaqueTranslucency = 3;

namespace detail {
struct DragContents;
struct DragItemAccess;
} // namespace detail

class DragItemMBS {
public:
    DragItemMBS();
    virtual ~DragItemMBS();
    DragItemMBS(const DragItemMBS&) = delete;
    DragItemMBS& operator=(const DragItemMBS&) = delete;

    // --- Making a drag ------------------------------------------------------------------
    // Makes a new, empty platform drag (flavours, image and rectangle of an earlier one
    // are dropped). True on success; Lasterror says the same.
    bool Create();
    rb::Int32 Lasterror() const { return lastError_; }

    // Adds a flavour of `type` to the item `itemID`; a new reference makes a new item,
    // after the existing ones. Without Create: kDragErrBadDragRef; a type the item
    // carries already: kDragErrDuplicateFlavor (the first data stays).
    void AddFlavorDataAsString(rb::Int32 itemID, rb::Int32 type, const rb::String& data,
                               bool onlyPrivate = false);
    void AddFlavorData(rb::Int32 itemID, rb::Int32 type, const rb::Bytes& data,
                       bool onlyPrivate = false);

    // The image shown under the pointer: the CGImageMBS of that Handle
    // (mbs/Pictures.h), its top-left corner (offsetX, offsetY) pixels from the pointer
    // (negative: above and to the left), with the translucency of `flags`. An unknown
    // handle: kDragErrParam, no image.
    void SetDragCGImage(rb::Int32 imageHandle, float offsetX, float offsetY, rb::Int32 flags);

    // Starts the drag from the pointer at (mouseX, mouseY) (global pixels) with the
    // item rectangle (left, top, width, height) in global pixels, outlined under the
    // pointer when there is no image. Returns when the drag ended: true when it was
    // dropped and taken; otherwise false with kDragErrUserCanceled. Without Create:
    // kDragErrBadDragRef. Inside a cooperative thread it starts nothing
    // (kDragErrParam): the platform's drag runs its own loop on the user-interface
    // thread.
    bool StartDrag(rb::Int32 mouseX, rb::Int32 mouseY, rb::Int32 modifiers, rb::Int32 left,
                   rb::Int32 top, rb::Int32 width, rb::Int32 height);

    // --- Reading a drag ------------------------------------------------------------------
    rb::Int32 ItemCount() const;
    // The reference of the item at `index`, from 1; 0 (kDragErrBadDragItem) outside.
    rb::Int32 ItemID(rb::Int32 index) const;
    // 0 (kDragErrBadDragItem) for an unknown item.
    rb::Int32 FlavorCount(rb::Int32 itemID) const;
    // The type of the flavour at `index`, from 1, in the order added; 0 outside
    // (kDragErrBadDragFlavor) or for an unknown item.
    rb::Int32 FlavorType(rb::Int32 itemID, rb::Int32 index) const;
    // The data of the item's flavour of `type`; "" (kDragErrCantGetFlavor) when it has
    // none.
    rb::String FlavorDataAsString(rb::Int32 itemID, rb::Int32 type) const;
    rb::Bytes FlavorData(rb::Int32 itemID, rb::Int32 type) const;
    // Whether that flavour was added as only private; false when there is none.
    bool FlavorOnlyPrivate(rb::Int32 itemID, rb::Int32 type) const;

    // Where the pointer was, in global pixels: at the latest tracking message or the
    // drop for an incoming drag, at StartDrag for an outgoing one.
    rb::Int32 MouseX() const { return mouseX_; }
    rb::Int32 MouseY() const { return mouseY_; }

    // --- What the drag shows (outgoing) -----------------------------------------------
    // The image as set: nullptr without one.
    rb::Ref<rb::Picture> DragImage() const;
    rb::Int32 DragImageHandle() const;
    float DragImageOffsetX() const;
    float DragImageOffsetY() const;
    rb::Int32 DragImageFlags() const;
    // The item rectangle of the latest StartDrag.
    rb::Int32 ItemLeft() const;
    rb::Int32 ItemTop() const;
    rb::Int32 ItemWidth() const;
    rb::Int32 ItemHeight() const;

private:
    friend struct detail::DragItemAccess;
    void AddFlavor(rb::Int32 itemID, rb::Int32 type, rb::Bytes data, bool onlyPrivate);

    std::shared_ptr<detail::DragContents> contents_; // nullptr until Create
    mutable rb::Int32 lastError_ = kDragErrNone;
    rb::Int32 mouseX_ = 0;
    rb::Int32 mouseY_ = 0;
};

// Test seam: while installed, StartDrag hands the drag to `starter` in place of the
// platform's drag and answers what it answers (a test drops it with mbs::DragTest).
// An empty function puts the platform's drag back. Returns the starter it replaces.
using DragStarter = std::function<bool(DragItemMBS& item)>;
DragStarter InstallDragStarter(DragStarter starter);

} // namespace mbs
