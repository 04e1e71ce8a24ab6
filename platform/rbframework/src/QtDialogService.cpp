// The windowed form of the dialog service (WidgetDialogs.h).
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "KeyboardFocus.h"
#include "MenuPrivate.h"
#include "QtConvert.h"
#include "WindowPrivate.h"
#include "rbframework/Dialogs.h"
#include "rbframework/FolderItem.h"
#include "rbframework/RunLoop.h"
#include "rbframework/WidgetDialogs.h"

namespace rb {

namespace {

// The dialogs open now, innermost last, for the test seam.
struct OpenDialog {
    QPointer<QDialog> dialog;
    std::map<int, QPointer<QAbstractButton>> buttons; // message dialogs: index -> button
};
std::vector<OpenDialog>& OpenDialogs() {
    static auto* open = new std::vector<OpenDialog>();
    return *open;
}

// A message box that stays on screen once answered by a button (or Escape, which presses
// the cancel button) until its waiter has taken the answer. Qt closes an answered box at
// once, inside the pass that delivered the press, and destroys its platform window; the
// desktop then gives the keyboard to a window of its choice, and the events of that same
// pass (openbox activating the window beneath) reach that window before the keyboard is
// given back where it belongs and before the waiter puts it where the answer leads
// (Cancel in the Discard box: the editor). A screen reader would hear the control that
// window had first. Closed by the waiter, the box goes with nothing run between its going
// and the keyboard being placed.
class ServiceMessageBox final : public QMessageBox {
public:
    explicit ServiceMessageBox(QWidget* parent = nullptr) : QMessageBox(parent) {
        QObject::connect(this, &QMessageBox::buttonClicked, this,
                         [this](QAbstractButton*) { answering_ = true; });
    }
    // Watches the platform window's close (made when the box is first shown).
    void HoldCloseOnAnswer() {
        if (QWindow* handle = windowHandle())
            handle->installEventFilter(this);
    }
    bool Answered() const { return answered_; }
    // The waiter has the answer: the box goes now.
    void Dismiss() {
        if (std::exchange(dismissed_, true))
            return;
        hide();
    }

    // Qt closes the answered box through its platform window (held in eventFilter) and
    // hides it (held here).
    void setVisible(bool visible) override {
        if (!visible && answering_ && !dismissed_ && isVisible()) {
            Hold();
            return;
        }
        QMessageBox::setVisible(visible);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close && answering_ && !dismissed_ &&
            watched == windowHandle()) {
            Hold();
            event->ignore();
            return true;
        }
        return QMessageBox::eventFilter(watched, event);
    }

private:
    void Hold() {
        if (std::exchange(answered_, true))
            return;
        // Answered, it holds back no window waiting for the boxes to be answered.
        setProperty(detail::kServiceDialogProperty, false);
        // A waiter held up in a wait of its own (a modal window shown from a timer meanwhile)
        // does not leave the answered box on screen for that long: it goes at the next pass.
        QTimer::singleShot(0, this, [this] { Dismiss(); });
    }

    bool answering_ = false;
    bool answered_ = false;
    bool dismissed_ = false;
};

// Keeps a dialog listed while it is shown and deletes it when the wait ends, also when
// the wait ends by a cooperative thread being killed (its stack unwinds through here);
// the keyboard then goes back to the window that had it.
struct Showing {
    QPointer<QDialog> dialog;
    detail::KeyboardHolder beneath = detail::CurrentKeyboardHolder();
    // The waiter's own connections (to its locals): cut before the dialog goes.
    std::vector<QMetaObject::Connection> waits;
    explicit Showing(QDialog* d, std::map<int, QPointer<QAbstractButton>> buttons = {})
        : dialog(d) {
        d->setProperty(detail::kServiceDialogProperty, true);
        OpenDialogs().push_back({d, std::move(buttons)});
    }
    ~Showing() {
        auto& open = OpenDialogs();
        for (auto it = open.begin(); it != open.end(); ++it)
            if (it->dialog == dialog) {
                open.erase(it);
                break;
            }
        // Only these: a dialog's other connections include the one by which Qt's
        // accessibility forgets the dialog when it is deleted. Cut, its entry would stay,
        // and the next box made at the same address would be taken for the dead one and
        // be left out of the windows a screen reader finds.
        for (const QMetaObject::Connection& wait : waits)
            QObject::disconnect(wait);
        if (auto* box = dynamic_cast<ServiceMessageBox*>(dialog.data()))
            box->Dismiss();
        else if (dialog)
            dialog->hide();
        if (dialog)
            dialog->deleteLater();
        detail::GiveKeyboardBack(beneath);
    }
    Showing(const Showing&) = delete;
    Showing& operator=(const Showing&) = delete;
};

QString ButtonCaption(const String& caption) {
    return QString::fromStdString(caption).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Messages are plain text: a file name with "<" in it must not turn the text into markup.
// The program's line ends ("\r") break lines in both forms.
QString PlainForAutoText(const String& text) {
    const QString t = detail::ToQtLines(text);
    if (!Qt::mightBeRichText(t))
        return t;
    return QStringLiteral("<html>") +
           t.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")) +
           QStringLiteral("</html>");
}

QString ApplicationTitle() {
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QStringLiteral("Scriblet") : name;
}

// The folder last chosen in a folder chooser and accepted by the program during this
// run ("" for none). Kept in memory only: the next run starts on the home folder again.
QString& LastChosenFolder() {
    static QString folder;
    return folder;
}

// Where a folder chooser opens: the folder the caller gives, else the one last accepted
// (or the nearest folder above it that is still there), else the user's home, as the
// desktop's own choosers do. Qt's default would be the program's working folder.
QString StartFolder(const Ref<FolderItem>& initial) {
    if (initial)
        return QString::fromStdString(initial->NativePath());
    QString at = LastChosenFolder();
    while (!at.isEmpty() && !QFileInfo(at).isDir()) {
        const QString up = QFileInfo(at).absolutePath();
        at = up == at ? QString() : up;
    }
    return at.isEmpty() ? QDir::homePath() : at;
}

// Icons and types of the entries a folder chooser lists, from their names alone. Qt's
// own provider finds a file's type by reading its first bytes when its name does not
// tell it, and a read may never return (/proc/kmsg, a file on a hung network or FUSE
// mount): the chooser's listing thread then hangs, and the dialog waits for that thread
// when it closes. This one never opens a file. Folders are asked of Qt's provider,
// which opens none.
class NameOnlyIconProvider final : public QFileIconProvider {
public:
    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo& info) const override {
        if (info.isDir())
            return QFileIconProvider::icon(info);
        const QMimeType mime = ByName(info);
        return QIcon::fromTheme(mime.iconName(),
                                QIcon::fromTheme(mime.genericIconName(), icon(File)));
    }

    QString type(const QFileInfo& info) const override {
        if (info.isDir())
            return QFileIconProvider::type(info);
        const QMimeType mime = ByName(info);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

    static QFileIconProvider* Instance() {
        // Shared by every chooser and never deleted: a chooser's listing thread may still
        // ask it after the chooser has gone.
        static auto* provider = new NameOnlyIconProvider();
        return provider;
    }

private:
    static QMimeType ByName(const QFileInfo& info) {
        return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    }
};

QMessageBox::Icon IconFor(MessageDialog::Icon icon) {
    switch (icon) {
    case MessageDialog::Icon::Note:
        return QMessageBox::Information;
    case MessageDialog::Icon::Caution:
        return QMessageBox::Warning;
    case MessageDialog::Icon::Stop:
        return QMessageBox::Critical;
    case MessageDialog::Icon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// A window's title as title bars draw it: in bold.
QFontMetrics TitleMetrics(const QWidget* window) {
    QFont font = window->font();
    font.setBold(true);
    return QFontMetrics(font);
}

// Room for the box's title in the desktop's title bar. Qt leaves 50 pixels beside it, too
// few for a window icon and three boxes: some desktops (openbox) draw minimise and
// maximise boxes on every window, whatever its hints ask, and then cut a short box's
// title to "S…t". The title is given the room of five squares a title bar high besides
// (the icon, three boxes, and the gaps and margins between them), within half the screen.
void LeaveRoomForTitle(QMessageBox* box) {
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    if (!grid || box->windowTitle().isEmpty())
        return;
    const QFontMetrics metrics = TitleMetrics(box);
    int width = metrics.horizontalAdvance(box->windowTitle()) + 5 * (metrics.height() + 8);
    if (const QScreen* screen = box->screen())
        width = std::min(width, screen->availableGeometry().width() / 2);
    // The box's layout sets its fixed size from its contents' least width when shown: a
    // spacer of that width and no height across a row of its own.
    grid->addItem(
        new QSpacerItem(width - grid->contentsMargins().left() - grid->contentsMargins().right(), 0,
                        QSizePolicy::Fixed, QSizePolicy::Fixed),
        grid->rowCount(), 0, 1, grid->columnCount());
}

// Shows `box` modal on `parent` (window-modal) or on the application and waits for
// the pressed button; -1 when it was closed without one and has no cancel button.
int Run(ServiceMessageBox* box, QWidget* parent, std::map<int, QPointer<QAbstractButton>> buttons,
        int escapeIndex) {
    Showing showing(box, buttons);
    int answer = -2;
    showing.waits.push_back(QObject::connect(box, &QMessageBox::buttonClicked, box,
                                             [&answer, &buttons](QAbstractButton* clicked) {
                                                 for (const auto& [index, button] : buttons)
                                                     if (button == clicked)
                                                         answer = index;
                                             }));
    box->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    LeaveRoomForTitle(box);
    box->show();
    // Qt's button box takes the default button for its focus proxy, and with it reports
    // itself focused beside the button: a screen reader finds a nameless panel with the
    // keyboard. The button already has it (the box placed it as it showed).
    if (auto* buttonBox = box->findChild<QDialogButtonBox*>())
        buttonBox->setFocusProxy(nullptr);
    box->HoldCloseOnAnswer();
    box->raise();
    box->activateWindow();
    const QPointer<ServiceMessageBox> alive(box);
    RunLoop::RunUntil(
        [&] { return answer != -2 || alive.isNull() || alive->Answered() || !alive->isVisible(); });
    return answer != -2 ? answer : escapeIndex;
}

class WidgetDialogService final : public DialogService {
public:
    void MsgBox(const String& message) override {
        auto* box = new ServiceMessageBox();
        box->setWindowTitle(ApplicationTitle());
        box->setTextFormat(Qt::PlainText);
        box->setText(detail::ToQtLines(message));
        QPushButton* ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box->setDefaultButton(ok);
        box->setEscapeButton(ok);
        Run(box, nullptr, {{0, ok}}, 0);
    }

    int ShowMessageDialog(const MessageDialog& dialog, Window* parent) override {
        if (dialog.DefaultAnswer() < 0)
            return -1; // no visible button: nothing could answer it
        // A sheet is window-modal on its parent when the parent is shown.
        QWidget* parentWidget = parent ? detail::WindowWidget(*parent) : nullptr;
        if (parentWidget && !parentWidget->isVisible())
            parentWidget = nullptr;
        auto* box = new ServiceMessageBox(parentWidget);
        if (parentWidget)
            box->setWindowFlag(Qt::Sheet);
        box->setIcon(IconFor(dialog.IconKind));
        box->setWindowTitle(dialog.Title.empty() ? ApplicationTitle()
                                                 : QString::fromStdString(dialog.Title));
        box->setTextFormat(Qt::PlainText);
        box->setText(detail::ToQtLines(dialog.Message));
        if (!dialog.Explanation.empty())
            box->setInformativeText(PlainForAutoText(dialog.Explanation));
        std::map<int, QPointer<QAbstractButton>> buttons;
        int escapeIndex = -1;
        const QMessageBox::ButtonRole roles[] = {
            QMessageBox::AcceptRole, QMessageBox::DestructiveRole, QMessageBox::RejectRole};
        for (int i = 0; i < 3; ++i) {
            const MessageDialog::Button* b = dialog.ButtonAt(i);
            if (!b->Visible)
                continue;
            QPushButton* button = box->addButton(ButtonCaption(b->Caption), roles[i]);
            buttons[i] = button;
            if (b->Default)
                box->setDefaultButton(button);
            if (b->Cancel && escapeIndex < 0) {
                box->setEscapeButton(button);
                escapeIndex = i;
            }
        }
        return Run(box, parentWidget, std::move(buttons), escapeIndex);
    }

    Ref<FolderItem> SelectFolder(const String& prompt, Ref<FolderItem> initial) override {
        auto* chooser = new QFileDialog(nullptr, QString::fromStdString(prompt));
        chooser->setFileMode(QFileDialog::Directory);
        chooser->setOption(QFileDialog::ShowDirsOnly, true);
        chooser->setAcceptMode(QFileDialog::AcceptOpen);
        // The desktop's own dialog where there is a desktop; Qt's where there is none
        // (it is also the one a test can answer).
        const QString platform = QGuiApplication::platformName();
        if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
            chooser->setOption(QFileDialog::DontUseNativeDialog, true);
        chooser->setIconProvider(NameOnlyIconProvider::Instance());
        chooser->setDirectory(StartFolder(initial));
        chooser->setWindowModality(Qt::ApplicationModal);
        Showing showing(chooser);
        int result = -1;
        showing.waits.push_back(QObject::connect(chooser, &QDialog::finished, chooser,
                                                 [&result](int r) { result = r; }));
        chooser->show();
        const QPointer<QFileDialog> alive(chooser);
        RunLoop::RunUntil([&] { return result != -1 || alive.isNull() || !alive->isVisible(); });
        if (result != QDialog::Accepted || alive.isNull())
            return nullptr;
        const QStringList chosen = chooser->selectedFiles();
        if (chosen.isEmpty())
            return nullptr;
        return New<FolderItem>(chosen.first().toStdString());
    }

    void FolderAccepted(const Ref<FolderItem>& folder) override {
        if (folder)
            LastChosenFolder() = QString::fromStdString(folder->NativePath());
    }

    void Beep() override { QApplication::beep(); }
};

OpenDialog* Innermost() {
    auto& open = OpenDialogs();
    while (!open.empty() && open.back().dialog.isNull())
        open.pop_back();
    return open.empty() ? nullptr : &open.back();
}

} // namespace

bool InstallWidgetDialogService() {
    static auto* service = new WidgetDialogService();
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    if (UsingConsoleDialogs())
        InstallDialogService(service);
    return &Dialogs() == service;
}

namespace DialogTest {

bool DialogOpen() { return Innermost() != nullptr; }

String OpenDialogText() {
    OpenDialog* open = Innermost();
    if (!open)
        return {};
    if (auto* box = qobject_cast<QMessageBox*>(open->dialog)) {
        QString text = box->text();
        if (!box->informativeText().isEmpty()) {
            QTextDocument doc;
            doc.setHtml(box->informativeText());
            text += QLatin1Char('\n') + (Qt::mightBeRichText(box->informativeText())
                                             ? doc.toPlainText()
                                             : box->informativeText());
        }
        return text.toStdString();
    }
    return open->dialog->windowTitle().toStdString();
}

String OpenDialogButton(Int32 index) {
    OpenDialog* open = Innermost();
    if (!open)
        return {};
    const auto it = open->buttons.find(index);
    if (it == open->buttons.end() || it->second.isNull())
        return {};
    return it->second->text().replace(QStringLiteral("&&"), QStringLiteral("&")).toStdString();
}

Int32 OpenDialogModality() {
    OpenDialog* open = Innermost();
    if (!open)
        return -1;
    switch (open->dialog->windowModality()) {
    case Qt::WindowModal:
        return 1;
    case Qt::ApplicationModal:
        return 2;
    case Qt::NonModal:
        break;
    }
    return 0;
}

String OpenDialogTitle() {
    OpenDialog* open = Innermost();
    return open ? open->dialog->windowTitle().toStdString() : String();
}

DialogWindow OpenDialogWindow() {
    OpenDialog* open = Innermost();
    if (!open)
        return {};
    const QDialog* dialog = open->dialog;
    const QFontMetrics metrics = TitleMetrics(dialog);
    const Qt::WindowFlags flags = dialog->windowFlags();
    return {dialog->width(),
            dialog->minimumSize() == dialog->maximumSize(),
            flags.testFlag(Qt::WindowMinimizeButtonHint),
            flags.testFlag(Qt::WindowMaximizeButtonHint),
            metrics.horizontalAdvance(dialog->windowTitle()),
            metrics.height()};
}

String OpenFolderChooserFolder() {
    OpenDialog* open = Innermost();
    auto* chooser = open ? qobject_cast<QFileDialog*>(open->dialog) : nullptr;
    return chooser ? chooser->directory().absolutePath().toStdString() : String();
}

String OpenFolderChooserFileType(const String& path) {
    OpenDialog* open = Innermost();
    auto* chooser = open ? qobject_cast<QFileDialog*>(open->dialog) : nullptr;
    QAbstractFileIconProvider* provider = chooser ? chooser->iconProvider() : nullptr;
    if (!provider)
        return {};
    const QFileInfo info(QString::fromStdString(path));
    provider->icon(info);
    return provider->type(info).toStdString();
}

void ForgetChosenFolder() { LastChosenFolder().clear(); }

String OpenDialogParentTitle() {
    OpenDialog* open = Innermost();
    if (!open || open->dialog->windowModality() != Qt::WindowModal || !open->dialog->parentWidget())
        return {};
    return open->dialog->parentWidget()->window()->windowTitle().toStdString();
}

bool PressButton(Int32 index) {
    OpenDialog* open = Innermost();
    if (!open)
        return false;
    const auto it = open->buttons.find(index);
    if (it == open->buttons.end() || it->second.isNull() || !it->second->isVisible())
        return false;
    it->second->click();
    return true;
}

bool PressEscape() {
    OpenDialog* open = Innermost();
    if (!open)
        return false;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(open->dialog, &press);
    return true;
}

bool ChooseFolder(const String& path) {
    OpenDialog* open = Innermost();
    auto* chooser = open ? qobject_cast<QFileDialog*>(open->dialog) : nullptr;
    if (!chooser)
        return false;
    chooser->setDirectory(QString::fromStdString(path));
    chooser->selectFile(QString::fromStdString(path));
    QMetaObject::invokeMethod(chooser, "accept"); // the dialog's own checks of the choice
    return true;
}

bool CancelFolderChoice() {
    OpenDialog* open = Innermost();
    auto* chooser = open ? qobject_cast<QFileDialog*>(open->dialog) : nullptr;
    if (!chooser)
        return false;
    chooser->reject();
    return true;
}

} // namespace DialogTest

} // namespace rb
