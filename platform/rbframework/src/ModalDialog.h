#pragma once
// Inside the framework only: the Qt dialogs the framework shows itself (page setup,
// print), modal and waited on with RunLoop::RunUntil, never exec(); and the test
// seams' answers to the one open now.
#include <QDialog>
#include <QPointer>

#include "rbframework/RunLoop.h"

namespace rb::detail {

// Shows `dialog` (made by the caller, parented to the window it is modal on, or to
// none) window-modal on its parent, else application-modal, and keeps it in `open`
// while it is shown. The dialog is deleted when this object goes, also when a
// cooperative thread waiting in Run is ended (its stack unwinds through here).
class ModalDialog {
public:
    ModalDialog(QDialog* dialog, QPointer<QDialog>& open) : dialog_(dialog), open_(open) {
        dialog->setWindowModality(dialog->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    }
    ~ModalDialog() {
        if (open_ == dialog_)
            open_ = nullptr;
        // Its connections stay: Qt's accessibility forgets the dialog by one of them when
        // it is deleted (Run cuts its own).
        if (dialog_) {
            dialog_->hide();
            dialog_->deleteLater();
        }
    }
    ModalDialog(const ModalDialog&) = delete;
    ModalDialog& operator=(const ModalDialog&) = delete;

    // Waits for the user: QDialog::Accepted or Rejected (also when the dialog went).
    int Run() {
        bool done = false;
        int result = QDialog::Rejected;
        // Cut also when a cooperative thread waiting here is ended: it points at locals.
        struct Answered {
            QMetaObject::Connection connection;
            ~Answered() { QObject::disconnect(connection); }
        } answered{QObject::connect(dialog_, &QDialog::finished, dialog_, [&done, &result](int r) {
            result = r;
            done = true;
        })};
        open_ = dialog_;
        dialog_->open();
        RunLoop::RunUntil([&] { return done || !dialog_; });
        if (open_ == dialog_)
            open_ = nullptr;
        return done ? result : QDialog::Rejected;
    }

    // Null once the dialog went.
    QDialog* get() const { return dialog_; }

private:
    QPointer<QDialog> dialog_;
    QPointer<QDialog>& open_;
};

// For the test seams: whether the dialog in `open` is shown, and answering it as its
// OK (accept) or Cancel button does; false when none is shown.
inline bool DialogShown(const QPointer<QDialog>& open) { return open && open->isVisible(); }
inline bool AnswerDialog(const QPointer<QDialog>& open, bool accept) {
    if (!DialogShown(open))
        return false;
    if (accept)
        open->accept();
    else
        open->reject();
    return true;
}

} // namespace rb::detail
