/*
 * Starts a dbus-daemon of its own for the object's lifetime and stops it in the destructor. The
 * constructor writes a bus configuration into the temporary folder. It then spawns the daemon with
 * descriptor 3 on a pipe and takes the first line the daemon writes there as the bus address.
 */
#include "support/PrivateBus.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

namespace {

constexpr const char* kDaemon = "/usr/bin/dbus-daemon";

// Listening with unix:dir puts the socket inside socketFolder; the policy lets every connection
// own any name and send anywhere.
std::string Config(const std::string& socketFolder) {
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>session</type>\n"
           "  <listen>unix:dir=" +
           socketFolder +
           "</listen>\n"
           "  <auth>EXTERNAL</auth>\n"
           "  <policy context=\"default\">\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
           "    <allow eavesdrop=\"true\"/>\n"
           "    <allow own=\"*\"/>\n"
           "  </policy>\n"
           "</busconfig>\n";
}

} // namespace

PrivateBus::PrivateBus() {
    if (::access(kDaemon, X_OK) != 0) {
        error_ = std::string(kDaemon) + " is not installed";
        return;
    }
    const std::string config = folder_.WriteFile("bus.conf", Config(folder_.Path()));
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    // The daemon prints its address on descriptor 3 once it listens.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only descriptor 3 is handed over; both pipe ends have close-on-exec, which the dup2 copy
    // does not carry.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 3);
    const std::string configArg = "--config-file=" + config;
    const char* argv[] = {kDaemon,       configArg.c_str(),   "--nofork",
                          "--nopidfile", "--print-address=3", nullptr};
    const int spawned =
        ::posix_spawn(&pid_, kDaemon, &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        // -1 keeps the destructor from signalling a process that was never started.
        pid_ = -1;
        ::close(pipeFds[0]);
        error_ = std::string("posix_spawn: ") + std::strerror(spawned);
        return;
    }
    // Blocks until the daemon has printed its address, or has ended (end of file).
    std::string line;
    char c = 0;
    for (;;) {
        // Reads one byte at a time and stops at the newline, which is left out of the address.
        const ssize_t n = ::read(pipeFds[0], &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || c == '\n')
            break;
        line += c;
    }
    ::close(pipeFds[0]);
    if (line.empty())
        error_ = "dbus-daemon printed no address";
    address_ = line;
}

// Members, the temporary folder among them, are destroyed after this body, so the daemon has ended
// before its socket folder is removed.
PrivateBus::~PrivateBus() {
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace testsupport
