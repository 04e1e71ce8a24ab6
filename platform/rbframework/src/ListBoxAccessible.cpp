// What screen readers learn of a list beyond Qt's flat view of its rows: the first cell
// of a folder row of a hierarchical list is expandable, and expanded or collapsed, and
// says so when that changes, as the rows of a tree of Qt's own do.
//
// Qt's interface of the view knows its rows from the model only, which is flat, so the
// list's interface puts one of its own over each of Qt's cells, adding the states from
// the list's rows. Nothing is made before a screen reader asks, so filling a list costs
// no accessibility work.
#include <unordered_map>

#include <QAccessible>

#include "ListBoxPrivate.h"

namespace rb::detail {

namespace {

AccessibleEventWatcher& Watcher() {
    static AccessibleEventWatcher watcher;
    return watcher;
}

// Adds the folder states of the row that `cell`, one of Qt's cells of the list, shows.
// A tree of Qt's gives them on a row's first cell only.
void AddFolderStates(const ListState& s, QAccessibleInterface& cell, QAccessible::State& state) {
    QAccessibleTableCellInterface* place = cell.tableCellInterface();
    if (!s.hierarchical || !place || place->columnIndex() != 0 || place->rowIndex() < 0)
        return;
    const Int32 row = s.OurRow(place->rowIndex());
    if (row >= s.Count() || !s.rows[static_cast<std::size_t>(row)].folder)
        return;
    const bool expanded = s.rows[static_cast<std::size_t>(row)].expanded;
    state.expandable = true;
    state.expanded = expanded;
    state.collapsed = !expanded;
}

// One of Qt's cells of the list, with the folder states added.
class AccessibleListCell final : public ForwardingAccessible {
public:
    AccessibleListCell(ListView* view, QAccessibleInterface* qt)
        : ForwardingAccessible(qt), view_(view) {}

    QAccessibleInterface* Qt() const { return to_; }

    bool isValid() const override { return view_ && to_->isValid(); }
    QAccessible::State state() const override {
        QAccessible::State state = to_->state();
        if (view_) {
            AddFolderStates(view_->state, *to_, state);
            // Qt's cell says the current row is focused whether or not the list has the
            // keyboard: a reader walking a box over the window would find it focused
            // beside the box's button.
            if (!view_->hasFocus())
                state.focused = false;
        }
        return state;
    }

private:
    QPointer<ListView> view_;
};

// The list's interface: the view's (Qt's rows, with the cell editor shown over them),
// which it owns, with each of Qt's row cells in an AccessibleListCell, for the children
// and the table alike. Qt makes a cell anew at each question; the list keeps its own at
// each child index while it still shows the same cell there, and lets go of Qt's.
class AccessibleList final : public ForwardingAccessible, public QAccessibleTableInterface {
public:
    AccessibleList(ListView* view, QAccessibleInterface* inner)
        : ForwardingAccessible(inner), view_(view) {}
    ~AccessibleList() override { Forget(); }

    bool isValid() const override { return view_ && to_->isValid(); }
    QAccessibleInterface* focusChild() const override {
        Sync();
        return Ours(to_->focusChild());
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        Sync();
        return Ours(to_->childAt(x, y));
    }
    QAccessibleInterface* child(int index) const override {
        Sync();
        if (QAccessibleInterface* kept = Kept(index))
            return kept;
        return Ours(to_->child(index), index);
    }
    int childCount() const override {
        Sync();
        return to_->childCount();
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        Sync();
        // Qt's interface takes a cell for one of its own.
        if (const auto* cell = dynamic_cast<const AccessibleListCell*>(child))
            return to_->indexOfChild(cell->Qt());
        return to_->indexOfChild(child);
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface)
            return Table() ? static_cast<QAccessibleTableInterface*>(this) : nullptr;
        return to_->interface_cast(type);
    }

    // --- The table: Qt's, with its cells ours ---
    QAccessibleInterface* caption() const override { return Table()->caption(); }
    QAccessibleInterface* summary() const override { return Table()->summary(); }
    QAccessibleInterface* cellAt(int row, int column) const override {
        Sync();
        return Ours(Table()->cellAt(row, column));
    }
    int selectedCellCount() const override { return Table()->selectedCellCount(); }
    QList<QAccessibleInterface*> selectedCells() const override {
        Sync();
        QList<QAccessibleInterface*> cells = Table()->selectedCells();
        for (QAccessibleInterface*& cell : cells)
            cell = Ours(cell);
        return cells;
    }
    QString columnDescription(int column) const override {
        return Table()->columnDescription(column);
    }
    QString rowDescription(int row) const override { return Table()->rowDescription(row); }
    int selectedColumnCount() const override { return Table()->selectedColumnCount(); }
    int selectedRowCount() const override { return Table()->selectedRowCount(); }
    int columnCount() const override { return Table()->columnCount(); }
    int rowCount() const override { return Table()->rowCount(); }
    QList<int> selectedColumns() const override { return Table()->selectedColumns(); }
    QList<int> selectedRows() const override { return Table()->selectedRows(); }
    bool isColumnSelected(int column) const override { return Table()->isColumnSelected(column); }
    bool isRowSelected(int row) const override { return Table()->isRowSelected(row); }
    bool selectRow(int row) override { return Table()->selectRow(row); }
    bool selectColumn(int column) override { return Table()->selectColumn(column); }
    bool unselectRow(int row) override { return Table()->unselectRow(row); }
    bool unselectColumn(int column) override { return Table()->unselectColumn(column); }
    void modelChange(QAccessibleTableModelChangeEvent* event) override {
        if (event->modelChangeType() == QAccessibleTableModelChangeEvent::ModelReset)
            Forget();
        Table()->modelChange(event);
    }

private:
    QAccessibleTableInterface* Table() const {
        return static_cast<QAccessibleTableInterface*>(
            to_->interface_cast(QAccessible::TableInterface));
    }
    // Qt answers from its model and its layout of the rows: both are brought up to the
    // list's rows first (rows just added are told to Qt's model at the next run-loop
    // turn, and Qt lays rows out when it next paints).
    void Sync() const {
        if (!view_)
            return;
        view_->state.AnnounceRows();
        view_->LayOutNow();
    }
    // The cell kept at child `index` while it shows what Qt shows there; else nullptr.
    AccessibleListCell* Kept(int index) const {
        const auto at = kept_.find(index);
        if (at == kept_.end())
            return nullptr;
        auto* cell = static_cast<AccessibleListCell*>(QAccessible::accessibleInterface(at->second));
        if (cell && cell->isValid() && to_->indexOfChild(cell->Qt()) == index)
            return cell;
        QAccessible::deleteAccessibleInterface(at->second);
        kept_.erase(at);
        return nullptr;
    }
    // `qt`, a child Qt gave (at `index`, -1: unknown), as screen readers get it: a row's
    // cell in the one kept at its index, else in a new one; anything else as it is.
    QAccessibleInterface* Ours(QAccessibleInterface* qt, int index = -1) const {
        if (!qt || !view_ || qt->role() != QAccessible::TreeItem)
            return qt;
        if (index < 0)
            index = to_->indexOfChild(qt);
        if (AccessibleListCell* kept = Kept(index)) {
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(qt));
            return kept;
        }
        // Cells of rows long gone are let go of once they outnumber the shown ones.
        if (kept_.size() > 2 * static_cast<std::size_t>(to_->childCount()) + 64)
            Forget();
        auto* cell = new AccessibleListCell(view_, qt);
        kept_[index] = QAccessible::registerAccessibleInterface(cell);
        return cell;
    }
    void Forget() const {
        for (const auto& [index, id] : kept_)
            QAccessible::deleteAccessibleInterface(id);
        kept_.clear();
    }

    QPointer<ListView> view_;
    mutable std::unordered_map<int, QAccessible::Id> kept_;
};

} // namespace

QAccessibleInterface* ListView::AccessibleView(QAccessibleInterface* view) {
    return new AccessibleList(this, view);
}

void WatchListAccessibleEvents(AccessibleEventWatcher watcher) { Watcher() = std::move(watcher); }

void ListState::TellExpansion(Int32 row) {
    if (!view || !(QAccessible::isActive() || Watcher()))
        return;
    if (row >= Count() || !rows[static_cast<std::size_t>(row)].folder)
        return;
    AnnounceRows(); // Qt's row of it is then ours
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface* table = list ? list->tableInterface() : nullptr;
    QAccessibleInterface* cell = table ? table->cellAt(row, 0) : nullptr;
    if (!cell)
        return;
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent event(cell, changed);
    if (Watcher())
        Watcher()(event);
    QAccessible::updateAccessibility(&event);
}

} // namespace rb::detail
