#pragma once
// Inside the framework only: the state behind a ListBox and the Qt view that shows it.
//
// The rows live here, in the order shown, each with its depth, folder and selection
// flags; Qt sees them through a flat table model (ListModel) and a QTreeView that
// draws every cell through the list's own painting (ListView::drawRow). Our state is
// the truth: selection, scroll position and column widths are pushed to Qt, and the
// user's changes in Qt are read back through the view's signals (`pushing` tells our
// own pushes from the user's). Screen readers see the rows as Qt's cells, to which the
// list's own interface (ListBoxAccessible.cpp) adds the folder rows' expanded state.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <QAbstractTableModel>
#include <QAccessible>
#include <QPointer>
#include <QTreeView>

#include "ControlImpl.h"
#include "rbframework/BulkAllocator.h"
#include "rbframework/ListBox.h"
#include "rbframework/Timer.h"

namespace rb::detail {

// A row's values of one kind (T) per cell: a vector of the row's own, or a part of a
// run's array (of P) that the run's rows share (ListBox::RowRun), holding the values of
// columns `first` .. `first` + count - 1 (the cells before and after have none). A change
// gives the row values of its own, made by `Cells::SharedValue` from its part.
//
// A large list's rows are mostly shared parts, so the form is kept small: one pointer
// and two counts. The list keeps the parts' arrays (ListState::runBlocks); a row only
// points into them.
template <class T, class P, class Cells> class OwnOrShared {
public:
    OwnOrShared() = default;
    ~OwnOrShared() { Reset(); }
    OwnOrShared(OwnOrShared&& other) noexcept
        : at_(other.at_), count_(other.count_), first_(other.first_) {
        other.count_ = 0;
    }
    OwnOrShared& operator=(OwnOrShared&& other) noexcept {
        if (this != &other) {
            Reset();
            at_ = other.at_;
            count_ = other.count_;
            first_ = other.first_;
            other.count_ = 0;
        }
        return *this;
    }
    OwnOrShared(const OwnOrShared&) = delete;
    OwnOrShared& operator=(const OwnOrShared&) = delete;

    // The columns the values reach: the last one with a value, plus one.
    Int32 Count() const {
        if (count_ == kOwn)
            return static_cast<Int32>(at_.own->size());
        return count_ > 0 ? first_ + count_ : 0;
    }
    // While a run is built its arrays may still move: the row knows where its part
    // starts in them (`index`); Share makes that a pointer once they are complete.
    void Place(std::size_t index, Int32 first, Int32 count) {
        Reset();
        at_.index = index;
        first_ = static_cast<std::int16_t>(first);
        count_ = static_cast<std::int16_t>(count);
    }
    // The shared part's start; nullptr with values of its own or none.
    const P* SharedPart() const { return count_ > 0 ? at_.part : nullptr; }
    void Share(const P* array) {
        if (count_ > 0)
            at_.part = array + at_.index;
    }
    // The row's own values, to change.
    std::vector<T>& Own() {
        if (count_ != kOwn) {
            auto own = std::make_unique<std::vector<T>>();
            own->reserve(static_cast<std::size_t>(Count()));
            for (Int32 c = 0; c < Count(); ++c)
                own->push_back(c < first_ ? T() : Cells::SharedValue(at_.part, count_, c - first_));
            at_.own = own.release();
            count_ = kOwn;
        }
        return *at_.own;
    }
    // Cells from `count` on are dropped.
    void Truncate(Int32 count) {
        if (count < Count())
            Own().resize(static_cast<std::size_t>(count));
    }

protected:
    // Own values, else a shared part of count_ values for the columns from first_ on.
    static constexpr std::int16_t kOwn = -1;
    void Reset() {
        if (count_ == kOwn)
            delete at_.own;
        count_ = 0;
    }
    union At {
        std::vector<T>* own;
        const P* part;
        std::size_t index;
    } at_{nullptr};
    std::int16_t count_ = 0; // columns are at most 256
    std::int16_t first_ = 0;
};

// The cells' texts; missing ones are "". A run's block holds, for each row, its cells'
// ends (UInt32, from the start of its texts), then the texts one after the other.
class CellTexts : public OwnOrShared<String, char, CellTexts> {
public:
    std::string_view Text(Int32 column) const;
    // The texts grow with "" up to `column` when they have fewer cells.
    void Set(Int32 column, std::string_view text);
    // A row's part of `texts` appended to a run's block; the cells then point into it
    // (Share) once it is complete. Throws OutOfBoundsException past 4 GB of text in a row.
    static void Append(std::vector<char, BulkAllocator<char>>& block,
                       std::span<const std::string_view> texts);
    static String SharedValue(const char* part, Int32 count, Int32 column);
};

// The cells' tags; missing ones are nil.
class CellTags : public OwnOrShared<Variant, Variant, CellTags> {
public:
    const Variant& Tag(Int32 column) const;
    // The tag of `column`, to change: the tags grow with nil up to it.
    Variant& Slot(Int32 column);
    // The first column of a shared part, and how many it tags.
    Int32 First() const { return first_; }
    Int32 SharedCount() const { return count_ == kOwn ? 0 : count_; }
    static const Variant& SharedValue(const Variant* part, Int32, Int32 at) { return part[at]; }
};

// What few rows have, kept apart so that a large list's rows stay small.
struct RowExtras {
    Variant tag;
    Ref<Picture> picture;
    std::vector<Int32> types; // per-cell types; missing entries are Default
};

// 40 bytes: the depth and the flags lie in the room the texts and tags leave at their
// ends (members that may overlap, as a base class's end may).
struct ListRow {
    [[no_unique_address]] CellTexts cells;
    Int32 depth = 0;
    [[no_unique_address]] CellTags tags;
    bool folder = false;
    bool expanded = false;
    bool selected = false;
    std::unique_ptr<RowExtras> extras; // nullptr: no tag, picture or cell types

    // A column's entry of one of the per-cell vectors: `none` past its end, or, to
    // write, the vector grown to hold it.
    template <class T>
    static const T& Entry(const std::vector<T>& entries, Int32 column, const T& none) {
        const auto at = static_cast<std::size_t>(column);
        return at < entries.size() ? entries[at] : none;
    }
    template <class T> static T& Slot(std::vector<T>& entries, Int32 column, const T& fill = T()) {
        const auto at = static_cast<std::size_t>(column);
        if (entries.size() <= at)
            entries.resize(at + 1, fill);
        return entries[at];
    }
    std::string_view Text(Int32 column) const { return cells.Text(column); }
    const Variant& Tag() const;
    Picture* RowPicture() const { return extras ? extras->picture.get() : nullptr; }
    // The extras, made when the row has none.
    RowExtras& Extras() {
        if (!extras)
            extras = std::make_unique<RowExtras>();
        return *extras;
    }
};

// A list's rows: a long list's in huge pages (rbframework/BulkAllocator.h).
using ListRows = std::vector<ListRow, BulkAllocator<ListRow>>;

struct ListColumn {
    String heading;
    ListBox::Alignment alignment = ListBox::Alignment::Default;
    ListBox::CellType type = ListBox::CellType::Default;
    Int32 minWidth = 0;
    Int32 sortDirection = ListBox::SortAscending;
    Int32 width = 0;  // the width it has now
    String userWidth; // a width the user dragged it to ("" when none), over ColumnWidths
};

// Where AddRow and AddFolder put rows while a folder's ExpandRow runs.
struct ExpandContext {
    Int32 folder;
    Int32 next;
    Int32 depth;
};

// What a ListBox::RowRun holds until AddRows takes it: its rows, whose texts and tags
// lie one row after the other in `texts` and `tags` (each row knows where its own
// start), shared by the rows once they are complete.
struct RowRunData {
    std::vector<char, BulkAllocator<char>> texts;
    std::vector<Variant, BulkAllocator<Variant>> tags;
    ListRows rows;          // their texts and tags not yet shared
    std::size_t widest = 0; // the most cells or cell tags of a row
};

class ListModel;
class ListView;

struct ListState {
    explicit ListState(ListBox& owner) : owner(owner) {}

    ListBox& owner;
    ListRows rows;
    // The texts and tags of the runs that rows were added in (ListBox::AddRows), which
    // those rows point into: kept while the list has rows, dropped with the last one.
    struct RunBlock {
        std::shared_ptr<const void> block;
        const char* begin;
        const char* end;
    };
    std::vector<RunBlock> runBlocks;
    std::size_t runBlocksKept = 0; // after the latest sweep (DropUnusedRunBlocks)
    std::vector<ListColumn> columns = std::vector<ListColumn>(1);
    String columnWidths;
    bool columnsResizable = false;
    bool hasHeading = false;
    Int32 headingIndex = -1;

    ListBox::SelectionType selectionType = ListBox::SelectionType::Single;
    bool requiresSelection = false;
    Int32 selCount = 0;
    // The selection changed since the list last raised Change.
    bool selectionChanged = false;

    bool hierarchical = false;
    Int32 lastIndex = -1;
    std::vector<ExpandContext> expanding;

    Int32 defaultRowHeight = 0;
    mutable Int32 measuredRowHeight = 0; // 0: measure again
    // The height and ascent of the list's font as the cells of one paint measured them,
    // for the font they were measured in; forgotten when a paint begins.
    struct CellTextMetrics {
        String font;
        Int32 size = 0;
        bool bold = false, italic = false, underline = false;
        Int32 height = 0, ascent = 0;
    };
    std::optional<CellTextMetrics> cellTextMetrics;
    Int32 scrollPosition = 0;
    Int32 scrollPositionX = 0;
    bool scrollBarVertical = true;
    bool scrollBarHorizontal = false;
    Int32 sortedColumn = -1;

    // The open cell editor.
    Ref<EditField> editor;
    Int32 editRow = -1;
    Int32 editColumn = -1;
    bool ending = false; // the editor is being closed
    // A click that opens the editor unless a second click follows.
    std::unique_ptr<Timer> editTimer;
    Int32 pendingEditRow = -1;
    Int32 pendingEditColumn = -1;

    // Both go when Qt deletes the list's widget, which may be before the list (its
    // window gone): the list then keeps its rows without them.
    QPointer<ListView> view;
    QPointer<ListModel> model; // owned by the view
    bool pushing = false;      // our own changes reach Qt: its signals are not the user's
    // Rows inserted that Qt's model has not been told of yet: `unannounced` rows from
    // `unannouncedAt` (0 when none). A fill adds rows one by one, and Qt's per-row
    // notifications cost more than the rows; they are told as one run at the next
    // run-loop turn, or before anything else reaches Qt (AnnounceRows). Until then Qt
    // sees the rows without the run, consistently (ListModel, OurRow).
    Int32 unannouncedAt = 0;
    Int32 unannounced = 0;
    bool announcePosted = false;
    bool announcing = false;

    // --- Checks -----------------------------------------------------------------------------
    void CheckRow(Int32 row) const;
    void CheckColumn(Int32 column) const;
    // The row of a cell, both checked.
    ListRow& CellRow(Int32 row, Int32 column);
    const ListRow& CellRow(Int32 row, Int32 column) const;
    Int32 ColumnCount() const { return static_cast<Int32>(columns.size()); }
    Int32 Count() const { return static_cast<Int32>(rows.size()); }

    // --- Rows ----------------------------------------------------------------------------------
    // Puts `row` at `at` (0 .. Count()), telling Qt and the expand contexts.
    void Insert(Int32 at, ListRow row);
    // A new row with `text` in column 0 at `at`; it becomes LastIndex.
    void InsertNew(Int32 at, const String& text, Int32 depth, bool folder);
    // Puts a run of rows where AddRow would put them, as one run; its last row becomes
    // LastIndex.
    void AddRun(ListRows run);
    // Throws OutOfBoundsException when a run's row has more cells or cell tags than
    // the list has columns.
    void CheckRunWidth(std::size_t widest) const;
    // Keeps a run's texts or tags for the rows pointing into them.
    void KeepRunBlock(std::shared_ptr<const void> block, const void* begin, const void* end);
    // Drops the kept blocks no row points into any more; each sweep waits for twice as
    // many blocks as the last one kept, so that it costs a list little.
    void DropUnusedRunBlocks();
    // With the last row gone: every block, and the next sweep as soon as a new list's.
    void DropAllRunBlocks() {
        runBlocks.clear();
        runBlocksKept = 0;
    }
    // Removes `count` rows from `from`, telling Qt; false selection flags are dropped
    // with them (a selected one marks the selection changed).
    void Remove(Int32 from, Int32 count);
    // The index just past the rows under `row` (deeper rows that follow it).
    Int32 SubtreeEnd(Int32 row) const;
    // Where a new row goes and how deep: the end, or under the expanding folder.
    void NextPlace(Int32& at, Int32& depth) const;
    // Tells Qt's model of the unannounced rows. Everything that hands Qt rows, indexes
    // or row-dependent state calls it first.
    void AnnounceRows();
    // Before `count` rows go in at `at`: a run elsewhere is told first. After: the new
    // rows join the unannounced run, and the indexes kept of rows below move down.
    void BeforeInsert(Int32 at);
    void AfterInsert(Int32 at, Int32 count);
    // Our row of a row of Qt's model (which lacks the unannounced run).
    Int32 OurRow(int qtRow) const { return qtRow < unannouncedAt ? qtRow : qtRow + unannounced; }

    // --- Selection -------------------------------------------------------------------------
    void Select(Int32 row, bool on);
    void SelectOnly(Int32 row); // -1: none
    Int32 FirstSelected() const;
    // Raises Change when the selection changed since the last one.
    void FinishChange();

    // --- Qt ------------------------------------------------------------------------------------
    void PushSelection();
    void PushColumns();
    void PushScroll();
    void PushLook();
    // The heading's sort mark.
    void PushIndicator();
    // Qt's view and heading after the model was reset: widths, mark, selection, scroll.
    void AfterReset();
    void ComputeWidths();
    Int32 RowHeight() const;
    // The rows area in the list's coordinates.
    Int32 RowsTop() const;
    Int32 RowsWidth() const;
    Int32 RowsHeight() const;
    Int32 VisibleRows() const;
    Int32 MaxScrollPosition() const;
    Int32 MaxScrollPositionX() const;
    Int32 TotalWidth() const;
    // The column 0 text start of a row (indent, triangle and picture before it).
    Int32 TextLeft(Int32 row) const;
    // The cell's rectangle in the list's coordinates (it may lie outside the list).
    QRect CellRect(Int32 row, Int32 column) const;

    // --- Editing ---------------------------------------------------------------------------
    void PlaceEditor();
    // Closes the editor: `commit` stores its text and raises CellAction first.
    void EndEdit(bool commit);
    // A click on the selected row's editable cell: its editor opens after the
    // double-click interval unless a second click comes first.
    void ArmPendingEdit(Int32 row, Int32 column);
    void CancelPendingEdit();

    // --- Sorting -----------------------------------------------------------------------------
    // The user pressed a heading: HeaderPressed, then the list's own sort.
    void HeaderPressed(Int32 column);

    // --- Accessibility -----------------------------------------------------------------------
    // Tells screen readers that the folder `row` was expanded or collapsed; nothing is
    // done while none listens.
    void TellExpansion(Int32 row);
};

// Qt passes accessibility events on only while a screen reader listens, and a headless
// platform has none: tests watch the ones lists raise here (empty: none watches).
using AccessibleEventWatcher = std::function<void(QAccessibleEvent&)>;
RB_EXPORT void WatchListAccessibleEvents(AccessibleEventWatcher watcher);

// Keeps our pushes to Qt from reading as the user's.
class PushingToQt {
public:
    explicit PushingToQt(ListState& s) : s_(s), outer_(s.pushing) { s.pushing = true; }
    ~PushingToQt() { s_.pushing = outer_; }
    PushingToQt(const PushingToQt&) = delete;
    PushingToQt& operator=(const PushingToQt&) = delete;

private:
    ListState& s_;
    bool outer_;
};

// The rows as a flat table for Qt's view and for accessibility.
class ListModel final : public QAbstractTableModel {
public:
    explicit ListModel(ListState& s, QObject* parent) : QAbstractTableModel(parent), s_(s) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void BeginInsert(int first, int last) { beginInsertRows({}, first, last); }
    void EndInsert() { endInsertRows(); }
    void BeginRemove(int first, int last) { beginRemoveRows({}, first, last); }
    void EndRemove() { endRemoveRows(); }
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    // Columns come and go without a reset, which would upset the heading in the middle
    // of its own click (a sort that adds columns runs inside it).
    void BeginInsertColumns(int first, int last) { beginInsertColumns({}, first, last); }
    void EndInsertColumns() { endInsertColumns(); }
    void BeginRemoveColumns(int first, int last) { beginRemoveColumns({}, first, last); }
    void EndRemoveColumns() { endRemoveColumns(); }
    void RowChanged(int row);
    void HeadingsChanged();
    // Runs `apply`, which reorders the rows so that old row i becomes row newRowOf[i],
    // with Qt's indexes following their rows.
    void Reorder(const std::vector<Int32>& newRowOf, const std::function<void()>& apply);

private:
    ListState& s_;
};

struct ListAccess {
    static ListState& State(ListBox& list) { return *list.state_; }
    static const ListState& State(const ListBox& list) { return *list.state_; }
    static void Change(ListBox& l) { l.Event_Change(); }
    static void DoubleClick(ListBox& l) { l.Event_DoubleClick(); }
    static void ExpandRow(ListBox& l, Int32 row) { l.Event_ExpandRow(row); }
    static void CollapseRow(ListBox& l, Int32 row) { l.Event_CollapseRow(row); }
    static bool HeaderPressed(ListBox& l, Int32 column) { return l.Event_HeaderPressed(column); }
    static bool CompareRows(ListBox& l, Int32 a, Int32 b, Int32 column, Int32& result) {
        return l.Event_CompareRows(a, b, column, result);
    }
    static bool CellBackgroundPaint(ListBox& l, Graphics& g, Int32 row, Int32 column) {
        return l.Event_CellBackgroundPaint(g, row, column);
    }
    static bool CellTextPaint(ListBox& l, Graphics& g, Int32 row, Int32 column, Int32 x, Int32 y) {
        return l.Event_CellTextPaint(g, row, column, x, y);
    }
    static bool CellClick(ListBox& l, Int32 row, Int32 column, Int32 x, Int32 y) {
        return l.Event_CellClick(row, column, x, y);
    }
    static void CellGotFocus(ListBox& l, Int32 row, Int32 column) {
        l.Event_CellGotFocus(row, column);
    }
    static void CellAction(ListBox& l, Int32 row, Int32 column) { l.Event_CellAction(row, column); }
    static void CellLostFocus(ListBox& l, Int32 row, Int32 column) {
        l.Event_CellLostFocus(row, column);
    }
    static bool CellKeyDown(ListBox& l, Int32 row, Int32 column, const String& key) {
        return l.Event_CellKeyDown(row, column, key);
    }
};

// The list's widget: a QTreeView over the flat model, drawing every cell itself.
class ListView final : public ControlBridge<QTreeView> {
public:
    explicit ListView(const std::shared_ptr<ListState>& s);

    // The rows stay readable (by Qt's model and delegate) as long as the widget lives;
    // `state.owner` only while `impl` is set.
    const std::shared_ptr<ListState> keep;
    ListState& state;

    // Lays Qt's rows and scroll ranges out now (Qt defers it to the next paint).
    void LayOutNow() { executeDelayedItemsLayout(); }
    // Has Qt lay its rows out again before it next needs them: several changes of the
    // look in a row (a list being set up) come to one layout.
    void LayOutLater() { scheduleDelayedItemsLayout(); }
    // The viewport's origin in the list's coordinates.
    QPoint ViewportOrigin() const;

protected:
    bool viewportEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyboardSearch(const QString&) override {} // the list's own subclasses type ahead
    void keyPressEvent(QKeyEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    QAccessibleInterface* AccessibleView(QAccessibleInterface* view) override;

private:
    // Our own handling of a press the control declined; true when it is done with it.
    bool OwnPress(QMouseEvent* event);
    // `event` (in viewport or header coordinates) in the list's coordinates.
    std::unique_ptr<QMouseEvent> InListCoordinates(const QMouseEvent& event,
                                                   const QWidget* from) const;

    bool viaViewport_ = false;
    bool headerCaptured_ = false;
    QPoint pressAt_; // viewport coordinates of the latest press
    // A press on the selected row's editable cell: the editor opens when it is released
    // there without a second click.
    Int32 editCandidateRow_ = -1;
    Int32 editCandidateColumn_ = -1;
};

// The cell editor's keys and focus (the view filters the editor's events).
bool EditorEvent(ListState& s, QEvent* event);

// Draws one cell: background, triangle and picture, text (through the list's events).
void PaintCell(ListState& s, QPainter& painter, const QRect& rect, Int32 row, Int32 column,
               bool active);

} // namespace rb::detail
