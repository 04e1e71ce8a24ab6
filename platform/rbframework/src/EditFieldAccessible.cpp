/*
 * Wraps Qt's accessibility interface of a plain-text edit so that screen readers locate characters
 * the way the field draws them. Nearly every call forwards to the wrapped interface or its text
 * interface. Character boxes and hit tests instead come from the widget's own EditBridge queries,
 * mapped between viewport and global coordinates. A guarded pointer to the widget lets the wrapper
 * turn invalid once the widget is destroyed.
 */
#include "EditFieldAccessible.h"

#include <cmath>

#include <QPlainTextEdit>
#include <QPointer>

#include "ControlImpl.h"
#include "EditFieldPrivate.h"

namespace rb::detail {

namespace {

class AccessibleFieldTextImpl final : public ForwardingAccessible, public QAccessibleTextInterface {
public:
    AccessibleFieldTextImpl(QPlainTextEdit* edit, QAccessibleInterface* qt)
        : ForwardingAccessible(qt), edit_(edit) {}

    // Valid only while the widget is alive and the wrapped interface is still valid.
    bool isValid() const override { return edit_ && to_->isValid(); }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The text interface is offered only when the wrapped interface has one, so the forwarding
        // methods below always find a non-null Text(); every other type is answered by the wrapped
        // interface.
        if (type == QAccessible::TextInterface && Text())
            return static_cast<QAccessibleTextInterface*>(this);
        return to_->interface_cast(type);
    }

    // Where the character at `offset` is drawn, in global coordinates: the field's own
    // box of it (where a selection of it alone is highlighted, right to left and on a
    // wrapped line alike), the one its hit test finds it in.
    QRect characterRect(int offset) const override {
        // A null or non-EditBridge widget has no box query, so the character gets an empty
        // rectangle.
        auto* bridge = dynamic_cast<EditBridge*>(edit_.data());
        if (!bridge)
            return {};
        const QRectF box = bridge->CharacterRect(offset);
        if (box.isEmpty())
            return {};
        // Floor of left and top with ceil of right and bottom, minus one for QRect's inclusive
        // edges, covers every pixel the fractional box touches; for example, left 2.4 and right
        // 10.2 give pixels 2 to 10, a width of 9.
        const QRect pixels(QPoint(static_cast<int>(std::floor(box.left())),
                                  static_cast<int>(std::floor(box.top()))),
                           QPoint(static_cast<int>(std::ceil(box.right())) - 1,
                                  static_cast<int>(std::ceil(box.bottom())) - 1));
        // Only the corner is mapped, since the size is the same in viewport and global
        // coordinates.
        return {edit_->viewport()->mapToGlobal(pixels.topLeft()), pixels.size()};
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
        // A point off the viewport, on the frame or a scroll bar, finds no character rather than
        // the nearest one.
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
    // Non-null whenever interface_cast handed out this object as a text interface.
    QAccessibleTextInterface* Text() const { return to_->textInterface(); }

    QPointer<QPlainTextEdit> edit_;
};

} // namespace

// Returned as a plain QAccessibleInterface, so the implementing class stays private to this file.
QAccessibleInterface* AccessibleFieldText(QPlainTextEdit* edit, QAccessibleInterface* qt) {
    return new AccessibleFieldTextImpl(edit, qt);
}

} // namespace rb::detail
