// The framework's EditField over the platform: what it shares with every control, its
// text and selection as code sets them (TextChange at once), and the user's typing
// through the platform's event delivery (rbframework/TestInput.h), which must keep the
// text's own line ends and character offsets; its selection and change reports, its
// styled text, Tab and the limit, the edit commands and the contextual menu, and drag
// and drop.
#include <algorithm>
#include <functional>
#include <random>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "mbs/DragTest.h"
#include "rbframework/Clipboard.h"
#include "rbframework/EditField.h"
#include "rbframework/MenuBar.h"
#include "rbframework/MenuItem.h"
#include "rbframework/MenuTestHooks.h"
#include "rbframework/PushButton.h"
#include "rbframework/TestInput.h"
#include "rbframework/Text.h"
#include "rbframework/Timer.h"
#include "rbframework/Window.h"
#include "support/EditFieldPoints.h"
#include "support/HostWindow.h"
#include "support/RunLoopPump.h"

namespace {

using rb::Int32;
using rb::String;
using Log = std::vector<String>;
namespace input = rb::testinput;
using testsupport::PumpPasses;

const String kBackspace = "\x08";
const String kReturn = "\r";
const String kEscape = "\x1b";

// How the log names an event at a point.
String At(const char* what, Int32 x, Int32 y) { return testsupport::EventAt(what, x, y); }

using testsupport::HostWindow;

class EditFieldTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        window = rb::New<HostWindow>(log);
        field->SetBounds(20, 20, 200, 100);
        field->TextChange = [this] { log.push_back("TextChange:" + field->Text()); };
        window->AddControl(field);
    }
    void TearDown() override {
        window->Close();
        PumpPasses();
    }

    // Shows the window with the field focused, ready for typing.
    void Focus() {
        window->Show();
        field->SetFocus();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return field->HasFocus(); }));
    }
    void Type(const String& key) { input::KeyPress(*window, key); }
    // The window point where a click puts the insertion point at `position` (first line).
    std::pair<Int32, Int32> PointAt(Int32 position) {
        return testsupport::PointAtPosition(*field, position, 10);
    }
    // The keyboard in another field of the window: the field draws no caret (its
    // highlight is read from the window's pixels).
    void FocusElsewhere() {
        const auto elsewhere = rb::New<rb::EditField>();
        elsewhere->SetBounds(20, 140, 60, 22);
        window->AddControl(elsewhere);
        elsewhere->SetFocus();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return elsewhere->HasFocus(); }));
    }
    // A window point of the first line in the left or right half of character `index`.
    std::pair<Int32, Int32> InHalfOf(Int32 index, bool right) {
        return testsupport::InHalfOf(*window, *field, index, right, 10);
    }

    Log log;
    rb::Ref<HostWindow> window;
    rb::Ref<rb::EditField> field = rb::New<rb::EditField>();
};

// --- What it shares with every control ------------------------------------------------------

TEST(EditFieldAlone, StartsWithTheFrameworkDefaultsAndReadsTheSameOutsideAWindow) {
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
    field->SetSelText("every");
    EXPECT_EQ(field->Text(), "before every window");
    EXPECT_EQ(changes, 2);
}

TEST_F(EditFieldTest, APressItDeclinesGetsThePlatformsHandlingUnlessItCannotTakeIt) {
    window->Show();
    input::Click(*window, 30, 30);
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
    field->MouseDown = [&](Int32 x, Int32 y) {
        log.push_back(At("Field.MouseDown", x, y));
        return true;
    };
    field->MouseUp = [&](Int32 x, Int32 y) { log.push_back(At("Field.MouseUp", x, y)); };
    input::Click(*window, 60, 70);
    EXPECT_EQ(log, (Log{"Field.MouseDown(40,50)", "Field.MouseUp(40,50)"}));
}

// --- Text and selection set by code ------------------------------------------------------------

TEST_F(EditFieldTest, SettingTextRaisesTextChangeAtOnceOnlyWhenItChanges) {
    field->SetSelStart(0);
    field->SetText("first");
    EXPECT_EQ(log, (Log{"TextChange:first"})) << "raised before SetText returns";
    field->SetText("first");
    EXPECT_EQ(log.size(), 1u) << "the same text is no change";
    field->SetText("First");
    field->SetText("");
    EXPECT_EQ(log, (Log{"TextChange:first", "TextChange:First", "TextChange:"}));

    // Shown or not, the same.
    window->Show();
    log.clear();
    field->SetText("shown");
    EXPECT_EQ(log, (Log{"TextChange:shown"}));
    EXPECT_EQ(field->SelStart(), 0);
    EXPECT_EQ(field->SelLength(), 0);
}

TEST_F(EditFieldTest, TextKeepsItsLineEndsAndOddBytesExactly) {
    window->Show();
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
    field->SetSelStart(2);
    EXPECT_EQ(field->SelLength(), 0);
}

TEST_F(EditFieldTest, SettingSelTextReplacesTheSelectionAndRaisesTextChange) {
    window->Show();
    field->SetText("one two three");
    log.clear();
    field->SetSelStart(4);
    field->SetSelLength(3);
    field->SetSelText("2\r\n");
    EXPECT_EQ(field->Text(), "one 2\r\n three");
    EXPECT_EQ(log, (Log{"TextChange:one 2\r\n three"}));
    EXPECT_EQ(field->SelStart(), 7) << "after the new text";
    EXPECT_EQ(field->SelLength(), 0);

    // A line end completed across the old text: "\r" then "\n" next to it.
    field->SetText("a\rb");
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
    field->SetSelText("a");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(field->SelStart(), 1);
}

TEST_F(EditFieldTest, AHandlerMayChangeTheTextAgainInsideTextChange) {
    field->TextChange = [this] {
        log.push_back("TextChange:" + field->Text());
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
        EXPECT_EQ(log, (Log{"TextChange:" + c.want}));
        EXPECT_EQ(field->SelStart(), c.wantCaret);
        EXPECT_EQ(field->SelLength(), 0);
    }
}

// A long text of every kind of character (one to four bytes, line ends of each kind)
// edited at random by code and by keys, far apart and near each other: the text, the
// selection and every character's underline stay those of a plain model of characters.
// The field finds places from marks it keeps along the text; an edit that moved them
// wrongly would show as a key typed at another place, or a selection or style off.
TEST_F(EditFieldTest, RandomEditsFarAndNearKeepTextSelectionAndStylesInStep) {
    field->SetMultiLine(true);
    Focus();
    const std::vector<String> pieces = {
        "a", "b", " ", "\xC3\xA9", "\xE6\x97\xA5", "\xF0\x9F\x98\x80", "\n", "\r\n", "\r"};
    const std::vector<String> keys = {"x", "\xC3\xA9", kBackspace, kReturn};
    std::mt19937 rng(58);
    const auto pick = [&](std::size_t n) {
        return static_cast<std::size_t>(std::uniform_int_distribution<std::size_t>(0, n - 1)(rng));
    };
    std::vector<String> chars;   // the model: one entry a character ("\r\n" is two)
    std::vector<bool> underline; // each character's
    const auto add = [&](std::vector<String>& to, const String& piece) {
        if (piece == "\r\n") {
            to.push_back("\r");
            to.push_back("\n");
        } else {
            to.push_back(piece);
        }
    };
    for (int i = 0; i < 3000; ++i)
        add(chars, pieces[pick(pieces.size())]);
    underline.assign(chars.size(), false);
    const auto joined = [&] {
        String out;
        for (const String& c : chars)
            out += c;
        return out;
    };
    field->SetText(joined());
    // A place that does not split a "\r\n" (one break on the screen).
    const auto place = [&](Int32 at) {
        const auto i = static_cast<std::size_t>(at);
        return i > 0 && i < chars.size() && chars[i - 1] == "\r" && chars[i] == "\n" ? at + 1 : at;
    };
    Int32 selStart = 0;
    Int32 selLength = 0;
    const auto replace = [&](Int32 start, Int32 removed, const std::vector<String>& inserted) {
        // Inserted characters take the style of the one before (the first's at the start).
        const bool style = start > 0            ? underline[static_cast<std::size_t>(start - 1)]
                           : !underline.empty() ? underline[0]
                                                : false;
        chars.erase(chars.begin() + start, chars.begin() + start + removed);
        chars.insert(chars.begin() + start, inserted.begin(), inserted.end());
        underline.erase(underline.begin() + start, underline.begin() + start + removed);
        underline.insert(underline.begin() + start, inserted.size(), style);
    };
    Int32 near = 1500;
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        const auto length = static_cast<Int32>(chars.size());
        // Half of the steps near the last one, as a user types; the rest anywhere.
        const Int32 around =
            pick(2) == 0 ? std::clamp<Int32>(near + static_cast<Int32>(pick(40)) - 20, 0, length)
                         : static_cast<Int32>(pick(static_cast<std::size_t>(length) + 1));
        const Int32 start = place(around);
        const Int32 span = place(std::min(length, start + static_cast<Int32>(pick(6)))) - start;
        near = start;
        const std::size_t kind = pick(3);
        SCOPED_TRACE(testing::Message() << "kind " << kind << " at " << start << " over " << span);
        switch (kind) {
        case 0: { // code replaces a selection
            std::vector<String> inserted;
            for (std::size_t n = pick(4); n > 0; --n)
                add(inserted, pieces[pick(pieces.size())]);
            String text;
            for (const String& c : inserted)
                text += c;
            field->SetSelStart(start);
            field->SetSelLength(span);
            field->SetSelText(text);
            replace(start, span, inserted);
            selStart = start + static_cast<Int32>(inserted.size());
            selLength = 0;
            // A "\r" put before a "\n" makes one break of them: the model reads the
            // text back.
            if (rb::Len(field->Text()) != static_cast<Int32>(chars.size()))
                FAIL() << "the text's length";
            break;
        }
        case 1: { // underlines over a range
            const Int32 from = static_cast<Int32>(pick(static_cast<std::size_t>(length) + 1));
            const Int32 count = std::min<Int32>(length - from, static_cast<Int32>(pick(300)));
            std::vector<std::pair<Int32, Int32>> on;
            for (Int32 at = from; at < from + count; at += 7)
                if (pick(2) == 0)
                    on.emplace_back(at, 1 + static_cast<Int32>(pick(6)));
            field->SetTextUnderlines(from, count, on);
            for (Int32 i = from; i < from + count; ++i) {
                bool in = false;
                for (const auto& [a, n] : on)
                    in = in || (i >= a && i < a + n);
                underline[static_cast<std::size_t>(i)] = in;
            }
            field->SetSelStart(selStart);
            field->SetSelLength(selLength);
            break;
        }
        default: { // a key typed at an insertion point
            const String key = keys[pick(keys.size())];
            field->SetSelStart(start);
            Type(key);
            if (key == kBackspace) {
                if (start > 0) {
                    // A "\r\n" goes whole, as the one break it is on the screen.
                    const Int32 gone = start > 1 &&
                                               chars[static_cast<std::size_t>(start - 1)] == "\n" &&
                                               chars[static_cast<std::size_t>(start - 2)] == "\r"
                                           ? 2
                                           : 1;
                    replace(start - gone, gone, {});
                    selStart = start - gone;
                } else {
                    selStart = 0;
                }
            } else {
                replace(start, 0, {key == kReturn ? String("\n") : key});
                selStart = start + 1;
            }
            selLength = 0;
            break;
        }
        }
        // A line feed typed or put after a carriage return joins it in one break: the
        // field keeps the characters, the model too.
        if (field->Text() != joined()) {
            const String have = field->Text();
            const String want = joined();
            std::size_t at = 0;
            while (at < have.size() && at < want.size() && have[at] == want[at])
                ++at;
            FAIL() << "texts part at byte " << at << ": have \""
                   << have.substr(at > 8 ? at - 8 : 0, 24) << "\" want \""
                   << want.substr(at > 8 ? at - 8 : 0, 24) << "\"";
        }
        ASSERT_EQ(field->SelStart(), selStart);
        ASSERT_EQ(field->SelLength(), selLength);
        std::vector<bool> styled;
        for (const rb::StyleRun& run : field->StyledText().Runs)
            styled.insert(styled.end(), static_cast<std::size_t>(rb::Len(run.Text)), run.Underline);
        ASSERT_EQ(styled, underline);
    }
}

TEST_F(EditFieldTest, TheSelectionIsCurrentInsideTheUsersTextChange) {
    Int32 seen = -1;
    field->TextChange = [&] { seen = field->SelStart(); };
    Focus();
    field->SetText("abc");
    field->SetSelStart(3);
    Type("d");
    EXPECT_EQ(seen, 4);
}

TEST_F(EditFieldTest, ReturnTypesALineEndOnlyInAnEditableMultiLineField) {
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
    EXPECT_EQ(log, (Log{"Default", "Cancel"}));

    // One line: Return goes to the window.
    field->SetReadOnly(false);
    field->SetMultiLine(false);
    log.clear();
    Type(kReturn);
    EXPECT_EQ(log, (Log{"Default"}));
    EXPECT_EQ(field->Text(), "a\n\nb");

    // Code still changes a read-only field.
    field->SetReadOnly(true);
    field->SetText("by code");
    EXPECT_EQ(field->Text(), "by code");
}

// --- Reports: the selection and the change
// ---------------------------------------------------------

TEST_F(EditFieldTest, SelChangeFollowsTextChangeOnceForEachRealChange) {
    field->SelChange = [this] {
        log.push_back("SelChange:" + std::to_string(field->SelStart()) + "+" +
                      std::to_string(field->SelLength()));
    };
    field->SetText("hello");
    EXPECT_EQ(log, (Log{"TextChange:hello"})) << "the insertion point stays at 0";
    log.clear();
    field->SetSelStart(2);
    field->SetSelStart(2);
    field->SetSelLength(2);
    field->SetSelText("LL");
    EXPECT_EQ(log, (Log{"SelChange:2+0", "SelChange:2+2", "TextChange:heLLo", "SelChange:4+0"}));

    Focus();
    log.clear();
    Type("!");
    EXPECT_EQ(log, (Log{"TextChange:heLL!o", "SelChange:5+0"}));
    log.clear();
    input::KeyPress(*window, "\x1C"); // left
    EXPECT_EQ(log, (Log{"SelChange:4+0"}));
}

TEST_F(EditFieldTest, LastChangeTellsWhatTheChangeTookAndPut) {
    struct Case {
        const char* name;
        std::function<void()> change;
        Int32 start;
        String removed, inserted;
    };
    const Case cases[] = {
        {"text set by code", [&] { field->SetText("new one"); }, 0, "a\r\nbc", "new one"},
        {"selection replaced",
         [&] {
             field->SetSelStart(1);
             field->SetSelLength(3);
             field->SetSelText("X");
         },
         1, "\r\nb", "X"},
        {"a typed character",
         [&] {
             field->SetSelStart(4);
             Type("d");
         },
         4, "", "d"},
        {"a typed line end",
         [&] {
             field->SetSelStart(1);
             Type("\r");
         },
         1, "", "\n"},
        {"backspace over a line end",
         [&] {
             field->SetSelStart(2);
             Type(kBackspace);
         },
         1, "\r\n", ""},
    };
    field->SetMultiLine(true);
    Focus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field->SetText("a\r\nbc");
        c.change();
        const rb::EditField::Change& change = field->LastChange();
        EXPECT_EQ(change.kind, rb::EditField::Change::Kind::Edit);
        EXPECT_EQ(change.start, c.start);
        EXPECT_EQ(change.removed, c.removed);
        EXPECT_EQ(change.inserted, c.inserted);
    }
}

// A character's box is where a selection of it alone is highlighted: a point there is
// on it, and a click there puts the insertion point at one of its edges (the nearer).
// Glyphs for several characters, clusters of code points, wide characters, tabs and
// both directions on one line alike.
TEST_F(EditFieldTest, CharPosAtXYGivesTheCharacterWhoseHighlightHoldsThePoint) {
    const struct {
        const char* name;
        String text;
        std::vector<Int32> characters; // the first of each cluster
    } cases[] = {
        {"plain", "abcdef", {0, 1, 2, 3, 4, 5}},
        {"ligatures", "a fill office", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"a combining mark and an emoji", "e\u0301x\U0001F600y", {0, 2, 3, 4}},
        {"wide characters", "\u4E2D\u6587\u5B57", {0, 1, 2}},
        {"a tab", "a\tb", {0, 1, 2}},
        {"right to left amid left to right",
         "ab \u05E9\u05DC\u05D5\u05DD cd",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"left to right amid right to left",
         "\u05E9\u05DC\u05D5\u05DD ab \u05DB\u05DF",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    window->Show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        field->SetText(c.text);
        FocusElsewhere();
        std::vector<std::pair<Int32, Int32>> clusters;
        for (std::size_t i = 0; i < c.characters.size(); ++i)
            clusters.emplace_back(
                c.characters[i],
                (i + 1 < c.characters.size() ? c.characters[i + 1] : rb::Len(c.text)) -
                    c.characters[i]);
        const auto columns = testsupport::HighlightedColumns(*window, *field, 10, clusters);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const testsupport::OwnColumns& own = columns[i];
            SCOPED_TRACE(testing::Message() << "character " << own.index);
            ASSERT_GE(own.first, 0) << "highlighted";
            const Int32 after = i + 1 < columns.size() ? columns[i + 1].index : rb::Len(c.text);
            std::vector<Int32> carets;
            for (const Int32 x : {own.first, own.last}) {
                EXPECT_EQ(field->CharPosAtXY(x - field->Left(), 10), own.index) << "at " << x;
                input::Click(*window, x, field->Top() + 10);
                EXPECT_TRUE(field->SelStart() == own.index || field->SelStart() == after)
                    << "a click at " << x << " put the insertion point at " << field->SelStart();
                carets.push_back(field->SelStart());
            }
            if (own.last - own.first >= 2) {
                EXPECT_NE(carets[0], carets[1]) << "its halves are nearer its two edges";
            }
        }
    }
}

// Off the text no character is under the point: in the margins, right of a line's
// text (of a wrapped line too), above the first line and below the last.
TEST_F(EditFieldTest, CharPosAtXYIsOnNoCharacterOffTheText) {
    window->Show();
    field->SetMultiLine(true);
    field->SetText("ab\ncd\nthe third line wraps in the field");
    FocusElsewhere();
    const auto ends = testsupport::HighlightedColumns(*window, *field, 10, {{0, 1}, {1, 1}});
    ASSERT_GE(ends[1].last, 0);
    const Int32 pastB = ends[1].last + 3 - field->Left();
    // The top of the line of character `index`, down the column of "a".
    const auto top = [&](Int32 index) {
        for (Int32 y = 10; y < field->Height(); ++y)
            if (field->CharPosAtXY(ends[0].first - field->Left(), y) == index)
                return y;
        return 0;
    };
    const Int32 lineHeight = top(6) - top(3);
    ASSERT_GT(lineHeight, 5);
    const Int32 third = top(6) + lineHeight / 2;
    ASSERT_EQ(field->CharPosAtXY(ends[0].first - field->Left(), third), 6) << "the third line";
    const Int32 wrapped = third + lineHeight; // its second part
    ASSERT_GT(field->CharPosAtXY(ends[0].first - field->Left(), wrapped), 6);
    const struct {
        const char* name;
        Int32 x, y;
    } points[] = {
        {"the left margin", 1, 10},
        {"the top margin", ends[0].first - field->Left(), 1},
        {"just right of a line's end", pastB, 10},
        {"far right of a line's end", field->Width() - 20, 10},
        {"right of a wrapped line's text", field->Width() - 6, third},
        {"below the last line", ends[0].first - field->Left(), wrapped + lineHeight + 2},
        {"the bottom margin", ends[0].first - field->Left(), field->Height() - 2},
    };
    for (const auto& p : points)
        EXPECT_EQ(field->CharPosAtXY(p.x, p.y), -1) << p.name;
    EXPECT_EQ(field->CharPosAtXY(pastB - 3, 10), 1) << "b itself";
}

// --- Styled text
// -------------------------------------------------------------------------------------

TEST_F(EditFieldTest, StylesTravelWithTheirCharactersAsTheTextIsEdited) {
    auto runs = [this] {
        std::vector<std::pair<String, bool>> out; // text, underlined
        for (const rb::StyleRun& run : field->StyledText().Runs)
            out.emplace_back(run.Text, run.Underline);
        return out;
    };
    using Runs = std::vector<std::pair<String, bool>>;
    Focus();
    field->SetText("one two three");
    field->SetTextUnderline(4, 3, true);
    EXPECT_EQ(field->SelStart(), 0) << "styling a range leaves the selection";
    EXPECT_EQ(runs(), (Runs{{"one ", false}, {"two", true}, {" three", false}}));

    field->SetSelStart(0);
    Type("X"); // before: shifts
    field->SetSelStart(8);
    Type("Y"); // right after the underlined "two": takes its style
    EXPECT_EQ(runs(), (Runs{{"Xone ", false}, {"twoY", true}, {" three", false}}));
    field->SetSelStart(6);
    field->SetSelLength(2);
    Type(kBackspace);
    EXPECT_EQ(runs(), (Runs{{"Xone ", false}, {"tY", true}, {" three", false}}));

    // The selection's setters; SetSelPlain takes the underline off.
    field->SetSelStart(0);
    field->SetSelLength(4);
    field->SetSelTextFont("Serif");
    field->SetSelTextSize(20);
    field->SetSelBold(true);
    EXPECT_EQ(field->SelTextFont(), "Serif");
    EXPECT_EQ(field->SelTextSize(), 20);
    EXPECT_TRUE(field->SelBold());
    const rb::StyledText styled = field->StyledText();
    EXPECT_EQ(styled.Runs[0], (rb::StyleRun{"Xone", "Serif", 20, true, false, false}));
    EXPECT_EQ(styled.Runs[1], (rb::StyleRun{" ", "System", 0, false, false, false}));
    EXPECT_EQ(styled.Text(), field->Text());
    field->SetSelStart(0);
    field->SetSelLength(rb::Len(field->Text()));
    field->SetSelPlain();
    for (const rb::StyleRun& run : field->StyledText().Runs)
        EXPECT_FALSE(run.Underline || run.Bold || run.Italic);
}

// Ranges in any order, overlapping, reaching out of the range: the underline is on
// exactly over them inside it and off elsewhere in it; outside, and the other styles,
// nothing changes.
TEST_F(EditFieldTest, SetTextUnderlinesSetsARangeFromManyRanges) {
    window->Show();
    field->SetText("abcdefghij");
    field->SetSelStart(3);
    field->SetSelLength(4);
    field->SetSelBold(true);
    field->SetTextUnderline(7, 3, true);
    field->SetTextUnderlines(1, 8, {{6, 2}, {2, 2}, {3, 2}, {0, 3}});
    std::vector<std::tuple<String, bool, bool>> runs; // text, underlined, bold
    for (const rb::StyleRun& run : field->StyledText().Runs)
        runs.emplace_back(run.Text, run.Underline, run.Bold);
    EXPECT_EQ(runs, (std::vector<std::tuple<String, bool, bool>>{{"a", false, false},
                                                                 {"bc", true, false},
                                                                 {"de", true, true},
                                                                 {"f", false, true},
                                                                 {"g", true, true},
                                                                 {"h", true, false},
                                                                 {"i", false, false},
                                                                 {"j", true, false}}));
}

TEST_F(EditFieldTest, TextSetIntoAFieldTakesTheStyleOfWhatItReplaces) {
    window->Show();
    field->SetText("old");
    field->SetSelStart(0);
    field->SetSelLength(3);
    field->SetSelTextFont("Serif");
    field->SetText("new text");
    ASSERT_EQ(field->StyledText().Runs.size(), 1u);
    EXPECT_EQ(field->StyledText().Runs[0].Font, "Serif");

    // An empty field: the style given to its empty selection.
    field->SetText("");
    field->SetSelTextSize(30);
    field->SetText("big");
    EXPECT_EQ(field->StyledText().Runs[0].Size, 30);
}

// --- Keys
// --------------------------------------------------------------------------------------------

TEST_F(EditFieldTest, TabReachesKeyDownAndThenMovesTheFocusOrIsTyped) {
    auto next = rb::New<rb::EditField>();
    next->SetBounds(20, 150, 100, 24);
    window->AddControl(next);
    field->SetMultiLine(true);
    Focus();
    field->KeyDown = [&](const String& key) {
        log.push_back("KeyDown:" + std::to_string(rb::Asc(key)));
        return false;
    };
    log.clear();
    Type("\t");
    EXPECT_EQ(log, (Log{"KeyDown:9"}));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return next->HasFocus(); })) << "the focus moved on";
    EXPECT_EQ(field->Text(), "");

    field->SetAcceptTabs(true);
    field->SetFocus();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return field->HasFocus(); }));
    Type("\t");
    EXPECT_EQ(field->Text(), "\t");
    EXPECT_TRUE(field->HasFocus());

    field->KeyDown = [](const String&) { return true; };
    Type("\t");
    EXPECT_EQ(field->Text(), "\t") << "handled: neither typed nor a focus move";
    EXPECT_TRUE(field->HasFocus());
}

TEST_F(EditFieldTest, LimitTextCapsWhatTheUserPutsInNotCode) {
    field->SetLimitText(5);
    Focus();
    field->SetText("abcd");
    field->SetSelStart(2);
    Type("X");
    Type("Y");
    EXPECT_EQ(field->Text(), "abXcd");
    field->SetText("code may pass it");
    EXPECT_EQ(field->Text(), "code may pass it");
}

// --- The edit commands
// --------------------------------------------------------------------------------

class EditCommandsTest : public EditFieldTest {
protected:
    void SetUp() override {
        EditFieldTest::SetUp();
        if (!rb::ApplicationMenuBar()) {
            auto bar = rb::New<rb::MenuBar>();
            auto edit = rb::New<rb::MenuItem>("Edit");
            edit->SetAutoEnable(true);
            for (const char* name : {"EditUndo", "EditRedo", "EditCut", "EditCopy", "EditPaste",
                                     "EditClear", "EditSelectAll"}) {
                auto item = rb::New<rb::MenuItem>(name);
                item->SetName(name);
                edit->Append(item);
            }
            bar->Append(edit);
            rb::SetApplicationMenuBar(bar);
        }
        field->SetMultiLine(true);
        Focus();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return window->IsActive(); }));
    }
    static bool Choose(const char* name) {
        return rb::ChooseMenuItem(rb::ApplicationMenuBar()->FindItem(name));
    }
};

// The holder keeps the undo history: the platform's own is off.
TEST_F(EditCommandsTest, ThePlatformsOwnUndoIsOff) {
    Type("a");
    Type("b");
    EXPECT_FALSE(Choose("EditUndo"));
    ASSERT_TRUE(rb::MenuTest::TypeKeys("Cmd+Z"));
    EXPECT_EQ(field->Text(), "ab");
}

TEST_F(EditCommandsTest, CommandsChangeTheTextThroughTheFieldsOwnPath) {
    field->SetText("one two");
    field->SetSelStart(4);
    field->SetSelLength(3);
    ASSERT_TRUE(Choose("EditCut"));
    EXPECT_EQ(field->Text(), "one ");
    EXPECT_EQ(log.back(), "TextChange:one ");
    rb::Clipboard().SetText("A\r\nB\rC");
    ASSERT_TRUE(Choose("EditPaste"));
    EXPECT_EQ(field->Text(), "one A\nB\nC") << "one EndOfLine for each line end";
    EXPECT_EQ(field->LastChange().inserted, "A\nB\nC");
    ASSERT_TRUE(Choose("EditSelectAll"));
    EXPECT_EQ(field->SelLength(), 9);
    ASSERT_TRUE(Choose("EditClear"));
    EXPECT_EQ(field->Text(), "");
}

TEST_F(EditCommandsTest, APasteKeepsWhatFitsInTheLimitAndTheRestOfTheText) {
    field->SetLimitText(5);
    field->SetText("abXcd");
    rb::Clipboard().SetText("12345");
    field->SetSelStart(1);
    field->SetSelLength(2); // "bX"
    ASSERT_TRUE(Choose("EditPaste"));
    EXPECT_EQ(field->Text(), "a12cd");
}

// A paste is cut to the room the holder gives before any of it reaches the screen: at
// a character boundary, with a line end as the one byte the field keeps; the rest of
// the text stays, and InsertionLimited follows the change's own events.
TEST_F(EditCommandsTest, APasteIsCutToTheRoomTheHolderGives) {
    struct Case {
        const char* name;
        String pasted;
        rb::Int64 room;
        String wentIn;
        bool limited;
    };
    const Case cases[] = {
        {"no limit", "abcdef", -1, "abcdef", false},
        {"fits exactly", "abc", 3, "abc", false},
        {"three of six", "abcdef", 3, "abc", true},
        {"a character of two bytes across the room", "a\xC3\xA9", 2, "a", true},
        {"a line end of two characters is one byte", "a\r\nb", 2, "a\n", true},
        {"a character of four bytes across the room", "\xF0\x9F\x98\x80x", 3, "", true},
        {"a character of four bytes within it", "\xF0\x9F\x98\x80x", 5, "\xF0\x9F\x98\x80x", false},
        {"nothing fits", "abc", 0, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field->SetText("<x>");
        field->SetSelStart(1);
        field->SetSelLength(1);
        log.clear();
        std::vector<std::pair<Int32, Int32>> asked;
        field->InsertionRoom = [&](Int32 start, Int32 removed) {
            asked.emplace_back(start, removed);
            return c.room;
        };
        field->InsertionLimited = [&] { log.push_back("InsertionLimited:" + field->Text()); };
        rb::Clipboard().SetText(c.pasted);
        ASSERT_TRUE(Choose("EditPaste"));
        const String after = "<" + c.wentIn + ">";
        EXPECT_EQ(field->Text(), after);
        Log expected{"TextChange:" + after};
        if (c.limited)
            expected.push_back("InsertionLimited:" + after);
        EXPECT_EQ(log, expected);
        EXPECT_EQ(asked, (std::vector<std::pair<Int32, Int32>>{{1, 1}}));
    }
}

// However large the paste, the field takes in only what fits: the text it shows never
// holds more.
TEST_F(EditCommandsTest, ALargePasteNeverReachesTheScreenWhole) {
    String prose;
    while (prose.size() < (1 << 20))
        prose += "A line of prose.\n";
    for (const String& pasted : {String(1 << 20, 'x'), prose}) {
        field->SetText("");
        log.clear();
        field->InsertionRoom = [](Int32, Int32) { return rb::Int64(40); };
        rb::Clipboard().SetText(pasted);
        ASSERT_TRUE(Choose("EditPaste"));
        EXPECT_EQ(field->Text(), pasted.substr(0, 40));
        EXPECT_EQ(log, (Log{"TextChange:" + pasted.substr(0, 40)}));
    }
}

// The contextual menu offers the menu bar's commands and sends the chosen one as the
// menu bar does: the field's handler first, then the framework's command.
TEST_F(EditCommandsTest, TheContextualMenuSendsTheMenuBarsCommands) {
    field->SetText("abc");
    field->SetSelStart(1);
    field->SetSelLength(1);
    field->MenuCommands().Add("EditCopy", [&] {
        log.push_back("EditCopy");
        return false;
    });
    std::vector<String> entries;
    rb::Timer chooser;
    chooser.Action = [&](rb::Timer&) {
        entries = rb::MenuTest::OpenMenuEntries();
        rb::MenuTest::ChooseInOpenMenu("EditCopy");
    };
    chooser.SetPeriod(0);
    chooser.SetMode(rb::Timer::ModeSingle);
    rb::Clipboard().SetText("");
    const auto [x, y] = PointAt(2);
    input::RightClick(*window, x, y);
    testsupport::PumpUntil([&] { return rb::Clipboard().Text() == "b"; });
    EXPECT_EQ(entries, (std::vector<String>{"EditUndo", "EditRedo", "-", "EditCut", "EditCopy",
                                            "EditPaste", "EditClear", "-", "EditSelectAll"}));
    EXPECT_EQ(log.back(), "EditCopy");
    EXPECT_EQ(rb::Clipboard().Text(), "b");
}

// --- Drag and drop
// ----------------------------------------------------------------------------------

TEST_F(EditFieldTest, ADragInsideTheFieldMovesOrCopiesTheSelectionWithItsStyles) {
    std::vector<rb::EditField::Drop> drops;
    field->TextDropped = [&](const rb::EditField::Drop& d) { drops.push_back(d); };
    Focus();
    field->SetText("abcdefgh");
    field->SetTextUnderline(2, 2, true);
    field->SetSelStart(2);
    field->SetSelLength(2);
    auto drag = [&](Int32 to, rb::UInt32 modifiers) {
        const auto [fx, fy] = PointAt(field->SelStart() + 1);
        const auto [tx, ty] = PointAt(to);
        input::MouseDown(*window, fx, fy);
        input::MouseMove(*window, (fx + tx) / 2, fy + 1);
        input::MouseMove(*window, tx, ty);
        input::MouseUp(*window, tx, ty, modifiers);
    };
    drag(7, input::None);
    EXPECT_EQ(field->Text(), "abefgcdh");
    EXPECT_EQ(field->SelStart(), 5);
    EXPECT_EQ(field->SelText(), "cd");
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_TRUE(drops[0].moved);
    EXPECT_EQ(drops[0].movedFrom, 2);
    EXPECT_EQ(drops[0].start, 5);
    EXPECT_EQ(field->LastChange().kind, rb::EditField::Change::Kind::Move);
    ASSERT_EQ(field->StyledText().Runs.size(), 3u);
    EXPECT_EQ(field->StyledText().Runs[1].Text, "cd");
    EXPECT_TRUE(field->StyledText().Runs[1].Underline) << "the style went with the text";

    drag(0, input::Command);
    EXPECT_EQ(field->Text(), "cdabefgcdh");
    EXPECT_EQ(field->SelText(), "cd");
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_FALSE(drops[1].moved);
    EXPECT_EQ(field->LastChange().kind, rb::EditField::Change::Kind::Drop);

    // Dropped onto itself: nothing.
    field->SetSelStart(4);
    field->SetSelLength(3);
    drag(6, input::None);
    EXPECT_EQ(field->Text(), "cdabefgcdh");
    EXPECT_EQ(drops.size(), 2u);
}

// A press on any selected character, the first one included, and a drag move the
// selection (with Command held, copy it); a press on a character beside it places the
// insertion point, and the mouse then selects: the platform's own text drag, which
// would drop a copy and leave the original, never starts.
TEST_F(EditFieldTest, APressOnAnySelectedCharacterDragsTheSelectionAndNoOtherPressDoes) {
    struct Case {
        const char* name;
        Int32 selStart, selLength;
        Int32 pressed; // the character
        bool rightHalf;
        rb::UInt32 modifiers;
        Int32 to;
        String text; // afterwards; unchanged: no drag
        Int32 caret; // after the press of a press that drags nothing
    };
    const Case cases[] = {
        {"the first character's left half", 0, 5, 0, false, input::None, 10, " ideaPlain", -1},
        {"the first character's left half, Command", 0, 5, 0, false, input::Command, 10,
         "Plain ideaPlain", -1},
        {"the last character's right half", 0, 5, 4, true, input::None, 10, " ideaPlain", -1},
        {"the left half of the character after", 0, 5, 5, false, input::None, 10, "Plain idea", 5},
        {"the right half of the character before", 6, 4, 5, true, input::None, 0, "Plain idea", 6},
    };
    std::vector<rb::EditField::Drop> drops;
    field->TextDropped = [&](const rb::EditField::Drop& d) { drops.push_back(d); };
    Focus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        field->SetText("Plain idea");
        drops.clear();
        const auto [px, py] = InHalfOf(c.pressed, c.rightHalf);
        const auto [tx, ty] = PointAt(c.to);
        field->SetSelStart(c.selStart);
        field->SetSelLength(c.selLength);
        input::MouseDown(*window, px, py, c.modifiers);
        if (c.caret >= 0) {
            EXPECT_EQ(field->SelStart(), c.caret) << "the caret placed";
            EXPECT_EQ(field->SelLength(), 0);
        }
        input::MouseMove(*window, (px + tx) / 2, py + 1, c.modifiers);
        input::MouseMove(*window, tx, ty, c.modifiers);
        input::MouseUp(*window, tx, ty, c.modifiers);
        EXPECT_EQ(field->Text(), c.text);
        EXPECT_EQ(drops.size(), c.caret >= 0 ? 0u : 1u);
        if (!drops.empty()) {
            EXPECT_EQ(drops[0].moved, c.modifiers == input::None);
        }
    }
}

// Typed text, text dropped from elsewhere and a copy dragged within the field are cut
// to the room as a paste is; typing cut to nothing changes nothing.
TEST_F(EditFieldTest, EveryInsertionOfTheUsersIsCutToTheRoom) {
    field->InsertionRoom = [](Int32, Int32) { return rb::Int64(2); };
    field->InsertionLimited = [&] { log.push_back("InsertionLimited"); };
    Focus();
    field->SetText("ab");
    field->SetSelStart(1);
    log.clear();
    Type("\xE2\x82\xAC"); // three bytes
    EXPECT_EQ(field->Text(), "ab");
    EXPECT_EQ(log, (Log{"InsertionLimited"})) << "no change of the text";
    EXPECT_EQ(field->SelStart(), 1);
    Type("\xC3\xA9");
    EXPECT_EQ(field->Text(), "a\xC3\xA9"
                             "b");

    field->SetText("one two");
    const auto [x, y] = PointAt(4);
    log.clear();
    {
        mbs::DragTest::SimulatedDrag drag({{"text/plain", rb::Bytes("big ")}});
        ASSERT_TRUE(drag.MoveTo(*window, x, y));
        ASSERT_TRUE(drag.Drop());
    }
    EXPECT_EQ(field->Text(), "one bitwo");
    EXPECT_EQ(field->SelText(), "bi");
    EXPECT_EQ(log, (Log{"TextChange:one bitwo", "InsertionLimited"}));

    field->SetText("abcdefgh");
    field->SetSelStart(2);
    field->SetSelLength(3);
    log.clear();
    const auto [fx, fy] = PointAt(3);
    const auto [tx, ty] = PointAt(8);
    input::MouseDown(*window, fx, fy);
    input::MouseMove(*window, (fx + tx) / 2, fy + 1);
    input::MouseMove(*window, tx, ty);
    input::MouseUp(*window, tx, ty, input::Command);
    EXPECT_EQ(field->Text(), "abcdefghcd") << "a copy of what fits";
    EXPECT_EQ(field->SelText(), "cd");
    EXPECT_EQ(log, (Log{"TextChange:abcdefghcd", "InsertionLimited"}));
}

TEST_F(EditFieldTest, TextDroppedFromElsewhereGoesInWhereItFallsAndStandsSelected) {
    std::vector<rb::EditField::Drop> drops;
    field->TextDropped = [&](const rb::EditField::Drop& d) { drops.push_back(d); };
    window->Show();
    field->SetText("one two");
    const auto [x, y] = PointAt(4);
    {
        mbs::DragTest::SimulatedDrag drag({{"text/plain", rb::Bytes("big\r\n")}});
        ASSERT_TRUE(drag.MoveTo(*window, x, y));
        ASSERT_TRUE(drag.Drop());
    }
    EXPECT_EQ(field->Text(), "one big\ntwo");
    EXPECT_EQ(field->SelText(), "big\n");
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_FALSE(drops[0].moved);
    EXPECT_EQ(log.back(), "TextChange:one big\ntwo");

    field->SetReadOnly(true);
    mbs::DragTest::SimulatedDrag drag({{"text/plain", rb::Bytes("no")}});
    EXPECT_FALSE(drag.MoveTo(*window, x, y) && drag.Drop());
    EXPECT_EQ(field->Text(), "one big\ntwo");
}

} // namespace
