#pragma once
// Inside the kit's stand-in only: a drag's contents, their MIME form and the window
// attachments of trackers and receivers.
#include <memory>
#include <vector>

#include <QImage>
#include <QMimeData>
#include <QPoint>
#include <QString>
#include <QStringList>

#include "mbs/DragItemMBS.h"
#include "mbs/Pictures.h"

namespace rb {
class Window;
}

namespace mbs {

class DragReceiverMBS;
class DragTrackerMBS;

namespace detail {

struct DragFlavour {
    rb::Int32 type = 0;
    rb::Bytes data;
    bool onlyPrivate = false;
};

struct DragEntry {
    rb::Int32 id = 0;
    std::vector<DragFlavour> flavours;
};

struct DragContents {
    std::vector<DragEntry> items;
    rb::Ref<CGImageMBS> image;
    rb::Int32 imageHandle = 0;
    float offsetX = 0;
    float offsetY = 0;
    rb::Int32 imageFlags = 0;
    rb::Int32 left = 0, top = 0, width = 0, height = 0;
};

// "application/x-scriblet-" + the code (letters and digits as they are, other bytes
// as %XX) + ";item=<id>" unless the item is 1.
QString FlavourMimeType(rb::Int32 type, rb::Int32 itemID);
// The reverse; false for any other MIME type.
bool ParseFlavourMimeType(const QString& mime, rb::Int32& type, rb::Int32& itemID);

// A drag's data as Qt carries it. Other applications see only the formats of the
// flavours that are not only private (formats(), retrieveData()); this process reads
// the whole contents through Contents().
class DragMimeData : public QMimeData {
    Q_OBJECT
public:
    explicit DragMimeData(std::shared_ptr<const DragContents> contents);
    const std::shared_ptr<const DragContents>& Contents() const { return contents_; }

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    std::shared_ptr<const DragContents> contents_;
};

// What the platform's drag shows under the pointer: the image with its translucency,
// cut to the part of it that is not fully transparent, or the item rectangle's outline
// without one; null when there is neither. `hotSpot` is the pointer's place in it.
QImage ShownDragImage(const DragContents& contents, QPoint& hotSpot, rb::Int32 mouseX,
                      rb::Int32 mouseY);

// The contents an incoming drag of `mime` reads as: the very flavours of a drag of this
// process, or what another application's formats give.
std::shared_ptr<DragContents> ContentsFromMime(const QMimeData& mime);

struct DragItemAccess {
    static rb::Ref<DragItemMBS> Incoming(std::shared_ptr<DragContents> contents);
    static void SetMouse(DragItemMBS& item, rb::Int32 x, rb::Int32 y) {
        item.mouseX_ = x;
        item.mouseY_ = y;
    }
    static std::shared_ptr<const DragContents> Contents(const DragItemMBS& item) {
        return item.contents_;
    }
};

struct DragAttachAccess {
    static bool Attach(DragTrackerMBS& tracker, rb::Window& window);
    static bool Attach(DragReceiverMBS& receiver, rb::Window& window);
    static void Detach(DragTrackerMBS& tracker);
    static void Detach(DragReceiverMBS& receiver);
    static bool Dragging(DragTrackerMBS& tracker, rb::Int32 message,
                         const rb::Ref<DragItemMBS>& item);
    static bool Received(DragReceiverMBS& receiver, const rb::Ref<DragItemMBS>& item);
    static void SetWindow(DragTrackerMBS& tracker, rb::Window* window);
    static void SetWindow(DragReceiverMBS& receiver, rb::Window* window);
};

} // namespace detail
} // namespace mbs
