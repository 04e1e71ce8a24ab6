/*
 * Lets tests inspect what a drag item offers and drive a drag through Qt's drag-and-drop events
 * without a real mouse. OfferedFormats and ShownImage read the item's contents through
 * DragItemAccess. SimulatedDrag puts a copy of those contents, or a plain list of formats, into
 * its own QMimeData, then sends enter, move, leave and drop events to a window's native handle.
 * State records which frame the drag is over, its last point and whether the last move was
 * accepted. MoveTo, Leave and Drop keep those fields in step, and the destructor leaves any window
 * still entered.
 */
#include "mbs/DragTest.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "mbs/DragInternal.h"
#include "rbframework/Application.h"
#include "rbframework/Window.h"
#include "rbframework/src/GraphicsPrivate.h"
#include "rbframework/src/WindowPrivate.h"

namespace mbs::DragTest {

namespace {
// Every simulated event offers both copy and move.
constexpr Qt::DropActions kActions = Qt::CopyAction | Qt::MoveAction;
}

MimeFormats OfferedFormats(const DragItemMBS& item) {
    auto contents = detail::DragItemAccess::Contents(item);
    // An item without contents is read as an empty DragContents instead of failing.
    const detail::DragMimeData mime(contents ? contents : std::make_shared<detail::DragContents>());
    MimeFormats formats;
    for (const QString& format : mime.formats()) {
        const QByteArray data = mime.data(format);
        formats.emplace_back(format.toStdString(),
                             rb::Bytes(data.constData(), static_cast<std::size_t>(data.size())));
    }
    return formats;
}

rb::Ref<rb::Picture> ShownImage(const DragItemMBS& item, rb::Int32& hotSpotX, rb::Int32& hotSpotY) {
    const auto contents = detail::DragItemAccess::Contents(item);
    if (!contents)
        return nullptr;
    QPoint hotSpot;
    // hotSpot is filled in by ShownDragImage, which is also given the item's mouse position.
    const QImage shown = detail::ShownDragImage(*contents, hotSpot, item.MouseX(), item.MouseY());
    if (shown.isNull())
        return nullptr;
    // The out-parameters are written only on success; on a nullptr return they keep the caller's
    // values.
    hotSpotX = hotSpot.x();
    hotSpotY = hotSpot.y();
    return rb::detail::PictureFromImage(shown, true);
}

struct SimulatedDrag::State {
    std::unique_ptr<QMimeData> mime;
    QPointer<QWidget> frame; // the window the drag is over
    QPoint point;            // in the frame's coordinates
    bool allowed = false;    // the latest move allowed a drop
};

SimulatedDrag::SimulatedDrag(const rb::Ref<DragItemMBS>& item) : state_(std::make_unique<State>()) {
    rb::InitializeFramework();
    // The contents are copied into a new DragContents, so the drag does not share that object with
    // the item.
    auto contents = item ? detail::DragItemAccess::Contents(*item) : nullptr;
    state_->mime = std::make_unique<detail::DragMimeData>(
        contents ? std::make_shared<detail::DragContents>(*contents)
                 : std::make_shared<detail::DragContents>());
}

SimulatedDrag::SimulatedDrag(const MimeFormats& formats) : state_(std::make_unique<State>()) {
    rb::InitializeFramework();
    state_->mime = std::make_unique<QMimeData>();
    for (const auto& [format, data] : formats)
        state_->mime->setData(QString::fromStdString(format),
                              QByteArray(data.data(), static_cast<qsizetype>(data.size())));
}

SimulatedDrag::~SimulatedDrag() { Leave(); }

bool SimulatedDrag::MoveTo(rb::Window& window, rb::Int32 x, rb::Int32 y) {
    QWidget* frame = rb::detail::WindowWidget(window);
    QWidget* content = rb::detail::WindowContentWidget(window);
    // Events go to the frame's QWindow, so a visible frame with a native handle is required.
    if (!frame || !content || !frame->isVisible() || !frame->windowHandle())
        return false;
    // Moving to a different window first leaves the old one, so each window sees its own enter and
    // leave.
    if (state_->frame != frame)
        Leave();
    // Converts x and y from content to frame coordinates; with content at (0,24) in the frame,
    // (10,10) becomes (10,34). The cursor is moved there too.
    const QPoint point = content->mapTo(frame, QPoint(x, y));
    QCursor::setPos(frame->mapToGlobal(point));
    QWindow* target = frame->windowHandle();
    if (state_->frame != frame) {
        QDragEnterEvent enter(point, kActions, state_->mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        state_->frame = frame;
    }
    state_->point = point;
    QDragMoveEvent move(point, kActions, state_->mime.get(), Qt::LeftButton, Qt::NoModifier);
    // Ignoring first makes isAccepted report only whether a receiver accepted the move.
    move.ignore();
    QCoreApplication::sendEvent(target, &move);
    // A move accepted with IgnoreAction still counts as a refusal.
    state_->allowed = move.isAccepted() && move.dropAction() != Qt::IgnoreAction;
    return state_->allowed;
}

void SimulatedDrag::Leave() {
    if (!state_->frame)
        return;
    // State is cleared before the event is sent, so a second Leave, such as the destructor's,
    // sends nothing.
    QPointer<QWidget> frame = state_->frame;
    state_->frame = nullptr;
    state_->allowed = false;
    if (QWindow* target = frame->windowHandle()) {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(target, &leave);
    }
}

bool SimulatedDrag::Drop() {
    if (!state_->frame)
        return false;
    // A drop over a window that refused the last move sends a leave instead, and reports failure.
    if (!state_->allowed) {
        Leave();
        return false;
    }
    QPointer<QWidget> frame = state_->frame;
    state_->frame = nullptr;
    state_->allowed = false;
    QWindow* target = frame->windowHandle();
    if (!target)
        return false;
    // The drop uses the point of the last move, with no button held.
    QDropEvent drop(QPointF(state_->point), kActions, state_->mime.get(), Qt::NoButton,
                    Qt::NoModifier);
    drop.ignore();
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

} // namespace mbs::DragTest
