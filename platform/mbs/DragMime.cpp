// The MIME form of the kit's drag flavours.
#include <QByteArray>
#include <QVariant>

#include "mbs/DragInternal.h"
#include "mbs/SystemMBS.h"

namespace mbs::detail {

namespace {

// Every kit flavour's MIME type starts with this prefix, and ParseFlavourMimeType rejects any
// format that lacks it.
const QString kPrefix = QStringLiteral("application/x-scriblet-");
// Added only for items other than 1, so item 1's formats carry no parameter and the parser then
// defaults the item to 1.
const QString kItemParameter = QStringLiteral(";item=");
const QString kTextPlain = QStringLiteral("text/plain");

// The kit's plain-text flavour code, computed once; Offered and ContentsFromMime compare flavour
// types with it to bridge to text/plain.
rb::Int32 TextType() {
    static const rb::Int32 type = OSTypeFromStringMBS("TEXT");
    return type;
}

// Only ASCII letters and digits go into a MIME type as they are; every other byte of a flavour
// code is written as %XX.
bool PlainByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The value of one hexadecimal digit in either case, or -1 so the parser can reject a bad escape.
int HexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// The formats other applications are offered, in the order of the items and flavours,
// each with the flavour it carries.
std::vector<std::pair<QString, const DragFlavour*>> Offered(const DragContents& contents) {
    std::vector<std::pair<QString, const DragFlavour*>> offered;
    const DragFlavour* text = nullptr;
    for (const DragEntry& entry : contents.items) {
        for (const DragFlavour& flavour : entry.flavours) {
            // Private flavours stay inside the kit and are never offered to other applications.
            if (flavour.onlyPrivate)
                continue;
            offered.emplace_back(FlavourMimeType(flavour.type, entry.id), &flavour);
            // Only the first TEXT flavour over all items is also offered as text/plain, appended
            // after the kit formats so their item and flavour order is kept.
            if (!text && flavour.type == TextType())
                text = &flavour;
        }
    }
    if (text)
        offered.emplace_back(kTextPlain, text);
    return offered;
}

// Appends an empty entry at the end when `id` is not there yet, so items keep the order in which
// their ids were first seen.
DragEntry& EntryFor(DragContents& contents, rb::Int32 id) {
    for (DragEntry& entry : contents.items)
        if (entry.id == id)
            return entry;
    contents.items.push_back(DragEntry{id, {}});
    return contents.items.back();
}

// Lets ContentsFromMime keep the first data of a flavour when one item's flavour arrives under
// several formats.
bool HasType(const DragEntry& entry, rb::Int32 type) {
    for (const DragFlavour& flavour : entry.flavours)
        if (flavour.type == type)
            return true;
    return false;
}

} // namespace

// Example: code "TEXT" of item 1 gives "application/x-scriblet-TEXT"; a space byte becomes "%20"
// (two uppercase hex digits), and item 3 appends ";item=3".
QString FlavourMimeType(rb::Int32 type, rb::Int32 itemID) {
    QString mime = kPrefix;
    for (const char c : OSTypeToStringMBS(type)) {
        const auto byte = static_cast<unsigned char>(c);
        if (PlainByte(byte))
            mime += QChar(byte);
        else
            mime += QStringLiteral("%%1").arg(byte, 2, 16, QChar('0')).toUpper();
    }
    if (itemID != 1)
        mime += kItemParameter + QString::number(itemID);
    return mime;
}

// The inverse of FlavourMimeType; it returns false for another prefix, a non-numeric item, a bad
// escape, any other character or a code that is not four bytes, and `itemID` may already be
// written when it does.
bool ParseFlavourMimeType(const QString& mime, rb::Int32& type, rb::Int32& itemID) {
    if (!mime.startsWith(kPrefix))
        return false;
    QString code = mime.mid(kPrefix.size());
    itemID = 1;
    const qsizetype parameter = code.indexOf(kItemParameter);
    if (parameter >= 0) {
        bool ok = false;
        // Everything after ";item=" must read as one integer, so a further parameter makes the
        // format foreign.
        itemID = code.mid(parameter + kItemParameter.size()).toInt(&ok);
        if (!ok)
            return false;
        code.truncate(parameter);
    }
    std::string bytes;
    for (qsizetype i = 0; i < code.size(); ++i) {
        if (code[i] == QChar('%')) {
            // An escape needs two more characters, so a "%" with fewer after it ends the parse
            // instead of reading past the string.
            if (i + 2 >= code.size())
                return false;
            const int high = HexValue(code[i + 1]);
            const int low = HexValue(code[i + 2]);
            if (high < 0 || low < 0)
                return false;
            bytes += static_cast<char>(high * 16 + low);
            i += 2;
        } else if (code[i].unicode() < 128 &&
                   PlainByte(static_cast<unsigned char>(code[i].unicode()))) {
            bytes += static_cast<char>(code[i].unicode());
        } else {
            return false;
        }
    }
    if (bytes.size() != 4)
        return false;
    type = OSTypeFromStringMBS(bytes);
    return true;
}

DragMimeData::DragMimeData(std::shared_ptr<const DragContents> contents)
    : contents_(std::move(contents)) {}

// The list is rebuilt from the shared contents on every call, in Offered's order.
QStringList DragMimeData::formats() const {
    QStringList list;
    for (const auto& [mime, flavour] : Offered(*contents_))
        list << mime;
    return list;
}

bool DragMimeData::hasFormat(const QString& mimeType) const { return formats().contains(mimeType); }

// The requested QMetaType is ignored; the bytes of the first offered format of that name are
// returned, and a null QVariant for any other name.
QVariant DragMimeData::retrieveData(const QString& mimeType, QMetaType type) const {
    (void)type;
    for (const auto& [mime, flavour] : Offered(*contents_))
        if (mime == mimeType)
            return QByteArray(flavour->data.data(), static_cast<qsizetype>(flavour->data.size()));
    return {};
}

std::shared_ptr<DragContents> ContentsFromMime(const QMimeData& mime) {
    // A drag from within this program keeps its items and flavours as they are, private ones
    // included.
    if (const auto* ours = qobject_cast<const DragMimeData*>(&mime)) {
        auto contents = std::make_shared<DragContents>();
        contents->items =
            ours->Contents()->items; // the data only: image and rectangle are the sender's
        return contents;
    }
    auto contents = std::make_shared<DragContents>();
    bool sawText = false;
    for (const QString& format : mime.formats()) {
        rb::Int32 type = 0, itemID = 0;
        if (!ParseFlavourMimeType(format, type, itemID))
            continue;
        DragEntry& entry = EntryFor(*contents, itemID);
        if (HasType(entry, type))
            continue;
        const QByteArray data = mime.data(format);
        entry.flavours.push_back(DragFlavour{
            type, rb::Bytes(data.constData(), static_cast<std::size_t>(data.size())), false});
        // Records whether any item got a kit TEXT flavour, so the text/plain form is not added a
        // second time.
        sawText = sawText || type == TextType();
    }
    // Plain text of another application reads as the "TEXT" flavour of item 1.
    if (!sawText && mime.hasFormat(kTextPlain)) {
        // Qt decodes text/plain here, and its UTF-8 bytes become the flavour's data.
        const QByteArray data = mime.text().toUtf8();
        EntryFor(*contents, 1)
            .flavours.push_back(DragFlavour{
                TextType(), rb::Bytes(data.constData(), static_cast<std::size_t>(data.size())),
                false});
    }
    return contents;
}

} // namespace mbs::detail
