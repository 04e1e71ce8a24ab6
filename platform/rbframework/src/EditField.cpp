#include "rbframework/EditField.h"

#include <algorithm>
#include <utility>

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include "ControlImpl.h"
#include "QtConvert.h"
#include "TextInternal.h"
#include "WindowPrivate.h"
#include "rbframework/Text.h"

namespace rb {

namespace {

// The document holds the field's text with each line end ("\r\n", "\r" or "\n") as one
// paragraph break, each character as its UTF-16 units, and an ill-formed byte as one
// replacement character. Its positions count those units; walking the field's text in
// step with them maps characters to positions and back.
constexpr QChar kBreak = QChar::ParagraphSeparator;

class Walker {
public:
    explicit Walker(std::string_view text) : text_(text) {}

    bool AtEnd() const { return byte_ >= text_.size(); }
    std::size_t Byte() const { return byte_; }
    Int32 Chars() const { return chars_; }
    qsizetype Units() const { return units_; }

    // The units the next character takes: none for the "\n" of a "\r\n".
    qsizetype NextUnits() const {
        if (text_[byte_] == '\n' && byte_ > 0 && text_[byte_ - 1] == '\r')
            return 0;
        const detail::Decoded d = detail::DecodeAt(text_, byte_);
        return d.valid && d.cp > 0xFFFF ? 2 : 1;
    }
    void Step() {
        units_ += NextUnits();
        byte_ = detail::NextChar(text_, byte_);
        ++chars_;
    }
    // Walks to document position `pos`: past every character that ends at or before
    // it, and past the "\n" of a "\r\n" whose break ends there.
    void ToPosition(qsizetype pos) {
        while (!AtEnd()) {
            const qsizetype units = NextUnits();
            if (units_ + units > pos)
                break;
            Step();
        }
    }
    void ToChar(Int32 index) {
        while (!AtEnd() && chars_ < index)
            Step();
    }

private:
    std::string_view text_;
    std::size_t byte_ = 0;
    Int32 chars_ = 0;
    qsizetype units_ = 0;
};

QString DocumentText(std::string_view text) {
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    Walker w(text);
    while (!w.AtEnd()) {
        const std::size_t at = w.Byte();
        if (w.NextUnits() > 0) {
            const char c = text[at];
            if (c == '\r' || c == '\n') {
                out.append(kBreak);
            } else {
                const detail::Decoded d = detail::DecodeAt(text, at);
                if (d.valid)
                    out.append(QString::fromUcs4(&d.cp, 1));
                else
                    out.append(QChar::ReplacementCharacter);
            }
        }
        w.Step();
    }
    return out;
}

qsizetype PositionOfChar(std::string_view text, Int32 index) {
    Walker w(text);
    w.ToChar(index);
    return w.Units();
}

Int32 CharAtPosition(std::string_view text, qsizetype pos) {
    Walker w(text);
    w.ToPosition(pos);
    return w.Chars();
}

// The part two texts do not share: `before` and `after` agree on their first `head`
// and last `tail` units, never splitting a surrogate pair.
struct Difference {
    qsizetype head = 0;
    qsizetype tail = 0;
};

Difference Compare(const QString& before, const QString& after) {
    Difference d;
    const qsizetype shorter = std::min(before.size(), after.size());
    while (d.head < shorter && before[d.head] == after[d.head])
        ++d.head;
    if (d.head > 0 && before[d.head - 1].isHighSurrogate())
        --d.head;
    while (d.tail < shorter - d.head &&
           before[before.size() - 1 - d.tail] == after[after.size() - 1 - d.tail])
        ++d.tail;
    if (d.tail > 0 && before[before.size() - d.tail].isLowSurrogate())
        --d.tail;
    return d;
}

// The widget of a field. Return and Enter: a one-line or read-only field passes them on
// to the window (its default button); a multi-line one types a paragraph break, also
// with Shift (Qt's soft line break is not a line end of the field's text). Presses on
// the text arrive through the scroll area's viewport; they are handed to the control
// in the field's own coordinates.
class EditBridge : public detail::ControlBridge<QPlainTextEdit> {
public:
    bool multiLine = false;

protected:
    bool viewportEvent(QEvent* event) override {
        const bool outer = viaViewport_;
        viaViewport_ = true;
        const bool handled = QPlainTextEdit::viewportEvent(event);
        viaViewport_ = outer;
        return handled;
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (impl && impl->Key(event))
            return;
        const bool lineEnd = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (!lineEnd) {
            QPlainTextEdit::keyPressEvent(event);
            return;
        }
        if (!multiLine || isReadOnly()) {
            event->ignore();
            return;
        }
        QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier,
                        event->text(), event->isAutoRepeat(), static_cast<quint16>(event->count()));
        QPlainTextEdit::keyPressEvent(&plain);
        event->setAccepted(plain.isAccepted());
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (!Forward(event, &detail::ControlImpl::Press))
            QPlainTextEdit::mousePressEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (!Forward(event, &detail::ControlImpl::Press))
            QPlainTextEdit::mouseDoubleClickEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!Forward(event, &detail::ControlImpl::Move)) {
            QPlainTextEdit::mouseMoveEvent(event);
        } else if (event->buttons() == Qt::NoButton) {
            QPlainTextEdit::mouseMoveEvent(event); // hover
            event->accept();
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (!Forward(event, &detail::ControlImpl::Release))
            QPlainTextEdit::mouseReleaseEvent(event);
    }

private:
    bool Forward(QMouseEvent* event, bool (detail::ControlImpl::*forward)(QMouseEvent*)) {
        if (!impl)
            return false;
        const QPointF at =
            viaViewport_ ? viewport()->mapToParent(event->position()) : event->position();
        QMouseEvent moved(event->type(), at, event->scenePosition(), event->globalPosition(),
                          event->button(), event->buttons(), event->modifiers(),
                          event->pointingDevice());
        moved.setAccepted(event->isAccepted());
        const bool took = (impl->*forward)(&moved);
        event->setAccepted(moved.isAccepted());
        return took;
    }

    bool viaViewport_ = false;
};

EditBridge* Editor(EditField& field) {
    return static_cast<EditBridge*>(detail::ControlWidget(field));
}

// Marks the time code pushes its own state to the widget: the widget's signals meanwhile
// are not the user's.
class Pushing {
public:
    explicit Pushing(bool& flag) : flag_(flag), outer_(std::exchange(flag, true)) {}
    ~Pushing() { flag_ = outer_; }
    Pushing(const Pushing&) = delete;
    Pushing& operator=(const Pushing&) = delete;

private:
    bool& flag_;
    bool outer_;
};

} // namespace

EditField::EditField() {
    detail::ControlImpl& impl = detail::ControlAccess::Impl(*this);
    auto* edit = impl.Attach(new EditBridge);
    impl.native = true; // a declined press places the caret or selects
    edit->viewport()->setMouseTracking(true);
    edit->setTabChangesFocus(true);
    PushLook();
    detail::ConnectChecked(edit, &QPlainTextEdit::textChanged, "EditField.TextChange", [this] {
        if (!pushing_)
            TakeUserEdit();
    });
    const auto selection = [this] { TakeUserSelection(); };
    detail::ConnectChecked(edit, &QPlainTextEdit::selectionChanged, "EditField.SelChange", selection);
    detail::ConnectChecked(edit, &QPlainTextEdit::cursorPositionChanged, "EditField.SelChange", selection);
}

EditField::~EditField() {
    // Before the field's own state goes, not only when the base lets go of the widget.
    if (EditBridge* edit = Editor(*this))
        edit->impl = nullptr;
}

const String& EditField::Text() const {
    return text_;
}
void EditField::SetText(const String& text) {
    if (text == text_)
        return;
    text_ = text;
    selStart_ = 0;
    selLength_ = 0;
    PushText();
    Event_TextChange();
}

Int32 EditField::SelStart() const {
    return selStart_;
}
void EditField::SetSelStart(Int32 start) {
    selStart_ = std::clamp(start, 0, Len(text_));
    selLength_ = 0;
    PushSelection();
}

Int32 EditField::SelLength() const {
    return selLength_;
}
void EditField::SetSelLength(Int32 length) {
    selLength_ = std::clamp(length, 0, std::max(0, Len(text_) - selStart_));
    PushSelection();
}

String EditField::SelText() const {
    return Mid(text_, selStart_ + 1, selLength_);
}
void EditField::SetSelText(const String& text) {
    const std::size_t from = detail::ByteOffsetOfChar(text_, static_cast<std::size_t>(selStart_));
    const std::size_t to =
        detail::ByteOffsetOfChar(text_, static_cast<std::size_t>(selStart_ + selLength_));
    const bool changes = text_.compare(from, to - from, text) != 0;
    text_.replace(from, to - from, text);
    selStart_ = Len(std::string_view(text_).substr(0, from + text.size()));
    selLength_ = 0;
    PushText();
    if (changes)
        Event_TextChange();
}

bool EditField::ReadOnly() const {
    return readOnly_;
}
void EditField::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    PushLook();
}

bool EditField::MultiLine() const {
    return multiLine_;
}
void EditField::SetMultiLine(bool multiLine) {
    multiLine_ = multiLine;
    PushLook();
}

bool EditField::ScrollbarVertical() const {
    return scrollbarVertical_;
}
void EditField::SetScrollbarVertical(bool shown) {
    scrollbarVertical_ = shown;
    PushLook();
}

bool EditField::Border() const {
    return border_;
}
void EditField::SetBorder(bool border) {
    border_ = border;
    PushLook();
}

void EditField::Event_TextChange() {
    if (TextChange)
        TextChange();
}

// Brings the widget's document to the field's text with the smallest edit, so the
// widget keeps its scroll position and its own undo history, then the selection.
void EditField::PushText() {
    EditBridge* edit = Editor(*this);
    if (!edit)
        return;
    const Pushing pushing(pushing_);
    QTextDocument* document = edit->document();
    const QString wanted = DocumentText(text_);
    const QString have = document->toRawText();
    if (have != wanted) {
        const Difference d = Compare(have, wanted);
        QTextCursor cursor(document);
        cursor.setPosition(static_cast<int>(d.head));
        cursor.setPosition(static_cast<int>(have.size() - d.tail), QTextCursor::KeepAnchor);
        const QString middle = wanted.mid(d.head, wanted.size() - d.tail - d.head);
        if (middle.isEmpty())
            cursor.removeSelectedText();
        else
            cursor.insertText(middle);
        if (document->toRawText() != wanted)
            edit->setPlainText(wanted); // the plain way, should Qt read a break otherwise
    }
    PushSelection();
}

void EditField::PushSelection() {
    EditBridge* edit = Editor(*this);
    if (!edit)
        return;
    const Pushing pushing(pushing_);
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(static_cast<int>(PositionOfChar(text_, selStart_)));
    cursor.setPosition(static_cast<int>(PositionOfChar(text_, selStart_ + selLength_)),
                       QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
}

void EditField::PushLook() {
    EditBridge* edit = Editor(*this);
    if (!edit)
        return;
    const Pushing pushing(pushing_);
    edit->multiLine = multiLine_;
    edit->setReadOnly(readOnly_);
    if (readOnly_)
        edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    edit->setLineWrapMode(multiLine_ ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    edit->setVerticalScrollBarPolicy(multiLine_ && scrollbarVertical_ ? Qt::ScrollBarAlwaysOn
                                                                      : Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setFrameShape(border_ ? QFrame::StyledPanel : QFrame::NoFrame);
}

// The user's edit: the characters it touched are replaced in the field's text, the
// rest (line ends included) stays as it was.
void EditField::TakeUserEdit() {
    EditBridge* edit = Editor(*this);
    if (!edit)
        return;
    const QString before = DocumentText(text_);
    const QString after = edit->document()->toRawText();
    if (before == after)
        return; // a change of layout or format, or our own text again
    const Difference d = Compare(before, after);
    Walker from(text_);
    from.ToPosition(d.head);
    Walker to(text_);
    to.ToPosition(before.size() - d.tail);
    QString typed = after.mid(d.head, after.size() - d.tail - d.head);
    typed.replace(kBreak, QChar('\n')); // EndOfLine
    text_.replace(from.Byte(), to.Byte() - from.Byte(), detail::FromQt(typed));
    TakeUserSelection();
    Event_TextChange();
}

void EditField::TakeUserSelection() {
    EditBridge* edit = Editor(*this);
    if (!edit || pushing_)
        return;
    const QTextCursor cursor = edit->textCursor();
    const Int32 start = CharAtPosition(text_, cursor.selectionStart());
    const Int32 end = CharAtPosition(text_, cursor.selectionEnd());
    selStart_ = start;
    selLength_ = std::max(0, end - start);
}

} // namespace rb
