/*
 * Translates keys between Qt's key events and the framework's one-character key strings. A table
 * gives the codes of keys that type no character. KeyString reads an event through it and then
 * through the event's text. QtKeyFor goes the other way, giving a Qt key and the text an event for
 * it would carry.
 */
#include "QtConvert.h"

namespace rb::detail {

namespace {

struct KeyCode {
    int qtKey;
    char code;
};

// Keys that type no character of their own, with the framework's codes for them.
constexpr KeyCode kKeyCodes[] = {
    {Qt::Key_Enter, 3},   {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},       {Qt::Key_Backtab, 9},
    {Qt::Key_Return, 13}, {Qt::Key_Escape, 27},   {Qt::Key_Left, 28},     {Qt::Key_Right, 29},
    {Qt::Key_Up, 30},     {Qt::Key_Down, 31},     {Qt::Key_Delete, 127},  {Qt::Key_Home, 1},
    {Qt::Key_End, 4},     {Qt::Key_PageUp, 11},   {Qt::Key_PageDown, 12},
};

} // namespace

String KeyString(const QKeyEvent& event) {
    // The table is searched first, so Return gives 13 and Enter 3, not Qt's text for them.
    for (const KeyCode& k : kKeyCodes)
        if (event.key() == k.qtKey)
            return String(1, k.code);
    const QString text = event.text();
    if (text.isEmpty())
        return {};
    // With Command (Qt's Control) held the platform gives a control character; the
    // framework gives the key's own character.
    if (text.size() == 1 && text.at(0).unicode() < 32 && event.key() >= Qt::Key_A &&
        event.key() <= Qt::Key_Z) {
        // For example, Control+C gives text code 3 with Key_C, so this yields 'c', or 'C' with
        // Shift, as letter - 32.
        const char letter = static_cast<char>('a' + (event.key() - Qt::Key_A));
        return String(1, (event.modifiers() & Qt::ShiftModifier) ? static_cast<char>(letter - 32)
                                                                 : letter);
    }
    return FromQt(text);
}

int QtKeyFor(const String& key, QString* text) {
    if (key.size() == 1) {
        for (const KeyCode& k : kKeyCodes) {
            if (key[0] == k.code) {
                // Enter and Return both carry "\r". Arrows, Home, End and the page keys carry no
                // text.
                if (text)
                    *text = (k.code == 3 || k.code == 13) ? QStringLiteral("\r")
                            : k.code == 8                 ? QStringLiteral("\b")
                            : k.code == 9                 ? QStringLiteral("\t")
                            : k.code == 27                ? QString(QChar(27))
                            : k.code == 127               ? QString(QChar(127))
                                                          : QString();
                return k.qtKey;
            }
        }
    }
    // Anything else types itself as text.
    const QString typed = ToQt(key);
    if (text)
        *text = typed;
    if (typed.size() == 1) {
        const QChar c = typed.at(0).toUpper();
        // A single letter or digit maps to the Qt key whose value is its uppercase code, so "a"
        // gives Key_A. Space gives Key_Space, and longer strings or other characters give
        // Key_unknown.
        if ((c >= QChar('A') && c <= QChar('Z')) || (c >= QChar('0') && c <= QChar('9')))
            return c.unicode();
        if (c == QChar(' '))
            return Qt::Key_Space;
    }
    return Qt::Key_unknown;
}

} // namespace rb::detail
