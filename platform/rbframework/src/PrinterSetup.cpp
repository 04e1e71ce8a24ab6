#include "rbframework/PrinterSetup.h"

#include <cmath>

#include <QApplication>
#include <QLocale>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>

#include "ModalDialog.h"
#include "PrinterSetupPrivate.h"
#include "QtConvert.h"
#include "RunLoopDepth.h"
#include "WindowPrivate.h"
#include "rbframework/Window.h"

namespace rb {

namespace {

constexpr const char* kFormat = "PageLayout/1";
constexpr double kDefaultMargin = 18; // points: a quarter inch

// The page-setup dialog open now, for the test seam.
QPointer<QDialog>& OpenDialog() {
    static QPointer<QDialog> open;
    return open;
}

QPageLayout DefaultLayout() {
    const bool imperial = QLocale::system().measurementSystem() != QLocale::MetricSystem;
    const QPageSize paper(imperial ? QPageSize::Letter : QPageSize::A4);
    return QPageLayout(paper, QPageLayout::Portrait,
                       QMarginsF(kDefaultMargin, kDefaultMargin, kDefaultMargin, kDefaultMargin),
                       QPageLayout::Point);
}

// A number of the string: finite and within what a page can be (a mile of paper).
bool ReadPoints(const QString& text, double& out) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0 || value > 72 * 63360)
        return false;
    out = value;
    return true;
}

QString Number(double value) {
    return QString::number(value, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

QString Serialize(const QPageLayout& layout) {
    const QSizeF size = layout.pageSize().size(QPageSize::Point);
    const QMarginsF m = layout.margins(QPageLayout::Point);
    return QStringLiteral("%1;paper=%2;w=%3;h=%4;orientation=%5;margins=%6,%7,%8,%9")
        .arg(QLatin1String(kFormat), layout.pageSize().key(), Number(size.width()),
             Number(size.height()),
             layout.orientation() == QPageLayout::Landscape ? QStringLiteral("landscape")
                                                            : QStringLiteral("portrait"),
             Number(m.left()), Number(m.top()), Number(m.right()), Number(m.bottom()));
}

// The paper of that key when Qt knows it with that size, else a custom size.
QPageSize PaperOf(const QString& key, const QSizeF& points) {
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
        const auto sizeId = static_cast<QPageSize::PageSizeId>(id);
        if (sizeId == QPageSize::Custom || QPageSize::key(sizeId) != key)
            continue;
        const QSizeF known = QPageSize::size(sizeId, QPageSize::Point);
        if (std::abs(known.width() - points.width()) < 1 &&
            std::abs(known.height() - points.height()) < 1)
            return QPageSize(sizeId);
        break;
    }
    return QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch);
}

// False for anything this framework did not write; `out` is left alone then.
bool Parse(const QString& text, QPageLayout& out) {
    const QStringList fields = text.split(QLatin1Char(';'));
    if (fields.isEmpty() || fields.front() != QLatin1String(kFormat))
        return false;
    QString key, orientation;
    double width = -1, height = -1;
    QMarginsF margins;
    bool haveMargins = false;
    for (qsizetype i = 1; i < fields.size(); ++i) {
        const qsizetype eq = fields[i].indexOf(QLatin1Char('='));
        if (eq <= 0)
            return false;
        const QString name = fields[i].left(eq);
        const QString value = fields[i].mid(eq + 1);
        if (name == QLatin1String("paper")) {
            key = value;
        } else if (name == QLatin1String("w")) {
            if (!ReadPoints(value, width))
                return false;
        } else if (name == QLatin1String("h")) {
            if (!ReadPoints(value, height))
                return false;
        } else if (name == QLatin1String("orientation")) {
            orientation = value;
        } else if (name == QLatin1String("margins")) {
            const QStringList parts = value.split(QLatin1Char(','));
            double m[4];
            if (parts.size() != 4)
                return false;
            for (int k = 0; k < 4; ++k)
                if (!ReadPoints(parts[k], m[k]))
                    return false;
            margins = QMarginsF(m[0], m[1], m[2], m[3]);
            haveMargins = true;
        } // fields of a later version are passed over
    }
    if (width <= 0 || height <= 0 || !haveMargins)
        return false;
    if (orientation != QLatin1String("portrait") && orientation != QLatin1String("landscape"))
        return false;
    // Margins that leave no printable area are not a layout.
    if (margins.left() + margins.right() >= std::min(width, height) ||
        margins.top() + margins.bottom() >= std::min(width, height))
        return false;
    QPageLayout layout(PaperOf(key, QSizeF(width, height)),
                       orientation == QLatin1String("landscape") ? QPageLayout::Landscape
                                                                 : QPageLayout::Portrait,
                       QMarginsF(), QPageLayout::Point);
    layout.setMode(QPageLayout::StandardMode);
    if (!layout.setMargins(margins))
        return false;
    out = layout;
    return true;
}

Int32 Whole(double points) { return static_cast<Int32>(std::lround(points)); }

} // namespace

PrinterSetup::PrinterSetup() : layout_(std::make_unique<Layout>(Layout{DefaultLayout()})) {}

PrinterSetup::~PrinterSetup() = default;

String PrinterSetup::SetupString() const { return detail::FromQt(Serialize(layout_->page)); }

void PrinterSetup::SetSetupString(const String& setup) {
    QPageLayout parsed;
    layout_->page = Parse(detail::ToQt(setup), parsed) ? parsed : DefaultLayout();
}

bool PrinterSetup::PageSetupDialog(Window* parent) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(layout_->page);
    QWidget* parentWidget = parent && parent->Visible() ? detail::WindowWidget(*parent) : nullptr;
    auto* dialog = new QPageSetupDialog(&printer, parentWidget);
    detail::ModalDialog shown(dialog, OpenDialog());
    if (shown.Run() != QDialog::Accepted || !shown.get())
        return false;
    // Qt's dialog on this platform hands the chosen layout to the printer only at the
    // end of its exec(), never after open(). Finish it that way: off screen, accepted
    // at the first pass of that loop, so the user's wait above stays RunUntil's. Qt
    // runs no such loop once the application was told to quit (exec() gives -1): the
    // choice is then not taken.
    dialog->setAttribute(Qt::WA_DontShowOnScreen, true);
    QTimer::singleShot(0, dialog, [dialog] { dialog->accept(); });
    int answer = QDialog::Rejected;
    {
        const detail::NestedTurn turn;
        answer = dialog->exec();
    }
    if (answer != QDialog::Accepted)
        return false;
    layout_->page = printer.pageLayout();
    return true;
}

bool PrinterSetup::Landscape() const {
    return layout_->page.orientation() == QPageLayout::Landscape;
}

Int32 PrinterSetup::PageWidth() const {
    return Whole(layout_->page.fullRect(QPageLayout::Point).width());
}
Int32 PrinterSetup::PageHeight() const {
    return Whole(layout_->page.fullRect(QPageLayout::Point).height());
}
Int32 PrinterSetup::Left() const {
    return Whole(layout_->page.paintRect(QPageLayout::Point).left());
}
Int32 PrinterSetup::Top() const { return Whole(layout_->page.paintRect(QPageLayout::Point).top()); }
Int32 PrinterSetup::Width() const {
    return Whole(layout_->page.paintRect(QPageLayout::Point).width());
}
Int32 PrinterSetup::Height() const {
    return Whole(layout_->page.paintRect(QPageLayout::Point).height());
}

namespace PrinterSetupTest {

bool DialogOpen() { return detail::DialogShown(OpenDialog()); }

bool ChooseOrientation(bool landscape) {
    if (!DialogOpen())
        return false;
    // Qt's page-setup form names its orientation buttons.
    auto* button = OpenDialog()->findChild<QRadioButton*>(landscape ? QStringLiteral("landscape")
                                                                    : QStringLiteral("portrait"));
    if (!button || !button->isEnabled())
        return false;
    button->click();
    return button->isChecked();
}

bool Confirm() { return detail::AnswerDialog(OpenDialog(), true); }

bool Cancel() { return detail::AnswerDialog(OpenDialog(), false); }

} // namespace PrinterSetupTest

} // namespace rb
