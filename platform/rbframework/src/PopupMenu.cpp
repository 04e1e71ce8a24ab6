// PopupMenu and ComboBox: one QComboBox bridge, editable for the combo box. Only the
// user's signals are connected (activated, textEdited): our own pushes raise nothing.
#include "rbframework/PopupMenu.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

#include "ChildMouse.h"
#include "ControlImpl.h"
#include "QtConvert.h"
#include "WindowPrivate.h"
#include "rbframework/ComboBox.h"
#include "rbframework/Exceptions.h"

namespace rb {

namespace detail {

namespace {

class PopupBridge final : public ControlBridge<QComboBox> {
public:
    // When editable, typed text never becomes a new row and no completer is set, so what the user
    // types reaches textEdited as typed.
    explicit PopupBridge(bool editable) {
        setEditable(editable);
        if (editable) {
            setInsertPolicy(QComboBox::NoInsert);
            setCompleter(nullptr); // no completion from the rows while typing
            // The line edit gets its own mouse events, so this filter is the only place where
            // presses on the text field can be seen.
            lineEdit()->installEventFilter(this);
        }
    }

    QAccessibleInterface* MakeAccessible() override;

protected:
    // Presses on the text field reach the control's MouseDown first.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only events for this box's own line edit, and only once the bridge has an impl, are
        // offered to RouteChildMouse; a true answer swallows the event. Everything else goes to
        // QComboBox's own filter.
        if (impl && watched == lineEdit() &&
            RouteChildMouse(*impl, this, lineEdit(), event, captured_))
            return true;
        return QComboBox::eventFilter(watched, event);
    }

private:
    // State that is passed to RouteChildMouse on every event of the text field.
    bool captured_ = false;
};

// A pop-up menu reads as Qt's combo box does on this platform: named by its chosen
// row (an editable one by its text), which is also its value, and saying what it is
// for through its label (RectControl::SetAccessibleLabel), AT-SPI's labelled-by.
class AccessibleChoice final : public QAccessibleWidget {
public:
    explicit AccessibleChoice(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        // Name and Value give the same text. An editable box reports its field's text, which may
        // match no row. A plain menu reports currentText, which is empty while no row is current.
        if (t == QAccessible::Value || t == QAccessible::Name)
            return Box()->isEditable() ? Box()->lineEdit()->text() : Box()->currentText();
        return QAccessibleWidget::text(t);
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        // The label's relations are added to those Qt already reports.
        return QAccessibleWidget::relations(match) + LabelRelations(widget(), match);
    }
    // The list of rows, and the text field of an editable one.
    int childCount() const override { return Box()->isEditable() ? 2 : 1; }
    // Index 0 is the popup's row view, and 1 is the text field only when editable. Any other index
    // gives nullptr, which keeps this in step with childCount.
    QAccessibleInterface* child(int index) const override {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(Box()->view());
        if (index == 1 && Box()->isEditable())
            return QAccessible::queryAccessibleInterface(Box()->lineEdit());
        return nullptr;
    }
    // The inverse of child(): a null child or any other object gives -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child)
            return -1;
        if (child->object() == Box()->view())
            return 0;
        if (Box()->isEditable() && child->object() == Box()->lineEdit())
            return 1;
        return -1;
    }
    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    // Both the show-menu and press actions toggle the popup: they hide it while its view is
    // visible and show it otherwise. Any other action goes to the base class.
    void doAction(const QString& action) override {
        if (action != showMenuAction() && action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        if (Box()->view()->isVisible())
            Box()->hidePopup();
        else
            Box()->showPopup();
    }

private:
    QComboBox* Box() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* PopupBridge::MakeAccessible() { return new AccessibleChoice(this); }

// May give null; every caller here tests the result before using it.
QComboBox* Box(PopupMenu& menu) { return static_cast<QComboBox*>(ControlWidget(menu)); }

} // namespace

} // namespace detail

PopupMenu::PopupMenu() : PopupMenu(false) {}

PopupMenu::PopupMenu(bool editable) : editable_(editable) {
    detail::ControlImpl& impl = detail::ControlAccess::Impl(*this);
    auto* box = impl.Attach(new detail::PopupBridge(editable));
    impl.native = true; // a press MouseDown declines opens the menu
    // An editable box takes focus by click and by Tab so its field can be typed in; a plain menu
    // takes it by Tab only.
    box->setFocusPolicy(editable ? Qt::StrongFocus : Qt::TabFocus);
    // Starts with no row shown as chosen.
    box->setCurrentIndex(-1);
    // The user's choice from the menu (or by the keys or the wheel).
    detail::ConnectChecked(box, &QComboBox::activated, "PopupMenu.Change", [this](int index) {
        // Indexes outside rows_ are ignored. SetListIndex raises Change only when the choice
        // really differs.
        if (index >= 0 && index < ListCount())
            SetListIndex(index);
    });
    // Typing detaches the text from any row, so the choice becomes -1 while the typed text is
    // kept.
    if (editable)
        detail::ConnectChecked(
            box, box->lineEdit(), &QLineEdit::textEdited, "ComboBox.Change",
            [this](const QString& text) { SetShownText(detail::FromQt(text), -1); });
}

PopupMenu::~PopupMenu() = default;

// Throws for a negative row or one at or past the end. For example, row 3 of a three-row menu
// reports "(it has 3)".
void PopupMenu::CheckRow(Int32 row) const {
    if (row < 0 || row >= ListCount())
        throw OutOfBoundsException("The menu has no row " + std::to_string(row) + " (it has " +
                                   std::to_string(ListCount()) + ").");
}

void PopupMenu::AddRow(const String& text) { InsertRow(ListCount(), text); }

void PopupMenu::InsertRow(Int32 row, const String& text) {
    // Out-of-range positions are clamped: -5 inserts at the front, and 99 on three rows appends at
    // 3. A chosen row at or after the insert point moves up by one (2 becomes 3 for an insert at
    // 1), so it still names the same text. The -1 of no choice never moves. No Change is raised;
    // PushChoice realigns the box's current index with listIndex_.
    const Int32 at = std::clamp(row, 0, ListCount());
    rows_.insert(rows_.begin() + at, Row{text, {}});
    if (listIndex_ >= at)
        ++listIndex_;
    if (QComboBox* box = detail::Box(*this))
        box->insertItem(at, detail::ToQtLines(text));
    PushChoice();
}

void PopupMenu::RemoveRow(Int32 row) {
    CheckRow(row);
    rows_.erase(rows_.begin() + row);
    if (QComboBox* box = detail::Box(*this))
        box->removeItem(row);
    // Removing the chosen row clears the choice: an editable box keeps its text and a menu shows
    // none. Change fires through SetShownText, which also re-syncs the box.
    if (row == listIndex_) {
        SetShownText(editable_ ? text_ : String(), -1);
        return;
    }
    // A row removed before the choice shifts it down, so 4 becomes 3 after removing row 1.
    if (row < listIndex_)
        --listIndex_;
    PushChoice();
}

void PopupMenu::DeleteAllRows() {
    rows_.clear();
    if (QComboBox* box = detail::Box(*this))
        box->clear();
    // Change fires only if a row was chosen or the shown text differs.
    SetShownText(editable_ ? text_ : String(), -1);
}

Int32 PopupMenu::ListCount() const { return static_cast<Int32>(rows_.size()); }

const String& PopupMenu::List(Int32 row) const {
    CheckRow(row);
    return rows_[static_cast<std::size_t>(row)].text;
}

const Variant& PopupMenu::RowTag(Int32 row) const {
    CheckRow(row);
    return rows_[static_cast<std::size_t>(row)].tag;
}

void PopupMenu::SetRowTag(Int32 row, const Variant& tag) {
    CheckRow(row);
    rows_[static_cast<std::size_t>(row)].tag = tag;
}

Int32 PopupMenu::ListIndex() const { return listIndex_; }

void PopupMenu::SetListIndex(Int32 row) {
    // Only rows past the end throw. Any negative row clears the choice just as -1 does.
    if (row >= ListCount())
        CheckRow(row);
    if (row < 0)
        SetShownText(editable_ ? text_ : String(), -1);
    else
        SetShownText(rows_[static_cast<std::size_t>(row)].text, row);
}

const String& PopupMenu::Text() const { return text_; }

void PopupMenu::SetShownText(const String& text, Int32 chosen) {
    // Compared before assignment; Change fires after the box already shows the new state.
    // PushChoice runs even without a change, so the box is re-synced either way.
    const bool changed = text != text_ || chosen != listIndex_;
    text_ = text;
    listIndex_ = chosen;
    PushChoice();
    if (changed)
        Event_Change();
}

void PopupMenu::PushChoice() {
    QComboBox* box = detail::Box(*this);
    if (!box)
        return;
    // Each property is set only when it differs. Because only user signals are connected, these
    // sets call no handler here.
    if (box->currentIndex() != listIndex_)
        box->setCurrentIndex(listIndex_);
    if (editable_ && box->lineEdit()->text() != detail::ToQt(text_))
        box->setEditText(detail::ToQt(text_));
}

void PopupMenu::Event_Change() {
    if (Change)
        Change();
}

ComboBox::ComboBox() : PopupMenu(true) {}

ComboBox::~ComboBox() = default;

void ComboBox::SetText(const String& text) {
    const Int32 chosen = ListIndex();
    // The chosen row is kept only when the new text equals that row's text. With row 2 "Blue",
    // SetText("Blue") keeps 2, while SetText("Navy") gives -1.
    SetShownText(text, chosen >= 0 && List(chosen) == text ? chosen : -1);
}

} // namespace rb
