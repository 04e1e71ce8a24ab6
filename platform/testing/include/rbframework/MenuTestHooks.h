#pragma once
// Test seam of the menus: drives the menus on screen through Qt's own event delivery
// (menus opened and entries chosen with key events, keys typed into the focused
// widget), so tests exercise what a user's input does without including Qt. Needs the
// windowed application (every function answers false or empty without one).
#include <vector>

#include "rbframework/Types.h"

namespace rb {
class Window;
}

namespace rb::MenuTest {

// A plain top-level window with the application's menu bar above a one-line text
// field that takes the keyboard focus; shown and made the active window. A stand-in
// for a document window in tests of the menus themselves.
RB_EXPORT bool ShowHostWindow();
RB_EXPORT void CloseHostWindow();
RB_EXPORT String FieldText();
RB_EXPORT void SetFieldText(const String& text);
// Selects `length` characters from `start` in the field (0-based characters).
RB_EXPORT void SelectInField(Int32 start, Int32 length);
RB_EXPORT String FieldSelectedText();

// Whether the framework window shows a menu bar (document windows do).
RB_EXPORT bool WindowHasMenuBar(Window& window);

// Opens the menu of the application's menu bar named `menuName` on the host window's
// menu bar, as a click on its title does: Qt announces it and the enabling pass runs.
RB_EXPORT bool OpenMenu(const String& menuName);
// The same on the menu bar a framework document window shows.
RB_EXPORT bool OpenWindowMenu(Window& window, const String& menuName);
// Whether a menu or pop-up menu is open now.
RB_EXPORT bool MenuOpen();
// The entries of the innermost open menu as shown, in order: each entry's item name,
// or its text when it has no name; "-" for a separator that belongs to no item.
RB_EXPORT std::vector<String> OpenMenuEntries();
// Chooses the entry of the open menu whose item has the name (or, failing that, the
// text) `entry`, with the keyboard: the entry is highlighted and Return is pressed.
// Qt triggers only an enabled entry. False when no menu is open or the entry is not
// shown in it.
RB_EXPORT bool ChooseInOpenMenu(const String& entry);
// Closes the open menus with Escape.
RB_EXPORT bool DismissOpenMenu();

// The entries of the menu bar's menu `menuName` as shown on screen (as OpenMenuEntries),
// without opening it.
RB_EXPORT std::vector<String> ShownEntries(const String& menuName);
// The shown state of the item named `itemName` of the application's menu bar: enabled,
// and the shortcut as the platform writes it ("Ctrl+Shift+S"; "" for none).
RB_EXPORT bool ShownEnabled(const String& itemName);
RB_EXPORT String ShownShortcut(const String& itemName);
// The text the bar's entry for the item shows ("" for a separator).
RB_EXPORT String ShownText(const String& itemName);

// Types `keys`, in the framework's shortcut notation ("Cmd+S", "Cmd+Shift+Z", "A"
// is the letter alone here), as a key press and release delivered by Qt to the focused
// widget of the active window.
RB_EXPORT bool TypeKeys(const String& keys);

} // namespace rb::MenuTest
