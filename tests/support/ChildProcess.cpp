#include "support/ChildProcess.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

constexpr int kSkipStatus = 77;

void WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0 && errno != EINTR)
            return;
        if (n > 0)
            done += static_cast<std::size_t>(n);
    }
}

// In the child: `setup` prepares the process and returns "" or why the test cannot
// run here; then the body runs and the exit status tells the outcome.
ChildResult Fork(const std::function<std::string()>& setup, const std::function<void()>& body) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return {ChildOutcome::Failed, std::string("pipe: ") + std::strerror(errno)};
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return {ChildOutcome::Failed, std::string("fork: ") + std::strerror(errno)};
    }
    if (pid == 0) {
        ::close(pipeFds[0]);
        int status = 0;
        if (const std::string why = setup(); !why.empty()) {
            WriteAll(pipeFds[1], why);
            status = kSkipStatus;
        } else {
            try {
                body();
            } catch (const std::exception& e) {
                ADD_FAILURE() << "exception in the child: " << e.what();
            } catch (...) {
                ADD_FAILURE() << "unknown exception in the child";
            }
            if (::testing::Test::HasFailure()) {
                WriteAll(pipeFds[1], "the child's assertions failed (see above)");
                status = 1;
            }
        }
        std::fflush(nullptr);
        ::_exit(status);
    }
    ::close(pipeFds[1]);
    std::string message;
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n > 0)
            message.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return {ChildOutcome::Passed, message};
    if (WIFEXITED(status) && WEXITSTATUS(status) == kSkipStatus)
        return {ChildOutcome::Skipped, message};
    if (message.empty())
        message = WIFSIGNALED(status)
                      ? "the child died of signal " + std::to_string(WTERMSIG(status))
                      : "the child failed with status " + std::to_string(WEXITSTATUS(status));
    return {ChildOutcome::Failed, message};
}

bool WriteProcFile(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

} // namespace

ChildResult RunInChild(const std::function<void()>& body) {
    return Fork([] { return std::string(); }, body);
}

ChildResult RunAsUnprivilegedUser(const std::function<void()>& body) {
    return Fork(
        [] {
            if (::geteuid() != 0)
                return std::string();
            if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
                ::setresuid(65534, 65534, 65534) != 0)
                return "cannot become an unprivileged user here (" + Errno("setresuid") + ")";
            return std::string();
        },
        body);
}

ChildResult RunWithPrivateTmpfs(const std::function<void(const std::string& mountPoint)>& body,
                                const std::string& options) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/scriblet-mnt-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        return {ChildOutcome::Failed, Errno("mkdtemp")};
    const std::string mountPoint = pattern;
    ChildResult result = Fork(
        [&] {
            const uid_t uid = ::geteuid();
            const gid_t gid = ::getegid();
            if (uid == 0) {
                if (::unshare(CLONE_NEWNS) != 0)
                    return "no private mount namespace here (" + Errno("unshare") + ")";
            } else {
                if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                    return "no user namespaces here (" + Errno("unshare") + ")";
                WriteProcFile("/proc/self/setgroups", "deny");
                if (!WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
                    !WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
                    return Errno("cannot map the user into its namespace");
            }
            // Nothing done in here may reach the machine's own mounts.
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                return "cannot make the mounts private (" + Errno("mount") + ")";
            if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, options.c_str()) != 0)
                return "cannot mount a tmpfs here (" + Errno("mount") + ")";
            return std::string();
        },
        [&] { body(mountPoint); });
    ::rmdir(mountPoint.c_str());
    return result;
}

} // namespace testsupport
