#include "rbframework/RadioButton.h"

#include <QRadioButton>

#include "ControlImpl.h"
#include "QtConvert.h"
#include "WindowPrivate.h"

namespace rb {

namespace {

QRadioButton* Radio(RadioButton& radio) {
    return static_cast<QRadioButton*>(detail::ControlWidget(radio));
}

// The controls that share the radio button's container.
std::vector<RectControl*> Siblings(RadioButton& radio) {
    if (RectControl* parent = radio.Parent())
        return detail::ControlAccess::Impl(*parent).children;
    std::vector<RectControl*> out;
    if (Window* window = radio.TrueWindow())
        for (Int32 i = 0; i < window->ControlCount(); ++i)
            if (window->Control(i)->Parent() == nullptr)
                out.push_back(window->Control(i).get());
    return out;
}

} // namespace

RadioButton::RadioButton() {
    detail::ControlImpl& impl = detail::ControlAccess::Impl(*this);
    auto* radio = impl.Attach(new detail::ControlBridge<QRadioButton>);
    impl.native = true;
    // The group is kept here, so that code and clicks follow one rule.
    radio->setAutoExclusive(false);
    radio->setFocusPolicy(Qt::TabFocus);
    // A click never turns a radio button off.
    detail::ConnectChecked(radio, &QRadioButton::clicked, "RadioButton.Action",
                           [this] { SetValue(true); });
}

RadioButton::~RadioButton() = default;

const String& RadioButton::Caption() const { return caption_; }
void RadioButton::SetCaption(const String& caption) {
    caption_ = caption;
    if (QRadioButton* radio = Radio(*this))
        radio->setText(detail::ToQtLines(caption));
    detail::ControlAccess::Impl(*this).ApplyAccessibleName();
}

bool RadioButton::Value() const { return value_; }
void RadioButton::SetValue(bool on) {
    if (QRadioButton* radio = Radio(*this))
        radio->setChecked(on);
    if (on == value_)
        return;
    if (on) {
        for (RectControl* sibling : Siblings(*this)) {
            auto* other = dynamic_cast<RadioButton*>(sibling);
            if (other && other != this && other->value_) {
                other->value_ = false;
                if (QRadioButton* radio = Radio(*other))
                    radio->setChecked(false);
            }
        }
    }
    value_ = on;
    if (on)
        Event_Action();
}

void RadioButton::Event_Action() {
    if (Action)
        Action();
}

} // namespace rb
