/*
 * Reads and writes text on the system clipboard. Each call fetches the clipboard anew and does
 * nothing, or answers with no text, when the running application is not a graphical one.
 * TextAvailable only asks for the formats, while Text reads the text itself.
 */
#include "rbframework/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "ClipboardPrivate.h"

namespace rb {

namespace {
// The clipboard needs the window system's application object.
QClipboard* SystemClipboard() {
    // qobject_cast gives null for a console application, so every caller must check for a null
    // clipboard.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
               ? QGuiApplication::clipboard()
               : nullptr;
}
} // namespace

namespace detail {
bool SystemClipboardHoldsText() {
    const QClipboard* clipboard = SystemClipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    return data && data->hasText();
}
} // namespace detail

Clipboard::Clipboard() = default;
Clipboard::~Clipboard() = default;

bool Clipboard::TextAvailable() const { return detail::SystemClipboardHoldsText(); }

String Clipboard::Text() const {
    const QClipboard* clipboard = SystemClipboard();
    return clipboard ? clipboard->text().toStdString() : String();
}

void Clipboard::SetText(const String& text) {
    QClipboard* clipboard = SystemClipboard();
    if (!clipboard)
        return;
    if (text.empty())
        clipboard->clear(); // no text at all, so that no one need read it to know
    else
        clipboard->setText(QString::fromStdString(text));
}

void Clipboard::KeepTextOnly() {
    QClipboard* clipboard = SystemClipboard();
    if (!clipboard)
        return;
    // Setting the read text again replaces every other format the clipboard offered with plain
    // text. With no text, the clipboard is left as it is.
    const QString text = clipboard->text();
    if (!text.isEmpty())
        clipboard->setText(text);
}

void Clipboard::Close() {}

} // namespace rb
