// The note editor under the user's hands: keys typed one at a time into a 3,900-byte
// note holding 20 links (every key goes through the platform's event delivery, the
// field's recording of the typing run, the links following the change and their
// underline), and a paste undone again through the Edit menu's dispatch. A user must
// never feel a key: each should take well under a millisecond.
//
//   QT_QPA_PLATFORM=offscreen build/bench/editing_bench
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "editing/SplitField.h"
#include "editing/UndoStack.h"
#include "notes_store/ScribletClass.h"
#include "notes_store/iPodNote.h"
#include "rbframework/Clipboard.h"
#include "rbframework/FolderItem.h"
#include "rbframework/MenuBar.h"
#include "rbframework/MenuItem.h"
#include "rbframework/RunLoop.h"
#include "rbframework/TestInput.h"
#include "rbframework/Window.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kNoteBytes = 3900;
constexpr int kLinks = 20;
// Typed keys per run before as many Backspaces take them out again: the note stays
// below its 4,000-byte limit however long the benchmark runs.
constexpr int kRun = 50;

// A note of 3,900 bytes of text in one paragraph (the longest line is the editor's
// worst case): words with 20 links spread over it.
std::string NoteBody() {
    std::string body;
    std::size_t text = 0;
    const std::size_t stretch = kNoteBytes / kLinks;
    for (int i = 0; i < kLinks; ++i) {
        const std::string linked = "link " + std::to_string(i + 10);
        std::string words;
        while (words.size() + linked.size() + 1 < stretch)
            words += "word ";
        words.resize(stretch - linked.size() - 1, ' ');
        body +=
            words + "<A HREF=\"ipod:music?song=s" + std::to_string(i) + "\">" + linked + "</A> ";
        text += words.size() + linked.size() + 1;
    }
    return body + std::string(kNoteBytes - text, '.');
}

// The editor in a shown window, as the main window holds it: an undo stack recording
// every action, Edit > Undo answered from it.
class Editor {
public:
    Editor() {
        folder_ =
            fs::temp_directory_path() / ("scriblet-editing-bench-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        std::ofstream(folder_ / "Note.txt", std::ios::binary) << NoteBody();

        auto bar = rb::New<rb::MenuBar>();
        auto edit = rb::New<rb::MenuItem>("Edit");
        edit->SetAutoEnable(true);
        for (const char* name : {"EditUndo", "EditPaste"}) {
            auto item = rb::New<rb::MenuItem>(name);
            item->SetName(name);
            edit->Append(item);
        }
        bar->Append(edit);
        rb::SetApplicationMenuBar(bar);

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
        window->Show();
        rb::RunLoop::RunUntil([this] { return window->IsActive(); }, 5000);
        root = rb::New<ScribletClass>(rb::New<rb::FolderItem>(folder_.string()), nullptr);
        note = rb::New<iPodNote>(rb::New<rb::FolderItem>((folder_ / "Note.txt").string()), root);
        field->CurrentPodNote = note;
        field->SetText(true);
        field->SetFocus();
        rb::RunLoop::RunUntil([this] { return field->rb::RectControl::HasFocus(); }, 5000);
    }
    ~Editor() {
        window->Close();
        fs::remove_all(folder_);
    }

    void Key(const rb::String& key) { rb::testinput::KeyPress(*window, key); }
    bool Choose(const char* name) {
        return rb::ChooseMenuItem(rb::ApplicationMenuBar()->FindItem(name));
    }

    class Host : public rb::Window {
    public:
        explicit Host(UndoStack& stack) : stack(stack) {}
        UndoStack& stack;

    protected:
        void Event_EnableMenuItems() override {
            if (stack.hasUndo())
                rb::ApplicationMenuBar()->FindItem("EditUndo")->Enable();
        }
    };

    UndoStack stack;
    rb::Ref<Host> window;
    rb::Ref<SplitField> field;
    rb::Ref<ScribletClass> root;
    rb::Ref<iPodNote> note;

private:
    fs::path folder_;
};

Editor& TheEditor() {
    static Editor* editor = new Editor(); // lives to the end: the platform's statics go first
    return *editor;
}

// One keystroke per iteration: runs of kRun typed characters in the middle of the
// note, each taken out again with as many Backspaces; 1,000 characters typed in all.
void BM_Keystroke(benchmark::State& state) {
    Editor& e = TheEditor();
    e.field->SetSelStart(static_cast<rb::Int32>(kNoteBytes / 2));
    int inRun = 0;
    bool typing = true;
    for (auto _ : state) {
        e.Key(typing ? "x" : "\x08");
        if (++inRun == kRun) {
            inRun = 0;
            typing = !typing;
        }
    }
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

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0); // no display needed
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
