/*
 * Keeps a most-recent-first list of the application's framed top-level windows by watching every
 * event at application level. When the window at the front of that list is hidden, it activates
 * the next window in the list that is visible, not minimized and not a tool window.
 * DesktopFocusFallback owns the filter, so this behaviour lasts only as long as that object.
 * TakesDesktopFocus reports whether a window's frame is shown and its native window accepts focus.
 */
#include "rbframework/DesktopFocus.h"

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "WindowPrivate.h"

namespace rb::testhooks {

class DesktopFocusFallback::Filter final : public QObject {
public:
    // Installing on qApp lets the filter see events for every object, so the application object
    // must exist before construction.
    Filter() { qApp->installEventFilter(this); }

protected:
    // Always returns false, so events pass on unchanged and the filter only observes.
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget || !widget->isWindow() || !Framed(*widget))
            return false;
        switch (event->type()) {
        case QEvent::WindowActivate:
            // Removing the window before inserting it keeps each window in the list once. For
            // example, [A, B] becomes [B, A] when B is activated.
            Forget(widget);
            order_.insert(order_.begin(), widget);
            break;
        case QEvent::Show:
            // A newly shown window goes second, behind the one treated as holding the keyboard.
            // For example, [A] becomes [A, C] when C is shown; in an empty list the window goes
            // first.
            if (std::find(order_.begin(), order_.end(), widget) == order_.end())
                order_.insert(order_.begin() + (order_.empty() ? 0 : 1), widget);
            break;
        case QEvent::Hide: {
            // The front entry is taken as the keyboard holder, so this check must come before
            // Forget removes it.
            const bool hadKeyboard = !order_.empty() && order_.front() == widget;
            Forget(widget);
            if (hadKeyboard)
                FocusNext();
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    // The windows a desktop frames and gives the keyboard: not menus, tool tips or lists.
    static bool Framed(const QWidget& window) {
        const Qt::WindowType type = window.windowType();
        return type == Qt::Window || type == Qt::Dialog || type == Qt::Tool;
    }
    // Also drops entries whose QPointer became null because their widget was destroyed.
    void Forget(const QWidget* widget) {
        order_.erase(
            std::remove_if(order_.begin(), order_.end(),
                           [widget](const QPointer<QWidget>& w) { return !w || w == widget; }),
            order_.end());
    }
    // Tool windows stay in the list but are never chosen. If no entry qualifies, nothing is
    // activated.
    void FocusNext() {
        for (const QPointer<QWidget>& next : order_)
            if (next && next->isVisible() && !next->isMinimized() &&
                next->windowType() != Qt::Tool) {
                next->activateWindow();
                return;
            }
    }

    std::vector<QPointer<QWidget>> order_;
};

DesktopFocusFallback::DesktopFocusFallback() : filter_(std::make_unique<Filter>()) {}

DesktopFocusFallback::~DesktopFocusFallback() = default;

bool TakesDesktopFocus(Window& window) {
    const QWidget* frame = detail::WindowWidget(window);
    const QWindow* handle = frame && frame->isVisible() ? frame->windowHandle() : nullptr;
    return handle && !handle->flags().testFlag(Qt::WindowDoesNotAcceptFocus);
}

} // namespace rb::testhooks
