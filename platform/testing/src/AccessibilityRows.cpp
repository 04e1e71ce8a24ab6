// The rows of a list as screen readers find them, and the expansion events they raise.
#include <QAccessible>

#include "ListBoxPrivate.h"
#include "WindowPrivate.h"
#include "rbframework/AccessibilityProbe.h"

namespace rb::testhooks {

// Collects rows by querying the list widget's accessibility interface. It keeps only children that
// are table cells with the TreeItem role in column 0, so a row is counted once even though its
// other columns expose cells too. It returns an empty vector when the control has no widget or the
// widget has no interface.
std::vector<AccessibleRow> AccessibleRows(RectControl& list) {
    std::vector<AccessibleRow> rows;
    QWidget* widget = detail::ControlWidget(list);
    QAccessibleInterface* face = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    if (!face)
        return rows;
    for (int i = 0; i < face->childCount(); ++i) {
        QAccessibleInterface* child = face->child(i);
        QAccessibleTableCellInterface* cell = child ? child->tableCellInterface() : nullptr;
        if (!cell || child->role() != QAccessible::TreeItem || cell->columnIndex() != 0)
            continue;
        // The name and the expandable, expanded and collapsed bits are captured as they stand at
        // this call and are not updated afterwards.
        const QAccessible::State state = child->state();
        rows.push_back({child->text(QAccessible::Name).toStdString(), bool(state.expandable),
                        bool(state.expanded), bool(state.collapsed)});
    }
    return rows;
}

ExpansionEvents::ExpansionEvents() {
    // Records only StateChanged events whose changed mask includes expanded or collapsed. Each
    // record pairs the row's name with the row's state when the event arrives, not with the
    // changed mask.
    detail::WatchListAccessibleEvents([this](QAccessibleEvent& event) {
        if (event.type() != QAccessible::StateChanged)
            return;
        const QAccessible::State changed =
            static_cast<QAccessibleStateChangeEvent&>(event).changedStates();
        QAccessibleInterface* row = event.accessibleInterface();
        if (!row || !(changed.expanded || changed.collapsed))
            return;
        events_.push_back(
            {row->text(QAccessible::Name).toStdString(), bool(row->state().expanded)});
    });
}

// Hands the watcher nullptr in place of the callback, which captures this, before the object goes
// away.
ExpansionEvents::~ExpansionEvents() { detail::WatchListAccessibleEvents(nullptr); }

} // namespace rb::testhooks
