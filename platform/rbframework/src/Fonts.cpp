#include "rbframework/Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

#include "rbframework/Text.h"

namespace rb {

namespace {

// Qt's font database needs the graphical application object.
bool HaveFontDatabase() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

QStringList Families() {
    if (!HaveFontDatabase())
        return {};
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    return families;
}

QFont SystemFont() { return QFontDatabase::systemFont(QFontDatabase::GeneralFont); }

} // namespace

Int32 FontCount() { return static_cast<Int32>(Families().size()); }

String Font(Int32 index) {
    const QStringList families = Families();
    if (index < 0 || index >= families.size())
        return {};
    return families.at(index).toStdString();
}

String SystemFontName() {
    if (!HaveFontDatabase())
        return kDefaultSystemFontName;
    // The face the font really resolves to: the theme may name a generic alias
    // ("Sans Serif") that is no installed family.
    const String family = QFontInfo(SystemFont()).family().toStdString();
    return family.empty() ? String(kDefaultSystemFontName) : family;
}

Int32 SystemFontSize() {
    if (!HaveFontDatabase())
        return kDefaultSystemFontSize;
    const QFont font = SystemFont();
    if (font.pointSize() > 0)
        return font.pointSize();
    if (font.pixelSize() > 0)
        return static_cast<Int32>(font.pixelSize() * 72 / 96);
    return kDefaultSystemFontSize;
}

bool FontInstalled(std::string_view family) {
    for (const QString& installed : Families())
        if (TextEquals(installed.toStdString(), family))
            return true;
    return false;
}

String InstalledFontFamily(std::string_view family) {
    for (const QString& installed : Families())
        if (TextEquals(installed.toStdString(), family))
            return installed.toStdString();
    return SystemFontName();
}

} // namespace rb
