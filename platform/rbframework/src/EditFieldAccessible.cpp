#include "EditFieldAccessible.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include "ControlImpl.h"
#include "EditFieldPrivate.h"

namespace rb::detail {

namespace {

class AccessibleFieldTextImpl final : public ForwardingAccessible, public QAccessibleTextInterface {
public:
    AccessibleFieldTextImpl(QPlainTextEdit* edit, QAccessibleInterface* qt)
        : ForwardingAccessible(qt), edit_(edit) {}

    bool isValid() const override { return edit_ && to_->isValid(); }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface && Text())
            return static_cast<QAccessibleTextInterface*>(this);
        return to_->interface_cast(type);
    }

    // Where the character at `offset` is drawn, in global coordinates: on the line of its
    // own paragraph that holds it, as the widget lays it out and scrolls it.
    QRect characterRect(int offset) const override {
        if (!edit_)
            return {};
        const QTextDocument* document = edit_->document();
        const QTextBlock block = document->findBlock(offset);
        if (!block.isValid() || !block.layout())
            return {};
        const QTextLine line = block.layout()->lineForTextPosition(offset - block.position());
        if (!line.isValid())
            return {};
        QTextCursor cursor(const_cast<QTextDocument*>(document));
        cursor.setPosition(offset);
        // The caret's place before the character: the line's top and the character's
        // left edge as the widget draws them, scrolling included.
        const QRect caret = edit_->cursorRect(cursor);
        const QString character = Text()->text(offset, offset + 1);
        cursor.setPosition(offset + 1 <= document->characterCount() - 1 ? offset + 1 : offset);
        const QFontMetrics metrics(cursor.charFormat().font());
        const int relative = offset - block.position();
        const qreal left = line.cursorToX(relative);
        int width = metrics.horizontalAdvance(character);
        if (relative + 1 <= line.textStart() + line.textLength())
            width = qRound(qAbs(line.cursorToX(relative + 1) - left));
        const int x = caret.center().x() - (line.cursorToX(relative + 1) < left ? width : 0);
        const int y = caret.top() + qRound(line.ascent()) + metrics.descent() - metrics.height();
        const QPoint topLeft = edit_->viewport()->mapToGlobal(QPoint(x, y));
        return {topLeft, QSize(width, metrics.height())};
    }

    // The rest is Qt's.
    void selection(int index, int* start, int* end) const override {
        Text()->selection(index, start, end);
    }
    int selectionCount() const override { return Text()->selectionCount(); }
    void addSelection(int start, int end) override { Text()->addSelection(start, end); }
    void removeSelection(int index) override { Text()->removeSelection(index); }
    void setSelection(int index, int start, int end) override {
        Text()->setSelection(index, start, end);
    }
    int cursorPosition() const override { return Text()->cursorPosition(); }
    void setCursorPosition(int position) override { Text()->setCursorPosition(position); }
    QString text(int start, int end) const override { return Text()->text(start, end); }
    QString text(QAccessible::Text t) const override { return to_->text(t); }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                             int* end) const override {
        return Text()->textBeforeOffset(offset, type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                            int* end) const override {
        return Text()->textAfterOffset(offset, type, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                         int* end) const override {
        return Text()->textAtOffset(offset, type, start, end);
    }
    int characterCount() const override { return Text()->characterCount(); }
    int offsetAtPoint(const QPoint& point) const override {
        if (!edit_)
            return -1;
        const QPoint inViewport = edit_->viewport()->mapFromGlobal(point);
        if (!edit_->viewport()->rect().contains(inViewport))
            return -1;
        // The field's own hit test: the character whose highlight holds the point.
        auto* bridge = dynamic_cast<EditBridge*>(edit_.data());
        return bridge ? bridge->CharacterAt(inViewport) : -1;
    }
    void scrollToSubstring(int start, int end) override { Text()->scrollToSubstring(start, end); }
    QString attributes(int offset, int* start, int* end) const override {
        return Text()->attributes(offset, start, end);
    }

private:
    QAccessibleTextInterface* Text() const { return to_->textInterface(); }

    QPointer<QPlainTextEdit> edit_;
};

} // namespace

QAccessibleInterface* AccessibleFieldText(QPlainTextEdit* edit, QAccessibleInterface* qt) {
    return new AccessibleFieldTextImpl(edit, qt);
}

} // namespace rb::detail
