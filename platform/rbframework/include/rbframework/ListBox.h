#pragma once
// The framework's ListBox: rows of cells in one or more columns, optionally with a
// heading, hierarchical folder rows, row pictures, inline cell editing and sorting.
//
// Rows are numbered from 0 as shown, top to bottom. In a hierarchical list a folder
// row's children are ordinary rows directly below it, one level deeper; they exist
// only while the folder is expanded.
//
// Errors: a row outside 0 .. ListCount - 1 or a column outside 0 .. ColumnCount - 1
// raises OutOfBoundsException (except where a function says what it does with -1).
//
// Selection: single (the default) or multiple. ListIndex is the selected row, the
// first selected one with several, -1 for none; setting it selects that row alone
// (any negative value selects none). Change comes whenever the set of selected rows
// changes, at once, whether the user or code changed it: a click, the arrow keys,
// ListIndex or Selected set by code, a selected row removed (RemoveRow, DeleteAllRows,
// a folder collapsed over it). Rows moving (rows inserted above, a sort) are no change.
// With RequiresSelection the user cannot leave the list with no row selected once one
// is; code still can. Without it a click below the last row selects none.
//
// Hierarchy: setting Expanded(row) to true on a collapsed folder row raises ExpandRow
// at once; while it runs, AddRow, AddFolder and InsertRow put the new rows under that
// folder, below it and its earlier new children, in the order added. Setting it false
// removes every row below the folder, then raises CollapseRow. Without Hierarchical a
// folder row is a plain row. A click on a folder's disclosure triangle toggles it.
// Geometry of column 0 in a hierarchical list, for a row of depth d: indent 12 pixels
// a level; the triangle x from 12d + 4 to 12d + 16; the row picture at 12d + 18; the
// text at 12d + 36 with a picture, 12d + 18 without.
//
// Drawing: each visible cell comes with a Graphics of the cell's size (0, 0 its
// top-left corner) in the list's font. CellBackgroundPaint first: answering true
// means the background is drawn and the list draws no selection highlight there.
// Then the picture and triangle (column 0), then CellTextPaint with the Graphics' fore
// colour set to the text colour (white on the highlight, else black) and (x, y) where
// the list would put the text's start and baseline: answering false has the list draw
// the cell's text in the Graphics' fore colour, cut with an ellipsis when too wide.
//
// Inline editing: EditCell opens a one-line editor (ActiveCell, an EditField) over a
// cell and raises CellGotFocus. Return, Enter and Tab, or the focus going elsewhere
// (the list taking it back included), end it: the cell takes the editor's text, then
// CellAction and CellLostFocus come. Escape ends it without changing the cell
// (CellLostFocus only). Every key typed into the editor comes to CellKeyDown first.
// A click on the text of an editable cell of the row already selected, not followed
// by a second click within the double-click interval, opens its editor too.
//
// Geometry: rows all have one height, RowHeight: DefaultRowHeight when above 0, else
// measured (the font's text height, at least 16 pixels, at least 18 when hierarchical).
// The heading takes the top 17 pixels (the list's 1-pixel frame and a 16-pixel band).
// RowFromXY counts rows from the first visible one by row height, so a point below the
// last row gives ListCount or more; it gives -1 over the heading or outside the list.
// ScrollPosition is the first visible row and ScrollPositionX the horizontal offset in
// pixels, both kept within their ranges.
//
// Sorting: Sort orders the rows by SortedColumn in that column's ColumnSortDirection,
// stably; CompareRows decides each pair first, else the cells' texts are compared
// without regard to case. Children of a folder stay under it (the sort orders the rows
// of each level among their siblings). A click on a heading raises HeaderPressed; when
// it answers false the list sorts by that column (the sorted column pressed again
// reverses its direction), marks the heading (HeadingIndex) and calls Sort, which a
// subclass may extend.
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "rbframework/Control.h"
#include "rbframework/Variant.h"

namespace rb {

class EditField;
class Graphics;
class Picture;
namespace detail {
struct ListState;
struct ListAccess;
struct RowRunData;
} // namespace detail

class RB_EXPORT ListBox : public RectControl {
public:
    enum class SelectionType : Int32 { Single = 0, Multiple = 1 };
    enum class Alignment : Int32 { Default = 0, Left = 1, Center = 2, Right = 3 };
    enum class CellType : Int32 { Default = 0, Normal = 1, Editable = 3 };
    static constexpr Int32 SortAscending = 1;
    static constexpr Int32 SortDescending = -1;
    // The band the heading takes at the top of the list, frame included.
    static constexpr Int32 kHeadingHeight = 17;

    ListBox();
    ~ListBox() override;

    // --- Rows ------------------------------------------------------------------------------
    Int32 ListCount() const;
    // A plain row with `text` in column 0, at the end (or under the expanding folder).
    void AddRow(const String& text);
    // A folder row (a plain row when the list is not hierarchical).
    void AddFolder(const String& text);
    // A plain row at `row` (0 .. ListCount; beyond is taken as the end), one level with
    // the row it goes before.
    void InsertRow(Int32 row, const String& text);
    // Removes the row and, for an expanded folder, the rows under it.
    virtual void RemoveRow(Int32 row);
    virtual void DeleteAllRows();
    // A run of rows for AddRows, built without a text per cell: each cell's text is
    // copied once, into one block that the run's rows share in the list.
    class RB_EXPORT RowRun {
    public:
        RowRun();
        ~RowRun();
        RowRun(RowRun&&) noexcept;
        RowRun& operator=(RowRun&&) noexcept;
        // Room for `rows` rows holding `textBytes` bytes of text (a cell takes 4 more)
        // and `cellTags` cell tags in all (a row's tags run from its first one tagged to
        // its last).
        void Reserve(std::size_t rows, std::size_t textBytes, std::size_t cellTags = 0);
        // A row with `cells` from column 0 on; a folder row when `folder`.
        void AddRow(std::span<const std::string_view> cells, bool folder = false);
        // The cell's tag, or the row's, of the row added last. A column outside 0 .. 255
        // or no row yet raises OutOfBoundsException.
        void SetCellTag(Int32 column, Variant tag);
        void SetRowTag(Variant tag);
        std::size_t Count() const;

    private:
        friend class ListBox;
        std::unique_ptr<detail::RowRunData> data_;
    };
    // Adds the run's rows where AddRow would put them one by one, as one run: Qt hears
    // of the rows once. More cells or cell tags than the list has columns raise
    // OutOfBoundsException, and no row is added.
    void AddRows(RowRun rows);
    // The row the latest AddRow, AddFolder, AddRows or InsertRow made; -1 when none
    // since the last DeleteAllRows.
    Int32 LastIndex() const;
    bool RowIsFolder(Int32 row) const;
    // 0 for the rows of the top level; the children of a folder are one deeper.
    Int32 RowDepth(Int32 row) const;
    const Variant& RowTag(Int32 row) const;
    void SetRowTag(Int32 row, const Variant& tag);
    // Drawn at 16 × 16 pixels left of the text of column 0; nullptr for none.
    Ref<Picture> RowPicture(Int32 row) const;
    void SetRowPicture(Int32 row, const Ref<Picture>& picture);

    // --- Cells and columns ---------------------------------------------------------------
    String Cell(Int32 row, Int32 column) const;
    void SetCell(Int32 row, Int32 column, const String& text);
    const Variant& CellTag(Int32 row, Int32 column) const;
    void SetCellTag(Int32 row, Int32 column, const Variant& tag);
    // 1 .. 256; cells of columns dropped by a smaller count are forgotten.
    Int32 ColumnCount() const;
    void SetColumnCount(Int32 count);
    // Widths as a comma-separated list, one entry per column from the first: pixels
    // ("120"), a percentage of the list's inner width ("25%"), or a share of what the
    // others leave ("3*"; "*" or an empty or missing entry is "1*").
    const String& ColumnWidths() const;
    void SetColumnWidths(const String& widths);
    // The width a column has now, in pixels.
    Int32 WidthActual(Int32 column) const;
    // No column is made narrower than its minimum (default 0), by the widths or the user.
    Int32 ColumnMinWidth(Int32 column) const;
    void SetColumnMinWidth(Int32 column, Int32 width);
    // Whether the user can drag the heading's column edges (default false).
    bool ColumnsResizable() const;
    void SetColumnsResizable(bool resizable);
    Alignment ColumnAlignment(Int32 column) const;
    void SetColumnAlignment(Int32 column, Alignment alignment);
    CellType ColumnType(Int32 column) const;
    void SetColumnType(Int32 column, CellType type);
    // A cell's own type; Default follows its column's.
    CellType CellTypeOf(Int32 row, Int32 column) const;
    void SetCellType(Int32 row, Int32 column, CellType type);
    bool HasHeading() const;
    void SetHasHeading(bool has);
    String Heading(Int32 column) const;
    void SetHeading(Int32 column, const String& text);
    // The heading marked as the sort column; -1 for none.
    Int32 HeadingIndex() const;
    void SetHeadingIndex(Int32 column);

    // --- Selection -------------------------------------------------------------------------
    Int32 ListIndex() const;
    void SetListIndex(Int32 row);
    bool Selected(Int32 row) const;
    void SetSelected(Int32 row, bool selected);
    Int32 SelCount() const;
    SelectionType Selection() const;
    // Going to Single keeps only the first selected row.
    void SetSelection(SelectionType type);
    bool RequiresSelection() const;
    void SetRequiresSelection(bool required);

    // --- Hierarchy -------------------------------------------------------------------------
    bool Hierarchical() const;
    void SetHierarchical(bool hierarchical);
    bool Expanded(Int32 row) const;
    void SetExpanded(Int32 row, bool expanded);

    // --- Inline editing --------------------------------------------------------------------
    // Opens the editor over the cell (ending one that is open), scrolled into view,
    // with the keyboard focus; nothing while the list is in no shown window.
    void EditCell(Int32 row, Int32 column);
    // The open cell editor; nullptr when none is open.
    Ref<EditField> ActiveCell() const;
    // The cell being edited; -1 when none.
    Int32 EditedRow() const;
    Int32 EditedColumn() const;
    // Takes the keyboard focus, as RectControl::SetFocus, ending an open cell editor
    // first (as the user's click on the list would).
    void SetFocus();

    // --- Drawing ---------------------------------------------------------------------------
    // Repaints the cell; column -1 the whole row; row -1 the whole list.
    void InvalidateCell(Int32 row, Int32 column);
    // While held, the list's own painting waits: what changed meanwhile is drawn in one
    // repaint after the release. Other controls and windows paint as usual, in the run
    // loop's turns too (a dialog shown while a list fills).
    void SetPaintingHeld(bool held);
    bool PaintingHeld() const;
    Int32 DefaultRowHeight() const;
    // 0 or less: measured from the font.
    void SetDefaultRowHeight(Int32 height);
    Int32 RowHeight() const;

    // --- Geometry and scrolling ------------------------------------------------------------
    // (x, y) in the list's coordinates.
    Int32 RowFromXY(Int32 x, Int32 y) const;
    // The column under x (scrolling counted); -1 outside the columns.
    Int32 ColumnFromXY(Int32 x, Int32 y) const;
    Int32 ScrollPosition() const;
    void SetScrollPosition(Int32 row);
    Int32 ScrollPositionX() const;
    void SetScrollPositionX(Int32 pixels);
    // Scroll bars, shown always when on (16 pixels at the right and bottom edges).
    // Default: vertical on, horizontal off.
    bool ScrollBarVertical() const;
    void SetScrollBarVertical(bool on);
    bool ScrollBarHorizontal() const;
    void SetScrollBarHorizontal(bool on);
    // The number of rows the list shows whole.
    Int32 VisibleRowCount() const;

    // --- Sorting ---------------------------------------------------------------------------
    virtual void Sort();
    // -1: Sort leaves the order as it is.
    Int32 SortedColumn() const;
    void SetSortedColumn(Int32 column);
    // SortAscending (default) or SortDescending.
    Int32 ColumnSortDirection(Int32 column) const;
    void SetColumnSortDirection(Int32 column, Int32 direction);

    // --- Handlers called by the default Event_ functions -----------------------------------
    std::function<void()> Change;
    std::function<void()> DoubleClick;
    std::function<void(Int32 row)> ExpandRow;
    std::function<void(Int32 row)> CollapseRow;
    std::function<bool(Int32 column)> HeaderPressed;
    // Sets result to -1, 0 or 1 for row1 before, with or after row2 and answers true,
    // or answers false to leave the pair to the list.
    std::function<bool(Int32 row1, Int32 row2, Int32 column, Int32& result)> CompareRows;
    std::function<bool(Graphics& g, Int32 row, Int32 column)> CellBackgroundPaint;
    std::function<bool(Graphics& g, Int32 row, Int32 column, Int32 x, Int32 y)> CellTextPaint;
    // A press on a cell the control's MouseDown left to the list; true: the list does
    // nothing more with it.
    std::function<bool(Int32 row, Int32 column, Int32 x, Int32 y)> CellClick;
    std::function<void(Int32 row, Int32 column)> CellGotFocus;
    std::function<void(Int32 row, Int32 column)> CellAction;
    std::function<void(Int32 row, Int32 column)> CellLostFocus;
    std::function<bool(Int32 row, Int32 column, const String& key)> CellKeyDown;

protected:
    virtual void Event_Change();
    // A double click in the rows area that the control's MouseDown left to the list.
    virtual void Event_DoubleClick();
    virtual void Event_ExpandRow(Int32 row);
    virtual void Event_CollapseRow(Int32 row);
    virtual bool Event_HeaderPressed(Int32 column);
    virtual bool Event_CompareRows(Int32 row1, Int32 row2, Int32 column, Int32& result);
    virtual bool Event_CellBackgroundPaint(Graphics& g, Int32 row, Int32 column);
    virtual bool Event_CellTextPaint(Graphics& g, Int32 row, Int32 column, Int32 x, Int32 y);
    virtual bool Event_CellClick(Int32 row, Int32 column, Int32 x, Int32 y);
    virtual void Event_CellGotFocus(Int32 row, Int32 column);
    virtual void Event_CellAction(Int32 row, Int32 column);
    virtual void Event_CellLostFocus(Int32 row, Int32 column);
    virtual bool Event_CellKeyDown(Int32 row, Int32 column, const String& key);

private:
    friend struct detail::ListAccess;
    // Shared with the list's widget, which may outlive the list until Qt deletes it.
    std::shared_ptr<detail::ListState> state_;
};

} // namespace rb
