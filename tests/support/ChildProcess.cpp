#include "support/ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

constexpr int kSkipStatus = 77;
// Far beyond what a child's work takes on a loaded machine, and well inside ctest's
// time-out for the program, so that a child that hangs fails its own test.
constexpr std::chrono::seconds kChildBound{120};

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
// The child and whatever it started form a process group of their own, ended with the
// test: when the child has exited (a helper it left behind), when it runs past the
// bound, and when the test program itself dies (the kernel's parent-death signal).
ChildResult Fork(const std::function<std::string()>& setup, const std::function<void()>& body) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return {ChildOutcome::Failed, std::string("pipe: ") + std::strerror(errno)};
    std::fflush(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return {ChildOutcome::Failed, std::string("fork: ") + std::strerror(errno)};
    }
    if (pid == 0) {
        ::close(pipeFds[0]);
        ::setpgid(0, 0);
        // The parent may have died before the signal was asked for.
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
            ::_exit(1);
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
    ::setpgid(pid, pid); // as the child does: whichever comes first
    // The pipe's end in the child closes only as it exits (close-on-exec keeps it from
    // programs the child starts).
    std::string message;
    const auto deadline = std::chrono::steady_clock::now() + kChildBound;
    bool overran = false;
    char buffer[512];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{pipeFds[0], POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(std::max<long>(left.count(), 0)));
        if (polled == 0) {
            overran = true;
            break;
        }
        if (polled < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n > 0)
            message.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(pipeFds[0]);
    if (overran)
        ::kill(pid, SIGKILL);
    // The child waited for without reaping it, so that its group's id stays its own
    // while what it left behind is ended.
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 &&
           errno == EINTR) {
    }
    ::kill(-pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (overran)
        return {ChildOutcome::Failed, "the child ran past " + std::to_string(kChildBound.count()) +
                                          " s and was ended" +
                                          (message.empty() ? "" : ": " + message)};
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

namespace {

// Enters a mount namespace whose mounts reach no one else; an ordinary user enters a
// user namespace of its own first, in which its ids are mapped to root's
// (`mappedAsRoot`) or to themselves. Returns "" or why not.
std::string EnterOwnNamespaces(bool mappedAsRoot) {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid == 0) {
        if (::unshare(CLONE_NEWNS) != 0)
            return "no private mount namespace here (" + Errno("unshare") + ")";
    } else {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return "no user namespaces here (" + Errno("unshare") + ")";
        WriteProcFile("/proc/self/setgroups", "deny");
        const std::string uidLine =
            (mappedAsRoot ? "0" : std::to_string(uid)) + " " + std::to_string(uid) + " 1";
        const std::string gidLine =
            (mappedAsRoot ? "0" : std::to_string(gid)) + " " + std::to_string(gid) + " 1";
        if (!WriteProcFile("/proc/self/uid_map", uidLine) ||
            !WriteProcFile("/proc/self/gid_map", gidLine))
            return Errno("cannot map the user into its namespace");
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return "cannot make the mounts private (" + Errno("mount") + ")";
    return std::string();
}

// A bind mount of `path` onto itself, read-only. The flags a user namespace may not
// clear (those of the mount it lies on) are kept.
std::string MountReadOnly(const std::string& path) {
    struct statvfs fs {};
    if (::statvfs(path.c_str(), &fs) != 0)
        return Errno(path.c_str());
    unsigned long flags = MS_BIND | MS_REMOUNT | MS_RDONLY;
    const std::pair<unsigned long, unsigned long> kept[] = {
        {ST_NOSUID, MS_NOSUID},   {ST_NODEV, MS_NODEV},           {ST_NOEXEC, MS_NOEXEC},
        {ST_NOATIME, MS_NOATIME}, {ST_NODIRATIME, MS_NODIRATIME}, {ST_RELATIME, MS_RELATIME}};
    for (const auto& [seen, flag] : kept)
        if (fs.f_flag & seen)
            flags |= flag;
    if (::mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, path.c_str(), nullptr, flags, nullptr) != 0)
        return "cannot mount " + path + " read-only (" + Errno("mount") + ")";
    return std::string();
}

// A file of root's that this user may not read, or "" when the machine has none.
std::string RootsUnreadableFile() {
    for (const char* candidate : {"/etc/shadow", "/etc/gshadow", "/etc/sudoers"}) {
        struct stat st {};
        if (::stat(candidate, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != 0)
            continue;
        const int fd = ::open(candidate, O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            continue;
        }
        if (errno == EACCES)
            return candidate;
    }
    return std::string();
}

// Gives up the capabilities the new user namespace granted: from here on the kernel
// checks the files' modes for this user as for any other.
std::string DropCapabilities() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capset, &header, data) != 0)
        return Errno("capset");
    return std::string();
}

} // namespace

ChildResult RunAsUnprivilegedUser(const std::function<void()>& body, const OthersPaths& others) {
    return Fork(
        [&] {
            if (::geteuid() == 0) {
                if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
                    ::setresuid(65534, 65534, 65534) != 0)
                    return "cannot become an unprivileged user here (" + Errno("setresuid") + ")";
                return std::string();
            }
            if (others.readOnly.empty() && others.unreadable.empty())
                return std::string();
            std::string shown;
            if (!others.unreadable.empty() && (shown = RootsUnreadableFile()).empty())
                return std::string("this machine has no file of root's that this user cannot "
                                   "read, to stand for another user's");
            if (std::string why = EnterOwnNamespaces(false); !why.empty())
                return why;
            for (const std::string& path : others.readOnly)
                if (std::string why = MountReadOnly(path); !why.empty())
                    return why;
            for (const std::string& path : others.unreadable)
                if (::mount(shown.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0)
                    return "cannot show " + shown + " at " + path + " (" + Errno("mount") + ")";
            return DropCapabilities();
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
            // Nothing done in here may reach the machine's own mounts.
            if (std::string why = EnterOwnNamespaces(true); !why.empty())
                return why;
            if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, options.c_str()) != 0)
                return "cannot mount a tmpfs here (" + Errno("mount") + ")";
            return std::string();
        },
        [&] { body(mountPoint); });
    ::rmdir(mountPoint.c_str());
    return result;
}

} // namespace testsupport
