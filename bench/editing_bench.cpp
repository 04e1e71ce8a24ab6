// The note editor under the user's hands, each edit timed until the editor has
// repainted, as the user waits for it:
// - keys typed one at a time into a 3,900-byte note holding 20 links (every key goes
//   through the platform's event delivery, the field's recording of the typing run,
//   the links following the change and their underline), against the same keys in a
//   bare QTextEdit holding the same text and underlines;
// - a paste of 10 MB, of one unbroken line and of prose, chosen from the Edit menu
//   into a note of 9 bytes (the editor keeps the 3,991 that fit and says so), against
//   a bare QPlainTextEdit pasting those 3,991 bytes (a bare widget given the 10 MB
//   would lay out all of it: minutes for the line);
// - a paste of 40 characters and its undo, both from the Edit menu (ours only);
// - keys typed and deleted in unbalanced notes of 64 KB to 1 MB (many links opened,
//   half of them closed, so that the links overlap and their texts together hold about
//   n²/4 characters; the byte limit lifted), against a bare QTextEdit holding the same
//   text and underline: the time per key at each size and its growth per doubling;
// - notes of 2,500 to 20,000 links opened (read, shown, every link underlined), the
//   links between words or touching one another, in fresh processes, against a bare QTextEdit given
//   the same text and underlines in one edit: the time to open and its growth per doubling;
// - on those notes, 500 edits (Backspace, forward Delete, Cut, Paste over a selection, and
//   now and then a link added and removed) then Undo to the start, in fresh processes,
//   against a bare QTextEdit with the same underlines doing the same edits and its own
//   undo: the time of each half, the growth of the peak memory, the growth per doubling;
// - on the 20,000-link note with words outside ASCII (UTF-8, declared ISO-8859-1, and the
//   ASCII note beside them) and on one of CJK words (UTF-8, and declared Shift_JIS), 500
//   keys typed one at a time in runs at random places, then Undo to the start, in fresh
//   processes, against a bare QTextEdit doing the same; and on the CJK and ASCII notes
//   with Remove Link and Edit Link after the typing, then Redo to the end after the undo.
// Ours and the anchor run in one process, taking turns (medians of the rounds, and
// the median of the rounds' ratios), and each also in fresh processes: start-up, the
// first edit, and the whole process, as a user meets them once.
//
//   QT_QPA_PLATFORM=offscreen build/bench/editing_bench [--rounds=N] [benchmark options]
//   ... editing_bench --unbalanced [--rounds=N]   only the unbalanced notes
//   ... editing_bench --links [--rounds=N]        only the notes of many links opened
//   ... editing_bench --edits [--rounds=N]        only the edits and undo on those notes
//   ... editing_bench --typing [--rounds=N]       only the typing and undo on the note of
//                                                 20,000 links whose words are not ASCII
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWindow>

#include <benchmark/benchmark.h>

#include "BenchProcess.h"
#include "editing/SplitField.h"
#include "editing/UndoStack.h"
#include "notes_store/ScribletClass.h"
#include "notes_store/iPodLink.h"
#include "notes_store/iPodNote.h"
#include "rbframework/Application.h"
#include "rbframework/Clipboard.h"
#include "rbframework/Dialogs.h"
#include "rbframework/FolderItem.h"
#include "rbframework/MenuBar.h"
#include "rbframework/MenuItem.h"
#include "rbframework/RunLoop.h"
#include "rbframework/TestInput.h"
#include "rbframework/Text.h"
#include "rbframework/Window.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using benchprocess::Median;
using benchprocess::RunSelf;

constexpr std::size_t kNoteBytes = 3900;
constexpr int kLinks = 20;
// Typed keys per run before as many Backspaces take them out again: the note stays
// below its 4,000-byte limit however long the benchmark runs.
constexpr int kRun = 50;
constexpr std::size_t kLargePaste = 10u << 20;
// The note a large paste goes into, and what of the paste fits beside it.
const std::string kSmallNote = "head tail";
constexpr std::size_t kFits = 4000 - 9;
constexpr int kKeysPerRound = 200;
constexpr int kPastesPerRound = 3;

const auto kStart = Clock::now();

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A note of 3,900 bytes of text in one paragraph (the longest line is the editor's
// worst case): words with 20 links spread over it. `linkRanges` gets each link's
// characters (start, length) in the plain text.
std::string NoteBody(std::vector<std::pair<int, int>>* linkRanges = nullptr,
                     std::string* plain = nullptr) {
    std::string body, text;
    const std::size_t stretch = kNoteBytes / kLinks;
    for (int i = 0; i < kLinks; ++i) {
        const std::string linked = "link " + std::to_string(i + 10);
        std::string words;
        while (words.size() + linked.size() + 1 < stretch)
            words += "word ";
        words.resize(stretch - linked.size() - 1, ' ');
        body +=
            words + "<A HREF=\"ipod:music?song=s" + std::to_string(i) + "\">" + linked + "</A> ";
        if (linkRanges)
            linkRanges->emplace_back(static_cast<int>(text.size() + words.size()),
                                     static_cast<int>(linked.size()));
        text += words + linked + " ";
    }
    const std::string tail(kNoteBytes - text.size(), '.');
    if (plain)
        *plain = text + tail;
    return body + tail;
}

std::string OneLine() { return std::string(kLargePaste, 'x'); }

std::string Prose() {
    const std::string line = "A line of prose as a long letter holds it, with its words.\n";
    std::string prose;
    prose.reserve(kLargePaste + line.size());
    while (prose.size() < kLargePaste)
        prose += line;
    prose.resize(kLargePaste);
    return prose;
}

// Messages and beeps are counted, never shown.
class QuietDialogs final : public rb::DialogService {
public:
    QuietDialogs() : previous_(rb::InstallDialogService(this)) {}
    ~QuietDialogs() override { rb::InstallDialogService(previous_); }
    QuietDialogs(const QuietDialogs&) = delete;
    QuietDialogs& operator=(const QuietDialogs&) = delete;
    void MsgBox(const rb::String&) override { ++messages; }
    int ShowMessageDialog(const rb::MessageDialog& dialog, rb::Window*) override {
        ++messages;
        return dialog.DefaultAnswer();
    }
    rb::Ref<rb::FolderItem> SelectFolder(const rb::String&, rb::Ref<rb::FolderItem>) override {
        return nullptr;
    }
    void Beep() override {}
    int messages = 0;

private:
    rb::DialogService* previous_;
};

// Counts the paints of a widget, so an edit can be timed until it is on the screen.
class PaintWatch : public QObject {
public:
    // Paints the widget once, so that nothing of the start is left to paint later.
    explicit PaintWatch(QWidget* widget) : widget_(widget) {
        widget->installEventFilter(this);
        widget->repaint();
        QCoreApplication::processEvents();
    }
    // Runs the event loop until the widget has painted again (bounded).
    bool WaitPainted() {
        const int before = paints_;
        const auto start = Clock::now();
        while (paints_ == before && MillisecondsSince(start) < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        return paints_ != before;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (object == widget_ && event->type() == QEvent::Paint)
            ++paints_;
        return false;
    }

private:
    QWidget* widget_;
    int paints_ = 0;
};

QWidget* ViewportOf(QWidget* widget) {
    auto* area = qobject_cast<QAbstractScrollArea*>(widget);
    return area ? area->viewport() : widget;
}

void SendKey(QWindow* window, const QString& text) {
    const int key = text == "\b" ? Qt::Key_Backspace : text == "\x7F" ? Qt::Key_Delete : Qt::Key_X;
    const QString typed = key == Qt::Key_X ? text : QString();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
    QCoreApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, typed);
    QCoreApplication::sendEvent(window, &release);
}

// The keys of the keystroke runs: kRun typed x, then as many Backspaces, again.
class KeyPattern {
public:
    bool NextIsTyped() {
        const bool typed = typing_;
        if (++inRun_ == kRun) {
            inRun_ = 0;
            typing_ = !typing_;
        }
        return typed;
    }

private:
    int inRun_ = 0;
    bool typing_ = true;
};

// --- Ours: the note editor in a shown window, as the main window holds it ------------------

class Editor {
public:
    explicit Editor(const std::string& noteText) {
        static int made = 0;
        folder_ =
            fs::temp_directory_path() /
            ("scriblet-editing-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        std::ofstream(folder_ / "Note.txt", std::ios::binary) << noteText;

        if (!rb::ApplicationMenuBar()) {
            auto bar = rb::New<rb::MenuBar>();
            auto edit = rb::New<rb::MenuItem>("Edit");
            edit->SetAutoEnable(true);
            for (const char* name : {"EditUndo", "EditRedo", "EditCut", "EditPaste"}) {
                auto item = rb::New<rb::MenuItem>(name);
                item->SetName(name);
                edit->Append(item);
            }
            bar->Append(edit);
            rb::SetApplicationMenuBar(bar);
        }

        window = rb::New<Host>(stack);
        window->SetBounds(100, 100, 640, 480);
        field = rb::New<SplitField>();
        field->SetBounds(10, 10, 620, 460);
        field->SetMultiLine(true);
        window->AddControl(field);
        field->modified = [this](const rb::Ref<UndoableAction>& action) { stack.record(action); };
        window->MenuCommands().Add("EditUndo", [this] {
            stack.undo();
            return true;
        });
        window->MenuCommands().Add("EditRedo", [this] {
            stack.redo();
            return true;
        });
        window->Show();
        rb::RunLoop::RunUntil([this] { return window->IsActive(); }, 5000);
        root = rb::New<ScribletClass>(rb::New<rb::FolderItem>(folder_.string()), nullptr);
        note = rb::New<iPodNote>(rb::New<rb::FolderItem>((folder_ / "Note.txt").string()), root);
        field->CurrentPodNote = note;
        field->SetText(true);
        field->SetFocus();
        rb::RunLoop::RunUntil([this] { return field->rb::RectControl::HasFocus(); }, 5000);
        // The field's widget has the focus now: its text area's paints are watched.
        paints.emplace(ViewportOf(QApplication::focusWidget()));
    }
    ~Editor() {
        window->Close();
        fs::remove_all(folder_);
    }

    // The window in front, the field focused: the menu bar's commands go to it.
    void Activate() {
        window->Show();
        field->SetFocus();
        rb::RunLoop::RunUntil(
            [this] { return window->IsActive() && field->rb::RectControl::HasFocus(); }, 5000);
    }
    bool Key(bool typed) { return KeyCode(typed ? "x" : "\x08"); }
    // A key ("x", or the framework's code of Backspace or forward Delete) until repainted.
    bool KeyCode(const char* key) {
        rb::testinput::KeyPress(*window, key);
        return paints->WaitPainted();
    }
    bool Choose(const char* name) {
        return rb::ChooseMenuItem(rb::ApplicationMenuBar()->FindItem(name));
    }
    // A paste from the Edit menu until the editor has repainted.
    bool Paste() { return Choose("EditPaste") && paints->WaitPainted(); }
    // Opens the note file `name` of the editor's folder as the main window opens a
    // note (the stack purged, the note loaded with reset), until the editor has
    // repainted.
    bool OpenNote(const std::string& name) {
        auto other = rb::New<iPodNote>(rb::New<rb::FolderItem>((folder_ / name).string()), root);
        stack.purge();
        field->CurrentPodNote = other;
        field->SetText(true);
        note = other;
        return paints->WaitPainted();
    }
    void WriteNote(const std::string& name, const std::string& text) const {
        std::ofstream(folder_ / name, std::ios::binary) << text;
    }

    class Host : public rb::Window {
    public:
        explicit Host(UndoStack& stack) : stack(stack) {}
        UndoStack& stack;

    protected:
        void Event_EnableMenuItems() override {
            if (stack.hasUndo())
                rb::ApplicationMenuBar()->FindItem("EditUndo")->Enable();
            if (stack.hasRedo())
                rb::ApplicationMenuBar()->FindItem("EditRedo")->Enable();
        }
    };

    QuietDialogs dialogs;
    UndoStack stack;
    rb::Ref<Host> window;
    rb::Ref<SplitField> field;
    rb::Ref<ScribletClass> root;
    rb::Ref<iPodNote> note;
    std::optional<PaintWatch> paints;

private:
    fs::path folder_;
};

// --- The anchors: bare Qt widgets in a window of the same size ---------------------------

template <class Edit> class Bare {
public:
    explicit Bare(const QString& text, const std::vector<std::pair<int, int>>& underlined = {}) {
        window.setGeometry(100, 100, 640, 480);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(10, 10, 10, 10);
        layout->addWidget(edit);
        edit->setPlainText(text);
        QTextCharFormat underline;
        underline.setFontUnderline(true);
        for (const auto& [start, length] : underlined) {
            QTextCursor cursor(edit->document());
            cursor.setPosition(start);
            cursor.setPosition(start + length, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(underline);
        }
        window.show();
        Activate();
        paints.emplace(edit->viewport());
    }

    void Activate() {
        window.activateWindow();
        edit->setFocus();
        const auto start = Clock::now();
        while (!(window.isActiveWindow() && edit->hasFocus()) && MillisecondsSince(start) < 5000)
            QCoreApplication::processEvents();
    }

    bool Key(bool typed) {
        SendKey(window.windowHandle(), typed ? "x" : "\b");
        return paints->WaitPainted();
    }
    bool Paste() {
        edit->paste();
        return paints->WaitPainted();
    }
    void SetCaret(int position) {
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(position);
        edit->setTextCursor(cursor);
    }
    // The text, then its underlines in one edit, until repainted.
    bool Load(const QString& text, const std::vector<std::pair<int, int>>& underlined) {
        edit->setPlainText(text);
        QTextCharFormat underline;
        underline.setFontUnderline(true);
        QTextCursor cursor(edit->document());
        cursor.beginEditBlock();
        for (const auto& [start, length] : underlined) {
            cursor.setPosition(start);
            cursor.setPosition(start + length, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(underline);
        }
        cursor.endEditBlock();
        return paints->WaitPainted();
    }

    QWidget window;
    Edit* edit = new Edit(&window);
    std::optional<PaintWatch> paints;
};

// The 3,900-byte note with its links underlined, as a bare QTextEdit holds it.
Bare<QTextEdit>* NewBareNote() {
    std::vector<std::pair<int, int>> links;
    std::string plain;
    NoteBody(&links, &plain);
    auto* bare = new Bare<QTextEdit>(QString::fromStdString(plain), links);
    bare->SetCaret(static_cast<int>(kNoteBytes / 2));
    return bare;
}

// --- Google Benchmark: ours ------------------------------------------------------------------

Editor& TheEditor() {
    static Editor* editor = new Editor(NoteBody()); // lives to the end: the platform's go first
    return *editor;
}

// One keystroke per iteration, until repainted: runs of kRun typed characters in the
// middle of the note, each taken out again with as many Backspaces.
void BM_Keystroke(benchmark::State& state) {
    Editor& e = TheEditor();
    e.field->SetSelStart(static_cast<rb::Int32>(kNoteBytes / 2));
    KeyPattern keys;
    for (auto _ : state)
        if (!e.Key(keys.NextIsTyped()))
            state.SkipWithError("no repaint");
    state.counters["links"] = static_cast<double>(e.note->Links.size());
    state.counters["bytes"] = static_cast<double>(e.field->Text().size());
}
BENCHMARK(BM_Keystroke)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// One paste of 40 characters and its undo per iteration, both chosen from the menu.
void BM_PasteAndUndo(benchmark::State& state) {
    Editor& e = TheEditor();
    rb::Clipboard().SetText("pasted text, forty characters long ....");
    for (auto _ : state) {
        e.field->SetSelStart(1000);
        if (!e.Choose("EditPaste") || !e.Choose("EditUndo"))
            state.SkipWithError("a command was not enabled");
    }
    state.counters["actions"] = static_cast<double>(e.stack.actions().size());
}
BENCHMARK(BM_PasteAndUndo)->Iterations(100)->Unit(benchmark::kMicrosecond);

// --- Side by side ------------------------------------------------------------------------------

struct Pair {
    std::vector<double> ours, anchor, ratio;
    void Add(double a, double b) {
        ours.push_back(a);
        anchor.push_back(b);
        ratio.push_back(a / b);
    }
    void Print(const char* what, const char* anchorName, const char* unit) const {
        std::printf("%-26s ours %8.3f %s, %s %8.3f %s: ratio %.2f\n", what, Median(ours), unit,
                    anchorName, Median(anchor), unit, Median(ratio));
        std::fflush(stdout);
    }
};

// Milliseconds per key over one round of kKeysPerRound keys.
template <class Target> double KeyRound(Target& target, KeyPattern& keys) {
    target.Activate();
    const auto start = Clock::now();
    for (int i = 0; i < kKeysPerRound; ++i)
        target.Key(keys.NextIsTyped());
    return MillisecondsSince(start) / kKeysPerRound;
}

void SideBySide(int rounds) {
    std::printf("\nSide by side in this process, %d alternating rounds (medians; the ratio is "
                "the median of the rounds' ratios):\n",
                rounds);
    Editor& ours = TheEditor();
    ours.field->SetSelStart(static_cast<rb::Int32>(kNoteBytes / 2));
    std::unique_ptr<Bare<QTextEdit>> bareNote(NewBareNote());
    KeyPattern oursKeys, bareKeys;
    Pair keys;
    for (int r = 0; r < rounds; ++r) {
        const double a = KeyRound(ours, oursKeys);
        keys.Add(a, KeyRound(*bareNote, bareKeys));
    }
    keys.Print("keystroke, repainted", "bare QTextEdit", "ms");
    bareNote.reset();

    // The large pastes: into a note of 9 bytes, undone between rounds (untimed).
    Editor small(kSmallNote);
    Bare<QPlainTextEdit> bare(QString::fromStdString(kSmallNote));
    for (const auto& [name, text] :
         {std::pair<const char*, std::string>{"10 MB line", OneLine()}, {"10 MB prose", Prose()}}) {
        const QString fits = QString::fromStdString(text.substr(0, kFits));
        Pair pastes;
        for (int r = 0; r < rounds; ++r) {
            double oursMs = 0, bareMs = 0;
            for (int i = 0; i < kPastesPerRound; ++i) {
                small.Activate();
                rb::Clipboard().SetText(text);
                small.field->SetSelStart(5);
                auto start = Clock::now();
                const bool painted = small.Paste();
                oursMs += MillisecondsSince(start);
                if (!painted || small.field->Text().size() != 4000)
                    std::printf("  (the paste did not go in or did not repaint)\n");
                small.Choose("EditUndo");

                bare.Activate();
                QGuiApplication::clipboard()->setText(fits);
                bare.SetCaret(5);
                start = Clock::now();
                bare.Paste();
                bareMs += MillisecondsSince(start);
                bare.edit->setPlainText(QString::fromStdString(kSmallNote));
            }
            pastes.Add(oursMs / kPastesPerRound, bareMs / kPastesPerRound);
        }
        const std::string what = std::string("paste ") + name + ", repainted";
        pastes.Print(what.c_str(), "bare QPlainTextEdit of what fits", "ms");
    }
    std::printf("  (the editor warned of the limit %d times)\n", small.dialogs.messages);
}

// --- Unbalanced notes ------------------------------------------------------------------------

constexpr std::size_t kUnbalancedSizes[] = {64u << 10, 128u << 10, 256u << 10, 512u << 10,
                                            1u << 20};
constexpr int kUnbalancedKeys = 20;

// About `bytes` bytes: n links opened, each before a word, then n/2 closings, on one
// line (a line end would end the links).
std::string UnbalancedNote(std::size_t bytes) {
    const std::string opening = "<A HREF=\"ipod:music?song=s\">word ";
    const std::size_t n = bytes / (opening.size() + 2);
    std::string note;
    note.reserve(bytes + opening.size());
    for (std::size_t i = 0; i < n; ++i)
        note += opening;
    for (std::size_t i = 0; i < n / 2; ++i)
        note += "</A>";
    return note + "end";
}

// Where the keys go: inside the middle link, so that half the links follow each key.
rb::Int32 UnbalancedCaret(const rb::Ref<iPodNote>& note) {
    return note->Links.empty() ? 0 : note->Links[note->Links.size() / 2]->Start + 2;
}

// Our editor on an unbalanced note, the caret set, the byte limit lifted.
std::unique_ptr<Editor> NewUnbalancedEditor(std::size_t bytes) {
    auto e = std::make_unique<Editor>(UnbalancedNote(bytes));
    e->field->MaxByteLength = std::numeric_limits<rb::Int32>::max();
    e->field->SetSelStart(UnbalancedCaret(e->note));
    return e;
}

// The same plain text in a bare QTextEdit, the links' characters underlined, the caret
// where ours is.
std::unique_ptr<Bare<QTextEdit>> NewUnbalancedBare(std::size_t bytes) {
    auto note = rb::New<iPodNote>(nullptr, nullptr);
    const std::string plain = note->StripTags(UnbalancedNote(bytes));
    int from = static_cast<int>(plain.size()), to = 0;
    for (const auto& link : note->Links) {
        from = std::min(from, static_cast<int>(link->Start));
        to = std::max(to, static_cast<int>(link->Start + link->Len));
    }
    auto bare = std::make_unique<Bare<QTextEdit>>(
        QString::fromStdString(plain), std::vector<std::pair<int, int>>{{from, to - from}});
    bare->SetCaret(UnbalancedCaret(note));
    return bare;
}

// Milliseconds per key over kUnbalancedKeys keys: typed x and Backspaces in turn.
template <class Target> double UnbalancedRound(Target& target) {
    target.Activate();
    const auto start = Clock::now();
    for (int i = 0; i < kUnbalancedKeys; ++i)
        target.Key(i % 2 == 0);
    return MillisecondsSince(start) / kUnbalancedKeys;
}

void Unbalanced(int rounds) {
    std::printf("\nUnbalanced notes in this process, %d alternating rounds of %d keys (medians; "
                "growth: the time per key against the size before):\n",
                rounds, kUnbalancedKeys);
    double lastOurs = 0, lastBare = 0;
    for (const std::size_t bytes : kUnbalancedSizes) {
        const auto open = Clock::now();
        std::unique_ptr<Editor> ours = NewUnbalancedEditor(bytes);
        const double openMs = MillisecondsSince(open);
        std::unique_ptr<Bare<QTextEdit>> bare = NewUnbalancedBare(bytes);
        Pair keys;
        for (int r = 0; r < rounds; ++r) {
            const double a = UnbalancedRound(*ours);
            keys.Add(a, UnbalancedRound(*bare));
        }
        const std::string what = std::to_string(bytes >> 10) + " KB, " +
                                 std::to_string(ours->note->Links.size()) + " links, key";
        keys.Print(what.c_str(), "bare QTextEdit", "ms");
        if (lastOurs > 0)
            std::printf("%-26s ours x%.2f, bare QTextEdit x%.2f per doubling\n", "  growth",
                        Median(keys.ours) / lastOurs, Median(keys.anchor) / lastBare);
        std::printf("%-26s %.0f ms\n", "  our editor opened it in", openMs);
        lastOurs = Median(keys.ours);
        lastBare = Median(keys.anchor);
    }
}

// --- Notes of many links, opened ------------------------------------------------------------

constexpr int kManyLinks[] = {2500, 5000, 10000, 20000};

// How the links of a many-links note stand: apart, between words (about 55 bytes a link:
// 20,000 make a file of 1.1 MB), or touching one another with no text between them, ten
// to a line (their underlines meet, which the field's styles merge).
enum class LinkShape { BetweenWords, Touching };
const char* ShapeName(LinkShape shape) {
    return shape == LinkShape::Touching ? "touching" : "between words";
}
LinkShape ShapeNamed(const std::string& name) {
    return name == "touching" ? LinkShape::Touching : LinkShape::BetweenWords;
}

// A note of `links` links standing as `shape` says, ten to a line. `ranges` gets each
// link's characters (start, length) in the plain text, `plain` the text.
std::string ManyLinksNote(int links, LinkShape shape = LinkShape::BetweenWords,
                          std::vector<std::pair<int, int>>* ranges = nullptr,
                          std::string* plain = nullptr) {
    const bool apart = shape == LinkShape::BetweenWords;
    const std::string words = apart ? "some words " : "";
    std::string body, text;
    for (int i = 0; i < links; ++i) {
        const std::string linked = "link" + std::to_string(i);
        const std::string after = i % 10 == 9 ? "\n" : apart ? " " : "";
        body += words + "<A HREF=\"ipod:music?song=s" + std::to_string(i) + "\">" + linked +
                "</A>" + after;
        if (ranges)
            ranges->emplace_back(static_cast<int>(text.size() + words.size()),
                                 static_cast<int>(linked.size()));
        text += words + linked + after;
    }
    if (plain)
        *plain = text;
    return body;
}

// In a fresh process: the note of `links` links opened by `who` (ours: the note
// editor reads the file, shows the text and underlines the links; bare: a QTextEdit
// given the text and the underlines in one edit), into an editor already shown and
// focused, until repainted. Prints the milliseconds of the open.
int FreshOpen(int links, const std::string& who, LinkShape shape) {
    double ms = 0;
    bool whole = false;
    std::vector<std::pair<int, int>> ranges;
    std::string plain;
    const std::string note = ManyLinksNote(links, shape, &ranges, &plain);
    if (who == "ours") {
        rb::InitializeFramework();
        Editor e(kSmallNote);
        e.WriteNote("Links.txt", note);
        const auto start = Clock::now();
        const bool painted = e.OpenNote("Links.txt");
        ms = MillisecondsSince(start);
        // Every linked character underlined, and no other.
        rb::Int32 underlined = 0, linked = 0;
        for (const rb::StyleRun& run : e.field->StyledText().Runs)
            underlined += run.Underline ? rb::Len(run.Text) : 0;
        for (const auto& [start, length] : ranges)
            linked += length;
        whole = painted && underlined == linked && static_cast<int>(e.note->Links.size()) == links;
    } else {
        int argc = 1;
        char name[] = "editing_bench";
        char* argv[] = {name, nullptr};
        QApplication app(argc, argv);
        const QString text = QString::fromStdString(plain);
        Bare<QTextEdit> bare(QString::fromStdString(kSmallNote));
        const auto start = Clock::now();
        whole = bare.Load(text, ranges);
        ms = MillisecondsSince(start);
    }
    std::printf("%.3f %d\n", ms, whole ? 1 : 0);
    std::fflush(stdout);
    std::_Exit(0);
}

void ManyLinks(int rounds, LinkShape shape);

void ManyLinks(int rounds) {
    std::printf("\nNotes of many links opened, fresh processes, %d alternating rounds (medians; "
                "growth: against the note of half the links):\n",
                rounds);
    for (const LinkShape shape : {LinkShape::BetweenWords, LinkShape::Touching})
        ManyLinks(rounds, shape);
}

void ManyLinks(int rounds, LinkShape shape) {
    std::printf("Links %s:\n", ShapeName(shape));
    double lastOurs = 0, lastBare = 0, firstOurs = 0, firstBare = 0;
    for (const int links : kManyLinks) {
        Pair open;
        bool whole = true;
        for (int r = 0; r < rounds; ++r) {
            // Both runs of a round on one processor (they run on one thread): one runs
            // at a third of another's speed for seconds at a time on this machine.
            const benchprocess::OnOneProcessor pin;
            double ours = 0, bare = 0;
            int oursWhole = 0, bareWhole = 0;
            std::sscanf(
                RunSelf({"--open", std::to_string(links), "ours", ShapeName(shape)}).c_str(),
                "%lf %d", &ours, &oursWhole);
            std::sscanf(
                RunSelf({"--open", std::to_string(links), "bare", ShapeName(shape)}).c_str(),
                "%lf %d", &bare, &bareWhole);
            whole = whole && oursWhole == 1 && bareWhole == 1;
            open.Add(ours, bare);
        }
        const std::string what = std::to_string(links) + " links, " +
                                 std::to_string(ManyLinksNote(links, shape).size() >> 10) +
                                 " KB, open";
        open.Print(what.c_str(), "bare QTextEdit", "ms");
        if (!whole)
            std::printf("  (a note was not shown whole: not repainted, or not every link "
                        "underlined)\n");
        if (lastOurs > 0)
            std::printf("%-26s ours x%.2f, bare QTextEdit x%.2f per doubling\n", "  growth",
                        Median(open.ours) / lastOurs, Median(open.anchor) / lastBare);
        lastOurs = Median(open.ours);
        lastBare = Median(open.anchor);
        if (links == kManyLinks[0]) {
            firstOurs = lastOurs;
            firstBare = lastBare;
        }
    }
    const double doublings =
        std::log2(static_cast<double>(std::end(kManyLinks)[-1]) / kManyLinks[0]);
    std::printf("%-26s ours x%.2f, bare QTextEdit x%.2f per doubling\n", "  overall",
                std::pow(lastOurs / firstOurs, 1 / doublings),
                std::pow(lastBare / firstBare, 1 / doublings));
}

// --- Edits and their undo on notes of many links -------------------------------------------

// 500 edits, then Undo until nothing is left to undo, on the notes of many links (links
// between words). Those notes are over the editor's 4,000-byte limit, where it takes no
// typed key, so the edits are Backspace, forward Delete, Cut, and Paste over a selection
// at least as long as the pasted text; every 50 edits the first word becomes a link and
// the link is removed again (Add Link and Remove Link record no undo step: the pair lets
// the undo reach the text and links the note was read with). The edits stay off the
// first line, which keeps the word the link commands take.
constexpr int kEdits = 500;
constexpr int kLinkPairEvery = 50;
const char* const kPastes[] = {"p", "pasted", "xyz", "twelve chars"};

struct EditStep {
    enum Kind { Backspace, Delete, Cut, Paste, LinkPair };
    Kind kind = Backspace;
    int start = 0;  // the insertion point, or the selection's start (characters)
    int length = 0; // the selection's length
    std::string pasted;
};

// The steps, from the plain text (ASCII: characters are bytes) the note starts with.
std::vector<EditStep> EditScript(const std::string& plain) {
    std::vector<EditStep> steps;
    std::mt19937 rng(52);
    const auto random = [&](int from, int to) {
        return std::uniform_int_distribution<int>(from, std::max(from, to))(rng);
    };
    const int firstLine = static_cast<int>(plain.find('\n')) + 1; // characters of line 1
    int length = static_cast<int>(plain.size());
    for (int i = 0; i < kEdits; ++i) {
        if (i > 0 && i % kLinkPairEvery == 0)
            steps.push_back({EditStep::LinkPair, 0, 4, {}});
        EditStep step;
        step.kind = static_cast<EditStep::Kind>(random(0, 3));
        switch (step.kind) {
        case EditStep::Backspace:
            step.start = random(firstLine + 1, length);
            length -= 1;
            break;
        case EditStep::Delete:
            step.start = random(firstLine, length - 1);
            length -= 1;
            break;
        case EditStep::Cut:
            step.length = random(1, 8);
            step.start = random(firstLine, length - step.length);
            length -= step.length;
            break;
        default:
            step.pasted = kPastes[random(0, 3)];
            step.length = static_cast<int>(step.pasted.size()) + random(0, 4);
            step.start = random(firstLine, length - step.length);
            length -= step.length - static_cast<int>(step.pasted.size());
            break;
        }
        steps.push_back(step);
    }
    return steps;
}

// The process's resident memory: now, and its peak ("VmRSS", "VmHWM"), in MB.
double StatusMegabytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::atof(line.c_str() + key.size()) / 1024.0;
    return 0;
}

// Sets the peak to what is resident now, so that the peak read later is the run's own;
// false where the system does not allow it.
bool ResetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

// What one side did with the steps: the milliseconds of the edits and of the undo, the
// growth of the peak memory over both, and whether the undo brought the note back.
struct EditRun {
    double editsMs = 0;
    double undoMs = 0;
    double growthMb = 0;
    int undos = 0;
    int unpainted = 0; // edits or undos after which the editor did not repaint
    bool back = false;
};

// One side of the edits: each command until the editor has repainted (false when it
// did not).
class EditSide {
public:
    virtual ~EditSide() = default;
    virtual void Select(int start, int length) = 0;
    virtual bool Backspace() = 0;
    virtual bool Delete() = 0;
    virtual bool Cut() = 0;
    virtual bool Paste(const std::string& text) = 0;
    // The selection made a link, then the link removed.
    virtual bool LinkPair() = 0;
    virtual bool CanUndo() = 0;
    virtual bool Undo() = 0;
    // The text and its links as they were read.
    virtual bool Back() = 0;
};

// The steps, then Undo until nothing is left, each timed with the selection before it
// (as the user's click or drag sets it).
EditRun RunEdits(EditSide& side, const std::vector<EditStep>& steps) {
    EditRun run;
    ResetPeakMemory();
    const double resident = StatusMegabytes("VmRSS");
    const auto start = Clock::now();
    for (const EditStep& step : steps) {
        side.Select(step.start, step.length);
        bool painted = false;
        switch (step.kind) {
        case EditStep::Backspace:
            painted = side.Backspace();
            break;
        case EditStep::Delete:
            painted = side.Delete();
            break;
        case EditStep::Cut:
            painted = side.Cut();
            break;
        case EditStep::Paste:
            painted = side.Paste(step.pasted);
            break;
        case EditStep::LinkPair:
            painted = side.LinkPair();
            break;
        }
        run.unpainted += painted ? 0 : 1;
    }
    run.editsMs = MillisecondsSince(start);
    const auto undoStart = Clock::now();
    while (side.CanUndo() && run.undos < 10 * kEdits) {
        ++run.undos;
        run.unpainted += side.Undo() ? 0 : 1;
    }
    run.undoMs = MillisecondsSince(undoStart);
    run.growthMb = StatusMegabytes("VmHWM") - resident;
    run.back = side.Back();
    return run;
}

// Ours: the note editor in its window, with its undo stack.
class OurEdits final : public EditSide {
public:
    OurEdits(const std::string& note, std::vector<std::pair<int, int>> ranges, std::string plain)
        : ranges_(std::move(ranges)), plain_(std::move(plain)) {
        e_.WriteNote("Links.txt", note);
        e_.OpenNote("Links.txt");
    }
    void Select(int start, int length) override {
        e_.field->SetSelStart(start); // an insertion point, as a click sets it
        if (length > 0)
            e_.field->SetSelLength(length);
    }
    bool Backspace() override { return e_.KeyCode("\x08"); }
    bool Delete() override { return e_.KeyCode("\x7F"); }
    bool Cut() override { return e_.Choose("EditCut") && e_.paints->WaitPainted(); }
    bool Paste(const std::string& text) override {
        rb::Clipboard().SetText(text);
        return e_.Paste();
    }
    bool LinkPair() override {
        const rb::Ref<iPodLink> link = e_.field->AddLink("HREF=\"/Added.txt\"");
        if (link)
            e_.field->RemoveLink(link);
        return link && e_.paints->WaitPainted();
    }
    bool CanUndo() override { return e_.stack.hasUndo(); }
    bool Undo() override { return e_.Choose("EditUndo") && e_.paints->WaitPainted(); }
    bool Back() override {
        const auto& links = e_.note->Links;
        bool back = e_.field->Text() == plain_ && links.size() == ranges_.size();
        for (std::size_t i = 0; back && i < ranges_.size(); ++i)
            back = links[i]->Start == ranges_[i].first && links[i]->Len == ranges_[i].second;
        return back;
    }

private:
    Editor e_{kSmallNote};
    std::vector<std::pair<int, int>> ranges_;
    std::string plain_;
};

// The anchor: a bare QTextEdit with the same text and underlines, and its own undo.
class BareEdits final : public EditSide {
public:
    BareEdits(const std::string& plain, const std::vector<std::pair<int, int>>& ranges)
        : plain_(plain) {
        bare_.Load(QString::fromStdString(plain), ranges);
        edit_.document()->clearUndoRedoStacks();
    }
    void Select(int start, int length) override {
        QTextCursor cursor = edit_.textCursor();
        cursor.setPosition(start);
        cursor.setPosition(start + length, QTextCursor::KeepAnchor);
        edit_.setTextCursor(cursor);
    }
    bool Backspace() override {
        SendKey(bare_.window.windowHandle(), "\b");
        return bare_.paints->WaitPainted();
    }
    bool Delete() override {
        SendKey(bare_.window.windowHandle(), "\x7F");
        return bare_.paints->WaitPainted();
    }
    bool Cut() override {
        edit_.cut();
        return bare_.paints->WaitPainted();
    }
    bool Paste(const std::string& text) override {
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
        return bare_.Paste();
    }
    bool LinkPair() override {
        Underline(true);
        Underline(false);
        return bare_.paints->WaitPainted();
    }
    bool CanUndo() override { return edit_.document()->isUndoAvailable(); }
    bool Undo() override {
        edit_.undo();
        return bare_.paints->WaitPainted();
    }
    bool Back() override { return edit_.toPlainText().toStdString() == plain_; }

private:
    void Underline(bool on) {
        QTextCharFormat format;
        format.setFontUnderline(on);
        edit_.textCursor().mergeCharFormat(format);
    }

    Bare<QTextEdit> bare_{QString::fromStdString(kSmallNote)};
    QTextEdit& edit_ = *bare_.edit;
    std::string plain_;
};

// In a fresh process: the steps on the note of `links` links by `who` (ours, bare).
// Prints the run.
int FreshEdits(int links, const std::string& who) {
    std::vector<std::pair<int, int>> ranges;
    std::string plain;
    const std::string note = ManyLinksNote(links, LinkShape::BetweenWords, &ranges, &plain);
    const std::vector<EditStep> steps = EditScript(plain);
    EditRun run;
    if (who == "ours") {
        rb::InitializeFramework();
        OurEdits ours(note, ranges, plain);
        run = RunEdits(ours, steps);
    } else {
        int argc = 1;
        char name[] = "editing_bench";
        char* argv[] = {name, nullptr};
        QApplication app(argc, argv);
        BareEdits bare(plain, ranges);
        run = RunEdits(bare, steps);
    }
    std::printf("%.3f %.3f %.3f %d %d %d\n", run.editsMs, run.undoMs, run.growthMb, run.undos,
                run.unpainted, run.back ? 1 : 0);
    std::fflush(stdout);
    std::_Exit(0);
}

std::string LoadAverage() {
    std::ifstream load("/proc/loadavg");
    std::string one;
    load >> one;
    return one;
}

void EditsAndUndo(int rounds) {
    std::printf("\n%d edits then undo to the start on notes of many links (between words), "
                "fresh processes, %d alternating rounds (medians; growth: against the note "
                "of half the links); load %s at the start\n",
                kEdits, rounds, LoadAverage().c_str());
    double last[2] = {0, 0}, lastBare[2] = {0, 0}, first[2] = {0, 0}, firstBare[2] = {0, 0};
    for (const int links : kManyLinks) {
        Pair edits, undo, growth;
        std::vector<double> undosOurs, undosBare;
        int unpainted = 0;
        bool back = true;
        for (int r = 0; r < rounds; ++r) {
            const benchprocess::OnOneProcessor pin;
            EditRun side[2];
            int backs[2] = {0, 0};
            for (int s = 0; s < 2; ++s) {
                const std::string out =
                    RunSelf({"--edits", std::to_string(links), s == 0 ? "ours" : "bare"});
                std::sscanf(out.c_str(), "%lf %lf %lf %d %d %d", &side[s].editsMs, &side[s].undoMs,
                            &side[s].growthMb, &side[s].undos, &side[s].unpainted, &backs[s]);
                unpainted += side[s].unpainted;
            }
            back = back && backs[0] == 1 && backs[1] == 1;
            edits.Add(side[0].editsMs, side[1].editsMs);
            undo.Add(side[0].undoMs, side[1].undoMs);
            growth.Add(side[0].growthMb, side[1].growthMb);
            undosOurs.push_back(side[0].undos);
            undosBare.push_back(side[1].undos);
        }
        std::printf("%d links, %zu KB (%.0f undos, bare %.0f):\n", links,
                    ManyLinksNote(links).size() >> 10, Median(undosOurs), Median(undosBare));
        edits.Print("  500 edits", "bare QTextEdit", "ms");
        undo.Print("  undo to the start", "bare QTextEdit", "ms");
        growth.Print("  peak memory growth", "bare QTextEdit", "MB");
        if (!back)
            std::printf("  (an undo did not bring the note back as it was read)\n");
        if (unpainted > 0)
            std::printf("  (%d edits or undos were not repainted within 2 s)\n", unpainted);
        const double now[2] = {Median(edits.ours), Median(undo.ours)};
        const double nowBare[2] = {Median(edits.anchor), Median(undo.anchor)};
        for (int k = 0; k < 2; ++k) {
            if (last[k] > 0)
                std::printf("  growth of %-15s ours x%.2f, bare QTextEdit x%.2f per doubling\n",
                            k == 0 ? "the edits" : "the undo", now[k] / last[k],
                            nowBare[k] / lastBare[k]);
            if (links == kManyLinks[0]) {
                first[k] = now[k];
                firstBare[k] = nowBare[k];
            }
            last[k] = now[k];
            lastBare[k] = nowBare[k];
        }
    }
    const double doublings =
        std::log2(static_cast<double>(std::end(kManyLinks)[-1]) / kManyLinks[0]);
    for (int k = 0; k < 2; ++k)
        std::printf("overall, %-15s ours x%.2f, bare QTextEdit x%.2f per doubling\n",
                    k == 0 ? "the edits" : "the undo", std::pow(last[k] / first[k], 1 / doublings),
                    std::pow(lastBare[k] / firstBare[k], 1 / doublings));
    std::printf("load %s at the end\n", LoadAverage().c_str());
}

// --- Typing and its undo on notes of many links, not all ASCII ------------------------------

// The CJK note's file in Shift_JIS: its declaration, then the body with each CJK character
// as its two bytes. The bytes are written out here rather than by the framework's
// converter, so that a reader decoding them by a wrong table does not give the note back.
std::string ShiftJisNote(const std::string& body) {
    static const std::pair<std::string_view, std::string_view> kCodes[] = {
        {"\xE6\x97\xA5", "\x93\xFA"}, // 日
        {"\xE6\x9C\xAC", "\x96\x7B"}, // 本
        {"\xE8\xAA\x9E", "\x8C\xEA"}, // 語
        {"\xE5\x8F\xA5", "\x8B\xE5"}, // 句
        {"\xE3\x83\xAA", "\x83\x8A"}, // リ
        {"\xE3\x83\xB3", "\x83\x93"}, // ン
        {"\xE3\x82\xAF", "\x83\x4E"}, // ク
    };
    std::string sjis = "<?xml encoding=\"Shift_JIS\"?>";
    for (std::size_t i = 0; i < body.size();) {
        if (static_cast<unsigned char>(body[i]) < 0x80) {
            sjis += body[i++];
            continue;
        }
        const std::string_view utf8(body.data() + i, std::min<std::size_t>(3, body.size() - i));
        const auto* code = std::find_if(std::begin(kCodes), std::end(kCodes),
                                        [&](const auto& c) { return c.first == utf8; });
        if (code == std::end(kCodes)) {
            std::fprintf(stderr, "no Shift_JIS bytes given for a character of the note\n");
            std::abort();
        }
        sjis += code->second;
        i += utf8.size();
    }
    return sjis;
}

// The note of `links` links between words, ten to a line, its words holding letters outside
// ASCII ("é", "ö"): 2 bytes each as the editor holds the text, and in the file as UTF-8 or
// (declared) as ISO-8859-1, or none of them ("ascii"); or CJK words, in the file as UTF-8
// ("cjk") or (declared) as Shift_JIS ("sjis"). `ranges` gets each link's characters,
// `plain` the text.
std::string AccentedNote(int links, const std::string& encoding,
                         std::vector<std::pair<int, int>>* ranges, std::string* plain) {
    const bool ascii = encoding == "ascii";
    const bool cjk = encoding == "cjk" || encoding == "sjis";
    // CJK: three bytes a character in UTF-8 ("日本 語句 ", "リンク").
    const std::string words = ascii ? "some words "
                              : cjk ? "\xE6\x97\xA5\xE6\x9C\xAC \xE8\xAA\x9E\xE5\x8F\xA5 "
                                    : "som\xC3\xA9 w\xC3\xB6rds ";
    std::string body, text;
    int chars = 0;
    for (int i = 0; i < links; ++i) {
        const std::string linked = (ascii ? "link"
                                    : cjk ? "\xE3\x83\xAA\xE3\x83\xB3\xE3\x82\xAF"
                                          : "l\xC3\xAFnk") +
                                   std::to_string(i);
        const std::string after = i % 10 == 9 ? "\n" : " ";
        body += words + "<A HREF=\"ipod:music?song=s" + std::to_string(i) + "\">" + linked +
                "</A>" + after;
        const int before = chars + rb::Len(words);
        ranges->emplace_back(before, rb::Len(linked));
        chars = before + rb::Len(linked) + 1;
        text += words + linked + after;
    }
    *plain = text;
    if (encoding == "sjis")
        return ShiftJisNote(body);
    if (encoding != "latin1")
        return body;
    std::string latin1 = "<?xml encoding=\"ISO-8859-1\"?>";
    for (std::size_t i = 0; i < body.size(); ++i) {
        const auto c = static_cast<unsigned char>(body[i]);
        if (c == 0xC3) // the note's letters outside ASCII are all U+00C0..U+00FF
            latin1 += static_cast<char>(0xC0 | (static_cast<unsigned char>(body[++i]) & 0x3F));
        else
            latin1 += body[i];
    }
    return latin1;
}

// Typing runs: a place off the first line chosen (as a click chooses it), then 1 to 10
// keys typed there one at a time, "é" and "x" in turn, until kEdits keys are in.
struct TypingRun {
    int start = 0; // characters
    int keys = 0;
};
std::vector<TypingRun> TypingScript(const std::string& plain) {
    std::vector<TypingRun> runs;
    std::mt19937 rng(58);
    const int firstLine = static_cast<int>(rb::Len(plain.substr(0, plain.find('\n') + 1)));
    int length = rb::Len(plain);
    for (int typed = 0; typed < kEdits;) {
        TypingRun run;
        run.start = std::uniform_int_distribution<int>(firstLine, length)(rng);
        run.keys = std::min(kEdits - typed, std::uniform_int_distribution<int>(1, 10)(rng));
        typed += run.keys;
        length += run.keys;
        runs.push_back(run);
    }
    return runs;
}

// The keys typed in turn: a letter of the note's script, then "x".
const char* TypedKey(int i, const std::string& encoding) {
    if (i % 2 == 1)
        return "x";
    return encoding == "cjk" || encoding == "sjis" ? "\xE5\xAD\x97" : "\xC3\xA9";
}

// The link commands between the typing and its undo: on the link nearest the start of
// every tenth typing run, Remove Link and Edit Link in turn.
constexpr int kCommandEvery = 10;

// In a fresh process: the typing runs on the note of `links` links in `encoding` by `who`
// (ours with the byte limit lifted, or a bare QTextEdit), then Undo until nothing is left,
// and with `commands`, link commands after the typing (the bare editor has none) and Redo
// to the end after the undo. Prints the milliseconds of the typing, the undo and the redo,
// the undo steps, the keys or undos not repainted, and 1 when the undo brought the note
// back (without commands: its text and links; with them: its text).
int FreshTyping(int links, const std::string& encoding, const std::string& who, bool commands) {
    std::vector<std::pair<int, int>> ranges;
    std::string plain;
    const std::string note = AccentedNote(links, encoding, &ranges, &plain);
    const std::vector<TypingRun> script = TypingScript(plain);
    double typingMs = 0, undoMs = 0, redoMs = 0;
    int undos = 0, unpainted = 0;
    bool back = false;
    const auto run =
        [&](const std::function<void(int)>& place, const std::function<bool(const char*)>& key,
            const std::function<void()>& linkCommands, const std::function<bool()>& canUndo,
            const std::function<bool()>& undo, const std::function<bool()>& redo) {
            const auto start = Clock::now();
            int i = 0;
            for (const TypingRun& r : script) {
                place(r.start);
                for (int k = 0; k < r.keys; ++k)
                    unpainted += key(TypedKey(i++, encoding)) ? 0 : 1;
            }
            typingMs = MillisecondsSince(start);
            if (commands)
                linkCommands();
            const auto undoStart = Clock::now();
            while (canUndo() && undos < 10 * kEdits) {
                ++undos;
                unpainted += undo() ? 0 : 1;
            }
            undoMs = MillisecondsSince(undoStart);
            if (!commands)
                return;
            const auto redoStart = Clock::now();
            for (int r = 0; r < undos; ++r)
                unpainted += redo() ? 0 : 1;
            redoMs = MillisecondsSince(redoStart);
        };
    if (who == "ours") {
        rb::InitializeFramework();
        Editor e(kSmallNote);
        e.WriteNote("Links.txt", note);
        e.OpenNote("Links.txt");
        e.field->MaxByteLength = std::numeric_limits<rb::Int32>::max();
        const std::string text = e.field->Text();
        run([&](int at) { e.field->SetSelStart(at); }, [&](const char* k) { return e.KeyCode(k); },
            [&] {
                for (std::size_t r = 0; r < script.size(); r += kCommandEvery) {
                    e.field->SetSelStart(script[r].start);
                    const rb::Ref<iPodLink> link = e.field->CurrentSelLink();
                    if (!link)
                        continue;
                    if ((r / kCommandEvery) % 2 == 0) {
                        e.field->RemoveCurrentLink();
                    } else {
                        link->Link = "HREF=\"/edited.txt\"";
                        e.field->CollectNote(true);
                    }
                }
            },
            [&] { return e.stack.hasUndo(); },
            [&] { return e.Choose("EditUndo") && e.paints->WaitPainted(); },
            [&] { return e.Choose("EditRedo") && e.paints->WaitPainted(); });
        if (commands) {
            back = e.field->Text() != text; // redone to the end
        } else {
            const auto& now = e.note->Links;
            back = e.field->Text() == plain && now.size() == ranges.size();
            for (std::size_t i = 0; back && i < ranges.size(); ++i)
                back = now[i]->Start == ranges[i].first && now[i]->Len == ranges[i].second;
        }
    } else {
        int argc = 1;
        char name[] = "editing_bench";
        char* argv[] = {name, nullptr};
        QApplication app(argc, argv);
        Bare<QTextEdit> bare(QString::fromStdString(kSmallNote));
        bare.Load(QString::fromStdString(plain), ranges);
        QTextEdit& edit = *bare.edit;
        edit.document()->clearUndoRedoStacks();
        run([&](int at) { bare.SetCaret(at); },
            [&](const char* k) {
                SendKey(bare.window.windowHandle(), QString::fromUtf8(k));
                return bare.paints->WaitPainted();
            },
            [] {}, [&] { return edit.document()->isUndoAvailable(); },
            [&] {
                edit.undo();
                return bare.paints->WaitPainted();
            },
            [&] {
                edit.redo();
                return bare.paints->WaitPainted();
            });
        back = commands || edit.toPlainText().toStdString() == plain;
    }
    std::printf("%.3f %.3f %.3f %d %d %d\n", typingMs, undoMs, redoMs, undos, unpainted,
                back ? 1 : 0);
    std::fflush(stdout);
    std::_Exit(0);
}

void TypingAndUndo(int rounds) {
    constexpr int kTypingLinks = 20000;
    std::printf("\n%d keys typed in runs of 1 to 10, then undo to the start, on the note of %d "
                "links with its words outside ASCII, fresh processes, %d alternating rounds "
                "(medians); load %s at the start\n",
                kEdits, kTypingLinks, rounds, LoadAverage().c_str());
    const auto title = [](const std::string& encoding) {
        return encoding == "utf8"     ? "UTF-8"
               : encoding == "latin1" ? "ISO-8859-1 (declared)"
               : encoding == "cjk"    ? "CJK (UTF-8)"
               : encoding == "sjis"   ? "CJK, Shift_JIS (declared)"
                                      : "ASCII";
    };
    for (const char* encoding :
         {"utf8", "latin1", "cjk", "sjis", "ascii", "cjk+commands", "ascii+commands"}) {
        const std::string name = encoding;
        const bool commands = name.find("+commands") != std::string::npos;
        const std::string script = name.substr(0, name.find('+'));
        Pair typing, undo, redo;
        std::vector<double> undosOurs, undosBare;
        int unpainted = 0;
        bool back = true;
        for (int r = 0; r < rounds; ++r) {
            const benchprocess::OnOneProcessor pin;
            double ms[2][3] = {};
            int undos[2] = {}, missed[2] = {}, backs[2] = {};
            for (int s = 0; s < 2; ++s)
                std::sscanf(
                    RunSelf({commands ? "--commands" : "--typing", std::to_string(kTypingLinks),
                             script, s == 0 ? "ours" : "bare"})
                        .c_str(),
                    "%lf %lf %lf %d %d %d", &ms[s][0], &ms[s][1], &ms[s][2], &undos[s], &missed[s],
                    &backs[s]);
            typing.Add(ms[0][0], ms[1][0]);
            undo.Add(ms[0][1], ms[1][1]);
            redo.Add(ms[0][2], std::max(ms[1][2], 1e-3));
            undosOurs.push_back(undos[0]);
            undosBare.push_back(undos[1]);
            unpainted += missed[0] + missed[1];
            back = back && backs[0] == 1 && backs[1] == 1;
        }
        std::printf("%s note%s (%.0f undos, bare %.0f):\n", title(script),
                    commands ? ", link commands on every tenth run's link after the typing" : "",
                    Median(undosOurs), Median(undosBare));
        typing.Print("  500 keys", "bare QTextEdit", "ms");
        undo.Print("  undo to the start", "bare QTextEdit", "ms");
        if (commands)
            redo.Print("  redo to the end", "bare QTextEdit", "ms");
        if (!back)
            std::printf("  (an undo did not bring the note back as it was read)\n");
        if (unpainted > 0)
            std::printf("  (%d keys or undos were not repainted within 2 s)\n", unpainted);
    }
    std::printf("load %s at the end\n", LoadAverage().c_str());
}

// --- Fresh processes ---------------------------------------------------------------------------

// In a fresh process: `what` (keystroke, line, prose) by `who` (ours, bare). Prints
// the milliseconds from main to ready, and of the first edit until repainted.
int Fresh(const std::string& what, const std::string& who) {
    double ready = 0, first = 0;
    const auto timed = [&](const std::function<bool()>& edit) {
        ready = MillisecondsSince(kStart);
        const auto start = Clock::now();
        edit();
        first = MillisecondsSince(start);
    };
    const bool ours = who == "ours";
    std::optional<QApplication> app;
    int argc = 1;
    char name[] = "editing_bench";
    char* argv[] = {name, nullptr};
    if (ours)
        rb::InitializeFramework();
    else
        app.emplace(argc, argv);

    if (what.rfind("unbalanced-", 0) == 0) {
        const std::size_t bytes = std::stoul(what.substr(11)) << 10;
        if (ours) {
            std::unique_ptr<Editor> e = NewUnbalancedEditor(bytes);
            timed([&] { return e->Key(true) && e->Key(false); });
        } else {
            std::unique_ptr<Bare<QTextEdit>> bare = NewUnbalancedBare(bytes);
            timed([&] { return bare->Key(true) && bare->Key(false); });
        }
    } else if (what == "keystroke") {
        if (ours) {
            Editor e(NoteBody());
            e.field->SetSelStart(static_cast<rb::Int32>(kNoteBytes / 2));
            timed([&] { return e.Key(true); });
        } else {
            std::unique_ptr<Bare<QTextEdit>> bare(NewBareNote());
            timed([&] { return bare->Key(true); });
        }
    } else {
        const std::string text = what == "line" ? OneLine() : Prose();
        if (ours) {
            Editor e(kSmallNote);
            rb::Clipboard().SetText(text);
            e.field->SetSelStart(5);
            timed([&] { return e.Paste(); });
        } else {
            Bare<QPlainTextEdit> bare(QString::fromStdString(kSmallNote));
            QGuiApplication::clipboard()->setText(QString::fromStdString(text.substr(0, kFits)));
            bare.SetCaret(5);
            timed([&] { return bare.Paste(); });
        }
    }
    std::printf("%.3f %.3f\n", ready, first);
    std::fflush(stdout);
    std::_Exit(0); // the timing is out; no need to tear the platform down
}

void FreshProcesses(int rounds, const std::vector<std::pair<std::string, const char*>>& cases) {
    std::printf("\nFresh processes, %d alternating rounds (medians): start-up to ready | the "
                "first edit, repainted | the whole process\n",
                rounds);
    for (const auto& [what, anchor] : cases) {
        Pair ready, first, whole;
        for (int r = 0; r < rounds; ++r) {
            double wallOurs = 0, wallBare = 0;
            double readyOurs = 0, firstOurs = 0, readyBare = 0, firstBare = 0;
            std::sscanf(RunSelf({"--fresh", what, "ours"}, &wallOurs).c_str(), "%lf %lf",
                        &readyOurs, &firstOurs);
            std::sscanf(RunSelf({"--fresh", what, "bare"}, &wallBare).c_str(), "%lf %lf",
                        &readyBare, &firstBare);
            ready.Add(readyOurs, readyBare);
            first.Add(firstOurs, firstBare);
            whole.Add(wallOurs, wallBare);
        }
        std::printf("%s (anchor: %s)\n", what.c_str(), anchor);
        ready.Print("  start-up to ready", "anchor", "ms");
        first.Print("  first edit, repainted", "anchor", "ms");
        whole.Print("  whole process", "anchor", "ms");
    }
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0); // no display needed
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "--fresh")
        return Fresh(args[1], args[2]);
    if (args.size() == 4 && args[0] == "--open")
        return FreshOpen(std::stoi(args[1]), args[2], ShapeNamed(args[3]));
    if (args.size() == 3 && args[0] == "--edits")
        return FreshEdits(std::stoi(args[1]), args[2]);
    if (args.size() == 4 && (args[0] == "--typing" || args[0] == "--commands"))
        return FreshTyping(std::stoi(args[1]), args[2], args[3], args[0] == "--commands");
    int rounds = 9;
    bool unbalancedOnly = false;
    bool linksOnly = false;
    bool editsOnly = false;
    bool typingOnly = false;
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--rounds=", 0) == 0)
            rounds = std::max(1, std::atoi(a.c_str() + 9));
        else if (a == "--unbalanced")
            unbalancedOnly = true;
        else if (a == "--links")
            linksOnly = true;
        else if (a == "--edits")
            editsOnly = true;
        else if (a == "--typing")
            typingOnly = true;
        else
            rest.push_back(argv[i]);
    }
    // A key in the fresh process: one typed and one Backspace (the first edit and its
    // undoing in the note, as a user's typo).
    const std::vector<std::pair<std::string, const char*>> unbalancedFresh = {
        {"unbalanced-256", "bare QTextEdit"}, {"unbalanced-1024", "bare QTextEdit"}};
    if (typingOnly) {
        TypingAndUndo(rounds);
        std::fflush(stdout);
        std::_Exit(0);
    }
    if (editsOnly) {
        EditsAndUndo(rounds);
        std::fflush(stdout);
        std::_Exit(0);
    }
    if (linksOnly) {
        ManyLinks(rounds);
        std::fflush(stdout);
        std::_Exit(0);
    }
    if (unbalancedOnly) {
        rb::InitializeFramework();
        Unbalanced(rounds);
        FreshProcesses(rounds, unbalancedFresh);
        std::fflush(stdout);
        std::_Exit(0);
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    rb::InitializeFramework();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SideBySide(rounds);
    Unbalanced(rounds);
    FreshProcesses(rounds, {{"keystroke", "bare QTextEdit"},
                            {"line", "bare QPlainTextEdit of what fits"},
                            {"prose", "bare QPlainTextEdit of what fits"}});
    FreshProcesses(rounds, unbalancedFresh);
    ManyLinks(rounds);
    EditsAndUndo(rounds);
    TypingAndUndo(rounds);
    std::fflush(stdout);
    std::_Exit(0); // the editors live to the end: the platform's statics go first
}
