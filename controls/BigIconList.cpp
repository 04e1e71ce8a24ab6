/*
 * Paints a large icon beside one or two lines of text in the first column, and keeps two per-row
 * picture arrays lined up with the rows while rows are removed, cleared or sorted. Store pads the
 * arrays with nil when it grows them, and EntryOf reads nil for any row outside them, so the
 * arrays may be shorter than the list. SetBigIcon and SetBigIconMask store copies of the pictures.
 * The cell-text paint event puts each icon and its mask on a fresh picture at the first screen's
 * depth, then lays out the text, and DrawText cuts lines that are too wide with three dots.
 */
#include "controls/BigIconList.h"

#include <algorithm>
#include <cmath>

#include "mbs/Pictures.h"
#include "rbframework/Graphics.h"
#include "rbframework/Screen.h"
#include "rbframework/Text.h"

namespace {

const rb::String kSelectedMark = "x";
const rb::String kDot = ".";

// Growing pads the new slots with default values (nil pictures), so storing at row 5 of an empty
// vector leaves rows 0 to 4 without a picture; row must not be negative.
template <class T> void Store(std::vector<T>& entries, rb::Int32 row, T value) {
    if (entries.size() <= static_cast<std::size_t>(row))
        entries.resize(static_cast<std::size_t>(row) + 1);
    entries[static_cast<std::size_t>(row)] = std::move(value);
}

// Negative or past-the-end rows read as a default value (nil), so rows added after the last
// SetBigIcon draw without an icon.
template <class T> T EntryOf(const std::vector<T>& entries, rb::Int32 row) {
    return row >= 0 && static_cast<std::size_t>(row) < entries.size()
               ? entries[static_cast<std::size_t>(row)]
               : T();
}

// Without a screen at index 0, a depth of 32 bits is used.
rb::Int32 ScreenDepth() {
    const rb::Ref<rb::Screen> screen = rb::ScreenAt(0);
    return screen ? screen->Depth() : 32;
}

} // namespace

void BigIconList::SetBigIcon(rb::Int32 row, const rb::Ref<rb::Picture>& icon) {
    if (row < 0)
        return;
    // The icon's mask is drawn into the copy's mask separately, so the copied icon keeps its
    // transparency.
    rb::Ref<rb::Picture> copy = mbs::CloneMBS(icon);
    if (copy && icon->HasMask())
        copy->Mask()->Graphics()->DrawPicture(icon->Mask(), 0, 0);
    Store(BigIcon, row, std::move(copy));
}

void BigIconList::SetBigIconMask(rb::Int32 row, const rb::Ref<rb::Picture>& mask) {
    if (row < 0)
        return;
    Store(BigIconMask, row, mbs::CloneMBS(mask));
}

void BigIconList::DeleteAllRows() {
    BaseListBox::DeleteAllRows();
    BigIcon.clear();
    BigIconMask.clear();
}

void BigIconList::RemoveRow(rb::Int32 row) {
    BaseListBox::RemoveRow(row);
    // After the framework removes the row, the entry at that index is erased from each array, so
    // the icons of later rows move up one with their rows; a row past an array's end changes
    // nothing there.
    for (auto* entries : {&BigIcon, &BigIconMask})
        if (row >= 0 && static_cast<std::size_t>(row) < entries->size())
            entries->erase(entries->begin() + row);
}

void BigIconList::Sort() {
    // Two extra columns carry each row's selection mark, icon and mask through the
    // framework's sort.
    const rb::Int32 n = ColumnCount();
    // Example: with 3 columns, column 3 holds "x" for selected rows and carries the icon as its
    // cell tag, and column 4 carries the mask as its tag; both columns go again at the end.
    SetColumnCount(n + 2);
    for (rb::Int32 row = 0; row < ListCount(); ++row) {
        if (Selected(row))
            SetCell(row, n, kSelectedMark);
        if (static_cast<std::size_t>(row) < BigIcon.size())
            SetCellTag(row, n, BigIcon[static_cast<std::size_t>(row)]);
        if (static_cast<std::size_t>(row) < BigIconMask.size())
            SetCellTag(row, n + 1, BigIconMask[static_cast<std::size_t>(row)]);
    }
    BaseListBox::Sort();
    BigIcon.clear();
    BigIconMask.clear();
    // After the sort both arrays are rebuilt from the tags in the new row order, so they end
    // exactly as long as the list, and each row's selection is set again from its mark.
    for (rb::Int32 row = 0; row < ListCount(); ++row) {
        const bool selected = Cell(row, n) == kSelectedMark;
        if (Selected(row) != selected)
            SetSelected(row, selected);
        BigIcon.push_back(CellTag(row, n).ObjectValue<rb::Picture>());
        BigIconMask.push_back(CellTag(row, n + 1).ObjectValue<rb::Picture>());
    }
    SetColumnCount(n);
}

bool BigIconList::Event_FSGradientListboxCellTextPaint(rb::Graphics& g, rb::Int32 row,
                                                       rb::Int32 column, rb::Int32 x, rb::Int32 y) {
    const rb::Ref<rb::Picture> icon = EntryOf(BigIcon, row);
    // Cells outside column 0, and rows without an icon, go to the holder's event.
    if (column != 0 || !icon)
        return Event_BigIconListCellTextPaint(g, row, column, x, y);

    // The icon on a fresh picture with the row's mask (its own unless one was given).
    const rb::Ref<rb::Picture> picture =
        rb::NewPicture(icon->Width(), icon->Height(), ScreenDepth());
    picture->Graphics()->DrawPicture(icon, 0, 0);
    if (const rb::Ref<rb::Picture> mask = EntryOf(BigIconMask, row))
        picture->Mask()->Graphics()->DrawPicture(mask, 0, 0);
    else if (icon->HasMask())
        picture->Mask()->Graphics()->DrawPicture(icon->Mask(), 0, 0);
    const rb::Int32 iconLeft = 0;
    // Centred in the cell: a 32-pixel icon in a 45-pixel row starts at (45 - 32) / 2 = 6.5,
    // truncated to 6; an icon taller than the cell starts at 0.
    const auto top = static_cast<rb::Int32>(std::max(0.0, (g.Height() - picture->Height()) / 2.0));
    g.DrawPicture(picture, iconLeft, top);

    // The text starts one gap after the icon: 32 + max(0, 6) = 38 pixels for a 32-pixel icon.
    const auto tx = static_cast<rb::Int32>(picture->Width() + std::max(2 * iconLeft, kTextGap));
    const rb::String text = Cell(row, 0);
    const rb::String& lineEnd = rb::EndOfLine();
    const std::size_t firstEnd = text.find(lineEnd);
    if (firstEnd == rb::String::npos) {
        const rb::Int32 w = g.Width() - tx;
        const rb::Int32 h = g.StringHeight(text, w);
        // The height of the wrapped block decides the centring, and the baseline lies one ascent
        // below the block's top.
        const auto baseline =
            static_cast<rb::Int32>(g.TextAscent() + std::max(0.0, (g.Height() - h) / 2.0));
        g.DrawString(text, tx, baseline, w);
        return true;
    }
    const rb::String line1 = text.substr(0, firstEnd);
    const std::size_t secondStart = firstEnd + lineEnd.size();
    const std::size_t secondEnd = text.find(lineEnd, secondStart);
    const rb::String line2 = text.substr(
        secondStart, secondEnd == rb::String::npos ? rb::String::npos : secondEnd - secondStart);
    const rb::Int32 y1 = g.TextAscent() + 4;
    DrawText(g, line1, tx, y1, g.Width());
    if (!line2.empty()) {
        g.SetForeColor(HasFocus && Selected(row) ? kSecondLineOnSelection : kSecondLine);
        g.SetTextSize(kSecondLineSize);
        const rb::Int32 y2 = y1 + g.TextHeight();
        DrawText(g, line2, tx, y2, g.Width());
    }
    return true;
}

void BigIconList::DrawText(rb::Graphics& g, const rb::String& text, rb::Int32 x, rb::Int32 y,
                           rb::Int32 right) {
    if (right - x >= g.StringWidth(text)) {
        g.DrawString(text, x, y);
        return;
    }
    // Room for three dots is held back while the characters go in one by one. Example: 100 pixels
    // free, dots 3 wide (reserve 9), characters 10 wide: a character is drawn while x + 10 + 9
    // stays below the right edge, so 9 characters fit, ending at 90, and the dots end at 99.
    const auto reserve = static_cast<rb::Int32>(3 * g.StringWidth(kDot));
    const std::u32string characters = rb::ToCodePoints(text);
    std::size_t i = 0;
    for (; i < characters.size(); ++i) {
        const rb::String character = rb::FromCodePoints(characters.substr(i, 1));
        const auto advance = static_cast<rb::Int32>(g.StringWidth(character));
        if (x + advance + reserve >= right)
            break;
        g.DrawString(character, x, y);
        x += advance;
    }
    // The dots are added only when some characters were left out.
    if (i < characters.size()) {
        for (int dot = 0; dot < 3; ++dot) {
            g.DrawString(kDot, x, y);
            x = static_cast<rb::Int32>(x + g.StringWidth(kDot));
        }
    }
}

bool BigIconList::Event_HeaderPressed(rb::Int32 column) {
    // Sorting through Sort, and not through the framework alone, keeps each icon with its row
    // after a header press.
    if (!Event_BigIconListHeaderPressed(column)) {
        SetSortedColumn(column);
        Sort();
    }
    return false;
}

bool BigIconList::Event_BigIconListCellTextPaint(rb::Graphics& g, rb::Int32 row, rb::Int32 column,
                                                 rb::Int32 x, rb::Int32 y) {
    return BaseListBox::Event_FSGradientListboxCellTextPaint(g, row, column, x, y);
}

bool BigIconList::Event_BigIconListHeaderPressed(rb::Int32 column) {
    return BaseListBox::Event_HeaderPressed(column);
}
