/*
 * Shows a plain-text label through a QLabel that the control attaches at construction. Every
 * setter stores its value in the control's own field, then applies it to the label when one
 * exists, so the getters work without a widget. The label gets an accessible interface that names
 * it by its text when no accessible name is set, and reports the relations of the controls it
 * labels.
 */
#include "rbframework/StaticText.h"

#include <QAccessibleWidget>
#include <QLabel>

#include "ControlImpl.h"
#include "QtConvert.h"
#include "WindowPrivate.h"

namespace rb {

namespace {

// May be null, which is why every setter checks before touching the label.
QLabel* Label(StaticText& text) { return static_cast<QLabel*>(detail::ControlWidget(text)); }

// Every alignment keeps the text at the top; any value other than Center or Right aligns left.
Qt::Alignment ToQtAlignment(StaticText::Alignment align) {
    switch (align) {
    case StaticText::Alignment::Center:
        return Qt::AlignHCenter | Qt::AlignTop;
    case StaticText::Alignment::Right:
        return Qt::AlignRight | Qt::AlignTop;
    default:
        return Qt::AlignLeft | Qt::AlignTop;
    }
}

// Qt's label but for the controls it labels (RectControl::SetAccessibleLabel), which
// Qt finds only through a buddy.
class AccessibleLabel final : public QAccessibleWidget {
public:
    explicit AccessibleLabel(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}
    // When no accessible name is set, the visible text serves as the name.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        // Adds the relations from detail::LabelRelations to Qt's own, without replacing them.
        return QAccessibleWidget::relations(match) + detail::LabelRelations(widget(), match);
    }
};

class LabelBridge final : public detail::ControlBridge<QLabel> {
public:
    // Hands Qt this label's accessible interface in place of the default one.
    QAccessibleInterface* MakeAccessible() override { return new AccessibleLabel(this); }
};

} // namespace

StaticText::StaticText() {
    auto* label = detail::ControlAccess::Impl(*this).Attach(new LabelBridge);
    // Plain text, so markup characters in the text are shown as written. Wrapping stays off until
    // SetMultiline turns it on.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(ToQtAlignment(align_));
    label->setWordWrap(false);
    label->setFocusPolicy(Qt::NoFocus);
}

StaticText::~StaticText() = default;

const String& StaticText::Text() const { return text_; }
void StaticText::SetText(const String& text) {
    text_ = text;
    if (QLabel* label = Label(*this))
        label->setText(detail::ToQtLines(text));
    // The accessible name is applied again after every text change, even when no label exists.
    detail::ControlAccess::Impl(*this).ApplyAccessibleName();
}

// Follows rb::TextColor until a colour is set; after that, the set colour is kept.
Color StaticText::TextColor() const { return hasColor_ ? color_ : rb::TextColor(); }
void StaticText::SetTextColor(Color color) {
    color_ = color;
    hasColor_ = true;
    if (QLabel* label = Label(*this)) {
        QPalette palette = label->palette();
        // Only WindowText changes, so the rest of the label's palette is left alone.
        palette.setColor(QPalette::WindowText, detail::ToQt(color));
        label->setPalette(palette);
    }
}

StaticText::Alignment StaticText::TextAlign() const { return align_; }
void StaticText::SetTextAlign(Alignment align) {
    align_ = align;
    if (QLabel* label = Label(*this))
        label->setAlignment(ToQtAlignment(align));
}

bool StaticText::Multiline() const { return multiline_; }
// Multiline maps directly onto word wrap; a line end in the text breaks lines either way.
void StaticText::SetMultiline(bool multiline) {
    multiline_ = multiline;
    if (QLabel* label = Label(*this))
        label->setWordWrap(multiline);
}

} // namespace rb
