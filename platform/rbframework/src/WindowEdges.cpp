// A resizable window without a zoom box (a palette whose width the user may change).
//
// Desktops offer to maximise every window whose size they may change: openbox, for one,
// lists _NET_WM_ACTION_MAXIMIZE_HORZ/VERT, answers a double click on the title bar and
// draws a maximise box whatever the window's Motif hints say. Only a window whose size
// limits leave no room is never maximised. Such a window therefore tells the desktop its
// present size as both limits, and the user resizes it by the edges of its content area
// that may move (left and right while its width may change, the bottom while its height
// may), which set both limits anew with the size.
#include <algorithm>

#include <QMouseEvent>

#include "ControlImpl.h"
#include "WindowImpl.h"
#include "WindowPrivate.h"

namespace rb::detail {

namespace {

// The band along an edge of the content area that takes the press.
constexpr int kEdgeBand = 5;

} // namespace

bool WindowImpl::OwnEdges() const {
    return resizable && !zoomBox && !(Flags() & Qt::FramelessWindowHint);
}

namespace {

int EdgeAt(const WindowImpl& impl, QPoint p) {
    if (!impl.OwnEdges() || !impl.content)
        return WindowImpl::kNoEdge;
    int edges = WindowImpl::kNoEdge;
    if (impl.minWidth < impl.maxWidth) {
        if (p.x() < kEdgeBand)
            edges |= WindowImpl::kLeftEdge;
        else if (p.x() >= impl.content->width() - kEdgeBand)
            edges |= WindowImpl::kRightEdge;
    }
    if (impl.minHeight < impl.maxHeight && p.y() >= impl.content->height() - kEdgeBand)
        edges |= WindowImpl::kBottomEdge;
    return edges;
}

Qt::CursorShape EdgeCursor(int edges) {
    const bool across = edges & (WindowImpl::kLeftEdge | WindowImpl::kRightEdge);
    if (!(edges & WindowImpl::kBottomEdge))
        return Qt::SizeHorCursor;
    if (!across)
        return Qt::SizeVerCursor;
    return edges & WindowImpl::kLeftEdge ? Qt::SizeBDiagCursor : Qt::SizeFDiagCursor;
}

} // namespace

bool WindowImpl::EdgePress(const QMouseEvent& event) {
    if (event.button() != Qt::LeftButton)
        return false;
    const int edges = EdgeAt(*this, event.position().toPoint());
    if (edges == kNoEdge)
        return false;
    edgeDragged = edges;
    edgeDragFrom = event.globalPosition().toPoint();
    edgeDragStart = QRect(left, top, width, height);
    return true;
}

bool WindowImpl::EdgeMove(const QMouseEvent& event) {
    if (edgeDragged == kNoEdge) {
        // Hover: the pointer says where a press would resize.
        const int edges = event.buttons() == Qt::NoButton && !capturing
                              ? EdgeAt(*this, event.position().toPoint())
                              : kNoEdge;
        if (edges != kNoEdge) {
            content->setCursor(EdgeCursor(edges));
            edgeCursorShown = true;
        } else if (edgeCursorShown) {
            ApplyCursorTo(content, cursor);
            edgeCursorShown = false;
        }
        return false;
    }
    const QPoint by = event.globalPosition().toPoint() - edgeDragFrom;
    QRect to = edgeDragStart;
    if (edgeDragged & kRightEdge)
        to.setWidth(std::clamp(edgeDragStart.width() + by.x(), minWidth, maxWidth));
    if (edgeDragged & kLeftEdge) {
        to.setWidth(std::clamp(edgeDragStart.width() - by.x(), minWidth, maxWidth));
        to.moveRight(edgeDragStart.right());
    }
    if (edgeDragged & kBottomEdge)
        to.setHeight(std::clamp(edgeDragStart.height() + by.y(), minHeight, maxHeight));
    if (to != QRect(left, top, width, height))
        Guarded("Window.Resized", [&] { SetBounds(to.x(), to.y(), to.width(), to.height()); });
    return true;
}

bool WindowImpl::EdgeRelease(const QMouseEvent& event) {
    if (edgeDragged == kNoEdge || event.button() != Qt::LeftButton)
        return edgeDragged != kNoEdge;
    edgeDragged = kNoEdge;
    return true;
}

void WindowImpl::RefuseMaximized() {
    if (zoomBox || !frame || !(frame->windowState() & Qt::WindowMaximized))
        return;
    frame->setWindowState(frame->windowState() & ~Qt::WindowMaximized);
    Push(); // the size and place the window had
}

} // namespace rb::detail
