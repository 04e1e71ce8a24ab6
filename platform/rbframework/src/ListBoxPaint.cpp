// Drawing one cell of a ListBox: the list's events paint the background and the text
// with a Graphics of the cell; the list draws what they leave to it.
#include <QPainter>

#include "GraphicsPrivate.h"
#include "ListBoxPrivate.h"
#include "QtConvert.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"

namespace rb::detail {

namespace {

constexpr int kPictureSize = 16;
constexpr int kTextPadding = 3;
// The selection of a list that is not the active one (or has no focus).
const QColor kInactiveHighlight(212, 212, 212);
const QColor kTriangle(110, 110, 110);

void UseListFont(Graphics& g, const RectControl& list) {
    g.SetTextFont(list.TextFont());
    g.SetTextSize(list.TextSize());
    g.SetBold(list.Bold());
    g.SetItalic(list.Italic());
    g.SetUnderline(list.Underline());
}

// The list font's height and ascent (`g` is set to that font), measured once a paint.
const ListState::CellTextMetrics& TextMetrics(ListState& s, Graphics& g, const RectControl& list) {
    std::optional<ListState::CellTextMetrics>& m = s.cellTextMetrics;
    if (!m || m->font != list.TextFont() || m->size != list.TextSize() || m->bold != list.Bold() ||
        m->italic != list.Italic() || m->underline != list.Underline())
        m = ListState::CellTextMetrics{list.TextFont(), list.TextSize(),  list.Bold(),
                                       list.Italic(),   list.Underline(), g.TextHeight(),
                                       g.TextAscent()};
    return *m;
}

// The disclosure triangle of a folder row and the row's picture, in column 0.
void DrawDecorations(const ListState& s, QPainter& painter, Int32 row, int height, bool light) {
    const ListRow& r = s.rows[static_cast<std::size_t>(row)];
    painter.save();
    if (s.hierarchical && r.folder) {
        // Centred in the triangle's zone, 12d + 4 .. 12d + 16 from the list's edge.
        const double cx = 12.0 * r.depth + 10 - 1;
        const double cy = height / 2.0;
        QPolygonF triangle;
        if (r.expanded)
            triangle << QPointF(cx - 4, cy - 2) << QPointF(cx + 4, cy - 2) << QPointF(cx, cy + 3);
        else
            triangle << QPointF(cx - 2, cy - 4) << QPointF(cx + 3, cy) << QPointF(cx - 2, cy + 4);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(light ? QColor(Qt::white) : kTriangle);
        painter.drawPolygon(triangle);
    }
    if (Picture* picture = r.RowPicture()) {
        const QImage image = ComposedImage(*picture);
        QSize size = image.size();
        if (size.width() > kPictureSize || size.height() > kPictureSize)
            size.scale(kPictureSize, kPictureSize, Qt::KeepAspectRatio);
        const int x = s.TextLeft(row) - 18;
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(QRect(x, (height - size.height()) / 2, size.width(), size.height()),
                          image);
    }
    painter.restore();
}

} // namespace

void PaintCell(ListState& s, QPainter& painter, const QRect& rect, Int32 row, Int32 column,
               bool active) {
    ListBox& list = s.owner;
    const int width = rect.width();
    const int height = rect.height();
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.translate(rect.topLeft());
    {
        PainterGraphics cell(painter, width, height, QColor(Qt::white));
        Graphics& g = *cell.get();
        UseListFont(g, list);
        bool painted = false;
        Guarded("ListBox.CellBackgroundPaint",
                [&] { painted = ListAccess::CellBackgroundPaint(list, g, row, column); });
        // The events may change the rows; a row gone is not drawn further.
        if (row < s.Count() && column < s.ColumnCount()) {
            const bool highlighted = s.rows[static_cast<std::size_t>(row)].selected && !painted;
            if (highlighted)
                painter.fillRect(0, 0, width, height,
                                 active ? ToQt(HighlightColor()) : kInactiveHighlight);
            const bool light = highlighted && active;
            // A selected row of an active list is dark also where its holder painted
            // the selection itself: its triangle is drawn light there too.
            if (column == 0)
                DrawDecorations(s, painter, row, height,
                                s.rows[static_cast<std::size_t>(row)].selected && active);
            UseListFont(g, list);
            g.SetForeColor(light ? Color(255, 255, 255) : Color(0, 0, 0));
            const Int32 x = column == 0 ? s.TextLeft(row) : kTextPadding;
            const ListState::CellTextMetrics& metrics = TextMetrics(s, g, list);
            const Int32 y = (height - metrics.height) / 2 + metrics.ascent;
            bool drawn = false;
            Guarded("ListBox.CellTextPaint",
                    [&] { drawn = ListAccess::CellTextPaint(list, g, row, column, x, y); });
            if (!drawn && row < s.Count() && column < s.ColumnCount()) {
                const String text(s.rows[static_cast<std::size_t>(row)].Text(column));
                if (!text.empty()) {
                    const double room = std::max(1, width - x - kTextPadding);
                    // Only a right or centred text is measured: shaping a text for its
                    // width costs about as much as drawing it.
                    double left = x;
                    switch (s.columns[static_cast<std::size_t>(column)].alignment) {
                    case ListBox::Alignment::Right:
                        left = std::max<double>(x, width - kTextPadding - g.StringWidth(text));
                        break;
                    case ListBox::Alignment::Center:
                        left = std::max<double>(x, (width - g.StringWidth(text)) / 2);
                        break;
                    default:
                        break;
                    }
                    g.DrawString(text, left, y, std::max(1.0, room - (left - x)), true);
                }
            }
        }
    }
    painter.restore();
}

} // namespace rb::detail
