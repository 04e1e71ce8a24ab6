// Printing the note in the editor: its text with its fonts, sizes and link underlines,
// laid out to the printable width less a margin on each side and printed a page-high
// block at a time, each block 15 points from the page's left and top.
#include "main_window/MainWindow.h"

#include "editing/SplitField.h"
#include "rbframework/Dialogs.h"
#include "rbframework/Graphics.h"
#include "rbframework/PrintDialog.h"
#include "rbframework/PrinterSetup.h"
#include "rbframework/RunLoop.h"
#include "rbframework/StyledTextPrinter.h"
#include "settings/AppSettings.h"

namespace {

constexpr rb::Int32 kPrintMargin = 15; // left and top; the width and height lose two

} // namespace

void MainWindow::PrintNote() {
    if (NoteEditField->Text().empty()) {
        rb::Beep();
        return;
    }
    rb::PrinterSetup setup;
    const rb::String& saved = Settings().pageSetupSettings;
    if (!saved.empty())
        setup.SetSetupString(saved);
    // What the dialog changes of the layout is this print's only.
    const rb::Ref<rb::Graphics> g = rb::OpenPrinterDialog(setup);
    if (!g)
        return;
    rb::StyledTextPrinter printer(NoteEditField->StyledText(), g, g->Width() - 2 * kPrintMargin);
    const rb::Int32 blockHeight = g->Height() - 2 * kPrintMargin;
    printer.DrawBlock(kPrintMargin, kPrintMargin, blockHeight);
    while (!printer.EndOfFile()) {
        g->NextPage();
        printer.DrawBlock(kPrintMargin, kPrintMargin, blockHeight);
        rb::YieldToRunLoop();
    }
}
