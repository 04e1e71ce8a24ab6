/*
 * Reports what Qt's accessibility layer exposes for framework controls and windows. Each function
 * finds the widget behind a control or window, asks QAccessible for its interface and copies role,
 * name, states, actions and relations into plain structs. Of fills an AccessibleNode, ReadOf adds
 * what a reader says on top of it, and Walk applies either one to a whole tree, depth first.
 * FocusEvents records through an application-wide event filter that writes into the recorder's own
 * vector for as long as the recorder lives. The text helpers convert between Qt's global screen
 * coordinates and the control's own.
 */
#include "rbframework/AccessibilityProbe.h"

#include <algorithm>
#include <functional>

#include <QAccessible>
#include <QApplication>
#include <QMetaEnum>

#include "WindowPrivate.h"

namespace rb::testhooks {

namespace {

// A control without a widget gives nullptr here, so every public function built on this answers
// its empty value for it.
QAccessibleInterface* InterfaceOf(RectControl& control) {
    QWidget* widget = detail::ControlWidget(control);
    return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}

// Takes the enumerator's name from Qt's meta-object data; for example, QAccessible::Button becomes
// "Button".
String RoleName(QAccessible::Role role) {
    return QMetaEnum::fromType<QAccessible::Role>().valueToKey(role);
}

// The depth is set before the validity check, so a null or invalid interface still yields a node
// at its place in the tree, with no role and the default states.
AccessibleNode Of(QAccessibleInterface* face, Int32 depth) {
    AccessibleNode node;
    node.depth = depth;
    if (!face || !face->isValid())
        return node;
    node.role = RoleName(face->role());
    node.name = face->text(QAccessible::Name).toStdString();
    const QAccessible::State state = face->state();
    node.enabled = !state.disabled;
    node.visible = !state.invisible;
    node.checked = state.checked;
    if (QAccessibleActionInterface* actions = face->actionInterface())
        for (const QString& action : actions->actionNames())
            node.actions.push_back(action.toStdString());
    // ControlOfWidget searches ancestors too, so comparing back with the control's own widget
    // keeps Qt's inner parts (a scroll bar inside a list) from counting as controls.
    auto* widget = qobject_cast<QWidget*>(face->object());
    node.control = widget && detail::ControlOfWidget(widget) != nullptr &&
                   detail::ControlWidget(*detail::ControlOfWidget(widget)) == widget;
    return node;
}

// Calls `visit` for `face` and everything below it, depth first.
template <class Node>
void Walk(QAccessibleInterface* face, Int32 depth, std::vector<Node>& out,
          Node (*visit)(QAccessibleInterface*, Int32)) {
    // Bounds against a tree that would not end (a child that names its parent).
    if (!face || !face->isValid() || depth > 40 || out.size() > 20000)
        return;
    // A parent is pushed before its children, so each node's subtree follows it in the vector, and
    // depth tells where it ends.
    out.push_back(visit(face, depth));
    const int count = face->childCount();
    for (int i = 0; i < count; ++i)
        Walk(face->child(i), depth + 1, out, visit);
}

std::vector<String> RelatedNames(QAccessibleInterface* face, QAccessible::Relation relation) {
    std::vector<String> names;
    // A relation pair may carry several kinds at once; only pairs including `relation` with a
    // valid other node give a name.
    for (const auto& [other, kind] : face->relations(relation))
        if (other && other->isValid() && (kind & relation))
            names.push_back(other->text(QAccessible::Name).toStdString());
    return names;
}

ReadNode ReadOf(QAccessibleInterface* face, Int32 depth) {
    ReadNode read;
    // The shared fields come from Of, so AccessibleTree and ReadTree agree on role, name, states
    // and actions.
    static_cast<AccessibleNode&>(read) = Of(face, depth);
    if (!face || !face->isValid())
        return read;
    read.value = face->text(QAccessible::Value).toStdString();
    read.labelledBy = RelatedNames(face, QAccessible::Label);
    read.labelFor = RelatedNames(face, QAccessible::Labelled);
    // An action may have several bindings; all are kept, grouped by action in Qt's order of
    // actions.
    if (QAccessibleActionInterface* actions = face->actionInterface())
        for (const QString& action : actions->actionNames())
            for (const QString& keys : actions->keyBindingsForAction(action))
                read.keyBindings.push_back(keys.toStdString());
    return read;
}

} // namespace

bool AccessibleNode::HasAction(const String& action) const {
    return std::find(actions.begin(), actions.end(), action) != actions.end();
}

String AccessibleRole(RectControl& control) {
    QAccessibleInterface* face = InterfaceOf(control);
    return face ? RoleName(face->role()) : String();
}

String AccessibleName(RectControl& control) {
    QAccessibleInterface* face = InterfaceOf(control);
    return face ? face->text(QAccessible::Name).toStdString() : String();
}

String AccessibleValue(RectControl& control) {
    QAccessibleInterface* face = InterfaceOf(control);
    return face ? face->text(QAccessible::Value).toStdString() : String();
}

namespace {
// A nameless node is reported by its role, e.g. "Button", so focus records and NodesToldFocused
// never give an empty entry for a real node.
String NameOrRole(QAccessibleInterface* face) {
    if (!face)
        return String();
    const String name = face->text(QAccessible::Name).toStdString();
    return name.empty() ? RoleName(face->role()) : name;
}
} // namespace

// Screen readers are told of the focus where Qt gives a widget of the active window the
// focus (its FocusIn: a control given the keyboard, or the window's focused control as
// the window becomes active), and of a window as it becomes active; the events are taken
// there, which also holds on platforms without an accessibility bridge.
class FocusEvents::Filter final : public QObject {
public:
    // told_ belongs to the FocusEvents that owns this filter; since filter_ is declared after
    // told_, the filter is destroyed first and never writes into a destroyed vector.
    explicit Filter(std::vector<String>& told) : told_(told) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget)
            return false;
        // Focus moving within a window that is not active is not recorded, nor a FocusIn sent to a
        // window widget itself.
        if (event->type() == QEvent::FocusIn && !widget->isWindow() && widget->isActiveWindow())
            told_.push_back("focus: " + NameOrRole(QAccessible::queryAccessibleInterface(widget)));
        else if (event->type() == QEvent::WindowActivate && widget->isWindow())
            told_.push_back("active: " + NameOrRole(QAccessible::queryAccessibleInterface(widget)));
        // The filter only watches: returning false lets every event reach its object as usual.
        return false;
    }

private:
    std::vector<String>& told_;
};

FocusEvents::FocusEvents() : filter_(std::make_unique<Filter>(told_)) {}

std::vector<String> NodesToldFocused() {
    std::vector<String> told;
    // An invisible node's whole subtree is skipped, so a focused control on a hidden page is not
    // reported; unlike Walk, this recursion has no depth bound.
    const std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* face) {
        if (!face || face->state().invisible)
            return;
        if (face->state().focused)
            told.push_back(NameOrRole(face));
        for (int i = 0; i < face->childCount(); ++i)
            walk(face->child(i));
    };
    // Hidden top-level windows are not walked at all.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            walk(QAccessible::queryAccessibleInterface(window));
    return told;
}
FocusEvents::~FocusEvents() = default;

TextBox AccessibleCharacterBox(RectControl& control, Int32 offset) {
    QAccessibleInterface* face = InterfaceOf(control);
    QAccessibleTextInterface* text = face ? face->textInterface() : nullptr;
    if (!text)
        return {};
    // The rectangle is in global screen coordinates; a null rectangle means the offset has no
    // character.
    const QRect r = text->characterRect(offset);
    if (r.isNull())
        return {};
    // For example, a control at global (100, 50) and a character rectangle at (112, 60) give a box
    // at (12, 10).
    const QPoint topLeft = detail::ControlWidget(control)->mapFromGlobal(r.topLeft());
    return {topLeft.x(), topLeft.y(), r.width(), r.height()};
}

Int32 AccessibleOffsetAt(RectControl& control, Int32 x, Int32 y) {
    QAccessibleInterface* face = InterfaceOf(control);
    QAccessibleTextInterface* text = face ? face->textInterface() : nullptr;
    QWidget* widget = detail::ControlWidget(control);
    // The point is mapped to global coordinates first, since offsetAtPoint takes screen
    // coordinates.
    return text ? text->offsetAtPoint(widget->mapToGlobal(QPoint(x, y))) : -1;
}

AccessibleNode Describe(RectControl& control) { return Of(InterfaceOf(control), 0); }

AccessibleNode Describe(Window& window) {
    return Of(QAccessible::queryAccessibleInterface(detail::WindowWidget(window)), 0);
}

std::vector<AccessibleNode> AccessibleTree(Window& window) {
    std::vector<AccessibleNode> nodes;
    Walk(QAccessible::queryAccessibleInterface(detail::WindowWidget(window)), 0, nodes, &Of);
    return nodes;
}

std::vector<AccessibleNode> ApplicationWindows() {
    std::vector<AccessibleNode> windows;
    // The application's accessible children are its top-level windows, so they are given depth 1
    // below the application.
    QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
    const int count = application ? application->childCount() : 0;
    for (int i = 0; i < count; ++i)
        windows.push_back(Of(application->child(i), 1));
    return windows;
}

ReadNode Read(RectControl& control) { return ReadOf(InterfaceOf(control), 0); }

std::vector<ReadNode> ReadTree(Window& window) {
    std::vector<ReadNode> nodes;
    Walk(QAccessible::queryAccessibleInterface(detail::WindowWidget(window)), 0, nodes, &ReadOf);
    return nodes;
}

UInt64 ModalWindowAccessibleId() {
    QWidget* modal = QApplication::activeModalWidget();
    QAccessibleInterface* face = modal ? QAccessible::queryAccessibleInterface(modal) : nullptr;
    // The id is the one Qt's accessibility registry holds for the interface, which
    // AccessibleIdHeld looks up later.
    return face ? QAccessible::uniqueId(face) : 0;
}

bool AccessibleIdHeld(UInt64 id) {
    // The lookup answers nullptr once the registry no longer holds an interface under the id.
    return QAccessible::accessibleInterface(static_cast<QAccessible::Id>(id)) != nullptr;
}

bool DoAccessibleAction(RectControl& control, const String& action) {
    QAccessibleInterface* face = InterfaceOf(control);
    QAccessibleActionInterface* actions = face ? face->actionInterface() : nullptr;
    // An unknown action name answers false here instead of being passed on to doAction.
    if (!actions || !actions->actionNames().contains(QString::fromStdString(action)))
        return false;
    actions->doAction(QString::fromStdString(action));
    return true;
}

} // namespace rb::testhooks
