// Sorting a ListBox's rows, by code (Sort) or by a press on a heading.
#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

#include "ListBoxPrivate.h"
#include "TextInternal.h"
#include "rbframework/Text.h"

namespace rb {

namespace detail {

namespace {

// The sorted column's cells as sort keys, made at the first pair CompareRows leaves to
// the list: each text case-folded as TextCompare folds it, in UTF-8 (which keeps the
// order of code points), so that two keys compared bytewise order as TextCompare orders
// their texts. A text with ill-formed bytes has no key (FoldCase keeps those bytes as
// they are, out of TextCompare's order) and is compared by TextCompare.
class SortKeys {
public:
    SortKeys(const ListState& s, Int32 column) : s_(s), column_(column) {}

    // < 0, 0, > 0 as row a's cell sorts before, with, after row b's. Without `keyed`
    // the texts are compared as they are (a pass over rows that may be in order already
    // need not make the keys).
    int Compare(Int32 a, Int32 b, bool keyed) {
        if (!keyed && keys_.empty())
            return TextCompare(Text(a), Text(b));
        if (keys_.empty())
            Make();
        const Key& ka = keys_[static_cast<std::size_t>(a)];
        const Key& kb = keys_[static_cast<std::size_t>(b)];
        if (ka.wellFormed && kb.wellFormed)
            return std::string_view(text_.data() + ka.start, ka.size)
                .compare(std::string_view(text_.data() + kb.start, kb.size));
        return TextCompare(Text(a), Text(b));
    }

private:
    struct Key {
        std::size_t start = 0; // in text_
        std::size_t size = 0;
        bool wellFormed = false;
    };

    std::string_view Text(Int32 row) const {
        return s_.rows[static_cast<std::size_t>(row)].Text(column_);
    }

    void Make() {
        keys_.resize(s_.rows.size());
        for (std::size_t row = 0; row < keys_.size(); ++row) {
            const std::string_view cell = Text(static_cast<Int32>(row));
            bool wellFormed = true;
            for (std::size_t i = 0; i < cell.size() && wellFormed;) {
                const Decoded d = DecodeAt(cell, i);
                wellFormed = d.valid;
                i += d.len;
            }
            if (!wellFormed)
                continue;
            Key& key = keys_[row];
            key.start = text_.size();
            text_ += FoldCase(cell);
            key.size = text_.size() - key.start;
            key.wellFormed = true;
        }
    }

    const ListState& s_;
    const Int32 column_;
    std::vector<Key> keys_; // by row before the sort
    String text_;           // every key, one after the other
};

} // namespace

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
    detail::SortKeys keys(s, column);
    bool keyed = false;
    const auto before = [&](Int32 a, Int32 b) {
        Int32 result = 0;
        if (!detail::ListAccess::CompareRows(*this, a, b, column, result))
            result = keys.Compare(a, b, keyed);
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
        // Rows in order already (a list filled in order, sorted again) stay as they are
        // after one pass.
        keyed = false;
        if (!std::is_sorted(heads.begin(), heads.end(), before)) {
            keyed = true;
            std::stable_sort(heads.begin(), heads.end(), before);
        }
        for (Int32 head : heads) {
            order.push_back(head);
            const Int32 end = s.SubtreeEnd(head);
            if (end > head + 1)
                sortLevel(head + 1, end);
        }
    };
    sortLevel(0, s.Count());

    bool moved = false;
    std::vector<Int32> newRowOf(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        newRowOf[static_cast<std::size_t>(order[i])] = static_cast<Int32>(i);
        moved = moved || order[i] != static_cast<Int32>(i);
    }
    if (moved) {
        const auto apply = [&] {
            detail::ListRows sorted;
            sorted.reserve(s.rows.size());
            for (Int32 old : order)
                sorted.push_back(std::move(s.rows[static_cast<std::size_t>(old)]));
            s.rows.swap(sorted);
        };
        s.AnnounceRows(); // Qt's indexes follow rows it knows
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
