/*
 * Runs a scripted TCP server on the loopback address. The constructor binds a free port and starts
 * AcceptLoop, which gives each accepted connection a slot in connections_ and a thread running
 * Serve over the shared script. mutex_ guards the connection records and the release count, which
 * the test thread reads or bumps while serving threads write them. Every blocking wait also
 * watches a wake pipe, so the destructor can end them all: it sets stopping_, writes the pipe, and
 * only then joins the threads and closes the descriptors.
 */
#include "support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace testsupport {

namespace {

// Binding port 0 lets the kernel pick a free port, which getsockname then reads back. On any
// failure the socket is closed before the throw.
int ListenOnLoopback(int* port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("loopback server: no socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof(addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::listen(fd, 16) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        throw std::runtime_error("loopback server: cannot listen");
    }
    *port = ntohs(addr.sin_port);
    return fd;
}

} // namespace

LoopbackHttpServer::Script& LoopbackHttpServer::Script::ReadRequest() {
    steps_.push_back({Kind::ReadRequest, {}});
    return *this;
}

LoopbackHttpServer::Script& LoopbackHttpServer::Script::Send(std::string bytes) {
    steps_.push_back({Kind::Send, std::move(bytes)});
    return *this;
}

LoopbackHttpServer::Script& LoopbackHttpServer::Script::SendInPieces(const std::string& bytes,
                                                                     std::size_t pieceSize) {
    // A zero size would leave `at` stuck in the loop below. With 10 bytes and size 4, the steps
    // are Send, Wait, Send, Wait, Send: pieces at 0, 4 and 8, and two releases.
    if (pieceSize == 0)
        pieceSize = 1;
    for (std::size_t at = 0; at < bytes.size(); at += pieceSize) {
        if (at > 0)
            WaitForRelease();
        Send(bytes.substr(at, pieceSize));
    }
    return *this;
}

LoopbackHttpServer::Script& LoopbackHttpServer::Script::WaitForRelease() {
    steps_.push_back({Kind::Wait, {}});
    return *this;
}

LoopbackHttpServer::Script& LoopbackHttpServer::Script::CloseOutput() {
    steps_.push_back({Kind::CloseOutput, {}});
    return *this;
}

LoopbackHttpServer::Script& LoopbackHttpServer::Script::Reset() {
    steps_.push_back({Kind::Reset, {}});
    return *this;
}

LoopbackHttpServer::LoopbackHttpServer(Script script) : script_(std::move(script)) {
    listenFd_ = ListenOnLoopback(&port_);
    int wake[2];
    // The pipe is never read, so one byte written by the destructor keeps it readable and wakes
    // every poll on it at once.
    if (::pipe2(wake, O_CLOEXEC) != 0) {
        ::close(listenFd_);
        throw std::runtime_error("loopback server: no pipe");
    }
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    released_.notify_all();
    const char byte = 1;
    (void)!::write(wakeWrite_, &byte, 1);
    // The accept thread is joined first: it is the only one adding to threads_, so the list is
    // fixed before it is walked.
    acceptThread_.join();
    for (auto& t : threads_)
        t.join();
    // Connections that Reset already closed hold -1 and are skipped.
    for (auto& c : connections_)
        if (c.fd >= 0)
            ::close(c.fd);
    ::close(listenFd_);
    ::close(wakeRead_);
    ::close(wakeWrite_);
}

std::string LoopbackHttpServer::HttpReply(const std::string& body, const std::string& status,
                                          long announcedLength, const std::string& extraHeaders) {
    // A body of "hello" with -1 announces 5. A larger number announces bytes that are never sent.
    const long length = announcedLength < 0 ? static_cast<long>(body.size()) : announcedLength;
    return "HTTP/1.1 " + status +
           "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(length) + "\r\n" +
           extraHeaders + "\r\n" + body;
}

void LoopbackHttpServer::Release() {
    {
        std::lock_guard lock(mutex_);
        // Releases are counted, so one given before a connection reaches its wait is kept for it.
        // The count is shared by all connections: each release lets exactly one waiting step go
        // on.
        ++releases_;
    }
    released_.notify_all();
}

int LoopbackHttpServer::Connections() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(connections_.size());
}

int LoopbackHttpServer::FinishedConnections() const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& c : connections_)
        n += c.finished ? 1 : 0;
    return n;
}

std::string LoopbackHttpServer::Received(int index) const {
    std::lock_guard lock(mutex_);
    if (index < 0 || index >= static_cast<int>(connections_.size()))
        return {};
    return connections_[static_cast<std::size_t>(index)].received;
}

int LoopbackHttpServer::UnusedPort() {
    int port = 0;
    const int fd = ListenOnLoopback(&port);
    ::close(fd); // nothing listens there any more
    return port;
}

void LoopbackHttpServer::AcceptLoop() {
    // Ends once the wake pipe is readable or poll fails. A failed accept is simply retried.
    while (WaitReadable(listenFd_)) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard lock(mutex_);
        const int index = static_cast<int>(connections_.size());
        connections_.push_back({fd, {}, false});
        // The thread starts while the lock is held, so its first lock in Serve waits until the
        // record is pushed.
        threads_.emplace_back([this, index] { Serve(index); });
    }
}

bool LoopbackHttpServer::WaitReadable(int fd) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    for (;;) {
        const int n = ::poll(fds, 2, -1);
        if (n < 0 && errno == EINTR)
            continue;
        // The stop is checked before `fd`, so a stopping server returns false even when data is
        // waiting.
        if (n < 0 || (fds[1].revents & POLLIN))
            return false;
        // Any event counts, hang-ups and errors included, so that the recv that follows reports
        // the end.
        if (fds[0].revents)
            return true;
    }
}

bool LoopbackHttpServer::ReadSome(int index, int fd) {
    if (!WaitReadable(fd))
        return false;
    char buffer[4096];
    const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
    // Zero is the client's orderly close, and a negative value is an error. Both end reading.
    if (n <= 0)
        return false;
    std::lock_guard lock(mutex_);
    connections_[static_cast<std::size_t>(index)].received.append(buffer,
                                                                  static_cast<std::size_t>(n));
    return true;
}

bool LoopbackHttpServer::SendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n =
            ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The client is not reading yet: wait for room, or for the server to stop.
            pollfd fds[2] = {{fd, POLLOUT, 0}, {wakeRead_, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 && errno != EINTR)
                return false;
            if (fds[1].revents & POLLIN)
                return false;
            continue;
        }
        // A send of zero bytes, or any other error, ends the script.
        return false;
    }
    return true;
}

void LoopbackHttpServer::Serve(int index) {
    int fd;
    {
        std::lock_guard lock(mutex_);
        // The fd is read under the lock because the accept thread may grow connections_ at the
        // same time.
        fd = connections_[static_cast<std::size_t>(index)].fd;
    }
    auto finish = [&] {
        std::lock_guard lock(mutex_);
        connections_[static_cast<std::size_t>(index)].finished = true;
    };
    for (const auto& step : script_.steps_) {
        switch (step.kind) {
        case Script::Kind::ReadRequest:
            for (;;) {
                {
                    std::lock_guard lock(mutex_);
                    // The check runs before each read, so a head that arrived together with
                    // earlier bytes needs no further read.
                    if (connections_[static_cast<std::size_t>(index)].received.find("\r\n\r\n") !=
                        std::string::npos)
                        break;
                }
                if (!ReadSome(index, fd)) {
                    finish();
                    return;
                }
            }
            break;
        case Script::Kind::Send:
            if (!SendAll(fd, step.bytes)) {
                finish();
                return;
            }
            break;
        case Script::Kind::Wait: {
            std::unique_lock lock(mutex_);
            released_.wait(lock, [&] { return stopping_ || releases_ > 0; });
            // A stop here returns without marking the connection finished.
            if (stopping_)
                return;
            --releases_;
            break;
        }
        case Script::Kind::CloseOutput:
            ::shutdown(fd, SHUT_WR);
            break;
        case Script::Kind::Reset: {
            // The fd becomes -1 under the lock, so the destructor does not close it a second time.
            linger hard{1, 0}; // closing with a zero linger time sends a reset
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof(hard));
            std::lock_guard lock(mutex_);
            ::close(fd);
            connections_[static_cast<std::size_t>(index)].fd = -1;
            connections_[static_cast<std::size_t>(index)].finished = true;
            return;
        }
        }
    }
    // Reads until the client closes or the server stops. Either way the connection then counts as
    // finished.
    while (ReadSome(index, fd)) {
    }
    finish();
}

} // namespace testsupport
