#pragma once
// A scripted TCP server on 127.0.0.1 for tests of network clients. It listens on a free
// port from construction to destruction and runs its script on every connection it
// accepts, each on a thread of its own; the test thread only drives the client and the
// run loop. Everything a client sends is recorded per connection.
//
//   LoopbackHttpServer server(LoopbackHttpServer::Script()
//                                 .ReadRequest()
//                                 .Send(LoopbackHttpServer::HttpReply("hello")));
//   client.Port = server.Port();
//
// After its script a connection keeps reading (and recording) until the client closes
// it or the server stops, so a script that sends nothing is a server that stays silent.
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class LoopbackHttpServer {
public:
    class Script {
    public:
        // Reads until the end of an HTTP request head (an empty line) or the client's end.
        Script& ReadRequest();
        Script& Send(std::string bytes);
        // Sends `bytes` in pieces of `pieceSize` bytes, waiting for Release() after each
        // piece but the last, so that every piece reaches the client on its own.
        Script& SendInPieces(const std::string& bytes, std::size_t pieceSize);
        // Waits until the test calls Release().
        Script& WaitForRelease();
        // Ends the server's sending side (the client sees an orderly close).
        Script& CloseOutput();
        // Resets the connection (the client sees a reset) and ends the script.
        Script& Reset();

    private:
        friend class LoopbackHttpServer;
        enum class Kind { ReadRequest, Send, Wait, CloseOutput, Reset };
        struct Step {
            Kind kind;
            std::string bytes;
        };
        std::vector<Step> steps_;
    };

    explicit LoopbackHttpServer(Script script);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    static const char* Host() { return "127.0.0.1"; }
    int Port() const { return port_; }

    // "HTTP/1.1 <status>" with a Content-Length header of `announcedLength` (the body's
    // own length when negative), the extra header lines, an empty line and the body.
    static std::string HttpReply(const std::string& body, const std::string& status = "200 OK",
                                 long announcedLength = -1, const std::string& extraHeaders = "");

    // Lets one waiting step go on (a later waiting step takes a later release).
    void Release();
    // Connections accepted so far.
    int Connections() const;
    // Connections whose client has closed (or that the script reset).
    int FinishedConnections() const;
    // Every byte received on connection `index` (0-based) so far.
    std::string Received(int index = 0) const;

    // A free port with nothing listening on it (connections to it are refused).
    static int UnusedPort();

private:
    struct Connection {
        int fd = -1;
        std::string received;
        bool finished = false;
    };

    void AcceptLoop();
    void Serve(int index);
    // Waits until `fd` is readable or the server stops; false when it stops.
    bool WaitReadable(int fd);
    bool ReadSome(int index, int fd);
    bool SendAll(int fd, const std::string& bytes);

    Script script_;
    int listenFd_ = -1;
    int wakeRead_ = -1; // becomes readable when the server stops
    int wakeWrite_ = -1;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    int releases_ = 0;
    bool stopping_ = false;
    std::vector<Connection> connections_;
    std::vector<std::thread> threads_;
    std::thread acceptThread_;
};

} // namespace testsupport
