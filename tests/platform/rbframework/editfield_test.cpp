// The framework's EditField over the platform: what it shares with every control, its
// text and selection as code sets them (TextChange at once), and the user's typing
// through the platform's event delivery (rbframework/TestInput.h), which must keep the
// text's own line ends and character offsets.
#include <vector>

#include <gtest/gtest.h>

#include "rbframework/EditField.h"
#include "rbframework/PushButton.h"
#include "rbframework/TestInput.h"
#include "rbframework/Window.h"
#include "support/RunLoopPump.h"

namespace {

using rb::Int32;
using rb::String;
using Log = std::vector<String>;
namespace input = rb::testinput;
using testsupport::PumpPasses;

// Keys are passed to KeyPress as the control characters they produce: backspace, carriage return
// and escape.
const String kBackspace = "\x08";
const String kReturn = "\r";
const String kEscape = "\x1b";

// Builds a log entry such as "Window.MouseDown(30,30)", so each logged event compares as one whole
// string.
String At(const char* what, Int32 x, Int32 y) {
    return String(what) + "(" + std::to_string(x) + "," + std::to_string(y) + ")";
}

// Logs every mouse press that reaches the window itself and claims it by returning true. A press
// the field consumes never shows up in this log.
class HostWindow : public rb::Window {
public:
    explicit HostWindow(Log& log) : log(log) { SetBounds(100, 100, 400, 300); }
    // The fixture declares log before window, so the log is built before and destroyed after the
    // window that refers to it.
    Log& log;

protected:
    bool Event_MouseDown(Int32 x, Int32 y) override {
        log.push_back(At("Window.MouseDown", x, y));
        return true;
    }
};

class EditFieldTest : public testsupport::RunLoopTest {
protected:
    // The window is built here because it needs the fixture's log. It is not shown yet, so each
    // test picks whether the field is on screen by calling Show or Focus itself.
    void SetUp() override {
        RunLoopTest::SetUp();
        window = rb::New<HostWindow>(log);
        field->SetBounds(20, 20, 200, 100);
        // The handler records the text as it stands when the event fires, so each entry shows what
        // a listener would see at that moment.
        field->TextChange = [this] { log.push_back("TextChange:" + field->Text()); };
        window->AddControl(field);
    }
    void TearDown() override {
        // Pumping after Close lets the platform finish tearing the window down before the next
        // test starts.
        window->Close();
        PumpPasses();
    }

    // Shows the window with the field focused, ready for typing.
    void Focus() {
        window->Show();
        field->SetFocus();
        // Focus only arrives once the run loop has turned, so this pumps until HasFocus. Because
        // this helper returns void, a failing ASSERT ends only the helper, not the calling test.
        ASSERT_TRUE(testsupport::PumpUntil([&] { return field->HasFocus(); }));
    }
    // The keystroke goes to the window, so it takes the same route as real typing rather than
    // calling into the field directly.
    void Type(const String& key) { input::KeyPress(*window, key); }

    Log log;
    rb::Ref<HostWindow> window;
    rb::Ref<rb::EditField> field = rb::New<rb::EditField>();
};

// --- What it shares with every control ------------------------------------------------------

TEST(EditFieldAlone, StartsWithTheFrameworkDefaultsAndReadsTheSameOutsideAWindow) {
    // This test has no run-loop fixture, so it sets up the event loop itself before creating a
    // control.
    testsupport::EnsureEventLoop();
    auto field = rb::New<rb::EditField>();
    EXPECT_EQ(field->Text(), "");
    EXPECT_FALSE(field->ReadOnly());
    EXPECT_FALSE(field->MultiLine());
    EXPECT_TRUE(field->ScrollbarVertical());
    EXPECT_TRUE(field->Border());
    EXPECT_EQ(field->TextFont(), "System");
    EXPECT_EQ(field->TextSize(), 0);

    int changes = 0;
    field->TextChange = [&] { ++changes; };
    field->SetText("before any window");
    field->SetSelStart(7);
    field->SetSelLength(3);
    // Only SetText raised TextChange; changing the selection did not. Start 7 in "before any
    // window" lands on the "a" of "any", and a length of 3 covers the whole word.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(field->SelText(), "any");

    Log log;
    {
        auto window = rb::New<HostWindow>(log);
        window->AddControl(field);
        window->Show();
        EXPECT_EQ(field->Text(), "before any window");
        EXPECT_EQ(field->SelText(), "any");
        window->Close();
    }
    PumpPasses();
    EXPECT_EQ(field->Text(), "before any window");
    // Replacing the selected "any" raises the second TextChange.
    field->SetSelText("every");
    EXPECT_EQ(field->Text(), "before every window");
    EXPECT_EQ(changes, 2);
}

TEST_F(EditFieldTest, APressItDeclinesGetsThePlatformsHandlingUnlessItCannotTakeIt) {
    window->Show();
    input::Click(*window, 30, 30);
    // With no MouseDown handler, an enabled and visible field lets the platform take the press, so
    // the window logs nothing.
    EXPECT_TRUE(log.empty()) << "the platform places the caret";

    field->SetEnabled(false);
    input::Click(*window, 30, 30);
    EXPECT_EQ(log, (Log{"Window.MouseDown(30,30)"})) << "disabled";

    log.clear();
    field->SetEnabled(true);
    field->SetVisible(false);
    input::Click(*window, 30, 30);
    EXPECT_EQ(log, (Log{"Window.MouseDown(30,30)"})) << "hidden";

    // Its MouseDown taking the press gets the point in the field's coordinates, the
    // text area's frame included.
    log.clear();
    field->SetVisible(true);
    // Returning true claims the press, and that is what routes the matching MouseUp to the field
    // as well.
    field->MouseDown = [&](Int32 x, Int32 y) {
        log.push_back(At("Field.MouseDown", x, y));
        return true;
    };
    field->MouseUp = [&](Int32 x, Int32 y) { log.push_back(At("Field.MouseUp", x, y)); };
    input::Click(*window, 60, 70);
    // The window point (60,70), less the field's origin at (20,20), gives (40,50).
    EXPECT_EQ(log, (Log{"Field.MouseDown(40,50)", "Field.MouseUp(40,50)"}));
}

// --- Text and selection set by code ------------------------------------------------------------

TEST_F(EditFieldTest, SettingTextRaisesTextChangeAtOnceOnlyWhenItChanges) {
    field->SetSelStart(0);
    field->SetText("first");
    EXPECT_EQ(log, (Log{"TextChange:first"})) << "raised before SetText returns";
    field->SetText("first");
    EXPECT_EQ(log.size(), 1u) << "the same text is no change";
    // A change of case alone counts as a change here.
    field->SetText("First");
    field->SetText("");
    EXPECT_EQ(log, (Log{"TextChange:first", "TextChange:First", "TextChange:"}));

    // Shown or not, the same.
    window->Show();
    log.clear();
    field->SetText("shown");
    EXPECT_EQ(log, (Log{"TextChange:shown"}));
    // After new text is set, the caret sits at 0 with nothing selected.
    EXPECT_EQ(field->SelStart(), 0);
    EXPECT_EQ(field->SelLength(), 0);
}

TEST_F(EditFieldTest, TextKeepsItsLineEndsAndOddBytesExactly) {
    window->Show();
    // Every line-end mix and every multi-byte or invalid byte sequence must read back byte for
    // byte.
    const String texts[] = {
        "mac\rlines\r",
        "dos\r\nlines\r\n",
        "unix\nlines",
        "mixed\r\n\r\n\n\r",
        "wide \xF0\x9F\x98\x80 chars",
        "bad \xFF byte",
        "\xE2\x80\xA9 separator",
    };
    for (const String& text : texts) {
        field->SetText(text);
        EXPECT_EQ(field->Text(), text);
    }
}

TEST_F(EditFieldTest, SelectionCountsCharactersAndStaysWithinTheText) {
    struct Case {
        const char* name;
        String text;
        Int32 start, length;
        Int32 wantStart, wantLength;
        String selected;
    };
    // Offsets count characters, not bytes. A CRLF counts as two characters, so start 1 with length
    // 4 in "ab\r\ncd" gives "b\r\nc". A four-byte sequence counts as one, so start 1 skips it.
    // Out-of-range values are clamped: 3 plus 99 in "hello" is cut to length 2, start 9 becomes 5,
    // and negative values become 0.
    const Case cases[] = {
        {"plain", "hello world", 6, 5, 6, 5, "world"},
        {"past the end", "hello", 3, 99, 3, 2, "lo"},
        {"start past the end", "hello", 9, 1, 5, 0, ""},
        {"negative", "hello", -2, -1, 0, 0, ""},
        {"over a dos line end", "ab\r\ncd", 1, 4, 1, 4, "b\r\nc"},
        {"wide characters", "\xF0\x9F\x98\x80x\xC3\xA9y", 1, 2, 1, 2, "x\xC3\xA9"},
        {"after a wide character", "\xF0\x9F\x98\x80\xF0\x9F\x98\x81z", 1, 1, 1, 1,
         "\xF0\x9F\x98\x81"},
    };
    window->Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field->SetText(c.text);
        field->SetSelStart(c.start);
        field->SetSelLength(c.length);
        EXPECT_EQ(field->SelStart(), c.wantStart);
        EXPECT_EQ(field->SelLength(), c.wantLength);
        EXPECT_EQ(field->SelText(), c.selected);
    }

    // Setting SelStart puts the insertion point there.
    field->SetText("hello");
    field->SetSelStart(1);
    field->SetSelLength(3);
    // Setting the start drops the earlier three-character selection.
    field->SetSelStart(2);
    EXPECT_EQ(field->SelLength(), 0);
}

TEST_F(EditFieldTest, SettingSelTextReplacesTheSelectionAndRaisesTextChange) {
    window->Show();
    field->SetText("one two three");
    log.clear();
    field->SetSelStart(4);
    field->SetSelLength(3);
    // "two" at 4..7 is replaced by three characters, so the caret ends at 4 + 3 = 7.
    field->SetSelText("2\r\n");
    EXPECT_EQ(field->Text(), "one 2\r\n three");
    EXPECT_EQ(log, (Log{"TextChange:one 2\r\n three"}));
    EXPECT_EQ(field->SelStart(), 7) << "after the new text";
    EXPECT_EQ(field->SelLength(), 0);

    // A line end completed across the old text: "\r" then "\n" next to it.
    field->SetText("a\rb");
    // The caret sits after the "\r". Inserting "\n" there joins it into a CRLF, yet selecting 0..4
    // still returns all four characters.
    field->SetSelStart(2);
    field->SetSelText("\n");
    EXPECT_EQ(field->Text(), "a\r\nb");
    field->SetSelStart(0);
    field->SetSelLength(4);
    EXPECT_EQ(field->SelText(), "a\r\nb");

    // Replacing a selection by the same text changes nothing.
    log.clear();
    field->SetSelStart(0);
    field->SetSelLength(1);
    // Identical text raises no TextChange, but the caret still moves past the inserted text, to 1.
    field->SetSelText("a");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(field->SelStart(), 1);
}

TEST_F(EditFieldTest, AHandlerMayChangeTheTextAgainInsideTextChange) {
    field->TextChange = [this] {
        log.push_back("TextChange:" + field->Text());
        // The nested SetText raises TextChange again with "too ". That pass is four characters
        // long, so it sets nothing and the nesting stops.
        if (field->Text().size() > 4)
            field->SetText(field->Text().substr(0, 4));
    };
    window->Show();
    field->SetText("too long");
    EXPECT_EQ(field->Text(), "too ");
    EXPECT_EQ(log, (Log{"TextChange:too long", "TextChange:too "}));
}

// --- The user's typing
// -----------------------------------------------------------------------------

TEST_F(EditFieldTest, TypingChangesOnlyTheTypedCharactersAndRaisesTextChange) {
    struct Case {
        const char* name;
        String text;
        Int32 caret;
        String key;
        String want;
        Int32 wantCaret;
    };
    // Carets are in characters. Caret 5 in "one\r\ntwo" sits just after the CRLF (3 + 2). A
    // backspace at 4 in "ab\r\ncd" removes the whole CRLF and leaves the caret at 2. A backspace
    // at 2 removes the single four-byte character.
    const Case cases[] = {
        {"into plain text", "abc", 1, "X", "aXbc", 2},
        {"after a dos line end", "one\r\ntwo", 5, "X", "one\r\nXtwo", 6},
        {"before a dos line end", "one\r\ntwo", 3, "X", "oneX\r\ntwo", 4},
        {"after a mac line end", "one\rtwo", 4, "X", "one\rXtwo", 5},
        {"after a wide character", "\xF0\x9F\x98\x80z", 1, "X", "\xF0\x9F\x98\x80Xz", 2},
        {"past an odd byte", "a\xFFz", 2, "X", "a\xFFXz", 3},
        {"deleting a dos line end", "ab\r\ncd", 4, kBackspace, "abcd", 2},
        {"deleting a wide character", "a\xF0\x9F\x98\x80z", 2, kBackspace, "az", 1},
    };
    Focus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field->SetText(c.text);
        field->SetSelStart(c.caret);
        log.clear();
        Type(c.key);
        EXPECT_EQ(field->Text(), c.want);
        // Each keystroke raises exactly one TextChange.
        EXPECT_EQ(log, (Log{"TextChange:" + c.want}));
        EXPECT_EQ(field->SelStart(), c.wantCaret);
        EXPECT_EQ(field->SelLength(), 0);
    }
}

TEST_F(EditFieldTest, TheSelectionIsCurrentInsideTheUsersTextChange) {
    Int32 seen = -1;
    field->TextChange = [&] { seen = field->SelStart(); };
    Focus();
    field->SetText("abc");
    field->SetSelStart(3);
    Type("d");
    // Seeing 4 shows the caret had already moved past "d" when the handler ran.
    EXPECT_EQ(seen, 4);
}

TEST_F(EditFieldTest, ReturnTypesALineEndOnlyInAnEditableMultiLineField) {
    // The default and cancel buttons log when Return or Escape reaches the window instead of the
    // field.
    auto ok = rb::New<rb::PushButton>();
    ok->SetBounds(300, 260, 80, 20);
    ok->SetDefault(true);
    ok->Action = [&] { log.push_back("Default"); };
    auto cancel = rb::New<rb::PushButton>();
    cancel->SetBounds(200, 260, 80, 20);
    cancel->SetCancel(true);
    cancel->Action = [&] { log.push_back("Cancel"); };
    window->AddControl(ok);
    window->AddControl(cancel);

    field->SetMultiLine(true);
    Focus();
    field->SetText("ab");
    field->SetSelStart(1);
    log.clear();
    Type(kReturn);
    EXPECT_EQ(field->Text(), "a\nb") << "the platform's line end";
    EXPECT_EQ(log, (Log{"TextChange:a\nb"}));

    // Shift+Return is a line end as well, not the platform's soft break.
    log.clear();
    input::KeyPress(*window, kReturn, input::Shift);
    EXPECT_EQ(field->Text(), "a\n\nb");

    field->SetReadOnly(true);
    log.clear();
    Type(kReturn);
    Type("x");
    Type(kBackspace);
    Type(kEscape);
    EXPECT_EQ(field->Text(), "a\n\nb") << "read-only: the user changes nothing";
    // In a read-only field, Return and Escape fall through to the buttons, while "x" and Backspace
    // change nothing and log nothing.
    EXPECT_EQ(log, (Log{"Default", "Cancel"}));

    // One line: Return goes to the window.
    field->SetReadOnly(false);
    field->SetMultiLine(false);
    log.clear();
    // In a one-line field Return goes to the default button even when the field is editable.
    Type(kReturn);
    EXPECT_EQ(log, (Log{"Default"}));
    EXPECT_EQ(field->Text(), "a\n\nb");

    // Code still changes a read-only field.
    field->SetReadOnly(true);
    // ReadOnly blocks only the user; SetText from code still applies.
    field->SetText("by code");
    EXPECT_EQ(field->Text(), "by code");
}

} // namespace
