// The TCP socket against scripted servers on the loopback address: events come from the
// run loop, the error codes of the framework, and the order of data and errors at the
// end of a connection.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rbframework/TCPSocket.h"
#include "support/LoopbackHttpServer.h"
#include "support/RunLoopPump.h"

namespace {

using testsupport::LoopbackHttpServer;
using testsupport::PumpUntil;
using Script = LoopbackHttpServer::Script;

// Records every event with what the socket said at that moment.
class RecordingSocket : public rb::TCPSocket {
public:
    // Each entry is a snapshot taken inside the handler. This lets tests tell an error that
    // arrives while still connected (a peer close or reset) from one that arrives before any
    // connection (refused, unresolved, bad port).
    struct Event {
        std::string name;       // "Connected", "Data", "SendComplete", "Error"
        bool connected = false; // IsConnected() during the event
        rb::Int32 code = 0;     // LastErrorCode() during an Error
    };
    // Kept in arrival order, so tests read front() and back() to check that Connected comes first
    // and Error comes last.
    std::vector<Event> events;
    std::string received; // everything read in DataAvailable
    // Each hook runs after its event has been pushed, so a hook already sees its own entry in
    // events. For example, onConnected sees a size of 1.
    std::function<void(RecordingSocket&)> onConnected, onData, onError;

    // A linear scan by name, which returns 0 for a name that was never recorded.
    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& e : events)
            n += e.name == name ? 1 : 0;
        return n;
    }
    // Returns the first matching entry, or nullptr if there is none. The pointer points into the
    // vector and goes stale if a later push_back grows it.
    const Event* Find(const std::string& name) const {
        for (const auto& e : events)
            if (e.name == name)
                return &e;
        return nullptr;
    }

protected:
    void Event_Connected() override {
        events.push_back({"Connected", IsConnected(), 0});
        if (onConnected)
            onConnected(*this);
    }
    // Drains the socket with ReadAll on each event, so received builds up every byte of the stream
    // across however many Data events it takes.
    void Event_DataAvailable() override {
        events.push_back({"Data", IsConnected(), 0});
        received += ReadAll().raw();
        if (onData)
            onData(*this);
    }
    // The bool argument is ignored; only the fact that the event happened is recorded.
    void Event_SendComplete(bool) override { events.push_back({"SendComplete", IsConnected(), 0}); }
    void Event_Error() override {
        events.push_back({"Error", IsConnected(), LastErrorCode()});
        if (onError)
            onError(*this);
    }
};

class TCPSocketTest : public testsupport::RunLoopTest {
protected:
    // Connect only starts the attempt. Every outcome arrives later as an event while the run loop
    // is pumped, which is why each test waits with PumpUntil before checking.
    rb::Ref<RecordingSocket> Connect(int port, const std::string& host = "127.0.0.1") {
        auto socket = rb::New<RecordingSocket>();
        socket->Address = host;
        socket->Port = port;
        socket->Connect();
        return socket;
    }
};

TEST_F(TCPSocketTest, ExchangesBytesWithEventsFromTheRunLoop) {
    // The reply has a zero byte at index 4, and the explicit length of 10 keeps it, so the later
    // comparison proves that binary data passes through unchanged.
    LoopbackHttpServer server(Script().ReadRequest().Send(std::string("pong\0bytes", 10)));
    auto socket = Connect(server.Port());
    EXPECT_TRUE(socket->events.empty()) << "Connect raises nothing by itself";
    EXPECT_FALSE(socket->IsConnected());
    // The hook is set only after Connect returns, which works because, as checked just above,
    // Connect raises no event until the run loop is pumped.
    socket->onConnected = [](RecordingSocket& s) {
        s.Write("ping\r\n");
        s.Write(rb::Bytes("\r\n", 2));
        // One entry means only Connected is recorded: the two writes above added nothing.
        EXPECT_TRUE(s.events.size() == 1) << "Write raises nothing by itself";
    };

    // Waits for the byte count rather than for one Data event, because the 10 bytes may arrive
    // split across several events.
    ASSERT_TRUE(PumpUntil([&] { return socket->received.size() == 10; }));
    EXPECT_EQ(socket->received, std::string("pong\0bytes", 10));
    EXPECT_EQ(server.Received(), "ping\r\n\r\n");
    // SendComplete may come after the reply has been read, so it gets its own wait.
    ASSERT_TRUE(PumpUntil([&] { return socket->Count("SendComplete") >= 1; }));
    EXPECT_EQ(socket->events.front().name, "Connected");
    EXPECT_TRUE(socket->events.front().connected);
    EXPECT_TRUE(socket->IsConnected());
    EXPECT_EQ(socket->Count("Error"), 0);
    EXPECT_EQ(socket->LastErrorCode(), 0);

    socket->Close();
    EXPECT_FALSE(socket->IsConnected());
    // Waits until the server has seen the connection end before checking that no Error followed
    // the local Close.
    ASSERT_TRUE(PumpUntil([&] { return server.FinishedConnections() == 1; }));
    EXPECT_EQ(socket->Count("Error"), 0) << "a closed socket reports nothing";
}

TEST_F(TCPSocketTest, LookaheadKeepsWhatReadAllTakes) {
    LoopbackHttpServer server(Script().Send("abc"));
    // A socket whose handler reads nothing keeps the bytes for later.
    class Peeker : public rb::TCPSocket {
    public:
        int data = 0;

    protected:
        // This handler reads nothing, so the three bytes stay buffered in the socket.
        void Event_DataAvailable() override { ++data; }
    };
    auto peeker = rb::New<Peeker>();
    peeker->Address = "127.0.0.1";
    peeker->Port = server.Port();
    peeker->Connect();
    ASSERT_TRUE(PumpUntil([&] { return peeker->data == 1; }));
    // Lookahead does not consume: BytesAvailable is still 3 after it, and only ReadAll drops the
    // count to 0.
    EXPECT_EQ(peeker->Lookahead().raw(), "abc");
    EXPECT_EQ(peeker->BytesAvailable(), 3);
    EXPECT_EQ(peeker->ReadAll().raw(), "abc");
    EXPECT_EQ(peeker->BytesAvailable(), 0);
    EXPECT_TRUE(peeker->ReadAll().empty());
}

TEST_F(TCPSocketTest, PeerCloseDeliversAllDataThenError102WhileConnected) {
    const std::string body(3000, 'x');
    LoopbackHttpServer server(Script().ReadRequest().Send("first,").Send(body).CloseOutput());
    auto socket = Connect(server.Port());
    socket->onConnected = [](RecordingSocket& s) { s.Write("GET\r\n\r\n"); };

    // A peer's CloseOutput is expected as code 102, raised only after both sends, the short one
    // and the 3000-byte body, have been read.
    ASSERT_TRUE(PumpUntil([&] { return socket->Count("Error") == 1; }));
    const auto* error = socket->Find("Error");
    EXPECT_EQ(error->code, 102);
    EXPECT_TRUE(error->connected) << "a peer close is reported while still connected";
    EXPECT_EQ(socket->received, "first," + body) << "every byte comes before the error";
    EXPECT_EQ(socket->events.back().name, "Error");
    EXPECT_FALSE(socket->IsConnected()) << "the connection is over after the event";
    EXPECT_EQ(socket->LastErrorCode(), 102);
}

TEST_F(TCPSocketTest, ResetWhileConnectedIs104) {
    // A reset after partial data is expected as 104, distinct from the 102 of an orderly close.
    LoopbackHttpServer server(Script().ReadRequest().Send("partial").Reset());
    auto socket = Connect(server.Port());
    socket->onConnected = [](RecordingSocket& s) { s.Write("GET\r\n\r\n"); };

    ASSERT_TRUE(PumpUntil([&] { return socket->Count("Error") == 1; }));
    const auto* error = socket->Find("Error");
    EXPECT_EQ(error->code, 104);
    EXPECT_TRUE(error->connected);
}

TEST_F(TCPSocketTest, FailuresBeforeTheConnectionAreReportedWhileNotConnected) {
    struct Case {
        const char* name;
        std::string host;
        int port;
        rb::Int32 code;
    };
    // Code 102 covers refusal, 103 an unresolved name, and 101 a port outside the valid range,
    // whether 70000 (above 65535) or 0.
    const Case cases[] = {
        {"refused", "127.0.0.1", LoopbackHttpServer::UnusedPort(), 102},
        {"name not resolved", "no such host..invalid", 80, 103},
        {"port out of range", "127.0.0.1", 70000, 101},
        {"no port", "127.0.0.1", 0, 101},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto socket = Connect(c.port, c.host);
        EXPECT_TRUE(socket->events.empty());
        // Passes an explicit wait limit of 20000 instead of relying on PumpUntil's default.
        ASSERT_TRUE(PumpUntil([&] { return socket->Count("Error") == 1; }, 20000));
        EXPECT_EQ(socket->Count("Connected"), 0);
        EXPECT_EQ(socket->Find("Error")->code, c.code);
        EXPECT_FALSE(socket->Find("Error")->connected);
    }
}

TEST_F(TCPSocketTest, CloseInsideAnEventEndsTheEvents) {
    // The server holds back "two" until Release. This ensures the Close inside the first Data
    // handler happens before the rest of the stream and the peer close are sent.
    LoopbackHttpServer server(Script().Send("one").WaitForRelease().Send("two").CloseOutput());
    auto socket = Connect(server.Port());
    socket->onData = [](RecordingSocket& s) { s.Close(); };

    ASSERT_TRUE(PumpUntil([&] { return socket->received == "one"; }));
    server.Release();
    ASSERT_TRUE(PumpUntil([&] { return server.FinishedConnections() == 1; }));
    // Extra passes give any late Data or Error event the chance to show up before the test checks
    // that none did.
    testsupport::PumpPasses(10);
    EXPECT_EQ(socket->received, "one");
    EXPECT_EQ(socket->Count("Error"), 0);
    EXPECT_FALSE(socket->IsConnected());
}

TEST_F(TCPSocketTest, ReconnectingStartsAFreshConnection) {
    LoopbackHttpServer server(Script().Send("hello"));
    auto socket = Connect(server.Port());
    ASSERT_TRUE(PumpUntil([&] { return socket->received == "hello"; }));
    socket->Connect(); // closes the first connection silently
    ASSERT_TRUE(PumpUntil([&] { return socket->received == "hellohello"; }));
    EXPECT_EQ(socket->Count("Connected"), 2);
    EXPECT_EQ(socket->Count("Error"), 0);
    // The server's count of two confirms that the second Connect opened a new connection and did
    // not reuse the first.
    EXPECT_EQ(server.Connections(), 2);
}

TEST_F(TCPSocketTest, ASocketMayLetItselfGoInsideItsOwnEvent) {
    LoopbackHttpServer server(Script().Send("bye").CloseOutput());
    bool errorSeen = false;
    {
        auto socket = Connect(server.Port());
        auto* raw = socket.get();
        // The only reference is dropped from inside the socket's own Error event.
        auto holder = std::make_shared<rb::Ref<RecordingSocket>>(std::move(socket));
        raw->onError = [holder, &errorSeen](RecordingSocket&) {
            errorSeen = true;
            holder->reset();
        };
    }
    ASSERT_TRUE(PumpUntil([&] { return errorSeen; }));
    // Keeps pumping after the release so that any later work on the released socket would run
    // within the test.
    testsupport::PumpPasses(5);
}

} // namespace
