#include "rbframework/RadioButton.h"

#include <QAccessibleWidget>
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

// The caption as read: Qt takes "&" as the mark of a shortcut letter, "&&" for "&".
QString WithoutMnemonics(const QString& caption) {
    QString text;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && ++i == caption.size())
            break;
        text += caption[i];
    }
    return text;
}

// Qt tells a radio button from a check box by its own exclusive grouping, which the
// framework's group replaces (below), so Qt's interface would call every radio button
// a check box. This one is a radio button, checked or not, named by its caption.
class AccessibleRadio final : public QAccessibleWidget {
public:
    explicit AccessibleRadio(QRadioButton* radio)
        : QAccessibleWidget(radio, QAccessible::RadioButton) {}

    QString text(QAccessible::Text t) const override {
        QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty())
            text = WithoutMnemonics(Radio()->text());
        return text;
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = Radio()->isChecked();
        return state;
    }
    QStringList actionNames() const override {
        QStringList names;
        if (Radio()->isEnabled())
            names << pressAction() << toggleAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (Radio()->isEnabled() && (action == pressAction() || action == toggleAction()))
            // Later, as the user's click: after the screen reader's request returns.
            QMetaObject::invokeMethod(Radio(), &QAbstractButton::click, Qt::QueuedConnection);
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QRadioButton* Radio() const { return static_cast<QRadioButton*>(widget()); }
};

class RadioBridge final : public detail::ControlBridge<QRadioButton> {
public:
    QAccessibleInterface* MakeAccessible() override { return new AccessibleRadio(this); }
};

} // namespace

RadioButton::RadioButton() {
    detail::ControlImpl& impl = detail::ControlAccess::Impl(*this);
    auto* radio = impl.Attach(new RadioBridge);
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
