/*
 * Rebuilds an edit field's text from its QPlainTextEdit document, block by block, alongside one
 * underline flag per character. A field that is not a QPlainTextEdit yields an empty DrawnText.
 */
#include "rbframework/EditFieldProbe.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

#include "WindowPrivate.h"
#include "rbframework/EditField.h"

namespace rb::testhooks {

DrawnText DrawnTextOf(EditField& field) {
    DrawnText drawn;
    auto* edit = qobject_cast<QPlainTextEdit*>(detail::ControlWidget(field));
    if (!edit)
        return drawn;
    QString text;
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
        // Blocks are joined with a newline that gets a false flag, keeping the flags aligned with
        // the characters.
        if (block != edit->document()->begin()) {
            text += QChar('\n');
            drawn.underline.push_back(false);
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QString part = fragment.text();
            const bool on = fragment.charFormat().fontUnderline();
            text += part;
            // Low surrogates are skipped, so flags count code points, not UTF-16 units; for
            // example, "a😀" gets two flags.
            for (qsizetype i = 0; i < part.size(); ++i)
                if (!part[i].isLowSurrogate())
                    drawn.underline.push_back(on);
        }
    }
    drawn.text = text.toStdString();
    return drawn;
}

} // namespace rb::testhooks
