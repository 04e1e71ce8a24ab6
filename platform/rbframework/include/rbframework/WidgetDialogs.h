#pragma once
// The windowed form of the dialog service (Dialogs.h): message boxes and message
// dialogs as Qt dialogs titled with the application's name, the folder chooser as the
// desktop's folder dialog, the beep as the window system's bell.
//
// A folder chooser given no folder to open on opens on the folder last chosen in any
// folder chooser during this run and accepted by the program (the nearest folder above
// it still there), else on the user's home folder. Nothing of it is stored between
// runs. The chooser types the files it lists by their names alone: it never reads one,
// so a folder whose files never answer a read (/proc, a hung network mount) cannot
// stop the program.
//
// Modality: MsgBox and MessageDialog::ShowModal are application-modal; a dialog shown
// within a parent window (ShowModalWithin, a sheet) is window-modal on that window,
// and application-modal when the parent is nullptr or not shown. Every wait for the
// answer is RunLoop::RunUntil's, so a dialog shown from a cooperative thread makes
// only that thread wait.
#include "rbframework/Types.h"

namespace rb {

// Installs the windowed service in place of the console form when the windowed
// application exists (Application::Run does this before Open); a service installed
// by code, such as a test's recorder, stays. Returns whether the windowed service is
// installed now.
RB_EXPORT bool InstallWidgetDialogService();

// Test seam: answers the dialog of the windowed service that is open now, as the user
// does. Each answers false when no such dialog is open.
namespace DialogTest {
// Whether a dialog of the windowed service is open, and its texts: the message, then
// the explanation on a line of its own when there is one (the prompt of a folder
// chooser).
RB_EXPORT bool DialogOpen();
RB_EXPORT String OpenDialogText();
// The captions of the open message dialog's buttons as shown, in the order 0 action,
// 1 alternate, 2 cancel ("" for a hidden one).
RB_EXPORT String OpenDialogButton(Int32 index);
// The title of the open dialog's window (a message box's is the application's name).
RB_EXPORT String OpenDialogTitle();
// The open dialog's window as the desktop is given it: its width in pixels, whether its
// size is fixed (so a desktop offers no maximise), whether it asks for minimise and
// maximise boxes; and the width and line height of its title in bold, as title bars
// draw it. All zero and false when no dialog is open.
struct DialogWindow {
    Int32 width = 0;
    bool fixedSize = false;
    bool minimizeBox = false;
    bool maximizeBox = false;
    Int32 titleWidth = 0;
    Int32 titleLineHeight = 0;
};
RB_EXPORT DialogWindow OpenDialogWindow();
// The folder the open folder chooser shows; "" when no folder chooser is open.
RB_EXPORT String OpenFolderChooserFolder();
// The type the open folder chooser gives the entry at `path` as it lists it (its icon is
// made too, as for a listed entry); "" when no folder chooser is open.
RB_EXPORT String OpenFolderChooserFileType(const String& path);
// Forgets the folder last chosen, as at the start of a run.
RB_EXPORT void ForgetChosenFolder();
// 0 not modal, 1 window-modal (a sheet on its parent), 2 application-modal; -1 when
// no dialog is open.
RB_EXPORT Int32 OpenDialogModality();
// The title of the window the open dialog is modal on (window-modal only), else "".
RB_EXPORT String OpenDialogParentTitle();
// Clicks the button with this index (0 action, 1 alternate, 2 cancel) of the open
// message dialog or MsgBox (whose OK is 0).
RB_EXPORT bool PressButton(Int32 index);
// Closes the open dialog as the Escape key does.
RB_EXPORT bool PressEscape();
// The folder chooser: enters `path` and accepts, or cancels.
RB_EXPORT bool ChooseFolder(const String& path);
RB_EXPORT bool CancelFolderChoice();
} // namespace DialogTest

} // namespace rb
