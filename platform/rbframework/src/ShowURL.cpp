/*
 * Opens a URL through the URLOpener installed by InstallURLOpener when it tests true, otherwise
 * through the desktop's handler, and only in a GUI application; unparseable URLs are dropped
 * silently.
 */
#include "rbframework/ShowURL.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

namespace rb {

namespace {
URLOpener& Opener() {
    static auto* opener = new URLOpener();
    return *opener;
}
} // namespace

void ShowURL(const String& url) {
    if (const URLOpener& opener = Opener()) {
        opener(url);
        return;
    }
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    const QUrl parsed = QUrl::fromUserInput(QString::fromStdString(url));
    if (parsed.isValid())
        QDesktopServices::openUrl(parsed);
}

URLOpener InstallURLOpener(URLOpener opener) {
    std::swap(Opener(), opener);
    return opener;
}

} // namespace rb
