// scriblet-test: own process
// How often filling the notes tree's rows asks the system about a file: a child process
// fills the rows while this process follows its system calls (ptrace) and counts the
// status calls (stat, lstat, fstat, fstatat, statx) its user interface thread makes
// between two marks it sets.
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "controls/ControlWindowTest.h"
#include "controls/NotesTreeRows.h"
#include "notes_store/ScribletClass.h"
#include "notes_store/iPodTypes.h"
#include "rbframework/ListBox.h"
#include "support/TempFolder.h"

namespace {

constexpr int kFolders = 3;
// A system call number no kernel has: the child's marks, each with its phase, which
// fail at once (ENOSYS) and do nothing.
constexpr long kMark = 100000;
// The child's exit status when it cannot be followed.
constexpr int kNotFollowed = 77;

bool IsStatusCall(unsigned long long nr) {
    switch (nr) {
#ifdef SYS_stat
    case SYS_stat:
#endif
#ifdef SYS_lstat
    case SYS_lstat:
#endif
    case SYS_fstat:
    case SYS_newfstatat:
    case SYS_statx:
        return true;
    default:
        return false;
    }
}

class NotesTreeRowsFileStatusTest : public controlstest::ControlWindowTest {
protected:
    void SetUp() override {
        ControlWindowTest::SetUp();
        iPodTypes::Initialize();
    }

    // A notes folder of kFolders folders of `notes` titled notes each.
    std::string NotesFolder(int notes) {
        const std::string name = "Notes-" + std::to_string(notes);
        for (int f = 0; f < kFolders; ++f)
            for (int n = 0; n < notes; ++n)
                temp.WriteFile(
                    name + "/Folder " + std::to_string(f) + "/Note " + std::to_string(n) + ".txt",
                    "\xEF\xBB\xBF<TITLE>Title " + std::to_string(n) + "</TITLE>\nText\n");
        return name;
    }

    // Shows the notes folder with every folder opened, between the marks of `phase`;
    // false when the rows are not what the folder holds.
    bool Show(const std::string& folder, int notes, long phase) {
        const auto root = rb::New<ScribletClass>(temp.ItemOf(folder), nullptr);
        const auto list = Add<rb::ListBox>(10, 10, 300, 260);
        list->SetHierarchical(true);
        NotesTreeRows rows(*list, [root] { return root; });
        list->ExpandRow = [&rows](rb::Int32 row) { rows.AddFolderRows(row); };
        ::syscall(kMark, phase);
        rows.Refill();
        for (rb::Int32 row = list->ListCount() - 1; row >= 0; --row)
            list->SetExpanded(row, true);
        ::syscall(kMark, phase);
        return list->ListCount() == kFolders * (notes + 1) && list->Cell(1, 0) == "Title 0";
    }

    // The status calls the child made between the two marks of each phase; an empty
    // map when it did not end well. `followed` is false where the system does not let
    // a process follow its child.
    static std::map<long, int> StatusCallsOf(const std::function<bool()>& body, bool& followed) {
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
                ::_exit(kNotFollowed);
            ::raise(SIGSTOP);
            const bool shown = body();
            ::_exit(shown ? 0 : 1);
        }
        std::map<long, int> calls;
        int status = 0;
        followed = child >= 0 && ::waitpid(child, &status, 0) == child && WIFSTOPPED(status) &&
                   ::ptrace(PTRACE_SETOPTIONS, child, nullptr,
                            PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) == 0;
        if (!followed) {
            if (child > 0 && !WIFEXITED(status)) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
            }
            return {};
        }
        long phase = -1;
        int signal = 0;
        for (;;) {
            ::ptrace(PTRACE_SYSCALL, child, nullptr, signal);
            if (::waitpid(child, &status, 0) != child || WIFEXITED(status) || WIFSIGNALED(status))
                break;
            signal = 0;
            if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
                signal = WSTOPSIG(status); // the child's own, passed on
                continue;
            }
            __ptrace_syscall_info info{};
            if (::ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info) <= 0 ||
                info.op != PTRACE_SYSCALL_INFO_ENTRY)
                continue;
            if (info.entry.nr == static_cast<unsigned long long>(kMark))
                phase = phase < 0 ? static_cast<long>(info.entry.args[0]) : -1;
            else if (phase >= 0 && IsStatusCall(info.entry.nr))
                ++calls[phase];
        }
        const bool ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return ended ? calls : std::map<long, int>();
    }

    testsupport::TempFolder temp;
};

TEST_F(NotesTreeRowsFileStatusTest, ANoteRowCostsAtMostTwoStatusCalls) {
    // Each note is listed, checked and read for its title; what the folders cost comes
    // out in the difference between two sizes.
    const std::string fewer = NotesFolder(10);
    const std::string more = NotesFolder(20);
    bool followed = false;
    const std::map<long, int> calls =
        StatusCallsOf([&] { return Show(fewer, 10, 1) && Show(more, 20, 2); }, followed);
    if (!followed)
        GTEST_SKIP() << "this system does not let a process follow its child's system calls";
    ASSERT_EQ(calls.size(), 2u) << "the child was followed and showed the rows";
    const int added = calls.at(2) - calls.at(1);
    EXPECT_LE(added, 2 * kFolders * 10) << calls.at(1) << " then " << calls.at(2);
}

} // namespace
