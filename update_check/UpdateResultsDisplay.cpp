#include "update_check/UpdateResultsDisplay.h"

#include "notes_store/GlobalLocales.h"
#include "rbframework/Dialogs.h"

namespace {

class DialogResults : public UpdateResultsDisplay {
public:
    void ShowModal(const rb::String& title, const rb::String& text, const rb::String&) override {
        rb::MessageDialog dialog;
        dialog.ActionButton.Caption = GlobalLocales::kOK();
        dialog.Message = title;
        dialog.Explanation = text;
        dialog.ShowModal();
    }
};

UpdateResultsDisplay* g_installed = nullptr;

} // namespace

UpdateResultsDisplay::~UpdateResultsDisplay() = default;

UpdateResultsDisplay& UpdateResults() {
    static DialogResults standIn;
    return g_installed ? *g_installed : standIn;
}

UpdateResultsDisplay* InstallUpdateResultsDisplay(UpdateResultsDisplay* display) {
    UpdateResultsDisplay* previous = g_installed;
    g_installed = display;
    return previous;
}
