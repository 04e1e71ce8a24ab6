// The sync sheet's mirror run against rsync: a player's notes tree of 1,000 notes in
// 50 folders backed up onto an empty folder, and onto a folder that already holds the
// same tree. Each benchmark times the run as the user waits for it (the Sync button
// pressed until the sheet closes: the cooperative thread, its yields to the run loop,
// the caution dialog answered at once) and, in the same run, `rsync -a --delete` of the
// same trees; the counter "vs_rsync" is the ratio of the two (aim: at most 1.5).
// The run leaves the disk as a player unplugged right after it needs it, which plain
// rsync does not: its copies skip their own flush and the destination's file system is
// flushed once at the end (syncfs), so the figure also holds the writing back of
// whatever else that file system had unwritten (on a busy machine, other programs'
// files). "vs_rsync_fsync" compares with `rsync -a --delete --fsync`, which flushes
// each file it writes. Without rsync on the machine the comparisons are left out with a
// message.
//
//   build/bench/sync_bench
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchNotesTree.h"

#include "notes_store/ScribletClass.h"
#include "notes_store/iPodTypes.h"
#include "rbframework/Application.h"
#include "rbframework/Dialogs.h"
#include "rbframework/FolderItem.h"
#include "rbframework/RunLoop.h"
#include "rbframework/Volumes.h"
#include "rbframework/Window.h"
#include "settings/AppSettings.h"
#include "sync/SyncHost.h"
#include "sync/SyncWindow.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using benchtree::WriteFile;

// A player in a fresh folder (a volume root through the framework's test seam) with
// the notes tree and a music database; removed when the program ends.
class Workspace {
public:
    Workspace() {
        path_ = fs::temp_directory_path() / ("scriblet-sync-bench-" + std::to_string(::getpid()));
        fs::remove_all(path_);
        benchtree::WriteNotesTree(Notes());
        fs::create_directories(Player() / "iPod_Control" / "Device");
        fs::create_directories(Player() / "iPod_Control" / "iTunes");
        WriteFile(Player() / "iPod_Control" / "Device" / "SysInfo", "ModelNumStr: MA446\n");
        WriteFile(Player() / "iPod_Control" / "iTunes" / "iTunesDB", std::string(200 * 1024, 'm'));
        rb::testhooks::AddVolumeRoot(Player().string());
        iPodTypes::Initialize();
    }
    ~Workspace() { fs::remove_all(path_); }
    fs::path Player() const { return path_ / "Player"; }
    fs::path Notes() const { return Player() / "Notes"; }
    fs::path Folder(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

Workspace& Space() {
    static Workspace space;
    return space;
}

// The caution dialog answered with OK, without a word on the console.
class SilentDialogs : public rb::DialogService {
public:
    void MsgBox(const rb::String&) override { ++messages; }
    int ShowMessageDialog(const rb::MessageDialog& dialog, rb::Window*) override {
        return dialog.DefaultAnswer();
    }
    rb::Ref<rb::FolderItem> SelectFolder(const rb::String&, rb::Ref<rb::FolderItem>) override {
        return nullptr;
    }
    void Beep() override {}
    int messages = 0;
};

class BenchHost : public SyncHost {
public:
    rb::Ref<ScribletClass> SyncNotesRoot() override { return root; }
    rb::Ref<rb::FolderItem> SyncMusicDatabase() override { return database; }
    void SyncCollectNote() override {}
    rb::Ref<rb::FolderItem> SyncChoosePlayer(const std::vector<rb::Ref<rb::FolderItem>>& players,
                                             const rb::String&) override {
        return players.front();
    }
    rb::Ref<ScribletClass> root;
    rb::Ref<rb::FolderItem> database;
};

bool HaveRsync() {
    static const bool have = std::system("rsync --version >/dev/null 2>&1") == 0;
    return have;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// One mirror run of the player's notes into `destination`, as the sheet makes it.
Clock::duration MirrorRun(AppSettings& settings, const rb::Ref<BenchHost>& host,
                          const fs::path& destination) {
    settings.PodFolder = rb::New<rb::FolderItem>(destination.string())->GetSaveInfo();
    const auto sheet = rb::New<SyncWindow>();
    sheet->Init(host);
    const auto start = Clock::now();
    sheet->OkButton->Push();
    rb::RunLoop::RunUntil([&] { return sheet->Closed(); });
    return Clock::now() - start;
}

// rsync -a --delete of the player's notes into `destination`; with `flush`, each file
// written is flushed to the disk on its own (--fsync).
Clock::duration Rsync(const fs::path& destination, bool flush) {
    const std::string command = std::string("rsync -a --delete ") + (flush ? "--fsync '" : "'") +
                                Space().Notes().string() + "/' '" + destination.string() + "/'";
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0)
        std::abort();
    return Clock::now() - start;
}

// Both tools onto the same kind of destination: emptied before each run when
// `emptyFirst`, else holding the tree the previous run left.
void MirrorAgainstRsync(benchmark::State& state, bool emptyFirst) {
    rb::InitializeFramework();
    SilentDialogs dialogs;
    rb::DialogService* previous = rb::InstallDialogService(&dialogs);
    AppSettings settings;
    const auto host = rb::New<BenchHost>();
    host->root = rb::New<ScribletClass>(rb::New<rb::FolderItem>(Space().Notes().string()), nullptr);
    host->database = rb::New<rb::FolderItem>(
        (Space().Player() / "iPod_Control" / "iTunes" / "iTunesDB").string());
    const fs::path ours = Space().Folder("Ours");
    const fs::path theirs = Space().Folder("Rsync");
    const fs::path flushed = Space().Folder("RsyncFsync");
    for (const fs::path& folder : {ours, theirs, flushed}) {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    if (!emptyFirst) {
        MirrorRun(settings, host, ours);
        if (HaveRsync()) {
            Rsync(theirs, false);
            Rsync(flushed, true);
        }
    }

    Clock::duration oursTotal{}, theirsTotal{}, flushedTotal{};
    for (auto _ : state) {
        if (emptyFirst) {
            state.PauseTiming();
            fs::remove_all(ours);
            fs::create_directories(ours);
            state.ResumeTiming();
        }
        oursTotal += MirrorRun(settings, host, ours);
        state.PauseTiming();
        if (HaveRsync()) {
            if (emptyFirst) {
                for (const fs::path& folder : {theirs, flushed}) {
                    fs::remove_all(folder);
                    fs::create_directories(folder);
                }
            }
            theirsTotal += Rsync(theirs, false);
            flushedTotal += Rsync(flushed, true);
        }
        state.ResumeTiming();
    }
    if (dialogs.messages != 0)
        state.SkipWithError("the mirror run reported a failure");
    const auto perRun = [&](Clock::duration total) {
        return 1000 * Seconds(total) / static_cast<double>(state.iterations());
    };
    state.counters["ms"] = perRun(oursTotal);
    if (HaveRsync()) {
        state.counters["rsync_ms"] = perRun(theirsTotal);
        state.counters["vs_rsync"] = Seconds(oursTotal) / Seconds(theirsTotal);
        state.counters["rsync_fsync_ms"] = perRun(flushedTotal);
        state.counters["vs_rsync_fsync"] = Seconds(oursTotal) / Seconds(flushedTotal);
    } else {
        state.SetLabel("rsync is not installed: no comparison");
    }
    rb::InstallDialogService(previous);
}

void BM_MirrorOntoEmptyFolder(benchmark::State& state) { MirrorAgainstRsync(state, true); }
BENCHMARK(BM_MirrorOntoEmptyFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MirrorOntoTheSameTree(benchmark::State& state) { MirrorAgainstRsync(state, false); }
BENCHMARK(BM_MirrorOntoTheSameTree)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
