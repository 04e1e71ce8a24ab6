// scriblet-test: own process (it forks: a child of a process whose Qt threads run may hang)
// The program started from an interactive bash in a terminal, then the terminal closed:
// the kernel hangs the terminal up (SIGHUP to the shell and to the foreground job) and
// bash sends SIGHUP to its jobs again. That is a quit like any other: the note typed
// into is written, the settings too, and the program ends with status 0; what it writes
// to the terminal that went (EIO), or to a pipe whose reader went (EPIPE), stops nothing.
//
// The terminal is a pseudo-terminal whose controlling side this test holds; the shell is
// the real bash; the program is this test program again, run by the shell as its
// foreground job, where the disabled test below runs the application on the player
// "Road" on a tmpfs of this test's own mount namespace.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "app/PlayerLaunch.h"

namespace {

const apptest::PlayerSetup kShoppingTyped = {
    {{"Shopping.txt", "<TITLE>Shopping</TITLE>\nMilk"}}, {}, "Shopping", " KEEP"};

// Where the run in the terminal finds its mount point and tells that it is ready.
constexpr const char* kRoleVariable = "SCRIBLET_TEST_IN_TERMINAL";
constexpr const char* kReadyFifo = "/ready";
constexpr const char* kResult = "/result";

// The shell's job in the terminal (never run on its own): the application runs in a
// child, and this process, which outlives the hang-up (its SIGHUP does nothing), writes
// how that child ended to kResult: the shell might reap a job of its own before anyone
// else could see its status.
TEST(ClosedTerminal, DISABLED_TheProgramInTheTerminal) {
    const char* mountPoint = ::getenv(kRoleVariable);
    ASSERT_NE(mountPoint, nullptr);
    struct sigaction outlive = {};
    outlive.sa_handler = [](int) {};
    outlive.sa_flags = SA_RESTART;
    ::sigaction(SIGHUP, &outlive, nullptr);
    const pid_t program = ::fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        ::signal(SIGHUP, SIG_DFL);
        apptest::LaunchAt(
            mountPoint, kShoppingTyped,
            [&](apptest::PlayerLaunch&) {
                const int ready = ::open((std::string(mountPoint) + kReadyFifo).c_str(), O_WRONLY);
                ASSERT_GE(ready, 0);
                const std::string line = std::to_string(::getppid()) + "\n";
                ASSERT_EQ(::write(ready, line.data(), line.size()), ssize_t(line.size()));
                ::close(ready);
            },
            [](apptest::PlayerLaunch& l) {
                // Output to the terminal, or the pipe, that went.
                std::cout << "quit done" << std::endl;
                std::cerr << "quit done" << std::endl;
                EXPECT_NE(l.Note("Shopping.txt").find("Milk KEEP"), std::string::npos);
            });
        std::cout << (::testing::Test::HasFailure() ? "failed" : "passed") << std::endl;
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    while (::waitpid(program, &status, 0) < 0 && errno == EINTR) {
    }
    const std::string ended = WIFSIGNALED(status)
                                  ? "killed by signal " + std::to_string(WTERMSIG(status))
                                  : "exit status " + std::to_string(WEXITSTATUS(status));
    std::ofstream(std::string(mountPoint) + kResult) << ended;
}

std::string OwnProgram() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

struct TerminalCase {
    const char* name;
    const char* after; // what follows the program on the command line
};

void PrintTo(const TerminalCase& c, std::ostream* os) { *os << c.name; }

class ClosedTerminalCase : public ::testing::TestWithParam<TerminalCase> {};

TEST_P(ClosedTerminalCase, IsAQuitThatWritesTheNote) {
    const std::string after = GetParam().after;
    EXPECT_CHILD_PASSES(testsupport::RunWithPrivateTmpfs([&](const std::string& mountPoint) {
        // What the shell leaves behind when it ends is this process's to reap.
        ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        const std::string fifo = mountPoint + kReadyFifo;
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        const int ready = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(ready, 0);

        int terminal = -1;
        const pid_t shell = ::forkpty(&terminal, nullptr, nullptr, nullptr);
        ASSERT_GE(shell, 0);
        if (shell == 0) {
            ::setenv(kRoleVariable, mountPoint.c_str(), 1);
            ::setenv("PS1", "$ ", 1);
            ::signal(SIGHUP, SIG_DFL);
            ::execl("/bin/bash", "bash", "--norc", "--noprofile", "-i", nullptr);
            ::_exit(127);
        }
        const std::string command =
            "'" + OwnProgram() +
            "' --gtest_also_run_disabled_tests"
            " --gtest_filter=ClosedTerminal.DISABLED_TheProgramInTheTerminal" +
            after + "\n";
        ASSERT_EQ(::write(terminal, command.data(), command.size()), ssize_t(command.size()));

        // What the terminal shows is read (a full terminal would stop the job) until the
        // program says it is running with the text typed.
        std::string shown;
        std::string pidLine;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (pidLine.find('\n') == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd fds[2] = {{terminal, POLLIN, 0}, {ready, POLLIN, 0}};
            if (::poll(fds, 2, 1000) <= 0)
                continue;
            char buffer[512];
            if (fds[0].revents != 0) {
                const ssize_t n = ::read(terminal, buffer, sizeof buffer);
                if (n > 0)
                    shown.append(buffer, static_cast<std::size_t>(n));
            }
            if (fds[1].revents != 0) {
                const ssize_t n = ::read(ready, buffer, sizeof buffer);
                if (n > 0)
                    pidLine.append(buffer, static_cast<std::size_t>(n));
            }
        }
        ASSERT_NE(pidLine.find('\n'), std::string::npos) << "the program never ran:\n" << shown;
        const pid_t job = static_cast<pid_t>(std::stol(pidLine));

        // The terminal window closes.
        ::close(terminal);

        // The job ends within its bound, having written how the program ended; the
        // shell ends too.
        const int exited = static_cast<int>(::syscall(SYS_pidfd_open, job, 0));
        ASSERT_GE(exited, 0);
        pollfd ended = {exited, POLLIN, 0};
        const bool inTime = ::poll(&ended, 1, 60000) == 1;
        ::close(exited);
        if (!inTime)
            ::kill(job, SIGKILL);
        ::kill(shell, SIGKILL);
        ::waitpid(shell, nullptr, 0);
        EXPECT_TRUE(inTime) << "the program did not end after the terminal closed";
        EXPECT_EQ(testsupport::ReadFile(mountPoint + kResult), "exit status 0");
        EXPECT_NE(testsupport::ReadFile(mountPoint + "/Road/Notes/Shopping.txt").find("Milk KEEP"),
                  std::string::npos);
        EXPECT_TRUE(std::filesystem::exists(mountPoint + "/config/Zerbino/Scriblet/Preferences"));
    }));
}

// Its output straight to the terminal (EIO once it went), or through a pipe whose reader
// the hang-up ends (EPIPE).
INSTANTIATE_TEST_SUITE_P(Output, ClosedTerminalCase,
                         ::testing::Values(TerminalCase{"ToTheTerminal", ""},
                                           TerminalCase{"ThroughAPipe", " 2>&1 | cat"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
