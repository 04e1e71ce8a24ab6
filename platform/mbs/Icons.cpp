/*
 * Finds an item's icon in the desktop icon theme, or paints a built-in one, and renders it at
 * exact pixel sizes. The IconMBS constructor builds candidate theme names: drive names for a
 * volume root, then the folder name or MIME-based names. It keeps the first name the theme has and
 * records it as ThemeName. With no GUI application or no match, it paints a 128-pixel folder or
 * page instead. Render turns either source into a transparent w × h image, shared by DrawIcon,
 * IconImageMBS and IconMaskMBS. EnsureTheme runs before the first theme lookup and sets up Qt's
 * theme once for the whole program.
 */
#include "mbs/Icons.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>

#include "rbframework/Exceptions.h"
#include "rbframework/FolderItem.h"
#include "rbframework/Graphics.h"
#include "rbframework/Picture.h"
#include "rbframework/src/GraphicsPrivate.h"

namespace mbs {

namespace {

// Theme lookups and pixmaps need a QGuiApplication, so this is false for a plain QCoreApplication
// or when no application object exists.
bool HaveGui() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// Theme lookups need a theme. A platform that names none (the offscreen platform, a
// bare window manager) also gives Qt no place to look, so the freedesktop folders are
// added and the first installed of the common themes is taken, for the whole program.
void EnsureTheme() {
    // The flag is set before any work, so a setup that finds no theme is never retried.
    static bool done = false;
    if (done)
        return;
    done = true;
    // A theme already chosen by the platform or the program is left as it is.
    if (!QIcon::themeName().isEmpty())
        return;
    QStringList paths = QIcon::themeSearchPaths();
    auto add = [&paths](const QString& path) {
        if (!path.isEmpty() && !paths.contains(path) && QDir(path).exists())
            paths << path;
    };
    const QString home = QDir::homePath();
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    // The XDG base-directory defaults apply when the variables are unset, giving for example
    // ~/.local/share/icons, /usr/local/share/icons and /usr/share/icons.
    add(dataHome.isEmpty() ? home + QStringLiteral("/.local/share/icons")
                           : QString::fromLocal8Bit(dataHome) + "/icons");
    add(home + QStringLiteral("/.icons"));
    QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = "/usr/local/share:/usr/share";
    for (const QByteArray& dir : dataDirs.split(':'))
        add(QString::fromLocal8Bit(dir) + QStringLiteral("/icons"));
    QIcon::setThemeSearchPaths(paths);
    // Themes are tried in this order of preference, each across every search path; when none is
    // installed the name stays empty and the built-in icons are used.
    for (const char* theme : {"Adwaita", "breeze", "oxygen", "Tango", "hicolor"})
        for (const QString& base : paths)
            if (QFileInfo::exists(base + "/" + theme + "/index.theme")) {
                QIcon::setThemeName(QString::fromLatin1(theme));
                return;
            }
}

// Our own stand-in icons, drawn at 128 pixels: a blue folder or a white page.
QImage StandIn(bool folder) {
    // Everything is drawn on a 128 × 128 grid and scaled later by Render.
    QImage image(128, 128, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (folder) {
        p.setPen(QPen(QColor(52, 96, 160), 3));
        p.setBrush(QColor(96, 150, 214));
        p.drawRoundedRect(QRectF(10, 22, 50, 24), 6, 6);
        QLinearGradient body(0, 34, 0, 112);
        body.setColorAt(0, QColor(150, 196, 244));
        body.setColorAt(1, QColor(84, 138, 212));
        p.setBrush(body);
        p.drawRoundedRect(QRectF(8, 34, 112, 80), 8, 8);
    } else {
        QPainterPath page;
        page.moveTo(26, 8);
        page.lineTo(82, 8);
        page.lineTo(104, 30);
        page.lineTo(104, 120);
        page.lineTo(26, 120);
        page.closeSubpath();
        p.setPen(QPen(QColor(140, 140, 150), 3));
        p.setBrush(QColor(252, 252, 252));
        p.drawPath(page);
        p.setBrush(QColor(220, 220, 226));
        p.drawPolygon(QPolygonF({QPointF(82, 8), QPointF(82, 30), QPointF(104, 30)}));
        p.setPen(QPen(QColor(180, 190, 210), 3));
        // Five text lines, at y = 50, 62, 74, 86 and 98.
        for (int y = 50; y <= 100; y += 12)
            p.drawLine(38, y, 92, y);
    }
    return image;
}

// A directory without a parent is taken to be the root of a volume.
bool IsVolumeRoot(const rb::FolderItem& item) { return item.Directory() && !item.Parent(); }

} // namespace

struct IconMBS::Source {
    QIcon icon;     // from the theme; null when none was found
    QImage standIn; // else our own
};

IconMBS::IconMBS(const rb::Ref<rb::FolderItem>& item) : source_(std::make_unique<Source>()) {
    if (!item)
        throw rb::NilObjectException("IconMBS was given a nil item.");
    const bool folder = item->Directory();
    if (HaveGui()) {
        EnsureTheme();
        QStringList names;
        if (IsVolumeRoot(*item)) {
            // "/" tries the hard-disk icon, and any other root tries the removable-media icon
            // first, with drive-harddisk as the fallback.
            names << (item->AbsolutePath() == "/" ? QStringLiteral("drive-harddisk")
                                                  : QStringLiteral("drive-removable-media"))
                  << QStringLiteral("drive-harddisk");
        }
        if (folder) {
            names << QStringLiteral("folder");
        } else {
            QMimeDatabase mimes;
            const QMimeType type =
                mimes.mimeTypeForFile(QString::fromStdString(item->NativePath()));
            // The candidates run from most specific to generic: the MIME type's own icon, its
            // generic icon, then two catch-all names.
            names << type.iconName() << type.genericIconName() << QStringLiteral("text-x-generic")
                  << QStringLiteral("unknown");
        }
        for (const QString& name : names) {
            // Empty names, such as a MIME type with no generic icon, are skipped; the first name
            // the theme has wins.
            if (!name.isEmpty() && QIcon::hasThemeIcon(name)) {
                source_->icon = QIcon::fromTheme(name);
                themeName_ = name.toStdString();
                break;
            }
        }
    }
    // This also covers the case with no GUI, where no lookup was made and themeName_ stays empty.
    if (source_->icon.isNull())
        source_->standIn = StandIn(folder);
}

IconMBS::~IconMBS() = default;

namespace {

// The icon at exactly w × h pixels, with transparency.
QImage Render(const QIcon& icon, const QImage& standIn, int w, int h, bool disabled) {
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!icon.isNull()) {
        // The pixmap may come back at another size, so drawing it into the full rectangle scales
        // it to exactly w × h.
        const QPixmap pixmap =
            icon.pixmap(QSize(w, h), 1.0, disabled ? QIcon::Disabled : QIcon::Normal);
        p.drawPixmap(QRect(0, 0, w, h), pixmap);
    } else {
        // The built-in image has no disabled state of its own, so it is faded to 45% opacity.
        if (disabled)
            p.setOpacity(0.45);
        p.drawImage(QRect(0, 0, w, h), standIn);
    }
    return out;
}

} // namespace

void IconMBS::DrawIcon(rb::Graphics& g, rb::Int32 x, rb::Int32 y, rb::Int32 width, rb::Int32 height,
                       rb::Int32 /*alignment*/, rb::Int32 transform) const {
    // Nothing is drawn for an empty or negative rectangle.
    if (width <= 0 || height <= 0)
        return;
    const QImage image =
        Render(source_->icon, source_->standIn, width, height, transform == kTransformDisabled);
    g.DrawPicture(rb::detail::PictureFromImage(image, true), x, y);
}

rb::Ref<rb::Picture> IconImageMBS(const rb::Ref<rb::FolderItem>& item, rb::Int32 size) {
    if (!item || size < 1)
        return nullptr;
    const IconMBS icon(item);
    // Each call builds a whole IconMBS, so the theme lookup runs again every time.
    const QImage image = Render(icon.source_->icon, icon.source_->standIn, size, size, false);
    return rb::detail::PictureFromImage(image, false);
}

rb::Ref<rb::Picture> IconMaskMBS(const rb::Ref<rb::FolderItem>& item, rb::Int32 size) {
    if (!item || size < 1)
        return nullptr;
    const IconMBS icon(item);
    const QImage image = Render(icon.source_->icon, icon.source_->standIn, size, size, false);
    auto mask = rb::New<rb::Picture>(size, size, 32);
    QImage& pixels = rb::detail::PictureImage(*mask);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Inverts the alpha: opaque 255 gives black 0, transparent 0 gives white 255, and 128
            // gives grey 127.
            const int level = 255 - qAlpha(image.pixel(x, y));
            pixels.setPixel(x, y, qRgb(level, level, level));
        }
    rb::detail::TouchPicture(*mask);
    return mask;
}

} // namespace mbs
