#pragma once
// The dialog service: every message the program shows goes through it. The program
// installs the windowed form; tests install a recording, scriptable double
// (tests/support/RecordingDialogService.h).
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
    Button ActionButton;    // visible by default, caption "OK", default
    Button AlternateActionButton;
    Button CancelButton;

    // Shows the dialog modally and returns the pressed button (a pointer to one of the
    // three members above), or nullptr if the dialog could not be shown.
    const Button* ShowModal();
    // Shows the dialog as a sheet on `parent` (window-modal) and waits for the answer.
    const Button* ShowModalWithin(Window* parent);
};

class RB_EXPORT DialogService {
public:
    virtual ~DialogService();
    // A simple message with an OK button.
    virtual void MsgBox(const String& message) = 0;
    // Returns the index of the pressed button: 0 action, 1 alternate, 2 cancel; -1 when
    // the dialog could not be shown.
    virtual int ShowMessageDialog(const MessageDialog& dialog, Window* parent) = 0;
    // The folder the user chose, or nullptr when cancelled.
    virtual Ref<FolderItem> SelectFolder(const String& prompt, Ref<FolderItem> initial) = 0;
    virtual void Beep() = 0;
};

// The installed service (never null: a plain console form until the windowed one is
// installed). Install returns the previous service.
RB_EXPORT DialogService& Dialogs();
RB_EXPORT DialogService* InstallDialogService(DialogService* service);

// The framework's global functions over the installed service.
RB_EXPORT void MsgBox(const String& message);
RB_EXPORT void Beep();

} // namespace rb
