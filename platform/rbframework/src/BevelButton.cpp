/*
 * Backs a bevel button with a Qt tool button and keeps the widget's text, icon, checkable state
 * and checked state in step with the fields. Each setter stores its field and calls ApplyLook. A
 * click goes through the handler connected in the constructor, which turns it into a value change
 * and an Action according to the button's behaviour.
 */
#include "rbframework/BevelButton.h"

#include <QToolButton>

#include "ControlImpl.h"
#include "QtConvert.h"
#include "WindowPrivate.h"
#include "rbframework/Picture.h"

namespace rb {

namespace {

// The cast holds only for a widget that the BevelButton constructor attached. It gives null when
// there is no widget, and every caller checks for that.
QToolButton* Tool(BevelButton& button) {
    return static_cast<QToolButton*>(detail::ControlWidget(button));
}

void ApplyLook(BevelButton& bevel) {
    QToolButton* button = Tool(bevel);
    if (!button)
        return;
    button->setText(detail::ToQtLines(bevel.Caption()));
    button->setIcon(detail::ToQIcon(bevel.Icon()));
    if (bevel.Icon())
        button->setIconSize(QSize(bevel.Icon()->Width(), bevel.Icon()->Height()));
    const bool text = !bevel.Caption().empty();
    // No icon gives text only, even when the caption is empty. An icon with a caption gives text
    // beside the icon. An icon alone gives icon only.
    button->setToolButtonStyle(!bevel.Icon() ? Qt::ToolButtonTextOnly
                               : text        ? Qt::ToolButtonTextBesideIcon
                                             : Qt::ToolButtonIconOnly);
    // Only the Toggles and Sticky behaviours can stay checked. A plain button never holds a
    // checked state on the widget.
    button->setCheckable(bevel.ButtonType() != BevelButton::Behavior::Button);
    button->setChecked(bevel.Value());
}

} // namespace

BevelButton::BevelButton() {
    detail::ControlImpl& impl = detail::ControlAccess::Impl(*this);
    auto* button = impl.Attach(new detail::ButtonBridge<QToolButton>);
    impl.native = true;
    button->setFocusPolicy(Qt::TabFocus);
    // For Toggles, SetValue flips the value and fires Action because the value changed. A plain
    // button fires Action directly. Whatever the behaviour, a click raises Action exactly once.
    detail::ConnectChecked(button, &QToolButton::clicked, "BevelButton.Action", [this] {
        switch (type_) {
        case Behavior::Toggles:
            SetValue(!value_);
            break;
        case Behavior::Sticky:
            // When the button is already down, SetValue(true) changes nothing and fires nothing,
            // so Action is called here. When it is up, the change to true fires Action inside
            // SetValue.
            if (value_) {
                SetValue(true); // stays down; the look follows the value
                Event_Action();
            } else {
                SetValue(true);
            }
            break;
        default:
            Event_Action();
            break;
        }
    });
    ApplyLook(*this);
}

BevelButton::~BevelButton() = default;

const String& BevelButton::Caption() const { return caption_; }
void BevelButton::SetCaption(const String& caption) {
    caption_ = caption;
    ApplyLook(*this);
    detail::ControlAccess::Impl(*this).ApplyAccessibleName();
}

Ref<Picture> BevelButton::Icon() const { return icon_; }
void BevelButton::SetIcon(Ref<Picture> icon) {
    icon_ = std::move(icon);
    ApplyLook(*this);
}

BevelButton::CaptionAlignment BevelButton::CaptionAlign() const { return align_; }
void BevelButton::SetCaptionAlign(CaptionAlignment align) { align_ = align; }

BevelButton::Behavior BevelButton::ButtonType() const { return type_; }
void BevelButton::SetButtonType(Behavior type) {
    type_ = type;
    // The value is cleared directly, so no Action is raised. ApplyLook then makes the widget
    // uncheckable and unchecked.
    if (type == Behavior::Button)
        value_ = false;
    ApplyLook(*this);
}

bool BevelButton::Value() const { return value_; }
void BevelButton::SetValue(bool down) {
    // A plain button is always up. Calling SetValue(true) on it only raises Action if the stored
    // value had been true.
    if (type_ == Behavior::Button)
        down = false;
    const bool changed = down != value_;
    value_ = down;
    if (QToolButton* button = Tool(*this))
        button->setChecked(down);
    if (changed)
        Event_Action();
}

void BevelButton::Event_Action() {
    if (Action)
        Action();
}

} // namespace rb
