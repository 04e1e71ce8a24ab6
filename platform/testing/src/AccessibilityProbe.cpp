#include "rbframework/AccessibilityProbe.h"

#include <QAccessible>
#include <QMetaEnum>

#include "WindowPrivate.h"

namespace rb::testhooks {

namespace {
QAccessibleInterface* InterfaceOf(RectControl& control) {
    QWidget* widget = detail::ControlWidget(control);
    return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}
} // namespace

String AccessibleRole(RectControl& control) {
    QAccessibleInterface* face = InterfaceOf(control);
    if (!face)
        return String();
    const QMetaEnum roles = QMetaEnum::fromType<QAccessible::Role>();
    return roles.valueToKey(face->role());
}

String AccessibleName(RectControl& control) {
    QAccessibleInterface* face = InterfaceOf(control);
    return face ? face->text(QAccessible::Name).toStdString() : String();
}

String AccessibleValue(RectControl& control) {
    QAccessibleInterface* face = InterfaceOf(control);
    return face ? face->text(QAccessible::Value).toStdString() : String();
}

} // namespace rb::testhooks
