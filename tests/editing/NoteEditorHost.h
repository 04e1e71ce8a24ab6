#pragma once
// A stand-in for the main window as it drives the note editor: it records every action
// the editor reports on its undo stack, answers Edit > Undo and Edit > Redo with the
// stack and enables them from it, collects the note when the editor loses the focus
// and on Enter (its KeyDown takes Enter; Return types a line end), and loads a note
// as a selection change does (the stack purged, then SetText with reset). Tests drive
// the editor through it with real keys, clicks and menu choices, never private calls.
//
// The application's menu bar with the Edit menu's items is installed for the program
// (InstallEditMenu); menu commands are chosen through the framework's dispatch, so the
// editor's handlers, the window's and the framework's own command run in turn.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editing/SplitField.h"
#include "editing/UndoStack.h"
#include "notes_store/ScribletClass.h"
#include "notes_store/iPodLink.h"
#include "notes_store/iPodNote.h"
#include "rbframework/Clipboard.h"
#include "rbframework/EditFieldProbe.h"
#include "rbframework/MenuBar.h"
#include "rbframework/MenuItem.h"
#include "rbframework/TestInput.h"
#include "rbframework/Text.h"
#include "rbframework/Window.h"
#include "support/EditFieldPoints.h"
#include "support/RecordingDialogService.h"
#include "support/RunLoopPump.h"
#include "support/TempFolder.h"

namespace editortest {

inline const rb::String kEnter = "\x03";
inline const rb::String kBackspace = "\x08";
inline const rb::String kTab = "\x09";
inline const rb::String kReturn = "\x0D";
inline const rb::String kLeft = "\x1C";
inline const rb::String kRight = "\x1D";
inline const rb::String kForwardDelete = "\x7F";

// A count for a longer run by hand, from the environment; `fallback` where it is unset.
inline int FromEnvironment(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

template <class T, std::size_t N> rb::Int32 Count(const T (&)[N]) {
    return static_cast<rb::Int32>(N);
}

// The Edit menu of the application's menu bar, installed once for the program.
inline void InstallEditMenu() {
    if (rb::ApplicationMenuBar())
        return;
    auto bar = rb::New<rb::MenuBar>();
    auto edit = rb::New<rb::MenuItem>("Edit");
    edit->SetName("EditMenu");
    edit->SetAutoEnable(true);
    const char* items[][2] = {
        {"EditUndo", "Undo"},           {"EditRedo", "Redo"},   {"EditCut", "Cut"},
        {"EditCopy", "Copy"},           {"EditPaste", "Paste"}, {"EditClear", "Clear"},
        {"EditSelectAll", "Select All"}};
    for (const auto& [name, text] : items) {
        auto item = rb::New<rb::MenuItem>(text);
        item->SetName(name);
        edit->Append(item);
    }
    bar->Append(edit);
    rb::SetApplicationMenuBar(bar);
}

inline rb::Ref<rb::MenuItem> BarItem(const rb::String& name) {
    return rb::ApplicationMenuBar()->FindItem(name);
}

// Chooses the Edit menu's item as the user does: the enabling pass runs first and only
// an enabled item is chosen. False when it was disabled.
inline bool Choose(const rb::String& name) { return rb::ChooseMenuItem(BarItem(name)); }

class NoteEditorHost : public rb::Window {
public:
    NoteEditorHost() {
        SetBounds(120, 120, 520, 320);
        SetTitle("Notes");
        editor->SetBounds(10, 10, 440, 220);
        editor->SetMultiLine(true);
        editor->SetLockRight(true);
        editor->SetLockBottom(true);
        list->SetBounds(10, 260, 120, 24);
        AddControl(editor);
        AddControl(list);

        editor->modified = [this](const rb::Ref<UndoableAction>& action) {
            reported.push_back(action);
            us.record(action);
        };
        editor->EndAction = [this](const rb::Ref<UndoableAction>& action) {
            ended.push_back(action);
        };
        editor->LostFocus = [this] { CollectNote(false); };
        editor->KeyDown = [this](const rb::String& key) {
            keys.push_back(key);
            if (key == kEnter) {
                CollectNote(false);
                return true;
            }
            return false;
        };
        editor->SelLinkChanged = [this](const rb::Ref<iPodLink>& link) {
            selLinks.push_back(link);
        };
        editor->SelChange = [this] { ++selChanges; };
        editor->LinkClicked = [this](const rb::Ref<iPodLink>& link) { clicked.push_back(link); };
        MenuCommands().Add("EditUndo", [this] {
            us.undo();
            return true;
        });
        MenuCommands().Add("EditRedo", [this] {
            us.redo();
            return true;
        });
    }

    // As the main window loads the item of a newly selected row.
    void Load(const rb::Ref<ScribletInterface>& item) {
        us.purge();
        editor->CurrentPodNote = item;
        editor->SetText(true);
    }

    // As the main window collects: no nested collection; the editor's answer kept.
    bool CollectNote(bool force) {
        if (collecting)
            return false;
        collecting = true;
        const rb::Int32 r = editor->CollectNote(force);
        collected.push_back(r);
        collecting = false;
        return r >= 1;
    }

    const rb::Ref<SplitField> editor = rb::New<SplitField>();
    // A control the focus can go to (as the notes list).
    const rb::Ref<rb::EditField> list = rb::New<rb::EditField>();
    UndoStack us;
    std::vector<rb::Ref<UndoableAction>> reported;
    std::vector<rb::Ref<UndoableAction>> ended;
    std::vector<rb::Int32> collected;
    std::vector<rb::String> keys;
    std::vector<rb::Ref<iPodLink>> selLinks;
    std::vector<rb::Ref<iPodLink>> clicked;
    int selChanges = 0;
    bool collecting = false;

protected:
    void Event_EnableMenuItems() override {
        if (us.hasUndo())
            BarItem("EditUndo")->Enable();
        if (us.hasRedo())
            BarItem("EditRedo")->Enable();
    }
};

// A link as the tests compare it.
struct LinkState {
    rb::Int32 start = 0;
    rb::Int32 len = 0;
    rb::String value;
    bool operator==(const LinkState&) const = default;
};

inline void PrintTo(const LinkState& l, std::ostream* out) {
    *out << "{" << l.start << "+" << l.len << " \"" << l.value << "\"}";
}

// A test with a shown host window, its editor focused, a notes folder and a recording
// dialog service.
class EditorTest : public testsupport::RunLoopTest {
protected:
    void SetUp() override {
        RunLoopTest::SetUp();
        InstallEditMenu();
        root = rb::New<ScribletClass>(temp.Item(), nullptr);
        host = rb::New<NoteEditorHost>();
        host->Show();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return host->IsActive(); }));
        host->editor->SetFocus();
        ASSERT_TRUE(
            testsupport::PumpUntil([&] { return host->editor->rb::RectControl::HasFocus(); }));
    }
    void TearDown() override {
        host->Close();
        testsupport::PumpPasses();
    }

public:
    // The helpers, for tables of edits too.

    // A note file holding `contents` (the note format: links as <A HREF="...">text</A>).
    rb::Ref<iPodNote> MakeNote(const std::string& name, const std::string& contents) {
        temp.WriteFile(name, contents);
        return rb::New<iPodNote>(temp.ItemOf(name), root);
    }
    // Loads a note and clears what loading reported.
    rb::Ref<iPodNote> Open(const std::string& contents, const std::string& name = "Note.txt") {
        auto note = MakeNote(name, contents);
        host->Load(note);
        Forget();
        return note;
    }
    void Forget() {
        host->reported.clear();
        host->ended.clear();
        host->selLinks.clear();
        host->selChanges = 0;
        dialogs.Clear();
    }

    SplitField& Editor() { return *host->editor; }
    void Type(const rb::String& keys) {
        // Each character as one key (the framework's key codes are single bytes).
        std::size_t i = 0;
        while (i < keys.size()) {
            std::size_t next = i + 1;
            while (next < keys.size() && (static_cast<unsigned char>(keys[next]) & 0xC0) == 0x80)
                ++next;
            rb::testinput::KeyPress(*host, keys.substr(i, next - i));
            i = next;
        }
    }
    void Key(const rb::String& key, rb::UInt32 modifiers = rb::testinput::None) {
        rb::testinput::KeyPress(*host, key, modifiers);
    }
    void Select(rb::Int32 start, rb::Int32 length) {
        Editor().SetSelStart(start);
        Editor().SetSelLength(length);
    }

    // A point of the editor (window coordinates) where a click puts the insertion point
    // at `position`, on the first line.
    struct Point {
        rb::Int32 x = 0;
        rb::Int32 y = 0;
    };
    Point PointAt(rb::Int32 position) {
        const auto [x, y] = testsupport::PointAtPosition(Editor(), position, 12);
        return {x, y};
    }
    // A point of the first line in the left or right half of character `index`.
    Point InHalfOf(rb::Int32 index, bool right) {
        const auto [x, y] = testsupport::InHalfOf(*host, Editor(), index, right, 12);
        return {x, y};
    }
    void ClickAt(rb::Int32 position) {
        const Point p = PointAt(position);
        rb::testinput::Click(*host, p.x, p.y);
    }
    // Drags the selection (pressed on its character farthest from `position`) to
    // `position`; `modifiers` held at the release.
    void DragSelectionTo(rb::Int32 position, rb::UInt32 modifiers = rb::testinput::None) {
        const rb::Int32 start = Editor().SelStart();
        const Point from = PointAt(position <= start ? start + Editor().SelLength() - 1 : start);
        const Point to = PointAt(position);
        rb::testinput::MouseDown(*host, from.x, from.y);
        rb::testinput::MouseMove(*host, (from.x + to.x) / 2, from.y + 1);
        rb::testinput::MouseMove(*host, to.x, to.y);
        rb::testinput::MouseUp(*host, to.x, to.y, modifiers);
    }

    std::vector<LinkState> Links(const rb::Ref<iPodNote>& note) const {
        std::vector<LinkState> out;
        for (const auto& link : note->Links)
            out.push_back({link->Start, link->Len, link->Value});
        return out;
    }
    // The underlined characters of the editor, as ranges "start+length".
    std::vector<std::pair<rb::Int32, rb::Int32>> Underlined() {
        std::vector<std::pair<rb::Int32, rb::Int32>> out;
        rb::Int32 pos = 0;
        for (const rb::StyleRun& run : Editor().StyledText().Runs) {
            const rb::Int32 length = rb::Len(run.Text);
            if (run.Underline)
                out.emplace_back(pos, length);
            pos += length;
        }
        return out;
    }
    // Each character's underline as the widget draws it (its document's formats).
    std::vector<bool> DrawnUnderline() { return rb::testhooks::DrawnTextOf(Editor()).underline; }
    // Each character under one of the note's links or not.
    std::vector<bool> Linked(const rb::Ref<iPodNote>& note) {
        std::vector<bool> out(static_cast<std::size_t>(rb::Len(Editor().Text())), false);
        for (const auto& link : note->Links)
            for (rb::Int32 i = link->Start; i < link->Start + link->Len; ++i)
                if (i >= 0 && i < static_cast<rb::Int32>(out.size()))
                    out[static_cast<std::size_t>(i)] = true;
        return out;
    }
    std::vector<rb::String> Words() const {
        std::vector<rb::String> out;
        for (const auto& action : host->us.actions())
            out.push_back(action->menuText);
        return out;
    }

    testsupport::TempFolder temp;
    testsupport::RecordingDialogService dialogs;
    rb::Ref<ScribletClass> root;
    rb::Ref<NoteEditorHost> host;
};

} // namespace editortest
