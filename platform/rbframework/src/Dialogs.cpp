/*
 * Routes message boxes, beeps and folder choices through one replaceable service. Until another
 * service is installed, a console service writes to standard error and answers at once.
 * MessageDialog holds three buttons addressed by index 0, 1 and 2 (action, alternate, cancel). A
 * service returns an index and ShowModal maps it back to the button, or to nullptr for -1.
 * Installing a service swaps a single global pointer, so calls go to whichever service was
 * installed last.
 */
#include "rbframework/Dialogs.h"

#include <iostream>

namespace rb {

namespace {

// The service until the windowed one is installed: messages go to the standard error
// output and every question gets its default answer at once.
class ConsoleDialogService final : public DialogService {
public:
    void MsgBox(const String& message) override { std::cerr << message << std::endl; }

    int ShowMessageDialog(const MessageDialog& dialog, Window*) override {
        if (!dialog.Title.empty())
            std::cerr << dialog.Title << ": ";
        std::cerr << dialog.Message << std::endl;
        if (!dialog.Explanation.empty())
            std::cerr << dialog.Explanation << std::endl;
        // The console never waits: it prints the visible buttons, bracketing the default one ("
        // [OK]"), and returns that index.
        const int answer = dialog.DefaultAnswer();
        const MessageDialog::Button* buttons[] = {
            &dialog.ActionButton, &dialog.AlternateActionButton, &dialog.CancelButton};
        for (int i = 0; i < 3; ++i) {
            if (!buttons[i]->Visible)
                continue;
            std::cerr << (i == answer ? " [" : " ") << buttons[i]->Caption
                      << (i == answer ? "]" : "");
        }
        std::cerr << std::endl;
        return answer;
    }

    Ref<FolderItem> SelectFolder(const String& prompt, Ref<FolderItem>) override {
        std::cerr << prompt << " (no folder chosen)" << std::endl;
        // No folder can be chosen on the console, so the caller's acceptance test is never
        // reached.
        return nullptr;
    }

    void Beep() override {}
};

ConsoleDialogService& Console() {
    static ConsoleDialogService service;
    return service;
}

DialogService* g_service = nullptr; // nullptr: the console form

} // namespace

MessageDialog::MessageDialog() {
    ActionButton.Caption = "OK";
    ActionButton.Visible = true;
    ActionButton.Default = true;
    CancelButton.Caption = "Cancel";
    CancelButton.Cancel = true;
}

const MessageDialog::Button* MessageDialog::ButtonAt(int index) const {
    switch (index) {
    case 0:
        return &ActionButton;
    case 1:
        return &AlternateActionButton;
    case 2:
        return &CancelButton;
    default:
        return nullptr;
    }
}

// The order of preference is the first visible default button, then the first visible cancel
// button, then the first visible button. The result is -1 when none is visible, which ButtonAt
// turns into nullptr.
int MessageDialog::DefaultAnswer() const {
    for (int i = 0; i < 3; ++i)
        if (ButtonAt(i)->Visible && ButtonAt(i)->Default)
            return i;
    for (int i = 0; i < 3; ++i)
        if (ButtonAt(i)->Visible && ButtonAt(i)->Cancel)
            return i;
    for (int i = 0; i < 3; ++i)
        if (ButtonAt(i)->Visible)
            return i;
    return -1;
}

const MessageDialog::Button* MessageDialog::ShowModal() {
    return ButtonAt(Dialogs().ShowMessageDialog(*this, nullptr));
}

const MessageDialog::Button* MessageDialog::ShowModalWithin(Window* parent) {
    return ButtonAt(Dialogs().ShowMessageDialog(*this, parent));
}

DialogService::~DialogService() = default;

void DialogService::FolderAccepted(const Ref<FolderItem>&) {}

DialogService& Dialogs() { return g_service ? *g_service : Console(); }

bool UsingConsoleDialogs() { return g_service == nullptr; }

DialogService* InstallDialogService(DialogService* service) {
    DialogService* previous = g_service;
    // Installing the console service itself is stored as nullptr, so UsingConsoleDialogs stays
    // true; the returned previous value is nullptr whenever the console was in use.
    g_service = service == &Console() ? nullptr : service;
    return previous;
}

void MsgBox(const String& message) { Dialogs().MsgBox(message); }

void Beep() { Dialogs().Beep(); }

Ref<FolderItem> SelectFolder(const String& prompt, Ref<FolderItem> initial) {
    return SelectFolder(prompt, std::move(initial), [](const Ref<FolderItem>&) { return true; });
}

Ref<FolderItem> SelectFolder(const String& prompt, Ref<FolderItem> initial,
                             const FolderAcceptance& accept) {
    DialogService& service = Dialogs();
    Ref<FolderItem> chosen = service.SelectFolder(prompt, std::move(initial));
    // FolderAccepted is told only of a folder that was chosen and passed the test; a refused
    // folder returns nullptr just as a cancel does.
    if (!chosen || !accept(chosen))
        return nullptr;
    service.FolderAccepted(chosen);
    return chosen;
}

} // namespace rb
