/*
 * Makes a message dialog's Cancel button its default and Escape button, so Return and Enter choose
 * Cancel, never the action.
 */
#include "utilities/CancelFirst.h"

#include "rbframework/Dialogs.h"
#include "utilities/GlobalLocales.h"

void StartOnCancel(rb::MessageDialog& question) {
    question.ActionButton.Default = false;
    question.AlternateActionButton.Default = false;
    question.CancelButton.Caption = GlobalLocales::kCancel();
    question.CancelButton.Visible = true;
    question.CancelButton.Default = true;
    question.CancelButton.Cancel = true;
}
