#pragma once
// The plug-in kit's window and process calls: a window's title-bar rectangle, the
// menu bar's height, window transparency and bringing the application to the front.
//
// On this desktop the menus hang in each document window, under its title bar, and
// the desktop's own panels take the place of the menu bar at the top of the main
// screen. So:
//   - a window's "title bar" is the whole strip above its content area: the desktop's
//     decoration plus the window's own menu bar, when it has one;
//   - the "menu bar's height" is what the desktop keeps for itself at the top of the
//     main screen (its panels), the top inset of the main screen's available area.
// With both, a window whose content Top is at least MenuBarHeightMBS() plus its
// title-bar height keeps its title bar on the screen, as the kit's callers expect.
#include "rbframework/Types.h"

namespace rb {
class FolderItem;
class Window;
} // namespace rb

namespace mbs {

// A rectangle in global screen pixels.
struct WindowRectMBS {
    rb::Int32 Left = 0;
    rb::Int32 Top = 0;
    rb::Int32 Width = 0;
    rb::Int32 Height = 0;
};

// The strip above the window's content area in global pixels: from the outer top edge
// of the window's decoration down to the content's Top (so Top + Height is the
// window's Top), as wide as the whole window. nullptr for a window without a title bar
// (frameless, the plain and shadowed boxes) or a closed one.
//
// The desktop tells a window's decoration once it has shown the window; before that
// the style's title-bar height stands in for it.
rb::Ref<WindowRectMBS> WindowTitleBarRectMBS(rb::Window& window);

// The height in pixels that the desktop keeps at the top of the main screen (screen
// 0): its available top less its top; 0 without panels there.
rb::Int32 MenuBarHeightMBS();

// Makes the window's content drawn over the desktop with its transparency (the
// framework's translucent window): what its Paint leaves unpainted or clears shows
// the desktop. Call it before the window is first shown, as the about box does from
// its Open event: the desktop gives a window its transparency when it makes it, so a
// window already made without it stays opaque and the answer is false. False too for
// a closed window.
bool MakeTransparentMBS(rb::Window& window);

// The title bar's proxy icon: the file or folder the window shows (on this desktop,
// the window's file path, FilePath in Window.h); nil takes it away. False for a
// closed window.
bool WindowProxyIconFileMBS(rb::Window& window, const rb::Ref<rb::FolderItem>& item);

// Whether the application is the active one (one of its windows has the keyboard).
bool FrontmostMBS();
// True brings the application to the front: its frontmost shown window is raised and
// takes the keyboard. False does nothing: this desktop has no call that sends an
// application behind the others.
void SetFrontmostMBS(bool front);

} // namespace mbs
