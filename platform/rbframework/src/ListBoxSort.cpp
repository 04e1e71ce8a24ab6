// Sorting a ListBox's rows, by code (Sort) or by a press on a heading.
#include <algorithm>
#include <functional>

#include "ListBoxPrivate.h"
#include "rbframework/Text.h"

namespace rb {

namespace detail {

void ListState::HeaderPressed(Int32 column) {
    if (column < 0 || column >= ColumnCount())
        return;
    const Int32 before = sortedColumn;
    if (ListAccess::HeaderPressed(owner, column))
        return;
    // Not handled: the list sorts by the column, the other way round when it was the
    // sorted one already.
    ListColumn& c = columns[static_cast<std::size_t>(column)];
    if (before == column)
        c.sortDirection = -c.sortDirection;
    sortedColumn = column;
    headingIndex = column;
    PushIndicator();
    owner.Sort();
}

} // namespace detail

void ListBox::Sort() {
    detail::ListState& s = *state_;
    const Int32 column = s.sortedColumn;
    if (column < 0 || column >= s.ColumnCount() || s.Count() < 2)
        return;
    s.CancelPendingEdit();
    if (s.editor)
        s.EndEdit(true);
    const bool ascending =
        s.columns[static_cast<std::size_t>(column)].sortDirection != SortDescending;
    const auto text = [&](Int32 row) -> const String& {
        return s.rows[static_cast<std::size_t>(row)].Text(column);
    };
    const auto before = [&](Int32 a, Int32 b) {
        Int32 result = 0;
        if (!detail::ListAccess::CompareRows(*this, a, b, column, result))
            result = TextCompare(text(a), text(b));
        return ascending ? result < 0 : result > 0;
    };

    // The rows of each level are ordered among their siblings, each taking the rows
    // under it along; rows are named by their place before the sort.
    std::vector<Int32> order;
    order.reserve(s.rows.size());
    std::function<void(Int32, Int32)> sortLevel = [&](Int32 from, Int32 to) {
        std::vector<Int32> heads;
        for (Int32 i = from; i < to; i = s.SubtreeEnd(i))
            heads.push_back(i);
        std::stable_sort(heads.begin(), heads.end(), before);
        for (Int32 head : heads) {
            order.push_back(head);
            const Int32 end = s.SubtreeEnd(head);
            if (end > head + 1)
                sortLevel(head + 1, end);
        }
    };
    sortLevel(0, s.Count());

    std::vector<Int32> newRowOf(order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        newRowOf[static_cast<std::size_t>(order[i])] = static_cast<Int32>(i);
    const auto apply = [&] {
        std::vector<detail::ListRow> sorted;
        sorted.reserve(s.rows.size());
        for (Int32 old : order)
            sorted.push_back(std::move(s.rows[static_cast<std::size_t>(old)]));
        s.rows.swap(sorted);
    };
    {
        detail::PushingToQt pushing(s);
        if (s.model)
            s.model->Reorder(newRowOf, apply);
        else
            apply();
    }
    if (s.lastIndex >= 0)
        s.lastIndex = newRowOf[static_cast<std::size_t>(s.lastIndex)];
    s.PushSelection();
    s.PushScroll();
}

} // namespace rb
