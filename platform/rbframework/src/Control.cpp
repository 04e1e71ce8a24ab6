#include "rbframework/Control.h"

#include <algorithm>
#include <utility>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "ControlImpl.h"
#include "CursorQt.h"
#include "EditFieldAccessible.h"
#include "GraphicsPrivate.h"
#include "KeyboardFocus.h"
#include "QtConvert.h"
#include "WindowPrivate.h"
#include "rbframework/Application.h"
#include "rbframework/RunLoop.h"

namespace rb {

namespace detail {

namespace {
bool g_contextual = false;

// The control whose keyboard a menu holds for a while (a menu of the bar, a context
// menu, a pop-up's list). It has not been left: no LostFocus, and no GotFocus when the
// keyboard comes back from the menu.
ControlImpl* g_awayForMenu = nullptr;

bool TakenByMenu(Qt::FocusReason reason) {
    return reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason;
}
} // namespace

void Guarded(const char* where, const std::function<void()>& body) {
    try {
        body();
    } catch (...) {
        // A thread being killed must unwind; code on a thread's stack is not called
        // from Qt's delivery anyway.
        if (RunLoop::InCooperativeThread())
            throw;
        ReportUnhandledException(std::current_exception(), where);
    }
}

bool RaiseMouseDown(QMouseEvent* event, const std::function<bool()>& raise) {
    const bool saved = g_contextual;
    g_contextual = event->button() == Qt::RightButton ||
                   (event->button() == Qt::LeftButton && (event->modifiers() & Qt::MetaModifier));
    struct Restore {
        bool value;
        ~Restore() { g_contextual = value; }
    } restore{saved};
    return raise();
}

bool CurrentPressIsContextual() { return g_contextual; }

void ApplyCursorTo(QWidget* widget, const Ref<MouseCursor>& cursor) {
    if (!widget)
        return;
    if (cursor)
        widget->setCursor(ToQCursor(cursor.get()));
    else
        widget->unsetCursor();
}

QWidget* ControlWidget(RectControl& control) { return ControlAccess::Impl(control).widget; }

RectControl* ControlOfWidget(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* link = dynamic_cast<BridgeLink*>(w))
            return link->impl ? &link->impl->owner : nullptr;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

ControlImpl::ControlImpl(RectControl& owner) : owner(owner) {}

ControlImpl::~ControlImpl() {
    if (g_awayForMenu == this)
        g_awayForMenu = nullptr;
    for (RectControl* child : children)
        ControlAccess::Impl(*child).parent = nullptr;
    if (parent) {
        auto& siblings = ControlAccess::Impl(*parent).children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &owner), siblings.end());
    }
    if (widget) {
        link->impl = nullptr;
        widget->hide();
        // Later: the control may die inside one of its widget's own events.
        widget->deleteLater();
    }
}

namespace {

// A click at the middle of `widget`, as the user's: the control's MouseDown and MouseUp
// run, and a press it declines goes on to what lies beneath. Posted, so that the
// screen reader's request returns before whatever the click opens.
void PostClick(QWidget* widget) {
    const QPointF local = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(local);
    QCoreApplication::postEvent(widget,
                                new QMouseEvent(QEvent::MouseButtonPress, local, global,
                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(widget,
                                new QMouseEvent(QEvent::MouseButtonRelease, local, global,
                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

// The interface of a control Qt does not know: the role its bridge names, read at each
// question (Qt keeps an interface for the life of its widget). A control drawn as a
// button is pressed as the user presses it, with a click, while it is enabled.
class AccessibleControlWidget final : public WithoutDecorations<QAccessibleWidget> {
public:
    AccessibleControlWidget(QWidget* widget, const BridgeLink& link)
        : WithoutDecorations(widget), link_(link) {}
    ~AccessibleControlWidget() override;
    // A picture that holds controls (a backdrop) is a pane to a screen reader.
    QAccessible::Role role() const override {
        return link_.accessibleRole == QAccessible::Graphic && HoldsControls(widget())
                   ? QAccessible::Pane
                   : link_.accessibleRole;
    }
    // The widget's children, then the texts it draws.
    int childCount() const override {
        return WithoutDecorations::childCount() + static_cast<int>(link_.drawnTexts.size());
    }
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        return QAccessibleWidget::relations(match) + LabelRelations(widget(), match);
    }
    QStringList actionNames() const override {
        QStringList names;
        if (Pressable()) {
            names << pressAction();
            if (link_.accessibleRole == QAccessible::ButtonMenu)
                names << showMenuAction();
        }
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (Pressable() && (action == pressAction() || action == showMenuAction()))
            PostClick(widget());
        else
            QAccessibleWidget::doAction(action);
    }

private:
    bool Pressable() const {
        return widget()->isEnabled() && (link_.accessibleRole == QAccessible::Button ||
                                         link_.accessibleRole == QAccessible::ButtonMenu);
    }
    const BridgeLink& link_; // the widget itself, which outlives its interface
    // The interfaces of the drawn texts made so far, by index (Qt's cache owns them
    // until this interface lets go of them).
    mutable std::vector<QAccessible::Id> textIds_;
};

// One text a control draws (BridgeLink::drawnTexts), read as a static text: named by
// the text, at the place it is drawn.
class AccessibleDrawnText final : public AccessibleLeaf {
public:
    AccessibleDrawnText(QWidget* widget, const BridgeLink& link, std::size_t index)
        : widget_(widget), link_(link), index_(index) {}

    bool isValid() const override { return widget_ && index_ < link_.drawnTexts.size(); }
    QObject* object() const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        return isValid() && t == QAccessible::Name ? link_.drawnTexts[index_].text : QString();
    }
    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect r = link_.drawnTexts[index_].rect;
        return QRect(widget_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.readOnly = true;
        state.invisible = !widget_ || !widget_->isVisible();
        return state;
    }

private:
    QWidget* Host() const override { return widget_; }
    QPointer<QWidget> widget_;
    const BridgeLink& link_; // valid while widget_ is
    std::size_t index_;
};

AccessibleControlWidget::~AccessibleControlWidget() {
    for (QAccessible::Id id : textIds_)
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* AccessibleControlWidget::child(int index) const {
    const int widgets = WithoutDecorations::childCount();
    if (index < widgets)
        return WithoutDecorations::child(index);
    const auto text = static_cast<std::size_t>(index - widgets);
    if (text >= link_.drawnTexts.size())
        return nullptr;
    while (textIds_.size() <= text)
        textIds_.push_back(QAccessible::registerAccessibleInterface(
            new AccessibleDrawnText(widget(), link_, textIds_.size())));
    return QAccessible::accessibleInterface(textIds_[text]);
}

int AccessibleControlWidget::indexOfChild(const QAccessibleInterface* child) const {
    for (std::size_t i = 0; i < textIds_.size() && i < link_.drawnTexts.size(); ++i)
        if (QAccessible::accessibleInterface(textIds_[i]) == child)
            return WithoutDecorations::childCount() + static_cast<int>(i);
    return WithoutDecorations::indexOfChild(child);
}

// While set, the factory below answers nothing, so that Qt's own interface is made.
bool g_askingQt = false;

// The interface of a list whose rows are Qt's: Qt's own, with the controls the list
// shows over its rows (a cell's editor) added as its last children while they are
// shown. Qt lists the rows only, so a screen reader would not find the field in which
// a row is being renamed.
class AccessibleViewWithEditors final : public ForwardingAccessible {
public:
    AccessibleViewWithEditors(QAbstractItemView* view, QAccessibleInterface* qt)
        : ForwardingAccessible(qt), view_(view) {}

    bool isValid() const override { return view_ && to_->isValid(); }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        return to_->relations(match) + LabelRelations(view_, match);
    }
    QAccessibleInterface* focusChild() const override {
        for (QWidget* editor : Editors())
            if (editor->hasFocus())
                return QAccessible::queryAccessibleInterface(editor);
        return to_->focusChild();
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (QWidget* editor : Editors())
            if (QRect(editor->mapToGlobal(QPoint(0, 0)), editor->size()).contains(x, y))
                return QAccessible::queryAccessibleInterface(editor);
        return to_->childAt(x, y);
    }
    QAccessibleInterface* child(int index) const override {
        const int rows = to_->childCount();
        if (index < rows)
            return to_->child(index);
        const QList<QWidget*> editors = Editors();
        return index - rows < editors.size()
                   ? QAccessible::queryAccessibleInterface(editors[index - rows])
                   : nullptr;
    }
    int childCount() const override {
        return to_->childCount() + static_cast<int>(Editors().size());
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const QList<QWidget*> editors = Editors();
        for (int i = 0; child && i < editors.size(); ++i)
            if (child->object() == editors[i])
                return to_->childCount() + i;
        return to_->indexOfChild(child);
    }

private:
    // The framework's controls shown over the rows.
    QList<QWidget*> Editors() const {
        QList<QWidget*> editors;
        if (!view_)
            return editors;
        for (QObject* child : view_->viewport()->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (widget && widget->isVisible() && dynamic_cast<BridgeLink*>(widget))
                editors << widget;
        }
        return editors;
    }

    QPointer<QAbstractItemView> view_;
};

// Gives the controls Qt does not know (their bridges name a role) an interface of that
// role; every other widget keeps Qt's own.
QAccessibleInterface* AccessibleControl(const QString&, QObject* object) {
    if (g_askingQt)
        return nullptr;
    auto* link = dynamic_cast<BridgeLink*>(object);
    // A plain widget inside a control (a page of a paging panel) holds controls too.
    if (!link && object->metaObject() == &QWidget::staticMetaObject &&
        dynamic_cast<BridgeLink*>(object->parent()))
        return new WithoutDecorations<QAccessibleWidget>(static_cast<QWidget*>(object));
    if (!link || !object->isWidgetType())
        return nullptr;
    if (auto* view = qobject_cast<QAbstractItemView*>(object)) {
        g_askingQt = true;
        QAccessibleInterface* qt = QAccessible::queryAccessibleInterface(object);
        g_askingQt = false;
        return qt ? link->AccessibleView(new AccessibleViewWithEditors(view, qt)) : nullptr;
    }
    if (auto* edit = qobject_cast<QPlainTextEdit*>(object)) {
        g_askingQt = true;
        QAccessibleInterface* qt = QAccessible::queryAccessibleInterface(object);
        g_askingQt = false;
        return qt ? AccessibleFieldText(edit, qt) : nullptr;
    }
    if (QAccessibleInterface* own = link->MakeAccessible())
        return own;
    if (link->accessibleRole == QAccessible::NoRole)
        return nullptr;
    return new AccessibleControlWidget(static_cast<QWidget*>(object), *link);
}

} // namespace

void ControlImpl::Init() {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(AccessibleControl);
        return true;
    }();
    (void)factoryInstalled;
    widget->hide(); // shown once it is added to a window
    widget->setEnabled(enabled);
    ApplyFont();
    ApplyGeometry();
    ApplyAccessibleName();
}

bool HoldsControls(const QWidget* widget) {
    for (const QObject* child : widget->children())
        if (dynamic_cast<const BridgeLink*>(child))
            return true;
    return false;
}

bool Decorative(const QObject* object) {
    const auto* link = dynamic_cast<const BridgeLink*>(object);
    const auto* widget = qobject_cast<const QWidget*>(object);
    return link && widget && link->accessibleRole == QAccessible::Graphic &&
           widget->accessibleName().isEmpty() && widget->focusPolicy() == Qt::NoFocus &&
           link->drawnTexts.empty() && !HoldsControls(widget);
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
LabelRelations(const QWidget* widget, QAccessible::Relation match) {
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> found;
    const auto* link = dynamic_cast<const BridgeLink*>(widget);
    if (!link || !link->impl)
        return found;
    const ControlImpl& impl = *link->impl;
    if ((match & QAccessible::Label) && impl.accessibleLabel)
        if (QAccessibleInterface* label =
                QAccessible::queryAccessibleInterface(impl.accessibleLabel))
            found.append({label, QAccessible::Label});
    if (match & QAccessible::Labelled)
        for (const QPointer<QWidget>& other : impl.labelledWidgets) {
            const auto* otherLink = dynamic_cast<const BridgeLink*>(other.data());
            if (otherLink && otherLink->impl && otherLink->impl->accessibleLabel == widget)
                if (QAccessibleInterface* labelled = QAccessible::queryAccessibleInterface(other))
                    found.append({labelled, QAccessible::Labelled});
        }
    return found;
}

void ControlImpl::ApplyAccessibleName() {
    if (!widget)
        return;
    widget->setAccessibleDescription(ToQtLines(helpTag));
    QString shown;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget.data()))
        shown = button->text();
    else if (const auto* label = qobject_cast<const QLabel*>(widget.data()))
        shown = label->text();
    const String& fallback = drawnCaption.empty() ? helpTag : drawnCaption;
    // An empty accessible name lets Qt name the widget by the caption it shows.
    const QString name = !accessibleName.empty() ? ToQtLines(accessibleName)
                         : shown.isEmpty()       ? ToQtLines(fallback)
                                                 : QString();
    widget->setAccessibleName(name);
    // The text field of an editable pop-up menu is the control's own.
    if (auto* box = qobject_cast<QComboBox*>(widget.data()); box && box->lineEdit())
        box->lineEdit()->setAccessibleName(name);
}

QPoint ControlImpl::ContainerOrigin() const {
    if (!parent)
        return {};
    const ControlImpl& p = ControlAccess::Impl(*parent);
    return {p.left, p.top};
}

void ControlImpl::ApplyGeometry() {
    if (!widget)
        return;
    const QPoint origin = ContainerOrigin();
    widget->setGeometry(ToQRect(left - origin.x(), top - origin.y(), width, height));
}

namespace {

// Whether a widget showing `inherited` shows the face `wanted` names: the desktop's
// general font, which every widget starts with, is the one the plain "System" font
// resolves to (the theme may name it by an alias, "Sans Serif", where the control's
// font names the installed family).
bool InheritedFontServes(const QFont& inherited, const QFont& wanted) {
    const QFont desktop = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (inherited != desktop || wanted != ResolveFont("System", 0, false, false, false))
        return false;
    QFont sameFamily = desktop;
    sameFamily.setFamilies(wanted.families());
    return sameFamily == wanted && QFontInfo(desktop).family() == wanted.family();
}

} // namespace

// A widget keeps the font it inherits while that is the face the control asks for:
// setting the same face again would make Qt restyle the widget and every part of it
// (a list measures its header in bold, an edit field lays out its document again).
// Once the control asked for another font, the widget's font is its own.
void ControlImpl::ApplyFont() {
    if (!widget)
        return;
    const QFont wanted = ResolveFont(font, size, bold, italic, underline);
    if (!widget->testAttribute(Qt::WA_SetFont) && InheritedFontServes(widget->font(), wanted))
        return;
    widget->setFont(wanted);
}

void ControlImpl::FontChanged() {
    // A container's font reaches the widgets inside that inherit theirs.
    if (widget && !widget->testAttribute(Qt::WA_SetFont))
        ApplyFont();
}

void ControlImpl::ApplyCursor() { ApplyCursorTo(widget, cursor); }

void ControlImpl::MoveTo(Int32 newLeft, Int32 newTop) {
    const Int32 dx = newLeft - left;
    const Int32 dy = newTop - top;
    if (dx == 0 && dy == 0)
        return;
    left = newLeft;
    top = newTop;
    ApplyGeometry();
    // The controls inside keep their place in the container, so their window
    // coordinates move along; their widgets are placed relative to it already.
    for (RectControl* child : std::vector<RectControl*>(children))
        ControlAccess::Impl(*child).Shift(dx, dy);
    if (onMoved)
        onMoved();
}

void ControlImpl::Shift(Int32 dx, Int32 dy) {
    left += dx;
    top += dy;
    for (RectControl* child : std::vector<RectControl*>(children))
        ControlAccess::Impl(*child).Shift(dx, dy);
    if (onMoved)
        onMoved();
}

void ControlImpl::Resize(Int32 newWidth, Int32 newHeight, bool live) {
    newWidth = std::max<Int32>(newWidth, 0);
    newHeight = std::max<Int32>(newHeight, 0);
    if (newWidth == width && newHeight == height)
        return;
    const QSize before(width, height);
    width = newWidth;
    height = newHeight;
    ApplyGeometry();
    ApplyLocks(children, before, QSize(width, height));
    if (onSizeChanged)
        onSizeChanged(live);
}

void ApplyLocks(const std::vector<RectControl*>& children, QSize oldSize, QSize newSize) {
    const Int32 dw = newSize.width() - oldSize.width();
    const Int32 dh = newSize.height() - oldSize.height();
    if (dw == 0 && dh == 0)
        return;
    for (RectControl* child : std::vector<RectControl*>(children)) {
        ControlImpl& c = ControlAccess::Impl(*child);
        Int32 l = c.left, t = c.top, w = c.width, h = c.height;
        if (c.lockRight) {
            if (c.lockLeft)
                w += dw;
            else
                l += dw;
        }
        if (c.lockBottom) {
            if (c.lockTop)
                h += dh;
            else
                t += dh;
        }
        c.MoveTo(l, t);
        c.Resize(w, h, true);
    }
}

bool ControlImpl::Press(QMouseEvent* event) {
    if (capturing) {
        if (event->button() != captureButton) { // another button during a captured press
            event->accept();
            return true;
        }
        // The same button pressed again: the release of the captured press went to a
        // pop-up menu or dialog its MouseDown opened. That press is over.
        capturing = false;
    }
    const QPoint p = event->position().toPoint();
    bool took = false;
    Guarded("RectControl.MouseDown", [&] {
        took = RaiseMouseDown(event, [&] { return ControlAccess::MouseDown(owner, p.x(), p.y()); });
    });
    if (took) {
        capturing = true;
        captureButton = event->button();
        event->accept();
        return true;
    }
    if (native)
        return false; // the platform's own handling
    event->ignore();  // declined: Qt offers it to the widget beneath
    return true;
}

bool ControlImpl::Move(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->buttons() != Qt::NoButton) {
        if (!capturing)
            return false; // a press this control declined: it goes to the one that took it
        Guarded("RectControl.MouseDrag", [&] { ControlAccess::MouseDrag(owner, p.x(), p.y()); });
        event->accept();
        return true;
    }
    Guarded("RectControl.MouseMove", [&] { ControlAccess::MouseMove(owner, p.x(), p.y()); });
    return true;
}

bool ControlImpl::Release(QMouseEvent* event) {
    if (!capturing)
        return false;
    event->accept();
    if (event->button() != captureButton)
        return true;
    capturing = false;
    const QPoint p = event->position().toPoint();
    Guarded("RectControl.MouseUp", [&] { ControlAccess::MouseUp(owner, p.x(), p.y()); });
    return true;
}

bool ControlImpl::Key(QKeyEvent* event) {
    // Only the focused control's KeyDown: an unhandled key passing through a
    // container on its way to the window is not the container's.
    if (!widget || ControlOfWidget(widget->window()->focusWidget()) != &owner)
        return false;
    const String key = KeyString(*event);
    if (key.empty())
        return false;
    bool took = false;
    Guarded("RectControl.KeyDown", [&] { took = ControlAccess::KeyDown(owner, key); });
    if (took)
        event->accept();
    return took;
}

void ControlImpl::FocusIn() {
    ControlImpl* const away = std::exchange(g_awayForMenu, nullptr);
    if (away == this)
        return; // back from the menu, as it was
    // The menu's command put the keyboard elsewhere: the control it was taken from has
    // been left after all.
    if (away)
        Guarded("RectControl.LostFocus", [&] { ControlAccess::LostFocus(away->owner); });
    Guarded("RectControl.GotFocus", [&] { ControlAccess::GotFocus(owner); });
}

void ControlImpl::FocusOut(Qt::FocusReason reason) {
    if (TakenByMenu(reason)) {
        // A control still counted away never got its keyboard back: it was left.
        ControlImpl* const before = std::exchange(g_awayForMenu, this);
        if (before && before != this)
            Guarded("RectControl.LostFocus", [&] { ControlAccess::LostFocus(before->owner); });
        return;
    }
    if (g_awayForMenu == this)
        g_awayForMenu = nullptr; // it leaves for good while the menu is open
    Guarded("RectControl.LostFocus", [&] { ControlAccess::LostFocus(owner); });
}

void ControlImpl::Enter() {
    Guarded("RectControl.MouseEnter", [&] { ControlAccess::MouseEnter(owner); });
}

void ControlImpl::Leave() {
    Guarded("RectControl.MouseExit", [&] { ControlAccess::MouseExit(owner); });
}

} // namespace detail

bool IsContextualClick() { return detail::CurrentPressIsContextual(); }

// --- RectControl -------------------------------------------------------------------------

RectControl::RectControl() {
    InitializeFramework();
    impl_ = std::make_unique<detail::ControlImpl>(*this);
}

RectControl::~RectControl() = default;

const String& RectControl::Name() const { return impl_->name; }
void RectControl::SetName(const String& name) { impl_->name = name; }

Window* RectControl::TrueWindow() const { return impl_->window; }
RectControl* RectControl::Parent() const { return impl_->parent; }

Int32 RectControl::Left() const { return impl_->left; }
Int32 RectControl::Top() const { return impl_->top; }
Int32 RectControl::Width() const { return impl_->width; }
Int32 RectControl::Height() const { return impl_->height; }
void RectControl::SetLeft(Int32 left) { impl_->MoveTo(left, impl_->top); }
void RectControl::SetTop(Int32 top) { impl_->MoveTo(impl_->left, top); }
void RectControl::SetWidth(Int32 width) { impl_->Resize(width, impl_->height, false); }
void RectControl::SetHeight(Int32 height) { impl_->Resize(impl_->width, height, false); }
void RectControl::SetBounds(Int32 left, Int32 top, Int32 width, Int32 height) {
    impl_->MoveTo(left, top);
    impl_->Resize(width, height, false);
}

bool RectControl::LockLeft() const { return impl_->lockLeft; }
bool RectControl::LockTop() const { return impl_->lockTop; }
bool RectControl::LockRight() const { return impl_->lockRight; }
bool RectControl::LockBottom() const { return impl_->lockBottom; }
void RectControl::SetLockLeft(bool lock) { impl_->lockLeft = lock; }
void RectControl::SetLockTop(bool lock) { impl_->lockTop = lock; }
void RectControl::SetLockRight(bool lock) { impl_->lockRight = lock; }
void RectControl::SetLockBottom(bool lock) { impl_->lockBottom = lock; }

bool RectControl::Enabled() const { return impl_->enabled; }
void RectControl::SetEnabled(bool enabled) {
    impl_->enabled = enabled;
    if (!impl_->widget)
        return;
    QWidget* const held = enabled ? nullptr : detail::KeyboardIn(impl_->widget);
    if (held) {
        detail::PassKeyboardOn(impl_->widget, held, [&] { impl_->widget->setEnabled(false); });
    } else {
        impl_->widget->setEnabled(enabled);
        if (enabled) {
            detail::KeyboardMayComeBack(impl_->widget);
            detail::DefaultButtonMayTakeOver(impl_->widget);
        }
    }
    detail::FollowKeyboardTakers(impl_->widget);
}

bool RectControl::Visible() const { return impl_->visible; }
void RectControl::SetVisible(bool visible) {
    impl_->visible = visible;
    if (!impl_->widget || !impl_->window)
        return;
    QWidget* const held = visible ? nullptr : detail::KeyboardIn(impl_->widget);
    if (held) {
        detail::PassKeyboardOn(impl_->widget, held, [&] { impl_->widget->setVisible(false); });
    } else {
        impl_->widget->setVisible(visible);
        if (visible)
            detail::KeyboardMayComeBack(impl_->widget);
    }
    detail::FollowKeyboardTakers(impl_->widget);
}

const String& RectControl::HelpTag() const { return impl_->helpTag; }
void RectControl::SetHelpTag(const String& tag) {
    impl_->helpTag = tag;
    if (impl_->widget)
        impl_->widget->setToolTip(detail::ToQtLines(tag));
    impl_->ApplyAccessibleName();
}

void RectControl::SetAccessibleLabel(RectControl* label) {
    QWidget* labelWidget = label ? label->impl_->widget.data() : nullptr;
    impl_->accessibleLabel = labelWidget;
    if (!label || !impl_->widget)
        return;
    auto& labelled = label->impl_->labelledWidgets;
    if (std::find(labelled.begin(), labelled.end(), impl_->widget) == labelled.end())
        labelled.push_back(impl_->widget);
}

const String& RectControl::AccessibleName() const { return impl_->accessibleName; }
void RectControl::SetAccessibleName(const String& name) {
    impl_->accessibleName = name;
    impl_->ApplyAccessibleName();
}

Ref<MouseCursor> RectControl::MouseCursor() const { return impl_->cursor; }
void RectControl::SetMouseCursor(Ref<rb::MouseCursor> cursor) {
    impl_->cursor = std::move(cursor);
    impl_->ApplyCursor();
}

const String& RectControl::TextFont() const { return impl_->font; }
void RectControl::SetTextFont(const String& font) {
    impl_->font = font;
    impl_->ApplyFont();
}
Int32 RectControl::TextSize() const { return impl_->size; }
void RectControl::SetTextSize(Int32 points) {
    impl_->size = points;
    impl_->ApplyFont();
}
bool RectControl::Bold() const { return impl_->bold; }
void RectControl::SetBold(bool bold) {
    impl_->bold = bold;
    impl_->ApplyFont();
}
bool RectControl::Italic() const { return impl_->italic; }
void RectControl::SetItalic(bool italic) {
    impl_->italic = italic;
    impl_->ApplyFont();
}
bool RectControl::Underline() const { return impl_->underline; }
void RectControl::SetUnderline(bool underline) {
    impl_->underline = underline;
    impl_->ApplyFont();
}

void RectControl::Invalidate(bool) {
    if (impl_->widget)
        impl_->widget->update();
}

void RectControl::Refresh(bool) {
    if (impl_->widget)
        impl_->widget->repaint();
}

void RectControl::RefreshRect(Int32 x, Int32 y, Int32 width, Int32 height, bool) {
    if (impl_->widget)
        impl_->widget->repaint(detail::ToQRect(x, y, width, height));
}

void RectControl::SetFocus() {
    if (impl_->widget && impl_->window)
        impl_->widget->setFocus(Qt::OtherFocusReason);
}

bool RectControl::HasFocus() const {
    return impl_->widget && impl_->window &&
           impl_->widget->window()->focusWidget() == impl_->widget;
}

void RectControl::Event_Open() {
    if (Open)
        Open();
}
void RectControl::Event_Close() {
    if (Close)
        Close();
}
void RectControl::Event_GotFocus() {
    if (GotFocus)
        GotFocus();
}
void RectControl::Event_LostFocus() {
    if (LostFocus)
        LostFocus();
}
bool RectControl::Event_KeyDown(const String& key) { return KeyDown ? KeyDown(key) : false; }
void RectControl::Event_EnableMenuItems() {
    if (EnableMenuItems)
        EnableMenuItems();
}
bool RectControl::Event_MouseDown(Int32 x, Int32 y) { return MouseDown ? MouseDown(x, y) : false; }
void RectControl::Event_MouseDrag(Int32 x, Int32 y) {
    if (MouseDrag)
        MouseDrag(x, y);
}
void RectControl::Event_MouseUp(Int32 x, Int32 y) {
    if (MouseUp)
        MouseUp(x, y);
}
void RectControl::Event_MouseMove(Int32 x, Int32 y) {
    if (MouseMove)
        MouseMove(x, y);
}
void RectControl::Event_MouseEnter() {
    if (MouseEnter)
        MouseEnter();
}
void RectControl::Event_MouseExit() {
    if (MouseExit)
        MouseExit();
}

} // namespace rb
