#include "rbframework/PrintDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

#include "GraphicsPrivate.h"
#include "ModalDialog.h"
#include "PrinterSetupPrivate.h"
#include "QtConvert.h"
#include "WindowPrivate.h"
#include "rbframework/Dialogs.h"
#include "rbframework/Graphics.h"
#include "rbframework/Window.h"

namespace rb {

namespace {

// The framework draws in points: a printer's device unit is one at this resolution.
constexpr int kPointsPerInch = 72;

PrintDialogTest::Answer& InstalledAnswer() {
    static auto* answer = new PrintDialogTest::Answer();
    return *answer;
}

// The print dialog open now, for the test seam.
QPointer<QDialog>& OpenDialog() {
    static QPointer<QDialog> open;
    return open;
}

// Shows Qt's print dialog for `printer` and waits for the answer. True when the user
// confirmed: the printer then holds the choices made (printer or file, paper, copies).
bool RunDialog(QPrinter& printer, Window* parent) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    QWidget* parentWidget = parent && parent->Visible() ? detail::WindowWidget(*parent) : nullptr;
    auto* dialog = new QPrintDialog(&printer, parentWidget);
    // Pages are drawn by the program, all of them: a range or a selection the dialog
    // offered would not be honoured when printing to a file.
    dialog->setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog->setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog->setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    // Qt's dialog hands the choices to the printer in its accept(), before it ends.
    detail::ModalDialog shown(dialog, OpenDialog());
    return shown.Run() == QDialog::Accepted;
}

void ReportNotPrinted(const QString& file, const QString& printerName) {
    MsgBox(file.isEmpty()
               ? "The document could not be printed on the printer “" +
                     detail::FromQt(printerName) + "”."
               : "The document could not be printed to the file “" + detail::FromQt(file) + "”.");
}

} // namespace

Ref<Graphics> OpenPrinterDialog(PrinterSetup& setup, Window* parent) {
    if (!detail::HaveFonts()) // printing lays out text
        return nullptr;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPageLayout(detail::PrinterSetupAccess::Page(setup));
    if (const PrintDialogTest::Answer answer = InstalledAnswer()) {
        const String path = answer(PrintDialogTest::Request{setup.SetupString(), parent});
        if (path.empty())
            return nullptr;
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(detail::ToQt(path));
    } else {
        if (!RunDialog(*printer, parent))
            return nullptr;
        detail::PrinterSetupAccess::Page(setup) = printer->pageLayout();
    }
    printer->setResolution(kPointsPerInch);
    const QString file = printer->outputFileName();
    const QString printerName = printer->printerName();
    Ref<Graphics> graphics = detail::PrinterGraphics(std::move(printer));
    if (!graphics)
        ReportNotPrinted(file, printerName);
    return graphics;
}

namespace PrintDialogTest {

Answer InstallAnswer(Answer answer) {
    Answer previous = std::move(InstalledAnswer());
    InstalledAnswer() = std::move(answer);
    return previous;
}

bool DialogOpen() { return detail::DialogShown(OpenDialog()); }

String DialogParentTitle() {
    if (!DialogOpen() || OpenDialog()->windowModality() != Qt::WindowModal ||
        !OpenDialog()->parentWidget())
        return {};
    return detail::FromQt(OpenDialog()->parentWidget()->window()->windowTitle());
}

bool PrintToFile(const String& path) {
    if (!DialogOpen())
        return false;
    // Qt's print form names its printer list and file field; printing to a PDF file is
    // the list's last entry.
    auto* printers = OpenDialog()->findChild<QComboBox*>(QStringLiteral("printers"));
    auto* file = OpenDialog()->findChild<QLineEdit*>(QStringLiteral("filename"));
    if (!printers || !file || printers->count() == 0)
        return false;
    printers->setCurrentIndex(printers->count() - 1);
    if (!file->isEnabled())
        return false;
    file->setText(detail::ToQt(path));
    return detail::AnswerDialog(OpenDialog(), true);
}

bool Cancel() { return detail::AnswerDialog(OpenDialog(), false); }

} // namespace PrintDialogTest

} // namespace rb
