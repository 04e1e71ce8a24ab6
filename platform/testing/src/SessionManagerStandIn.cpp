/*
 * Stands in for an X session manager over ICE. The constructor listens for ICE connections and
 * forks a child that accepts one connection, answers its set-up, then blocks until a pipe closes.
 * Meanwhile the parent opens a connection to the child and reads it through a QSocketNotifier,
 * counting each wake-up and noting an I/O error. Vanish closes the pipe and reaps the child,
 * taking away the connection's other end. Why holds the reason when set-up fails, and Connected
 * tells whether it succeeded.
 */
#include "rbframework/SessionManagerStandIn.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include <QSocketNotifier>

#include <X11/ICE/ICElib.h>

namespace rb::sessiontest {

namespace {

// Host-based authentication accepts every host, so the connection from this same process is not
// refused.
Bool AnyHost(char*) { return True; }

} // namespace

struct SessionManagerStandIn::State {
    std::string why;
    pid_t manager = -1;
    int hold = -1; // the manager lives while this pipe is open
    IceConn connection = nullptr;
    QSocketNotifier* reader = nullptr;
    int reads = 0;
    bool broken = false;
};

SessionManagerStandIn::SessionManagerStandIn() : state_(std::make_unique<State>()) {
    State& s = *state_;
    int count = 0;
    IceListenObj* listeners = nullptr;
    char error[256] = {};
    // The error text filled in by ICE is appended to why.
    if (!IceListenForConnections(&count, &listeners, sizeof error, error) || count < 1) {
        s.why = std::string("no ICE listener: ") + error;
        return;
    }
    for (int i = 0; i < count; ++i)
        IceSetHostBasedAuthProc(listeners[i], &AnyHost);
    char* ids = IceComposeNetworkIdList(count, listeners);
    int hold[2];
    if (::pipe(hold) != 0) {
        s.why = "no pipe";
        return;
    }
    s.manager = ::fork();
    if (s.manager == 0) {
        // The manager: accept, answer the connection's set-up, then wait to vanish.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::close(hold[1]);
        // The connection comes on one of the transports listened on (local, TCP).
        std::vector<pollfd> fds;
        for (int i = 0; i < count; ++i)
            fds.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
        // The pipe's read end is polled last, so any event on it, such as the parent closing its
        // end, stops the wait.
        fds.push_back({hold[0], POLLIN, 0});
        IceConn accepted = nullptr;
        // Loops until a connection is accepted, poll fails, or the pipe reports an event.
        while (!accepted && ::poll(fds.data(), fds.size(), -1) > 0 && fds.back().revents == 0)
            for (int i = 0; i < count && !accepted; ++i)
                if (fds[i].revents != 0) {
                    IceAcceptStatus status = IceAcceptFailure;
                    accepted = IceAcceptConnection(listeners[i], &status);
                }
        // Processes messages until the connection leaves the pending state, meaning its set-up has
        // been answered.
        while (accepted && IceConnectionStatus(accepted) == IceConnectPending)
            if (IceProcessMessages(accepted, nullptr, nullptr) != IceProcessMessagesSuccess)
                break;
        char byte = 0;
        // Blocks until the parent closes its end, then exits with _exit, which skips atexit
        // handlers and static destructors in the child.
        [[maybe_unused]] const ssize_t n = ::read(hold[0], &byte, 1);
        ::_exit(0);
    }
    ::close(hold[0]);
    s.hold = hold[1];
    // The child inherited the listening sockets at fork, so this connection can reach it.
    s.connection = IceOpenConnection(ids, nullptr, False, 0, sizeof error, error);
    // The parent frees its id list and listeners; the child still holds its own copies.
    std::free(ids);
    IceFreeListenObjs(count, listeners);
    if (!s.connection) {
        s.why = std::string("no ICE connection: ") + error;
        return;
    }
    // As Qt reads its session manager's connection.
    s.reader = new QSocketNotifier(IceConnectionNumber(s.connection), QSocketNotifier::Read);
    // The lambda holds s by reference; State lives as long as the object, and the destructor
    // deletes the reader first.
    QObject::connect(s.reader, &QSocketNotifier::activated, [&s] {
        ++s.reads;
        if (IceProcessMessages(s.connection, nullptr, nullptr) == IceProcessMessagesIOError)
            s.broken = true;
    });
}

SessionManagerStandIn::~SessionManagerStandIn() {
    delete state_->reader;
    Vanish();
}

bool SessionManagerStandIn::Connected() const { return state_->connection && state_->reader; }
const std::string& SessionManagerStandIn::Why() const { return state_->why; }

void SessionManagerStandIn::Vanish() {
    State& s = *state_;
    // Each field is reset after use, so calling Vanish again, as the destructor does, does
    // nothing.
    if (s.hold >= 0) {
        ::close(s.hold);
        s.hold = -1;
    }
    if (s.manager > 0) {
        int status = 0;
        ::waitpid(s.manager, &status, 0);
        s.manager = -1;
    }
}

int SessionManagerStandIn::Reads() const { return state_->reads; }
bool SessionManagerStandIn::FoundBroken() const { return state_->broken; }

} // namespace rb::sessiontest
