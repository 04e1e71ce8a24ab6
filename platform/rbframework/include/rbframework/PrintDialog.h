#pragma once
// The framework's print dialog: the program asks for a printer, the user chooses one
// (or a file) in the desktop's print dialog, and the program draws the pages on the
// printer's Graphics.
//
// OpenPrinterDialog shows the print dialog (Qt's) for the page layout of `setup`:
// application-modal, or window-modal on `parent` when that window is shown. The wait
// is RunLoop::RunUntil's, never a nested exec(), so a cooperative thread may print.
// - Confirmed: the answer is the printer's Graphics (Graphics.h): points from the
//   top-left corner of the printable area, Width × Height that area, the first page
//   begun; NextPage goes on to the next. The document is printed (the job handed to
//   the printer, the file written) when the last reference to the Graphics goes.
//   Paper and orientation chosen in the dialog become `setup`'s layout.
// - Cancelled, or no dialog possible (no windowed application): nullptr, `setup`
//   unchanged.
// - The printer or file could not be opened: nullptr, and the user is told through
//   the dialog service (Dialogs.h): "The document could not be printed on the
//   printer “name”." or "… printed to the file “path”.".
//
// The dialog offers the whole document only: no page ranges, no selection.
#include <functional>

#include "rbframework/Types.h"

namespace rb {

class Graphics;
class PrinterSetup;
class Window;

RB_EXPORT Ref<Graphics> OpenPrinterDialog(PrinterSetup& setup, Window* parent = nullptr);

namespace PrintDialogTest {

// A print dialog asked for while an answer is installed.
struct Request {
    String SetupString; // the setup's layout (PrinterSetup::SetupString)
    Window* Parent = nullptr;
};

// Answers every print dialog in place of the user, without showing one: the path of
// a PDF file to print to, or "" for Cancel. The file is written when the printer's
// Graphics goes, as a printer's job would be sent. Installing nullptr shows the
// dialogs again. Returns the answer installed before.
using Answer = std::function<String(const Request&)>;
RB_EXPORT Answer InstallAnswer(Answer answer);

// The print dialog open now, answered as the user does; each answers false when no
// print dialog is open.
RB_EXPORT bool DialogOpen();
// The title of the window the open dialog is modal on; "" when application-modal.
RB_EXPORT String DialogParentTitle();
// Chooses printing to the PDF file at `path` and confirms.
RB_EXPORT bool PrintToFile(const String& path);
RB_EXPORT bool Cancel();

} // namespace PrintDialogTest

} // namespace rb
