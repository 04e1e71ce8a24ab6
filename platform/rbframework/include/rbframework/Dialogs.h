#pragma once
// The dialog service: every message the program shows goes through it. The program
// installs the windowed form; tests install a recording, scriptable double
// (tests/support/RecordingDialogService.h).
//
// Modal waits: a service that has to wait for the user's answer waits with
// RunLoop::RunUntil (RunLoop.h), so a dialog shown from inside a cooperative thread
// makes only that thread wait while the run loop goes on; on the user-interface
// thread the wait is a nested loop.
#include <functional>
#include <vector>

#include "rbframework/Types.h"

namespace rb {

class FolderItem;
class Window;

class RB_EXPORT MessageDialog {
public:
    enum class Icon { Note = 0, Caution = 1, Stop = 2, Question = 3 };
    struct Button {
        String Caption;
        bool Visible = false;
        bool Default = false;
        bool Cancel = false;
    };

    MessageDialog();
    String Message;
    String Explanation;
    String Title;
    Icon IconKind = Icon::Note;
    Button ActionButton;          // visible, caption "OK", default
    Button AlternateActionButton; // hidden, no caption
    Button CancelButton;          // hidden, caption "Cancel", the cancel button

    // Shows the dialog modally through the installed service and returns the pressed
    // button (a pointer to one of the three members above), or nullptr if the dialog
    // could not be shown.
    const Button* ShowModal();
    // Shows the dialog as a sheet on `parent` (window-modal) and waits for the answer.
    const Button* ShowModalWithin(Window* parent);

    // The button for an index of DialogService::ShowMessageDialog (nullptr for -1 or
    // an index out of range).
    const Button* ButtonAt(int index) const;
    // The index the dialog answers without a user: its visible default button, else
    // its visible cancel button, else its first visible button; -1 when none is
    // visible.
    int DefaultAnswer() const;
};

class RB_EXPORT DialogService {
public:
    virtual ~DialogService();
    // A simple message with an OK button.
    virtual void MsgBox(const String& message) = 0;
    // Returns the index of the pressed button: 0 action, 1 alternate, 2 cancel; -1 when
    // the dialog could not be shown. `parent` is set for a sheet (ShowModalWithin).
    virtual int ShowMessageDialog(const MessageDialog& dialog, Window* parent) = 0;
    // The folder the user chose, or nullptr when cancelled.
    virtual Ref<FolderItem> SelectFolder(const String& prompt, Ref<FolderItem> initial) = 0;
    // The program took `folder`, chosen in this service's chooser: a chooser given no
    // folder may open on it from now on. A choice the program refused is never told, so
    // no chooser opens on it. Services that remember nothing ignore it.
    virtual void FolderAccepted(const Ref<FolderItem>& folder);
    virtual void Beep() = 0;
};

// The installed service (never null: a plain console form until the windowed one is
// installed). Install returns the previous service (nullptr when that was the console
// form); installing nullptr puts the console form back. The caller keeps ownership.
//
// The console form writes each message to the standard error output and answers at
// once: a message dialog with its DefaultAnswer(), a folder choice with nullptr; a
// beep writes nothing.
RB_EXPORT DialogService& Dialogs();
RB_EXPORT DialogService* InstallDialogService(DialogService* service);
// Whether the plain console form is in use (no service has been installed).
RB_EXPORT bool UsingConsoleDialogs();

// The framework's global functions over the installed service.
RB_EXPORT void MsgBox(const String& message);
RB_EXPORT void Beep();
// The framework's folder chooser over the installed service; the folder chosen is taken
// as it is.
RB_EXPORT Ref<FolderItem> SelectFolder(const String& prompt, Ref<FolderItem> initial = nullptr);
// The same for a caller that checks the choice: `accept` tells whether it takes the folder
// (and tells the user why not). A refused folder gives nullptr and is not where the next
// chooser opens.
using FolderAcceptance = std::function<bool(const Ref<FolderItem>&)>;
RB_EXPORT Ref<FolderItem> SelectFolder(const String& prompt, Ref<FolderItem> initial,
                                       const FolderAcceptance& accept);

} // namespace rb
