#include "rbframework/StyledTextPrinter.h"

#include <QAbstractTextDocumentLayout>
#include <QPointF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <vector>

#include "GraphicsPrivate.h"
#include "QtConvert.h"
#include "rbframework/Exceptions.h"
#include "rbframework/Graphics.h"

namespace rb {

namespace {

// Lines whose bottom passes the block's by less than this still fit: line positions
// are fractions of a point.
constexpr double kFitTolerance = 0.01;

QTextCharFormat FormatOf(const StyleRun& run) {
    QTextCharFormat format;
    format.setFont(detail::ResolveFont(run.Font, run.Size, run.Bold, run.Italic, run.Underline),
                   QTextCharFormat::FontPropertiesAll);
    return format;
}

// The runs as paragraphs of `document`, each text in its run's format. A line end
// starts a new paragraph whose empty line takes the height of the run it ends.
void Fill(QTextDocument& document, const StyledText& text) {
    QTextCursor cursor(&document);
    bool afterReturn = false; // "\r\n" is one line end, also when the runs split it
    bool first = true;
    for (const StyleRun& run : text.Runs) {
        const QTextCharFormat format = FormatOf(run);
        if (first) {
            cursor.setBlockCharFormat(format);
            first = false;
        }
        QString segment;
        for (const QChar c : detail::ToQt(run.Text)) {
            const bool joined = afterReturn && c == QLatin1Char('\n');
            afterReturn = c == QLatin1Char('\r');
            if (joined)
                continue;
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                cursor.insertText(segment, format);
                segment.clear();
                cursor.insertBlock(QTextBlockFormat(), format);
                continue;
            }
            segment += c;
        }
        cursor.insertText(segment, format);
    }
}

} // namespace

struct StyledTextPrinter::Impl {
    // A laid-out line; in document coordinates, its paragraph's origin and the
    // line's extent: from its top to the next line's top (the last line: to its own
    // bottom).
    struct Line {
        QTextLine line;
        QPointF origin;
        double top = 0;
        double bottom = 0;
    };

    Ref<Graphics> graphics;
    Int32 width = 1;
    QTextDocument document;
    std::vector<Line> lines;
    std::size_t next = 0;

    void Layout(const StyledText& text) {
        if (text.Text().empty())
            return;
        if (!detail::HaveFonts())
            return;
        document.setUndoRedoEnabled(false);
        document.documentLayout()->setPaintDevice(detail::TextDevice(*graphics));
        document.setDocumentMargin(0);
        QTextOption option = document.defaultTextOption();
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        document.setDefaultTextOption(option);
        document.setDefaultFont(FormatOf(text.Runs.front()).font());
        document.setTextWidth(width);
        Fill(document, text);
        document.documentLayout()->documentSize(); // lays the document out
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            const QTextLayout* layout = block.layout();
            for (int i = 0; layout && i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const double top = layout->position().y() + line.y();
                if (!lines.empty())
                    lines.back().bottom = std::max(lines.back().bottom, top);
                lines.push_back({line, layout->position(), top, top + line.height()});
            }
        }
    }
};

StyledTextPrinter::StyledTextPrinter(const StyledText& text, Ref<Graphics> graphics, Int32 width)
    : impl_(std::make_unique<Impl>()) {
    if (!graphics)
        throw NilObjectException("StyledTextPrinter was given a nil Graphics.");
    impl_->graphics = std::move(graphics);
    impl_->width = std::max<Int32>(width, 1);
    impl_->Layout(text);
}

StyledTextPrinter::~StyledTextPrinter() = default;

Int32 StyledTextPrinter::Width() const { return impl_->width; }

bool StyledTextPrinter::EndOfFile() const { return impl_->next >= impl_->lines.size(); }

void StyledTextPrinter::DrawBlock(Int32 x, Int32 y, Int32 height) {
    Impl& s = *impl_;
    if (EndOfFile())
        return;
    const double start = s.lines[s.next].top;
    std::size_t end = s.next + 1; // the first line always goes
    while (end < s.lines.size() && s.lines[end].bottom - start <= height + kFitTolerance)
        ++end;
    const QColor fore = detail::ToQColor(s.graphics->ForeColor());
    // Line by line, not the document through a clip: text outside a clip would still
    // be in a PDF, found by its searches and copies on pages where it is not seen.
    detail::PaintOn(*s.graphics, [&](QPainter& painter) {
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setPen(fore);
        const QPointF shift(x, y - start);
        for (std::size_t i = s.next; i < end; ++i)
            s.lines[i].line.draw(&painter, s.lines[i].origin + shift);
    });
    s.next = end;
}

} // namespace rb
