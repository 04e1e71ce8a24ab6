/*
 * Holds a drag's data in a shared DragContents that Create makes and every reader and writer goes
 * through, with lastError_ set by each call. An outgoing drag is filled by AddFlavor and
 * SetDragCGImage, then StartDrag either hands the item to an installed DragStarter or builds a
 * QDrag whose MIME data carries a copy of the contents and whose picture comes from
 * ShownDragImage. Incoming items get their contents from DragItemAccess::Incoming and are only
 * read. The readers find an item by its reference and a flavour by its type, scanning in the order
 * they were added.
 */
#include "mbs/DragItemMBS.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QDrag>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include "mbs/DragInternal.h"
#include "rbframework/Application.h"
#include "rbframework/Picture.h"
#include "rbframework/RunLoop.h"
#include "rbframework/src/GraphicsPrivate.h"
#include "rbframework/src/RunLoopDepth.h"

namespace mbs {

using detail::DragContents;
using detail::DragEntry;
using detail::DragFlavour;

namespace {

// Empty until InstallDragStarter fills it; StartDrag tests it on every call, so an empty function
// means the platform's drag.
DragStarter& Starter() {
    static DragStarter starter;
    return starter;
}

// Returns the first entry with that reference; null contents (no Create yet) gives null, so the
// readers report kDragErrBadDragItem.
const DragEntry* FindEntry(const DragContents* contents, rb::Int32 itemID) {
    if (!contents)
        return nullptr;
    for (const DragEntry& entry : contents->items)
        if (entry.id == itemID)
            return &entry;
    return nullptr;
}

// A null entry passes straight through, which lets FlavorOnlyPrivate chain
// FindFlavour(FindEntry(...)) without its own check.
const DragFlavour* FindFlavour(const DragEntry* entry, rb::Int32 type) {
    if (!entry)
        return nullptr;
    for (const DragFlavour& flavour : entry->flavours)
        if (flavour.type == type)
            return &flavour;
    return nullptr;
}

} // namespace

DragStarter InstallDragStarter(DragStarter starter) {
    // After the swap the parameter holds the old starter, which is returned; installing an empty
    // function this way puts the platform's drag back.
    std::swap(Starter(), starter);
    return starter;
}

DragItemMBS::DragItemMBS() = default;
DragItemMBS::~DragItemMBS() = default;

bool DragItemMBS::Create() {
    contents_ = std::make_shared<DragContents>();
    lastError_ = kDragErrNone;
    return true;
}

void DragItemMBS::AddFlavorDataAsString(rb::Int32 itemID, rb::Int32 type, const rb::String& data,
                                        bool onlyPrivate) {
    AddFlavor(itemID, type, rb::Bytes(data), onlyPrivate);
}

void DragItemMBS::AddFlavorData(rb::Int32 itemID, rb::Int32 type, const rb::Bytes& data,
                                bool onlyPrivate) {
    AddFlavor(itemID, type, data, onlyPrivate);
}

// A reference not seen yet appends a new entry, so ItemID follows first use: adding to item 2,
// then to item 1, gives ItemID(1) == 2.
void DragItemMBS::AddFlavor(rb::Int32 itemID, rb::Int32 type, rb::Bytes data, bool onlyPrivate) {
    if (!contents_) {
        lastError_ = kDragErrBadDragRef;
        return;
    }
    auto entry = std::find_if(contents_->items.begin(), contents_->items.end(),
                              [&](const DragEntry& e) { return e.id == itemID; });
    if (entry == contents_->items.end()) {
        contents_->items.push_back(DragEntry{itemID, {}});
        entry = contents_->items.end() - 1;
    } else if (FindFlavour(&*entry, type)) {
        lastError_ = kDragErrDuplicateFlavor;
        return;
    }
    entry->flavours.push_back(DragFlavour{type, std::move(data), onlyPrivate});
    lastError_ = kDragErrNone;
}

void DragItemMBS::SetDragCGImage(rb::Int32 imageHandle, float offsetX, float offsetY,
                                 rb::Int32 flags) {
    if (!contents_) {
        lastError_ = kDragErrBadDragRef;
        return;
    }
    // The handle is resolved before any field changes, so an unknown handle leaves an earlier
    // image and offsets as they were.
    const rb::Ref<CGImageMBS> image = CGImageMBS::FromHandle(imageHandle);
    if (!image) {
        lastError_ = kDragErrParam;
        return;
    }
    contents_->image = image;
    contents_->imageHandle = imageHandle;
    contents_->offsetX = offsetX;
    contents_->offsetY = offsetY;
    contents_->imageFlags = flags;
    lastError_ = kDragErrNone;
}

bool DragItemMBS::StartDrag(rb::Int32 mouseX, rb::Int32 mouseY, rb::Int32 modifiers, rb::Int32 left,
                            rb::Int32 top, rb::Int32 width, rb::Int32 height) {
    (void)modifiers; // Qt reads the keys itself during the drag
    if (!contents_) {
        lastError_ = kDragErrBadDragRef;
        return false;
    }
    // Refused before the rectangle and pointer are stored, so those keep their earlier values.
    if (rb::RunLoop::InCooperativeThread()) {
        lastError_ = kDragErrParam;
        return false;
    }
    contents_->left = left;
    contents_->top = top;
    // A negative size becomes 0, which ShownDragImage reads as no outline.
    contents_->width = std::max<rb::Int32>(width, 0);
    contents_->height = std::max<rb::Int32>(height, 0);
    mouseX_ = mouseX;
    mouseY_ = mouseY;

    bool dropped = false;
    // Called through a copy, so a starter that replaces itself during the call stays alive until
    // it returns.
    if (const DragStarter starter = Starter()) {
        dropped = starter(*this);
    } else {
        rb::InitializeFramework();
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (!app) {
            lastError_ = kDragErrParam;
            return false;
        }
        // Without an active window the application object owns the QDrag.
        QObject* source = QApplication::activeWindow();
        if (!source)
            source = app;
        // Qt deletes the drag when it ends; its exec runs the platform's own loop.
        auto* drag = new QDrag(source);
        // The MIME data gets its own copy of the contents, so flavours added to this item after
        // StartDrag do not reach the drag in flight.
        drag->setMimeData(new detail::DragMimeData(std::make_shared<DragContents>(*contents_)));
        QPoint hotSpot;
        const QImage shown = detail::ShownDragImage(*contents_, hotSpot, mouseX, mouseY);
        if (!shown.isNull()) {
            drag->setPixmap(QPixmap::fromImage(shown));
            drag->setHotSpot(hotSpot);
        }
        const rb::detail::NestedTurn turn; // a quit asked meanwhile waits for the drop
        // Copy and Move are offered with Copy proposed; any answer but IgnoreAction counts as
        // dropped and taken.
        dropped = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction) != Qt::IgnoreAction;
    }
    lastError_ = dropped ? kDragErrNone : kDragErrUserCanceled;
    return dropped;
}

rb::Int32 DragItemMBS::ItemCount() const {
    lastError_ = kDragErrNone;
    return contents_ ? static_cast<rb::Int32>(contents_->items.size()) : 0;
}

rb::Int32 DragItemMBS::ItemID(rb::Int32 index) const {
    // Indexes start at 1: index 1 reads items[0]; 0, negatives and values past the count all give
    // 0 with kDragErrBadDragItem.
    if (!contents_ || index < 1 || index > static_cast<rb::Int32>(contents_->items.size())) {
        lastError_ = kDragErrBadDragItem;
        return 0;
    }
    lastError_ = kDragErrNone;
    return contents_->items[static_cast<std::size_t>(index - 1)].id;
}

rb::Int32 DragItemMBS::FlavorCount(rb::Int32 itemID) const {
    const DragEntry* entry = FindEntry(contents_.get(), itemID);
    if (!entry) {
        lastError_ = kDragErrBadDragItem;
        return 0;
    }
    lastError_ = kDragErrNone;
    return static_cast<rb::Int32>(entry->flavours.size());
}

rb::Int32 DragItemMBS::FlavorType(rb::Int32 itemID, rb::Int32 index) const {
    const DragEntry* entry = FindEntry(contents_.get(), itemID);
    if (!entry) {
        lastError_ = kDragErrBadDragItem;
        return 0;
    }
    if (index < 1 || index > static_cast<rb::Int32>(entry->flavours.size())) {
        lastError_ = kDragErrBadDragFlavor;
        return 0;
    }
    lastError_ = kDragErrNone;
    return entry->flavours[static_cast<std::size_t>(index - 1)].type;
}

rb::Bytes DragItemMBS::FlavorData(rb::Int32 itemID, rb::Int32 type) const {
    const DragEntry* entry = FindEntry(contents_.get(), itemID);
    if (!entry) {
        lastError_ = kDragErrBadDragItem;
        return {};
    }
    const DragFlavour* flavour = FindFlavour(entry, type);
    if (!flavour) {
        lastError_ = kDragErrCantGetFlavor;
        return {};
    }
    lastError_ = kDragErrNone;
    return flavour->data;
}

rb::String DragItemMBS::FlavorDataAsString(rb::Int32 itemID, rb::Int32 type) const {
    // FlavorData sets lastError_, so a missing flavour gives an empty string with
    // kDragErrCantGetFlavor.
    return FlavorData(itemID, type).raw();
}

bool DragItemMBS::FlavorOnlyPrivate(rb::Int32 itemID, rb::Int32 type) const {
    // Unlike the other readers this leaves lastError_ untouched.
    const DragFlavour* flavour = FindFlavour(FindEntry(contents_.get(), itemID), type);
    return flavour && flavour->onlyPrivate;
}

rb::Ref<rb::Picture> DragItemMBS::DragImage() const {
    return contents_ && contents_->image ? contents_->image->Picture() : nullptr;
}
rb::Int32 DragItemMBS::DragImageHandle() const { return contents_ ? contents_->imageHandle : 0; }
float DragItemMBS::DragImageOffsetX() const { return contents_ ? contents_->offsetX : 0; }
float DragItemMBS::DragImageOffsetY() const { return contents_ ? contents_->offsetY : 0; }
rb::Int32 DragItemMBS::DragImageFlags() const { return contents_ ? contents_->imageFlags : 0; }
rb::Int32 DragItemMBS::ItemLeft() const { return contents_ ? contents_->left : 0; }
rb::Int32 DragItemMBS::ItemTop() const { return contents_ ? contents_->top : 0; }
rb::Int32 DragItemMBS::ItemWidth() const { return contents_ ? contents_->width : 0; }
rb::Int32 DragItemMBS::ItemHeight() const { return contents_ ? contents_->height : 0; }

namespace detail {

namespace {
// How much of the image covers the desktop for each of the Drag Manager's flags.
qreal Opacity(rb::Int32 flags) {
    // Any other value, kDragStandardTranslucency included, gets the standard opacity.
    switch (flags) {
    case kDragDarkTranslucency:
        return 0.5;
    case kDragDarkerTranslucency:
        return 0.75;
    case kDragOpaqueTranslucency:
        return 1.0;
    default:
        return 0.35;
    }
}

// The smallest rectangle holding every pixel of `image` that is not fully transparent;
// empty when there is none.
QRect VisiblePart(const QImage& image) {
    // The bounds start inverted so the first visible pixel sets them all; right still -1
    // afterwards means no visible pixel. With only pixel (1,2) visible the result is a 1×1
    // rectangle at (1,2).
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        // Reading rows as QRgb needs a 32-bit format; the caller passes its ARGB32_Premultiplied
        // image.
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(row[x]) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

QImage ShownDragImage(const DragContents& contents, QPoint& hotSpot, rb::Int32 mouseX,
                      rb::Int32 mouseY) {
    if (contents.image) {
        const rb::Ref<rb::Picture> picture = contents.image->Picture();
        if (!picture)
            return {};
        const QImage composed = rb::detail::ComposedImage(*picture);
        // Painting onto a transparent premultiplied canvas lets the opacity scale each pixel's
        // alpha instead of blending with a background.
        QImage shown(composed.size(), QImage::Format_ARGB32_Premultiplied);
        shown.fill(Qt::transparent);
        QPainter painter(&shown);
        painter.setOpacity(Opacity(contents.imageFlags));
        painter.drawImage(0, 0, composed);
        painter.end();
        // The image's corner lies (offsetX, offsetY) from the pointer.
        hotSpot = QPoint(static_cast<int>(std::lround(-contents.offsetX)),
                         static_cast<int>(std::lround(-contents.offsetY)));
        // Only the visible part is shown: on X11 without a compositor Qt's drag window
        // paints what the image leaves transparent (the room beside the notes list's
        // icon) opaque white over the row being dropped on, whatever the mask says.
        const QRect visible = VisiblePart(shown);
        // A wholly transparent or wholly visible image is shown uncropped.
        if (visible.isEmpty() || visible == shown.rect())
            return shown;
        // Cropping moves the image's corner, so the hot spot moves with it: visible part from (3,
        // 2) turns (10, 5) into (7, 3).
        hotSpot -= visible.topLeft();
        return shown.copy(visible);
    }
    if (contents.width > 0 && contents.height > 0) {
        // No image: the item rectangle's outline, as the Drag Manager draws it.
        QImage outline(contents.width, contents.height, QImage::Format_ARGB32_Premultiplied);
        outline.fill(Qt::transparent);
        QPainter painter(&outline);
        painter.setPen(QColor(0, 0, 0, 160));
        // Width minus one keeps the right and bottom edges of the outline inside the image.
        painter.drawRect(0, 0, contents.width - 1, contents.height - 1);
        painter.end();
        // The pointer's place in the rectangle: pointer (110, 205) with the rectangle at (100,
        // 200) gives (10, 5).
        hotSpot = QPoint(mouseX - contents.left, mouseY - contents.top);
        return outline;
    }
    return {};
}

rb::Ref<DragItemMBS> DragItemAccess::Incoming(std::shared_ptr<DragContents> contents) {
    // No Create is needed: the given contents stand in for it, and lastError_ keeps its initial
    // kDragErrNone.
    auto item = rb::New<DragItemMBS>();
    item->contents_ = std::move(contents);
    return item;
}

} // namespace detail

} // namespace mbs
