/*
 * Backs a check box with a Qt check box and keeps the stored value in step with it. A user's click
 * and a programmatic change both go through SetValue, so Action fires once per real change.
 */
#include "rbframework/CheckBox.h"

#include <QCheckBox>

#include "ControlImpl.h"
#include "QtConvert.h"
#include "WindowPrivate.h"

namespace rb {

namespace {
QCheckBox* Box(CheckBox& box) { return static_cast<QCheckBox*>(detail::ControlWidget(box)); }
} // namespace

CheckBox::CheckBox() {
    detail::ControlImpl& impl = detail::ControlAccess::Impl(*this);
    auto* box = impl.Attach(new detail::ControlBridge<QCheckBox>);
    impl.native = true;
    box->setFocusPolicy(Qt::TabFocus);
    // The user's click: Qt has turned the box over; the value follows, with Action.
    detail::ConnectChecked(box, &QCheckBox::clicked, "CheckBox.Action",
                           [this](bool checked) { SetValue(checked); });
}

CheckBox::~CheckBox() = default;

const String& CheckBox::Caption() const { return caption_; }
void CheckBox::SetCaption(const String& caption) {
    caption_ = caption;
    if (QCheckBox* box = Box(*this))
        box->setText(detail::ToQtLines(caption));
    detail::ControlAccess::Impl(*this).ApplyAccessibleName();
}

bool CheckBox::Value() const { return value_; }
void CheckBox::SetValue(bool checked) {
    // The widget is set before the comparison, so it follows the value even when nothing changed.
    // A repeated SetValue(true) fires no Action.
    if (QCheckBox* box = Box(*this))
        box->setChecked(checked);
    if (checked == value_)
        return;
    value_ = checked;
    Event_Action();
}

void CheckBox::Event_Action() {
    if (Action)
        Action();
}

} // namespace rb
