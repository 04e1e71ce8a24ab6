// Qt's drag events of a window turned into the kit's tracking and drop calls.
//
// One application-wide event filter watches the drag events twice: as they reach a
// window (its QWindow: the drag entered, moved in, left or dropped on the window,
// whatever widget lies under the pointer), where the trackers and receivers are
// called, and as Qt hands them on to the widget under the pointer, where the answers
// are applied. The window's frame and content area take drops, so a drag anywhere over
// the window reaches one of them or a control that takes drops itself; the former two
// are ours to answer, the latter answers for itself unless a tracker claimed the drag.
#include <algorithm>
#include <exception>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "mbs/DragInternal.h"
#include "mbs/DragReceiverMBS.h"
#include "mbs/DragTrackerMBS.h"
#include "rbframework/Application.h"
#include "rbframework/Window.h"
#include "rbframework/src/WindowPrivate.h"

namespace mbs::detail {

namespace {

struct Attachment {
    rb::Window* window = nullptr;
    QPointer<QWidget> frame;
    DragTrackerMBS* tracker = nullptr;
    DragReceiverMBS* receiver = nullptr;
};

// The drag over one window.
struct WindowDrag {
    QPointer<QWidget> frame;
    rb::Ref<DragItemMBS> item; // from entering to leaving or the drop
    bool trackAnswer = false;  // of the latest tracking message
    bool dropAnswer = false;   // of the latest drop
};

// Never destroyed: trackers may detach while statics are torn down.
std::vector<Attachment>& Attachments() {
    static auto* list = new std::vector<Attachment>();
    return *list;
}

std::vector<std::shared_ptr<WindowDrag>>& Drags() {
    static auto* list = new std::vector<std::shared_ptr<WindowDrag>>();
    return *list;
}

std::shared_ptr<WindowDrag> DragOf(QWidget* frame, bool make) {
    auto& drags = Drags();
    drags.erase(std::remove_if(drags.begin(), drags.end(), [](const auto& d) { return !d->frame; }),
                drags.end());
    for (const auto& drag : drags)
        if (drag->frame == frame)
            return drag;
    if (!make)
        return nullptr;
    auto drag = std::make_shared<WindowDrag>();
    drag->frame = frame;
    drags.push_back(drag);
    return drag;
}

// The framework window an attachment names, when it is still the frame's.
rb::Window* LiveWindow(const Attachment& a) {
    return a.frame && rb::detail::WindowOfWidget(a.frame) == a.window ? a.window : nullptr;
}

bool Attached(const DragTrackerMBS* tracker, const QWidget* frame) {
    return std::any_of(Attachments().begin(), Attachments().end(), [&](const Attachment& a) {
        return a.tracker == tracker && a.frame == frame;
    });
}

bool Attached(const DragReceiverMBS* receiver, const QWidget* frame) {
    return std::any_of(Attachments().begin(), Attachments().end(), [&](const Attachment& a) {
        return a.receiver == receiver && a.frame == frame;
    });
}

void SetAcceptDrops(rb::Window& window, bool on) {
    if (QWidget* frame = rb::detail::WindowWidget(window))
        frame->setAcceptDrops(on);
    if (QWidget* content = rb::detail::WindowContentWidget(window))
        content->setAcceptDrops(on);
}

void Release(QWidget* frame, rb::Window* window) {
    const bool stillUsed = std::any_of(Attachments().begin(), Attachments().end(),
                                       [&](const Attachment& a) { return a.frame == frame; });
    if (!stillUsed && frame && rb::detail::WindowOfWidget(frame) == window)
        SetAcceptDrops(*window, false);
}

// Each tracker of the window, in attachment order; true when one answered true.
bool Track(QWidget* frame, rb::Int32 message, const rb::Ref<DragItemMBS>& item) {
    std::vector<DragTrackerMBS*> trackers;
    for (const Attachment& a : Attachments())
        if (a.tracker && a.frame == frame)
            trackers.push_back(a.tracker);
    bool answer = false;
    for (DragTrackerMBS* tracker : trackers) {
        if (!Attached(tracker, frame)) // closed by an earlier call
            continue;
        try {
            answer = DragAttachAccess::Dragging(*tracker, message, item) || answer;
        } catch (...) {
            rb::ReportUnhandledException(std::current_exception(), "DragTrackerMBS.Dragging");
        }
    }
    return answer;
}

// The receivers of the window, in attachment order, until one takes the drop.
bool Receive(QWidget* frame, const rb::Ref<DragItemMBS>& item) {
    std::vector<DragReceiverMBS*> receivers;
    for (const Attachment& a : Attachments())
        if (a.receiver && a.frame == frame)
            receivers.push_back(a.receiver);
    for (DragReceiverMBS* receiver : receivers) {
        if (!Attached(receiver, frame))
            continue;
        try {
            if (DragAttachAccess::Received(*receiver, item))
                return true;
        } catch (...) {
            rb::ReportUnhandledException(std::current_exception(), "DragReceiverMBS.Received");
        }
    }
    return false;
}

class DragFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop:
            break;
        default:
            return false;
        }
        if (target->isWidgetType())
            return AtWidget(static_cast<QWidget*>(target), event);
        if (auto* window = qobject_cast<QWindow*>(target))
            AtWindow(window, event);
        return false;
    }

private:
    // The drag as it reaches the window: the kit's calls.
    static void AtWindow(QWindow* qwindow, QEvent* event) {
        const Attachment* found = nullptr;
        for (const Attachment& a : Attachments())
            if (a.frame && a.frame->windowHandle() == qwindow && LiveWindow(a)) {
                found = &a;
                break;
            }
        if (!found)
            return;
        QWidget* frame = found->frame;
        const rb::Ref<rb::Window> keep = found->window->weak_from_this().lock();
        const std::shared_ptr<WindowDrag> drag = DragOf(frame, true);

        auto point = [&](QEvent* e) {
            const QPoint global =
                qwindow->mapToGlobal(static_cast<QDropEvent*>(e)->position().toPoint());
            DragItemAccess::SetMouse(*drag->item, global.x(), global.y());
        };
        auto enter = [&](QEvent* e) {
            drag->item = DragItemAccess::Incoming(
                ContentsFromMime(*static_cast<QDropEvent*>(e)->mimeData()));
            point(e);
            const rb::Ref<DragItemMBS> item = drag->item;
            Track(frame, kDragEnterHandler, item);
            drag->trackAnswer = Track(frame, kDragEnterWindow, item);
        };
        auto leave = [&] {
            const rb::Ref<DragItemMBS> item = std::move(drag->item);
            drag->item.reset();
            if (item) {
                Track(frame, kDragLeaveWindow, item);
                Track(frame, kDragLeaveHandler, item);
            }
            drag->trackAnswer = false;
        };

        switch (event->type()) {
        case QEvent::DragEnter:
            if (drag->item)
                leave(); // entered again without having left
            enter(event);
            break;
        case QEvent::DragMove:
            if (!drag->item)
                enter(event);
            point(event);
            drag->trackAnswer = Track(frame, kDragInWindow, rb::Ref<DragItemMBS>(drag->item));
            break;
        case QEvent::DragLeave:
            leave();
            break;
        case QEvent::Drop: {
            if (!drag->item)
                enter(event);
            point(event);
            const rb::Ref<DragItemMBS> item = drag->item;
            drag->dropAnswer = Receive(frame, item);
            leave(); // the drag leaves the window after its drop
            break;
        }
        default:
            break;
        }
    }

    // The drag handed on to a widget of the window: the answers applied.
    static bool AtWidget(QWidget* widget, QEvent* event) {
        QWidget* frame = widget->window();
        const std::shared_ptr<WindowDrag> drag = DragOf(frame, false);
        if (!drag)
            return false;
        rb::Window* window = nullptr;
        for (const Attachment& a : Attachments())
            if (a.frame == frame)
                window = LiveWindow(a);
        if (!window)
            return false;
        const bool ours = widget == frame || widget == rb::detail::WindowContentWidget(*window);
        switch (event->type()) {
        case QEvent::DragEnter:
            if (!ours && !drag->trackAnswer)
                return false;
            // Accepting the entry keeps the moves coming; each move says where a drop may fall.
            static_cast<QDragEnterEvent*>(event)->acceptProposedAction();
            return true;
        case QEvent::DragMove: {
            auto* move = static_cast<QDragMoveEvent*>(event);
            if (drag->trackAnswer) {
                move->acceptProposedAction();
                return true;
            }
            if (!ours)
                return false;
            move->ignore();
            return true;
        }
        case QEvent::DragLeave:
            return ours;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const bool taken = drag->dropAnswer;
            drag->dropAnswer = false;
            if (taken) {
                drop->acceptProposedAction();
                return true;
            }
            if (!ours)
                return false;
            drop->ignore();
            return true;
        }
        default:
            return false;
        }
    }
};

void EnsureFilter() {
    static QPointer<DragFilter> filter;
    if (filter)
        return;
    rb::InitializeFramework();
    QCoreApplication* app = QCoreApplication::instance();
    filter = new DragFilter(app);
    app->installEventFilter(filter);
}

template <class T>
bool AttachTo(T& object, rb::Window& window, DragTrackerMBS* tracker, DragReceiverMBS* receiver) {
    DragAttachAccess::Detach(object);
    if (window.Closed())
        return false;
    QWidget* frame = rb::detail::WindowWidget(window);
    if (!frame)
        return false;
    EnsureFilter();
    Attachments().push_back(Attachment{&window, frame, tracker, receiver});
    SetAcceptDrops(window, true);
    DragAttachAccess::SetWindow(object, &window);
    return true;
}

template <class T> void DetachFrom(T& object, bool (*match)(const Attachment&, const T*)) {
    auto& list = Attachments();
    QWidget* frame = nullptr;
    rb::Window* window = nullptr;
    for (auto it = list.begin(); it != list.end();) {
        if (match(*it, &object)) {
            frame = it->frame;
            window = it->window;
            it = list.erase(it);
        } else {
            ++it;
        }
    }
    if (window)
        Release(frame, window);
    DragAttachAccess::SetWindow(object, nullptr);
}

} // namespace

bool DragAttachAccess::Attach(DragTrackerMBS& tracker, rb::Window& window) {
    return AttachTo(tracker, window, &tracker, nullptr);
}

bool DragAttachAccess::Attach(DragReceiverMBS& receiver, rb::Window& window) {
    return AttachTo(receiver, window, nullptr, &receiver);
}

void DragAttachAccess::Detach(DragTrackerMBS& tracker) {
    DetachFrom<DragTrackerMBS>(
        tracker, [](const Attachment& a, const DragTrackerMBS* t) { return a.tracker == t; });
}

void DragAttachAccess::Detach(DragReceiverMBS& receiver) {
    DetachFrom<DragReceiverMBS>(
        receiver, [](const Attachment& a, const DragReceiverMBS* r) { return a.receiver == r; });
}

bool DragAttachAccess::Dragging(DragTrackerMBS& tracker, rb::Int32 message,
                                const rb::Ref<DragItemMBS>& item) {
    return tracker.Event_Dragging(message, item);
}

bool DragAttachAccess::Received(DragReceiverMBS& receiver, const rb::Ref<DragItemMBS>& item) {
    return receiver.Event_Received(item);
}

void DragAttachAccess::SetWindow(DragTrackerMBS& tracker, rb::Window* window) {
    tracker.window_ = window;
}
void DragAttachAccess::SetWindow(DragReceiverMBS& receiver, rb::Window* window) {
    receiver.window_ = window;
}

} // namespace mbs::detail
