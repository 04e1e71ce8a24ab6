#include "rbframework/StaticText.h"

#include <QLabel>

#include "ControlImpl.h"
#include "QtConvert.h"
#include "WindowPrivate.h"

namespace rb {

namespace {

QLabel* Label(StaticText& text) { return static_cast<QLabel*>(detail::ControlWidget(text)); }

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

} // namespace

StaticText::StaticText() {
    auto* label = detail::ControlAccess::Impl(*this).Attach(new detail::ControlBridge<QLabel>);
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
    detail::ControlAccess::Impl(*this).ApplyAccessibleName();
}

Color StaticText::TextColor() const { return hasColor_ ? color_ : rb::TextColor(); }
void StaticText::SetTextColor(Color color) {
    color_ = color;
    hasColor_ = true;
    if (QLabel* label = Label(*this)) {
        QPalette palette = label->palette();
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
void StaticText::SetMultiline(bool multiline) {
    multiline_ = multiline;
    if (QLabel* label = Label(*this))
        label->setWordWrap(multiline);
}

} // namespace rb
