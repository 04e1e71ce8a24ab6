// The ListBox's Qt side: the flat model, the view (a QTreeView that draws every cell
// through the list's own painting and hands presses to the control first), and the
// pushes of our state (selection, columns, scrolling, look) to it.
#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>

#include "ChildMouse.h"
#include "GraphicsPrivate.h"
#include "KeyboardFocus.h"
#include "ListBoxPrivate.h"
#include "QtConvert.h"
#include "WindowPrivate.h"
#include "rbframework/EditField.h"
#include "rbframework/Graphics.h"
#include "rbframework/Text.h"

namespace rb::detail {

namespace {

// The list's frame and its parts, in pixels.
constexpr int kFrame = 1;
// The heading band is the heading's height less the top frame line, so RowsTop (kFrame +
// kHeadingBand) puts the first row exactly kHeadingHeight below the list's top edge.
constexpr int kHeadingBand = ListBox::kHeadingHeight - kFrame;
// One thickness serves FixedScrollBar and the RowsWidth and RowsHeight sums, so the room left for
// the rows matches the bars Qt shows.
constexpr int kScrollBarExtent = 16;
// Column 0 of a hierarchical list, from the list's left edge, for depth 0 (each level
// adds kIndent): the picture, and the text after a picture.
constexpr int kIndent = 12;
// In a hierarchical list, text starts at kIndent * depth + kTreePicture, plus kPictureAdvance when
// the row has a picture; a plain list starts at kPlainPicture. TextLeft then moves the result into
// cell coordinates.
constexpr int kTreePicture = 18;
constexpr int kPictureAdvance = 18;
constexpr int kPlainPicture = 4;

// Scroll bars of the framework's width on every style.
class FixedScrollBar final : public QScrollBar {
public:
    explicit FixedScrollBar(Qt::Orientation orientation) : QScrollBar(orientation) {}
    // The style's length is kept and only the thickness is fixed, so RowsWidth and RowsHeight can
    // count on kScrollBarExtent.
    QSize sizeHint() const override {
        QSize size = QScrollBar::sizeHint();
        if (orientation() == Qt::Vertical)
            size.setWidth(kScrollBarExtent);
        else
            size.setHeight(kScrollBarExtent);
        return size;
    }
};

// Gives Qt's view the rows' height; the view's drawRow paints the cells.
class RowDelegate final : public QAbstractItemDelegate {
public:
    RowDelegate(ListState& s, QObject* parent) : QAbstractItemDelegate(parent), s_(s) {}
    // Left empty: drawRow paints each row's cells through PaintCell, so the delegate has nothing
    // to paint.
    void paint(QPainter*, const QStyleOptionViewItem&, const QModelIndex&) const override {}
    // Width is the column's computed width, or 0 for a column the list doesn't have; height is the
    // same RowHeight for every row, as the view's uniform row heights expect.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        const int column = index.column();
        const int width = column >= 0 && column < s_.ColumnCount()
                              ? s_.columns[static_cast<std::size_t>(column)].width
                              : 0;
        return QSize(width, s_.RowHeight());
    }

private:
    ListState& s_;
};

// A share entry ("3*", "*", "") of a column-widths list: its share, else -1.
double ShareOf(const String& entry) {
    if (entry.empty())
        return 1;
    if (entry.back() != '*')
        return -1;
    const String number = Trim(entry.substr(0, entry.size() - 1));
    return number.empty() ? 1 : std::max(0.0, Val(number));
}

} // namespace

// --- The model -----------------------------------------------------------------------------

int ListModel::rowCount(const QModelIndex& parent) const {
    // The model is flat, so only the root has children. Rows not yet announced are hidden from Qt
    // until AnnounceRows tells it of them.
    return parent.isValid() ? 0 : s_.Count() - s_.unannounced;
}

int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : s_.ColumnCount();
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    // Bounds are checked against rowCount, so Qt gets nothing for a row it hasn't been told of.
    // The text comes from the row OurRow gives for Qt's row.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= s_.ColumnCount())
        return {};
    // Screen readers get the same cell text the view shows.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return ToQt(s_.rows[static_cast<std::size_t>(s_.OurRow(index.row()))].Text(index.column()));
    return {};
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only the column headings have text; there are no row headings.
    if (orientation != Qt::Horizontal || section < 0 || section >= s_.ColumnCount())
        return {};
    if (role == Qt::DisplayRole)
        return ToQt(s_.columns[static_cast<std::size_t>(section)].heading);
    return {};
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const {
    // Valid items are never editable in Qt's sense; cell editing goes through the list's own
    // pending edit.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// Only the strip of the viewport that the row covers is repainted. A hidden view, or a row
// scrolled out above or below the viewport, repaints nothing.
void ListModel::RowChanged(int row) {
    ListView* view = s_.view;
    if (!view || !view->isVisible())
        return;
    const int height = s_.RowHeight();
    // Rows are counted from the scroll position. For example, with scrollPosition 10 and height
    // 16, row 12 starts 32 pixels down the viewport, and row 9 ends at 0 and is skipped.
    const int y = (row - s_.scrollPosition) * height;
    QWidget* port = view->viewport();
    if (y + height <= 0 || y >= port->height())
        return;
    port->update(0, y, port->width(), height);
}

void ListModel::Reorder(const std::vector<Int32>& newRowOf, const std::function<void()>& apply) {
    // Qt must hear of the coming change before the rows move, so its persistent indexes still name
    // the old rows when they are read below.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    apply();
    QModelIndexList after;
    after.reserve(before.size());
    // Each persistent index follows its row to newRowOf's place. For newRowOf {2, 0, 1}, an index
    // on row 0 moves to row 2. An index past the table becomes invalid.
    for (const QModelIndex& index : before)
        after.append(
            index.row() < static_cast<int>(newRowOf.size())
                ? this->index(newRowOf[static_cast<std::size_t>(index.row())], index.column())
                : QModelIndex());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ListModel::HeadingsChanged() {
    // With no columns the section range would be empty, so nothing is emitted.
    if (s_.ColumnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, s_.ColumnCount() - 1);
}

// --- Geometry ------------------------------------------------------------------------------

Int32 ListState::RowHeight() const {
    // A set default height wins. Otherwise the height is measured once with the list's font and
    // cached until the view's font changes and resets measuredRowHeight to 0.
    if (defaultRowHeight > 0)
        return defaultRowHeight;
    if (measuredRowHeight <= 0) {
        const Ref<Graphics> g = MeasuringGraphics(1, 1);
        g->SetTextFont(owner.TextFont());
        g->SetTextSize(owner.TextSize());
        g->SetBold(owner.Bold());
        g->SetItalic(owner.Italic());
        g->SetUnderline(owner.Underline());
        // The floor is 18 pixels for hierarchical lists and 16 for plain ones. For example, text
        // 14 pixels high gives 18 in a hierarchical list.
        measuredRowHeight = std::max<Int32>(g->TextHeight(), hierarchical ? 18 : 16);
    }
    return measuredRowHeight;
}

Int32 ListState::RowsTop() const { return kFrame + (hasHeading ? kHeadingBand : 0); }

Int32 ListState::RowsWidth() const {
    // Width inside both side frame lines, less the vertical bar when shown. For example, a
    // 200-pixel list with the bar gives 200 - 2 - 16 = 182. A list too narrow for these gives 0.
    return std::max(0, owner.Width() - 2 * kFrame - (scrollBarVertical ? kScrollBarExtent : 0));
}

Int32 ListState::RowsHeight() const {
    return std::max(0, owner.Height() - RowsTop() - kFrame -
                           (scrollBarHorizontal ? kScrollBarExtent : 0));
}

// Only whole rows count: 100 pixels of rows 16 high hold 6 rows.
Int32 ListState::VisibleRows() const { return RowsHeight() / RowHeight(); }

// Vertical scrolling is counted in rows and stops when the last row reaches the bottom. It is 0
// when every row fits.
Int32 ListState::MaxScrollPosition() const { return std::max(0, Count() - VisibleRows()); }

Int32 ListState::TotalWidth() const {
    Int32 total = 0;
    for (const ListColumn& c : columns)
        total += c.width;
    return total;
}

// Horizontal scrolling is counted in pixels, matching the view's per-pixel horizontal scroll mode.
Int32 ListState::MaxScrollPositionX() const { return std::max(0, TotalWidth() - RowsWidth()); }

Int32 ListState::TextLeft(Int32 row) const {
    const ListRow& r = rows[static_cast<std::size_t>(row)];
    // For example, a depth-2 row with a picture in a hierarchical list gives 12 * 2 + 18 + 18 - 1
    // = 59 from the cell's left edge.
    const int picture = hierarchical ? kIndent * r.depth + kTreePicture : kPlainPicture;
    // Cell coordinates: column 0 starts inside the list's frame.
    return picture + (r.RowPicture() ? kPictureAdvance : 0) - kFrame;
}

QRect ListState::CellRect(Int32 row, Int32 column) const {
    // The rectangle is in the list's coordinates. Left starts inside the frame, moved by the
    // horizontal scroll, and adds the widths of the columns before. `column` must be a valid
    // index.
    Int32 left = kFrame - scrollPositionX;
    for (Int32 c = 0; c < column; ++c)
        left += columns[static_cast<std::size_t>(c)].width;
    const Int32 height = RowHeight();
    // Rows above the scroll position get a top above RowsTop.
    return QRect(left, RowsTop() + (row - scrollPosition) * height,
                 columns[static_cast<std::size_t>(column)].width, height);
}

// Shares split what the pixel and percentage widths leave; the last share column takes
// the pixels the rounding leaves over, so the columns fill the list exactly.
void ListState::ComputeWidths() {
    // Percentages are taken of the room beside the vertical bar, not of the whole control.
    const Int32 available = RowsWidth();
    const std::vector<String> entries = Split(columnWidths, ",");
    std::vector<double> shares(columns.size(), -1);
    Int32 fixed = 0;
    double totalShares = 0;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        ListColumn& col = columns[c];
        // A width the user set by dragging the heading wins over the columnWidths entry. A column
        // past the listed entries gets "", which is a share of 1.
        const String entry = Trim(!col.userWidth.empty() ? col.userWidth
                                  : c < entries.size()   ? entries[c]
                                                         : String());
        shares[c] = ShareOf(entry);
        if (shares[c] >= 0) {
            totalShares += shares[c];
            continue;
        }
        // For example, "25%" of 300 available pixels gives 75. Any other entry is read as pixels.
        if (!entry.empty() && entry.back() == '%')
            col.width =
                static_cast<Int32>(available * Val(entry.substr(0, entry.size() - 1)) / 100);
        else
            col.width = static_cast<Int32>(Val(entry));
        // A negative entry counts as 0 pixels.
        col.width = std::max(col.width, 0);
        fixed += col.width;
    }
    // Shares split only what the fixed columns leave. When those take more than the room, every
    // share column gets 0 before minWidth applies.
    const Int32 rest = std::max(0, available - fixed);
    Int32 given = 0;
    std::size_t lastShare = columns.size();
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (shares[c] < 0)
            continue;
        // For example, with entries "100,*,2*" and 300 pixels, rest is 200; the shares get
        // floor(200/3) = 66 and floor(400/3) = 133.
        columns[c].width =
            totalShares > 0 ? static_cast<Int32>(std::floor(rest * shares[c] / totalShares)) : 0;
        given += columns[c].width;
        // A zero share never takes the leftover pixels, so a "0*" column stays 0 wide.
        if (shares[c] > 0)
            lastShare = c;
    }
    // In the example above, given is 199, so the 2* column gets the remaining pixel and becomes
    // 134. When no share is above 0, nothing takes the rest.
    if (lastShare < columns.size())
        columns[lastShare].width += rest - given;
    // Minimum widths are applied after the split, so the columns can then add up to more than the
    // room.
    for (ListColumn& col : columns)
        col.width = std::max(col.width, col.minWidth);
    // The total width may have shrunk, so the horizontal scroll is clamped to the new maximum.
    scrollPositionX = std::min(scrollPositionX, MaxScrollPositionX());
}

// --- Pushing our state to Qt -----------------------------------------------------------

void ListState::PushSelection() {
    if (!view || !model)
        return;
    // Qt must know every row before indexes name them. The pushing guard keeps the
    // selectionChanged handler from copying this selection back.
    AnnounceRows();
    PushingToQt pushing(*this);
    QItemSelection selection;
    const int lastColumn = ColumnCount() - 1;
    Int32 runStart = -1;
    // The loop runs one step past the last row, so a run reaching the end is still closed. For
    // example, selected rows 1, 2 and 5 give the ranges 1–2 and 5–5.
    for (Int32 i = 0; i <= Count(); ++i) {
        const bool on = i < Count() && rows[static_cast<std::size_t>(i)].selected;
        if (on && runStart < 0)
            runStart = i;
        if (!on && runStart >= 0) {
            selection.select(model->index(runStart, 0), model->index(i - 1, lastColumn));
            runStart = -1;
        }
    }
    QItemSelectionModel* selectionModel = view->selectionModel();
    // Qt's selection is replaced by ours, whole rows at a time.
    selectionModel->select(selection,
                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const Int32 first = FirstSelected();
    // The current index moves to the first selected row (or none) without changing the selection
    // again.
    selectionModel->setCurrentIndex(first >= 0 ? model->index(first, 0) : QModelIndex(),
                                    QItemSelectionModel::NoUpdate);
    view->viewport()->update();
}

void ListState::PushColumns() {
    if (!view)
        return;
    PushingToQt pushing(*this);
    QHeaderView* header = view->header();
    // Only sections Qt already has are sized, and only those whose size differs. The pushing guard
    // keeps the sectionResized handler from storing these as user widths.
    for (Int32 c = 0; c < ColumnCount() && c < header->count(); ++c) {
        const int width = columns[static_cast<std::size_t>(c)].width;
        if (header->sectionSize(c) != width)
            header->resizeSection(c, width);
    }
    view->viewport()->update();
}

void ListState::PushScroll() {
    if (!view)
        return;
    AnnounceRows(); // Qt's scroll ranges count the rows it knows
    PushingToQt pushing(*this);
    QScrollBar* vertical = view->verticalScrollBar();
    QScrollBar* horizontal = view->horizontalScrollBar();
    // Qt lays its rows out lazily; its ranges must hold our positions first.
    if (vertical->maximum() < scrollPosition || horizontal->maximum() < scrollPositionX)
        view->LayOutNow();
    // Under the guard, setting the bars doesn't write their values back to our positions.
    vertical->setValue(scrollPosition);
    horizontal->setValue(scrollPositionX);
}

void ListState::PushLook() {
    if (!view)
        return;
    AnnounceRows();
    PushingToQt pushing(*this);
    view->setHeaderHidden(!hasHeading);
    // Scroll bars are always on or always off, so the room RowsWidth and RowsHeight leave for them
    // stays true.
    view->setVerticalScrollBarPolicy(scrollBarVertical ? Qt::ScrollBarAlwaysOn
                                                       : Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollBarPolicy(scrollBarHorizontal ? Qt::ScrollBarAlwaysOn
                                                           : Qt::ScrollBarAlwaysOff);
    view->setSelectionMode(selectionType == ListBox::SelectionType::Multiple
                               ? QAbstractItemView::ExtendedSelection
                               : QAbstractItemView::SingleSelection);
    view->header()->setSectionResizeMode(columnsResizable ? QHeaderView::Interactive
                                                          : QHeaderView::Fixed);
    // The indicator follows the list's shown state again, along with the rest of the look.
    PushIndicator();
    // The row height may have changed: Qt measures it again at its next layout.
    view->LayOutLater();
    view->viewport()->update();
}

void ListState::PushIndicator() {
    if (!view)
        return;
    PushingToQt pushing(*this);
    QHeaderView* header = view->header();
    // With no heading index the indicator is hidden and set to no section.
    header->setSortIndicatorShown(headingIndex >= 0);
    if (headingIndex >= 0) {
        const bool descending = columns[static_cast<std::size_t>(headingIndex)].sortDirection ==
                                ListBox::SortDescending;
        header->setSortIndicator(headingIndex,
                                 descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    } else {
        header->setSortIndicator(-1, Qt::AscendingOrder);
    }
}

void ListState::AfterReset() {
    // Widths go first and scrolling last, so the ranges PushScroll checks come after the columns
    // and selection Qt now holds.
    PushColumns();
    PushIndicator();
    PushSelection();
    PushScroll();
}

// --- The view ------------------------------------------------------------------------------

ListView::ListView(const std::shared_ptr<ListState>& shared) : keep(shared), state(*shared) {
    ListState& s = state;
    // The state learns of its view before anything else, since the model and delegate read it.
    s.view = this;
    // The model and delegate have the view as Qt parent and hold the state by reference.
    s.model = new ListModel(s, this);
    setModel(s.model);
    setItemDelegate(new RowDelegate(s, this));
    setVerticalScrollBar(new FixedScrollBar(Qt::Vertical));
    setHorizontalScrollBar(new FixedScrollBar(Qt::Horizontal));
    // Qt's tree decorations and indent are off: the list paints its own triangles and indents, and
    // OwnPress hit-tests them.
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    // Every row has RowHeight, so Qt need not measure rows one by one.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Qt never opens an editor itself; editing is armed by a release on the selected editable
    // cell.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Drags over the list reach the window's drag dispatch (mbs/DragTrackerMBS.h).
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
    // Vertical values count rows and horizontal values count pixels, the same units as
    // scrollPosition and scrollPositionX.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A plain one-pixel box, kFrame wide, which the geometry functions subtract on each side.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(kFrame);
    QPalette look = palette();
    look.setColor(QPalette::WindowText, QColor(155, 155, 155)); // the frame
    setPalette(look);
    setFocusPolicy(Qt::StrongFocus);
    // Moves without a button still reach mouseMoveEvent, so the control sees hover moves.
    viewport()->setMouseTracking(true);

    QHeaderView* head = header();
    // Section widths come only from ComputeWidths: no stretching, moving or minimum of Qt's own.
    head->setStretchLastSection(false);
    head->setSectionsMovable(false);
    head->setSectionsClickable(true);
    head->setHighlightSections(false);
    head->setMinimumSectionSize(0);
    head->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The heading is kHeadingBand high, the height RowsTop counts on.
    head->setFixedHeight(kHeadingBand);
    // Heading presses pass through eventFilter, which offers them to the control first.
    head->viewport()->installEventFilter(this);
    // A shown heading measures its texts again at each change of the list's font (the
    // control's font is set right after this); a list without one skips that work.
    setHeaderHidden(!s.hasHeading);

    // The user's selection changes are copied into the rows, deselections before selections, then
    // FinishChange runs once for the whole signal. Rows past the list's count are ignored.
    ConnectChecked(
        this, selectionModel(), &QItemSelectionModel::selectionChanged, "ListBox.Change",
        [this](const QItemSelection& selected, const QItemSelection& deselected) {
            // Changes this code pushed itself are already in the rows.
            if (state.pushing)
                return;
            for (const QItemSelectionRange& range : deselected)
                for (int row = range.top(); row <= range.bottom() && row < state.Count(); ++row)
                    state.Select(row, false);
            for (const QItemSelectionRange& range : selected)
                for (int row = range.top(); row <= range.bottom() && row < state.Count(); ++row)
                    state.Select(row, true);
            state.FinishChange();
        });
    ConnectChecked(this, head, &QHeaderView::sectionClicked, "ListBox.HeaderPressed",
                   [this](int column) { state.HeaderPressed(column); });
    // A user's drag stores the width as pixels in userWidth. ComputeWidths then treats that column
    // as fixed and splits the rest among the share columns again.
    ConnectChecked(this, head, &QHeaderView::sectionResized, "ListBox.ColumnResized",
                   [this](int column, int, int width) {
                       // Changes from PushColumns are ignored, so they never become user widths.
                       if (state.pushing || column >= state.ColumnCount())
                           return;
                       state.columns[static_cast<std::size_t>(column)].userWidth =
                           std::to_string(width);
                       state.ComputeWidths();
                       state.PushColumns();
                       state.PlaceEditor();
                   });
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
        const bool vertical = bar == verticalScrollBar();
        // The user's scrolling (the bar, the wheel, the keys) moves our position.
        ConnectChecked(this, bar, &QScrollBar::valueChanged, "ListBox.Scroll",
                       [this, vertical](int value) {
                           // Values set while pushing are the list's own, so they aren't written
                           // back.
                           if (state.pushing)
                               return;
                           (vertical ? state.scrollPosition : state.scrollPositionX) = value;
                       });
        // Qt's new range (its layout caught up) keeps our position where it can.
        ConnectChecked(this, bar, &QScrollBar::rangeChanged, "ListBox.Scroll",
                       [this, bar, vertical](int, int) {
                           // The guard keeps this setValue from reaching the valueChanged handler
                           // above.
                           PushingToQt pushing(state);
                           bar->setValue(vertical ? state.scrollPosition : state.scrollPositionX);
                       });
    }
}

// The viewport's top left in the list's coordinates: inside the frame and below the heading, if
// one is shown.
QPoint ListView::ViewportOrigin() const { return QPoint(kFrame, state.RowsTop()); }

std::unique_ptr<QMouseEvent> ListView::InListCoordinates(const QMouseEvent& event,
                                                         const QWidget* from) const {
    return MouseEventIn(event, from, this);
}

bool ListView::viewportEvent(QEvent* event) {
    // What Qt paints or hit-tests is every row.
    state.AnnounceRows();
    if (event->type() == QEvent::Paint)
        state.cellTextMetrics.reset(); // the screen (and its resolution) may be another
    // The flag marks that the mouse handlers are inside a viewport event, so they map from the
    // viewport's coordinates. The outer value comes back afterward for nested events.
    const bool outer = viaViewport_;
    viaViewport_ = true;
    const bool handled = QTreeView::viewportEvent(event);
    viaViewport_ = outer;
    return handled;
}

bool ListView::event(QEvent* event) {
    state.AnnounceRows();
    // The list has no caption: screen readers name it by its help tag.
    if (event->type() == QEvent::ToolTipChange)
        setAccessibleName(toolTip());
    return ControlBridge<QTreeView>::event(event);
}

void ListView::keyPressEvent(QKeyEvent* event) {
    // The control's KeyDown sees the key first; a key it takes goes no further.
    if (impl && impl->Key(event))
        return;
    // A hierarchical list whose KeyDown left Right and Left alone opens the selected
    // folder on Right and closes it on Left; neither key moves the selection.
    const bool right = event->key() == Qt::Key_Right, left = event->key() == Qt::Key_Left;
    const Qt::KeyboardModifiers chords =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // Only an unmodified Right or Left is taken, and once taken it is accepted whether or not a
    // folder changes, so Qt never moves the selection with it.
    if (impl && state.owner.Hierarchical() && (right || left) && !(event->modifiers() & chords)) {
        event->accept();
        ListBox& list = state.owner;
        const Int32 row = list.ListIndex();
        // Right opens a closed folder and Left closes an open one; any other row, or a folder
        // already in that state, is left alone.
        if (row >= 0 && list.RowIsFolder(row) && list.Expanded(row) != right)
            Guarded("ListBox.ExpandRow", [&] { list.SetExpanded(row, right); });
        return;
    }
    QTreeView::keyPressEvent(event);
}

void ListView::changeEvent(QEvent* event) {
    QTreeView::changeEvent(event);
    if (event->type() == QEvent::FontChange && impl) {
        // The cached height is dropped so RowHeight measures again with the new font.
        state.measuredRowHeight = 0;
        LayOutLater();
        state.PlaceEditor();
    }
}

void ListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // Qt's tree view tells screen readers its new current row as focused whether or not
    // the list has the keyboard: code moving the selection while the user is elsewhere
    // (the row put back after a refused leave) would be heard as the keyboard going there.
    if (hasFocus())
        QTreeView::currentChanged(current, previous);
    else
        WithFocusUntold([&] { QTreeView::currentChanged(current, previous); });
}

void ListView::scrollContentsBy(int dx, int dy) {
    QTreeView::scrollContentsBy(dx, dy);
    // Scrolling moves the cells, so the open editor is placed again to stay over its cell.
    if (impl)
        state.PlaceEditor();
}

QItemSelectionModel::SelectionFlags ListView::selectionCommand(const QModelIndex& index,
                                                               const QEvent* event) const {
    const QItemSelectionModel::SelectionFlags flags = QTreeView::selectionCommand(index, event);
    // Lists that may be left without a selection keep Qt's choice unchanged.
    if (!state.requiresSelection)
        return flags;
    // A press on no row changes nothing, so the selection isn't cleared.
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    // The last selected row stays selected.
    const bool removes = flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle);
    // For example, a Control-click on the only selected row would leave none, so it is refused.
    if (removes && state.selCount <= 1 && index.row() < state.Count() &&
        state.rows[static_cast<std::size_t>(index.row())].selected)
        return QItemSelectionModel::NoUpdate;
    return flags;
}

void ListView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index) const {
    if (!impl)
        return;
    // Qt's row is mapped to ours. The row check below stops painting for a row the list no longer
    // has.
    const int row = state.OurRow(index.row());
    // Rows are painted as active only when the list is enabled, in the active window and has the
    // keyboard.
    const bool active = isEnabled() && isActiveWindow() && hasFocus();
    const QHeaderView* head = header();
    for (Int32 c = 0; c < state.ColumnCount() && row < state.Count(); ++c) {
        // Cells follow the heading's section positions, which already include the horizontal
        // scroll; zero-width and off-screen cells are skipped.
        const int width = head->sectionSize(c);
        if (width <= 0)
            continue;
        const QRect cell(head->sectionViewportPosition(c), option.rect.y(), width,
                         option.rect.height());
        if (cell.right() < 0 || cell.left() >= viewport()->width())
            continue;
        PaintCell(state, *painter, cell, row, c, active);
    }
}

// --- Mouse ---------------------------------------------------------------------------------

void ListView::mousePressEvent(QMouseEvent* event) {
    if (!impl) {
        QTreeView::mousePressEvent(event);
        return;
    }
    // Events met outside viewportEvent come in the view's own coordinates. Both kinds are mapped
    // to the list's coordinates for the control.
    const auto inList = InListCoordinates(*event, viaViewport_ ? viewport() : this);
    // Each press starts with no edit candidate; OwnPress may set a new one.
    editCandidateRow_ = -1;
    if (impl->Press(inList.get())) { // the control's MouseDown took it (or it fell through)
        event->setAccepted(inList->isAccepted());
        return;
    }
    // Presses outside the rows area go to Qt unchanged.
    if (!viaViewport_) {
        QTreeView::mousePressEvent(event);
        return;
    }
    // The press point is kept for the drag-distance test in mouseMoveEvent.
    pressAt_ = event->position().toPoint();
    bool done = false;
    // When OwnPress returns false, Qt still handles the press, which selects the row.
    Guarded("ListBox.MouseDown", [&] { done = OwnPress(event); });
    if (!done)
        QTreeView::mousePressEvent(event);
}

void ListView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!impl) {
        QTreeView::mouseDoubleClickEvent(event);
        return;
    }
    // A double-click never starts a cell edit: the pending edit is cancelled here, and the
    // candidate is cleared both before and after OwnPress.
    state.CancelPendingEdit();
    editCandidateRow_ = -1;
    const auto inList = InListCoordinates(*event, viaViewport_ ? viewport() : this);
    if (impl->Press(inList.get())) {
        event->setAccepted(inList->isAccepted());
        return;
    }
    if (!viaViewport_) {
        QTreeView::mouseDoubleClickEvent(event);
        return;
    }
    bool done = false;
    Guarded("ListBox.MouseDown", [&] { done = OwnPress(event); });
    editCandidateRow_ = -1;
    if (done)
        return;
    QTreeView::mouseDoubleClickEvent(event);
    // DoubleClick is raised only after Qt has handled a double-click that neither the control nor
    // OwnPress took.
    if (impl)
        Guarded("ListBox.DoubleClick", [&] { ListAccess::DoubleClick(state.owner); });
}

void ListView::mouseMoveEvent(QMouseEvent* event) {
    if (!impl) {
        QTreeView::mouseMoveEvent(event);
        return;
    }
    const auto inList = InListCoordinates(*event, viaViewport_ ? viewport() : this);
    if (impl->Move(inList.get())) {
        if (event->buttons() == Qt::NoButton)
            QTreeView::mouseMoveEvent(event); // hover
        event->accept();
        return;
    }
    // Moving the drag distance from the press drops the candidate, so a drag never opens the
    // editor.
    if (editCandidateRow_ >= 0 && (event->position().toPoint() - pressAt_).manhattanLength() >=
                                      QApplication::startDragDistance())
        editCandidateRow_ = -1;
    QTreeView::mouseMoveEvent(event);
}

void ListView::mouseReleaseEvent(QMouseEvent* event) {
    if (!impl) {
        QTreeView::mouseReleaseEvent(event);
        return;
    }
    const auto inList = InListCoordinates(*event, viaViewport_ ? viewport() : this);
    if (impl->Release(inList.get())) {
        event->setAccepted(inList->isAccepted());
        return;
    }
    QTreeView::mouseReleaseEvent(event);
    // The edit is armed only when Qt's release handling is done and the release lands in the same
    // row and column as the candidate press.
    if (editCandidateRow_ >= 0 && viaViewport_ && impl) {
        const QPoint at = inList->position().toPoint();
        if (state.owner.RowFromXY(at.x(), at.y()) == editCandidateRow_ &&
            state.owner.ColumnFromXY(at.x(), at.y()) == editCandidateColumn_)
            state.ArmPendingEdit(editCandidateRow_, editCandidateColumn_);
    }
    editCandidateRow_ = -1;
}

bool ListView::OwnPress(QMouseEvent* event) {
    ListBox& list = state.owner;
    // The viewport point moved into the list's coordinates, the ones RowFromXY and ColumnFromXY
    // take.
    const QPoint at = event->position().toPoint() + ViewportOrigin();
    const Int32 row = list.RowFromXY(at.x(), at.y());
    // A press below the last row is consumed here; a left press clears the selection unless one
    // must stay, and focus still comes to the list.
    if (row < 0 || row >= state.Count()) {
        // Below the last row: no row, unless one must stay selected.
        if (event->button() == Qt::LeftButton && !state.requiresSelection && state.selCount > 0) {
            state.SelectOnly(-1);
            state.PushSelection();
            state.FinishChange();
        }
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return true;
    }
    const Int32 column = list.ColumnFromXY(at.x(), at.y());
    // No column, or a button other than the left, leaves the press to Qt.
    if (column < 0 || event->button() != Qt::LeftButton)
        return false;
    const QRect cell = state.CellRect(row, column);
    const Int32 x = at.x() - cell.left();
    const Int32 y = at.y() - cell.top();
    const ListRow& r = state.rows[static_cast<std::size_t>(row)];
    if (column == 0 && state.hierarchical && r.folder) {
        // The triangle's zone, given from the list's left edge (ListBox.h).
        const Int32 fromEdge = x + kFrame;
        // The zone runs between 4 and 16 pixels past the row's indent, measured from the list's
        // edge, limits excluded. For example, depth 1 takes 17 to 27.
        if (fromEdge > kIndent * r.depth + 4 && fromEdge < kIndent * r.depth + 16) {
            list.SetExpanded(row, !r.expanded);
            setFocus(Qt::MouseFocusReason);
            event->accept();
            return true;
        }
    }
    // A CellClick that returns true consumes the press, so Qt doesn't select.
    if (ListAccess::CellClick(list, row, column, x, y)) {
        event->accept();
        return true;
    }
    // Only an unmodified press on an editable cell of the one selected row becomes a candidate. In
    // column 0, it must also be at or right of the text, past the triangle and picture.
    if (row < state.Count() && event->modifiers() == Qt::NoModifier &&
        list.CellTypeOf(row, column) == ListBox::CellType::Editable &&
        state.rows[static_cast<std::size_t>(row)].selected && state.selCount == 1 &&
        (column != 0 || x >= state.TextLeft(row))) {
        editCandidateRow_ = row;
        editCandidateColumn_ = column;
    }
    return false;
}

// Presses on the heading reach the control's MouseDown first (in the list's
// coordinates); a declined one presses the heading. The cell editor's keys and focus
// are the list's too.
bool ListView::eventFilter(QObject* watched, QEvent* event) {
    state.AnnounceRows();
    // Heading mouse events go to RouteChildMouse, which keeps its capture in headerCaptured_ from
    // press to release.
    if (impl && watched == header()->viewport())
        return RouteChildMouse(*impl, this, header()->viewport(), event, headerCaptured_);
    // Events for the open cell editor go to EditorEvent.
    if (impl && state.editor && watched == ControlWidget(*state.editor))
        return EditorEvent(state, event);
    return QTreeView::eventFilter(watched, event);
}

} // namespace rb::detail
