#include "rbframework/RadioButton.h"

#include <algorithm>

#include <QAccessibleWidget>
#include <QKeyEvent>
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

// The radio buttons of `radio`'s group, in the order they were added; `radio` itself
// when it is in no window.
std::vector<RadioButton*> Group(RadioButton& radio) {
    std::vector<RadioButton*> group;
    for (RectControl* sibling : Siblings(radio))
        if (auto* other = dynamic_cast<RadioButton*>(sibling))
            group.push_back(other);
    if (group.empty())
        group.push_back(&radio);
    return group;
}

bool TakesKeys(RadioButton& radio) {
    const QRadioButton* widget = Radio(radio);
    return widget && widget->isEnabled() && widget->isVisibleTo(widget->window());
}

bool HasKeyboard(RadioButton& radio) {
    const QRadioButton* widget = Radio(radio);
    return widget && widget->window()->focusWidget() == widget;
}

// A group is one Tab stop, as in Qt's and GTK's dialogs: the button with the keyboard,
// else the one that is on, else the first that can take the keyboard. The others take
// none by Tab; the arrows reach them.
void KeepOneTabStop(RadioButton& radio) {
    const std::vector<RadioButton*> group = Group(radio);
    RadioButton* stop = nullptr;
    for (RadioButton* member : group)
        if (HasKeyboard(*member))
            stop = member;
    for (RadioButton* member : group)
        if (!stop && member->Value() && TakesKeys(*member))
            stop = member;
    for (RadioButton* member : group)
        if (!stop && TakesKeys(*member))
            stop = member;
    for (RadioButton* member : group)
        if (QRadioButton* widget = Radio(*member))
            widget->setFocusPolicy(member == stop ? Qt::TabFocus : Qt::NoFocus);
}

// The member of `radio`'s group the arrow `key` leads to: the next (Down, Right) or the
// previous (Up, Left) that can take the keyboard, round from the last to the first;
// nullptr for another key or a group of one.
RadioButton* ArrowTarget(RadioButton& radio, int key) {
    int step = 0;
    if (key == Qt::Key_Down || key == Qt::Key_Right)
        step = 1;
    else if (key == Qt::Key_Up || key == Qt::Key_Left)
        step = -1;
    if (step == 0)
        return nullptr;
    const std::vector<RadioButton*> group = Group(radio);
    const auto count = static_cast<int>(group.size());
    const auto here =
        static_cast<int>(std::find(group.begin(), group.end(), &radio) - group.begin());
    for (int i = 1; i < count; ++i) {
        RadioButton* member = group[static_cast<std::size_t>((here + step * i + count) % count)];
        if (TakesKeys(*member))
            return member;
    }
    return nullptr;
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
        // Every member of a group takes the keyboard, by Tab or by the arrows.
        state.focusable = true;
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

protected:
    // After the control's own KeyDown: an arrow moves the keyboard within the group and
    // turns the button it reaches on. Qt's own handling would move it to the next
    // control of the window instead, the group being the framework's.
    void keyPressEvent(QKeyEvent* event) override {
        if (impl && impl->Key(event))
            return;
        const Qt::KeyboardModifiers chords =
            Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier;
        RadioButton* target =
            impl && !(event->modifiers() & chords) ? ArrowTarget(Owner(), event->key()) : nullptr;
        if (target) {
            event->accept();
            if (QRadioButton* widget = Radio(*target))
                widget->setFocus(Qt::TabFocusReason);
            detail::Guarded("RadioButton.Action", [&] { target->SetValue(true); });
            return;
        }
        QRadioButton::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override {
        ControlBridge::focusInEvent(event);
        Regroup();
    }
    void focusOutEvent(QFocusEvent* event) override {
        ControlBridge::focusOutEvent(event);
        Regroup();
    }
    void showEvent(QShowEvent* event) override {
        ControlBridge::showEvent(event);
        Regroup();
    }
    void hideEvent(QHideEvent* event) override {
        ControlBridge::hideEvent(event);
        Regroup();
    }
    void changeEvent(QEvent* event) override {
        ControlBridge::changeEvent(event);
        if (event->type() == QEvent::EnabledChange)
            Regroup();
    }

private:
    RadioButton& Owner() const { return static_cast<RadioButton&>(impl->owner); }
    void Regroup() {
        if (impl)
            KeepOneTabStop(Owner());
    }
};

} // namespace

RadioButton::RadioButton() {
    detail::ControlImpl& impl = detail::ControlAccess::Impl(*this);
    auto* radio = impl.Attach(new RadioBridge);
    impl.native = true;
    // The group is kept here, so that code and clicks follow one rule.
    radio->setAutoExclusive(false);
    radio->setFocusPolicy(Qt::TabFocus); // one Tab stop per group: KeepOneTabStop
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
    KeepOneTabStop(*this);
    if (on)
        Event_Action();
}

void RadioButton::Event_Action() {
    if (Action)
        Action();
}

} // namespace rb
