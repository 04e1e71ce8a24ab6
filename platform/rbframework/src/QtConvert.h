#pragma once
// Inside the framework only: conversions between the framework's types and Qt's,
// one overload set so every control and window converts the same way.
//   text     String (UTF-8)            <-> QString
//   colour   Color                     <-> QColor          (GraphicsPrivate.h)
//   rect     left, top, width, height  <-> QRect
//   picture  Picture (with its mask)    -> QPixmap, QIcon
//   keys     QKeyEvent                  -> the framework's key string, and back
#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>
#include <QRect>
#include <QString>

#include "GraphicsPrivate.h"
#include "rbframework/Color.h"
#include "rbframework/Picture.h"
#include "rbframework/Types.h"

namespace rb::detail {

inline QString ToQt(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline String FromQt(const QString& text) { return text.toStdString(); }

// Text shown by a label or button: the framework's line ends ("\r", "\r\n") become
// Qt's "\n".
inline QString ToQtLines(std::string_view text) {
    QString out = ToQt(text);
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QChar('\r'), QChar('\n'));
    return out;
}

inline QColor ToQt(Color color) { return ToQColor(color); }
inline Color FromQt(const QColor& color) { return FromQColor(color); }

inline QRect ToQRect(Int32 left, Int32 top, Int32 width, Int32 height) {
    return QRect(left, top, width < 0 ? 0 : width, height < 0 ? 0 : height);
}

// The picture as drawn (its mask as transparency); a null pixmap for nullptr.
inline QPixmap ToQPixmap(const Ref<Picture>& picture) {
    return picture ? QPixmap::fromImage(ComposedImage(*picture)) : QPixmap();
}
inline QIcon ToQIcon(const Ref<Picture>& picture) {
    return picture ? QIcon(ToQPixmap(picture)) : QIcon();
}

// The framework's key for a key event: the typed character, or the framework's code
// for keys without one (chr(3) Enter, chr(8) Backspace, chr(9) Tab, chr(13) Return,
// chr(27) Escape, chr(28)..chr(31) left, right, up, down, chr(127) forward delete,
// chr(1) Home, chr(4) End, chr(11) page up, chr(12) page down); "" for a key that types
// nothing (a modifier alone, a function key).
String KeyString(const QKeyEvent& event);
// The Qt key and text that type the framework's `key` (for the test input seam).
RB_EXPORT int QtKeyFor(const String& key, QString* text);

} // namespace rb::detail
