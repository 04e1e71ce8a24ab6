#include "rbframework/Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

#include <optional>

#include "rbframework/Text.h"

namespace rb {

namespace {

// Qt's font database needs the graphical application object.
bool HaveFontDatabase() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// The family names as the desktop lists them, sorted and each once: Qt tells apart a
// family that several foundries provide by a " [foundry]" suffix, which no font menu
// shows. Read once and kept until the database changes (fonts added or removed), so
// walking the list by index costs nothing per step.
const QStringList& Families() {
    static const QStringList none;
    static QStringList families;
    static bool known = false;
    if (!HaveFontDatabase())
        return none;
    if (!known) {
        static const QMetaObject::Connection changed =
            QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, [] { known = false; });
        (void)changed;
        families.clear();
        for (const QString& family : QFontDatabase::families())
            families.append(QString::fromStdString(FontFamilyName(family.toStdString())));
        families.sort(Qt::CaseInsensitive);
        families.removeDuplicates(); // exact duplicates, now next to each other
        known = true;
    }
    return families;
}

// The installed spelling of `family` (its foundry suffix ignored), or nothing.
std::optional<String> Installed(std::string_view family) {
    const String wanted = FontFamilyName(family);
    for (const QString& installed : Families())
        if (TextEquals(installed.toStdString(), wanted))
            return installed.toStdString();
    return std::nullopt;
}

QFont SystemFont() { return QFontDatabase::systemFont(QFontDatabase::GeneralFont); }

} // namespace

String FontFamilyName(std::string_view name) {
    // "Family [Foundry]": a bracketed word at the end, after a space.
    if (name.size() > 3 && name.back() == ']') {
        const std::size_t open = name.rfind('[');
        if (open != std::string_view::npos && open > 0 && name[open - 1] == ' ' &&
            open + 2 < name.size())
            name = name.substr(0, open - 1);
    }
    return String(name);
}

Int32 FontCount() { return static_cast<Int32>(Families().size()); }

String Font(Int32 index) {
    const QStringList& families = Families();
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

bool FontInstalled(std::string_view family) { return Installed(family).has_value(); }

String InstalledFontFamily(std::string_view family) {
    return Installed(family).value_or(SystemFontName());
}

} // namespace rb
