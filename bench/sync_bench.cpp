// The sync sheet's mirror run against rsync: a player's notes tree of 1,000 notes in
// 50 folders backed up onto an empty folder, and onto a folder that already holds the
// same tree (the mirror still deletes and copies everything). Ours is timed as the user
// waits for it: the Sync button pressed until the sheet closes (the cooperative
// thread, its yields to the run loop, the caution dialog answered at once). The run
// leaves the disk as a player unplugged right after it needs it: the destination's
// file system is flushed once at the end (syncfs). So the anchor is
// `rsync -a --delete` of the same tree followed by `sync -f` of the destination (the
// same flush); "vs_rsync_fsync" also compares with `rsync -a --delete --fsync`, which
// flushes each file it writes. The first run of ours in a fresh process (the framework
// started, everything used for the first time) is timed too, against the same anchor.
// Figures are medians of alternating pairs; "ratio" is ours over the anchor. Without
// rsync on the machine the comparisons are left out with a message.
//
//   build/bench/sync_bench
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchNotesTree.h"
#include "BenchProcess.h"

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
using benchprocess::Clock;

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

// One mirror run of the player's notes into `destination`, as the sheet makes it, in
// milliseconds.
double MirrorRun(AppSettings& settings, const rb::Ref<BenchHost>& host,
                 const fs::path& destination) {
    settings.PodFolder = rb::New<rb::FolderItem>(destination.string())->GetSaveInfo();
    const auto sheet = rb::New<SyncWindow>();
    sheet->Init(host);
    const auto start = Clock::now();
    sheet->OkButton->Push();
    rb::RunLoop::RunUntil([&] { return sheet->Closed(); });
    return benchprocess::Milliseconds(Clock::now() - start);
}

// rsync -a --delete of `notes` into `destination`, then the destination's file system
// flushed (`flush` false: each file flushed by rsync itself, --fsync), in milliseconds.
double Rsync(const fs::path& notes, const fs::path& destination, bool flushAtEnd) {
    const std::string target = benchprocess::Quoted(destination.string() + "/");
    std::string command = std::string("rsync -a --delete ") + (flushAtEnd ? "" : "--fsync ") +
                          benchprocess::Quoted(notes.string() + "/") + " " + target;
    if (flushAtEnd)
        command += " && sync -f " + target;
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0)
        std::abort();
    return benchprocess::Milliseconds(Clock::now() - start);
}

void Empty(const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
}

struct MirrorSetup {
    explicit MirrorSetup(const fs::path& player) {
        rb::InitializeFramework();
        previous = rb::InstallDialogService(&dialogs);
        host->root =
            rb::New<ScribletClass>(rb::New<rb::FolderItem>((player / "Notes").string()), nullptr);
        host->database =
            rb::New<rb::FolderItem>((player / "iPod_Control" / "iTunes" / "iTunesDB").string());
    }
    ~MirrorSetup() { rb::InstallDialogService(previous); }

    SilentDialogs dialogs;
    rb::DialogService* previous = nullptr;
    AppSettings settings;
    rb::Ref<BenchHost> host = rb::New<BenchHost>();
};

// Both tools onto the same kind of destination: emptied before each run when
// `emptyFirst`, else holding the tree the previous run left.
void MirrorAgainstRsync(benchmark::State& state, bool emptyFirst) {
    MirrorSetup setup(Space().Player());
    const fs::path ours = Space().Folder("Ours");
    const fs::path theirs = Space().Folder("Rsync");
    const fs::path flushed = Space().Folder("RsyncFsync");
    for (const fs::path& folder : {ours, theirs, flushed})
        Empty(folder);
    if (!emptyFirst) {
        MirrorRun(setup.settings, setup.host, ours);
        if (HaveRsync()) {
            Rsync(Space().Notes(), theirs, true);
            Rsync(Space().Notes(), flushed, false);
        }
    }
    const auto prepare = [&](const fs::path& folder) {
        if (emptyFirst)
            Empty(folder);
    };
    for (auto _ : state) {
        if (!HaveRsync()) {
            std::vector<double> runs;
            for (int i = 0; i < benchprocess::kPairs; ++i) {
                prepare(ours);
                runs.push_back(MirrorRun(setup.settings, setup.host, ours));
            }
            state.counters["ms"] = benchprocess::Median(runs);
            state.SetLabel("rsync is not installed: no comparison");
            continue;
        }
        const auto m = benchprocess::RunPairs(
            [&] {
                prepare(ours);
                return MirrorRun(setup.settings, setup.host, ours);
            },
            [&] {
                prepare(theirs);
                return Rsync(Space().Notes(), theirs, true);
            });
        std::vector<double> perFile;
        for (int i = 0; i < benchprocess::kPairs; ++i) {
            prepare(flushed);
            perFile.push_back(Rsync(Space().Notes(), flushed, false));
        }
        state.counters["ms"] = m.ours;
        state.counters["rsync_sync_ms"] = m.anchor;
        state.counters["ratio"] = m.Ratio();
        state.counters["rsync_fsync_ms"] = benchprocess::Median(perFile);
        state.counters["vs_rsync_fsync"] = m.ours / benchprocess::Median(perFile);
    }
    if (setup.dialogs.messages != 0)
        state.SkipWithError("the mirror run reported a failure");
}

void BM_MirrorOntoEmptyFolder(benchmark::State& state) { MirrorAgainstRsync(state, true); }
BENCHMARK(BM_MirrorOntoEmptyFolder)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MirrorOntoTheSameTree(benchmark::State& state) { MirrorAgainstRsync(state, false); }
BENCHMARK(BM_MirrorOntoTheSameTree)->Iterations(1)->Unit(benchmark::kMillisecond);

// The first mirror run of a fresh process onto an empty folder.
void BM_FreshProcessMirror(benchmark::State& state) {
    const fs::path ours = Space().Folder("Fresh");
    const fs::path theirs = Space().Folder("FreshRsync");
    for (auto _ : state) {
        if (!HaveRsync()) {
            state.SkipWithError("rsync is not installed: no comparison");
            break;
        }
        const auto m = benchprocess::RunPairs(
            [&] {
                Empty(ours);
                return benchprocess::FreshProcessMilliseconds(
                    {"--fresh-mirror", Space().Player().string(), ours.string()});
            },
            [&] {
                Empty(theirs);
                return Rsync(Space().Notes(), theirs, true);
            });
        if (m.ours < 0)
            state.SkipWithError("the fresh process failed");
        state.counters["ms"] = m.ours;
        state.counters["rsync_sync_ms"] = m.anchor;
        state.counters["ratio"] = m.Ratio();
    }
}
BENCHMARK(BM_FreshProcessMirror)->Iterations(1)->Unit(benchmark::kMillisecond);

// The fresh process: one mirror run of `player`'s notes into `destination`.
int FreshMirror(const char* player, const char* destination) {
    iPodTypes::Initialize();
    rb::testhooks::AddVolumeRoot(player);
    MirrorSetup setup(player);
    MirrorRun(setup.settings, setup.host, destination);
    ::_exit(setup.dialogs.messages == 0 ? 0 : 1);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--fresh-mirror") == 0)
        return FreshMirror(argv[2], argv[3]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
