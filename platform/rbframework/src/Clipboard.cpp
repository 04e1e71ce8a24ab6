#include "rbframework/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace rb {

namespace {
// The clipboard needs the window system's application object.
QClipboard* SystemClipboard() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
               ? QGuiApplication::clipboard()
               : nullptr;
}
} // namespace

Clipboard::Clipboard() = default;
Clipboard::~Clipboard() = default;

bool Clipboard::TextAvailable() const {
    const QClipboard* clipboard = SystemClipboard();
    return clipboard && !clipboard->text().isEmpty();
}

String Clipboard::Text() const {
    const QClipboard* clipboard = SystemClipboard();
    return clipboard ? clipboard->text().toStdString() : String();
}

void Clipboard::SetText(const String& text) {
    if (QClipboard* clipboard = SystemClipboard())
        clipboard->setText(QString::fromStdString(text));
}

void Clipboard::KeepTextOnly() {
    QClipboard* clipboard = SystemClipboard();
    if (!clipboard)
        return;
    const QString text = clipboard->text();
    if (!text.isEmpty())
        clipboard->setText(text);
}

void Clipboard::Close() {}

} // namespace rb
