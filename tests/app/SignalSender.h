#pragma once
// Signals as the world sends them: the shell's own kill, run in a process of its own
// while the program runs, "$P" being the program's process.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char** environ;

namespace apptest {

// systemd stopping a session's scope: SIGTERM, then SIGHUP right after it.
inline constexpr const char* kTermThenHup = "kill -TERM $P; kill -HUP $P";

class SignalSender {
public:
    explicit SignalSender(const std::string& script) {
        const std::string line = "P=" + std::to_string(::getpid()) + "; " + script;
        const char* argv[] = {"/bin/sh", "-c", line.c_str(), nullptr};
        started_ = ::posix_spawn(&pid_, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(argv),
                                 environ) == 0;
    }
    SignalSender(const SignalSender&) = delete;
    SignalSender& operator=(const SignalSender&) = delete;
    // The shell's exit status once it ended (every signal sent); -1 when it could not run.
    int Wait() {
        if (!started_)
            return status_;
        started_ = false;
        int status = 0;
        if (::waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status))
            status_ = WEXITSTATUS(status);
        return status_;
    }

private:
    pid_t pid_ = -1;
    bool started_ = false;
    int status_ = -1;
};

} // namespace apptest
