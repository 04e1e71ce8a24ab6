#pragma once
// Inside the platform layer only: the Qt widgets behind windows and controls, for
// the framework's own services (menus, cursors, the plug-in kit's stand-ins) that
// work on them. Exported for platform/mbs and platform/carbon.
#include <QWidget>

#include "rbframework/Control.h"
#include "rbframework/Window.h"

namespace rb::detail {

// The window's top-level widget (title bar, modality, activation); nullptr once the
// window is destroyed.
RB_EXPORT QWidget* WindowWidget(Window& window);
// The content area's widget (window coordinates, the controls' container).
RB_EXPORT QWidget* WindowContentWidget(Window& window);
// Puts `menuBar` (a QMenuBar, or nullptr for none) at the top of the window, above
// the content area; the content area keeps its place and size on screen. The window
// takes the widget as a child; the previous one is deleted.
RB_EXPORT void SetWindowMenuBar(Window& window, QWidget* menuBar);
RB_EXPORT QWidget* WindowMenuBar(Window& window);
// The framework window shown by `widget` (any widget inside it); nullptr when none.
RB_EXPORT Window* WindowOfWidget(const QWidget* widget);
// The control's bridge widget.
RB_EXPORT QWidget* ControlWidget(RectControl& control);
// The control shown by `widget` or one of its ancestors; nullptr when none.
RB_EXPORT RectControl* ControlOfWidget(QWidget* widget);

// Sets `widget`'s cursor (nullptr: its container's).
void ApplyCursorTo(QWidget* widget, const Ref<MouseCursor>& cursor);

// Whether the press being delivered to a MouseDown is a contextual click (the
// secondary button, or the primary one with the Control key, Qt's Meta).
RB_EXPORT bool CurrentPressIsContextual();

} // namespace rb::detail
