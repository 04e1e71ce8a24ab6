// The version check against scripted servers on the loopback address: the request on
// the wire, the framing of the reply, the version file, the comparison of versions,
// the time-outs (driven by a test clock) and the bounds on a reply.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rbframework/Clock.h"
#include "support/HookGuard.h"
#include "support/LoopbackHttpServer.h"
#include "support/RunLoopPump.h"
#include "update_check/CheckSocket.h"
#include "update_check/ScribletProduct.h"
#include "update_check/VersionCheckClass.h"

namespace {

using testsupport::LoopbackHttpServer;
using testsupport::PumpPasses;
using testsupport::PumpUntil;
using Script = LoopbackHttpServer::Script;

// The exact bytes a check with the Scriblet product values must send: the request line, a Host
// line, a User-Agent built from name, version and localization, and the blank line. RequestArrived
// compares for equality, so an extra header, a changed order or a missing CRLF makes every test
// that waits on it fail.
constexpr const char* kExpectedRequest = "GET /version_checking/versions.txt HTTP/1.1\r\n"
                                         "Host: 127.0.0.1\r\n"
                                         "User-Agent: Scriblet/200 (English)\r\n"
                                         "\r\n";

// A checker that records its outcomes.
class RecordingCheck : public VersionCheckClass {
public:
    // One entry per Event_Error call, in the order they came; tests compare it with a one-element
    // vector, so a second error fails them too.
    std::vector<rb::Int32> errors;
    // Number of Event_UpdateAvailable calls.
    int updates = 0;
    // Optional hook run after each outcome has been recorded; tests use it to set a flag or to
    // pump the run loop from inside the outcome handler.
    std::function<void()> onOutcome;

    // Outcomes of either kind together; tests wait for it to leave 0 and several then expect
    // exactly 1, which is how a second outcome from the same check is caught.
    int Outcomes() const { return static_cast<int>(errors.size()) + updates; }

protected:
    // Records before calling the hook, so a hook that pumps the run loop already sees this outcome
    // counted.
    void Event_Error(rb::Int32 code) override {
        errors.push_back(code);
        if (onOutcome)
            onOutcome();
    }
    void Event_UpdateAvailable() override {
        ++updates;
        if (onOutcome)
            onOutcome();
    }
};

// Builds a version file: the product block (scriblet) around the language block (english) holding
// the four values. The defaults make a complete file, so a case varies only the part it tests;
// VersionFile("210") differs from the default file only in <lastversion>210</lastversion>.
std::string VersionFile(const std::string& version,
                        const std::string& url = "http://example.com/get",
                        const std::string& title = "Scriblet 2.1",
                        const std::string& info = "New things.") {
    return "<scriblet>\n<english>\n<lastversion>" + version + "</lastversion>\n<downloadurl>" +
           url + "</downloadurl>\n<titletext>" + title + "</titletext>\n<infotext>" + info +
           "</infotext>\n</english>\n</scriblet>\n";
}

// Wraps a body in a complete HTTP reply through the server helper;
// RepliesLongerThan64KiBAreRefused measures the head this adds by subtracting the body's length.
std::string Reply(const std::string& body) { return LoopbackHttpServer::HttpReply(body); }

class VersionCheckProtocolTest : public testsupport::RunLoopTest {
protected:
    // Starts a check against the loopback server on `port` and returns at once; the outcome comes
    // only on later run-loop passes, so every caller pumps afterwards.
    rb::Ref<RecordingCheck> Start(int port) {
        auto check = rb::New<RecordingCheck>();
        testsupport::SetScribletProduct(*check);
        check->siteHost = LoopbackHttpServer::Host();
        check->sitePort = port;
        check->CheckForUpdate();
        return check;
    }

    // Runs one check against a server that answers `reply` at once.
    rb::Ref<RecordingCheck> CheckAgainst(const std::string& reply) {
        // The script reads one request and then sends the whole reply in one piece; the server
        // lives only for this call, so the helper waits for the outcome before returning.
        LoopbackHttpServer server(Script().ReadRequest().Send(reply));
        auto check = Start(server.Port());
        // EXPECT, not ASSERT, because gtest's ASSERT macros need a function returning void;
        // callers check the outcome themselves.
        EXPECT_TRUE(PumpUntil([&] { return check->Outcomes() > 0; }));
        return check;
    }

    // Waits until `server` holds the whole request of its first connection.
    static bool RequestArrived(const LoopbackHttpServer& server) {
        // Equality rather than a prefix match, so a checker that sends more than the expected
        // request never satisfies it and the wait fails.
        return PumpUntil([&] { return server.Received() == kExpectedRequest; });
    }

    // The clock the time-out tests move by hand, for example 44999 ms and then 1 ms more to step
    // across the 45000 ms default silence time.
    rb::TestClock clock_;
};

TEST_F(VersionCheckProtocolTest, SendsExactlyTheFourLinesAndReadsANewerVersion) {
    // A tab in the title and CRLF line ends in the info text check the two cleaning rules asserted
    // below.
    const std::string file = VersionFile("210", "https://example.com/scriblet.dmg",
                                         "Scriblet 2.1\tis out", "Line one\r\nLine two");
    LoopbackHttpServer server(Script().ReadRequest().Send(Reply(file)));
    auto check = Start(server.Port());
    // CheckForUpdate must not report anything before it returns; the outcome is delivered from a
    // later run-loop pass.
    EXPECT_EQ(check->Outcomes(), 0) << "the outcome comes later, from the run loop";

    ASSERT_TRUE(PumpUntil([&] { return check->Outcomes() > 0; }));
    EXPECT_EQ(check->updates, 1);
    EXPECT_TRUE(check->errors.empty());
    EXPECT_EQ(check->updateVersion, "210");
    EXPECT_EQ(check->updateURL, "https://example.com/scriblet.dmg");
    // The tab is removed, not replaced by a blank: "Scriblet 2.1\tis out" becomes "Scriblet 2.1is
    // out".
    EXPECT_EQ(check->updateTitle, "Scriblet 2.1is out") << "tabs are removed";
    EXPECT_EQ(check->updateText, "Line one\r\nLine two") << "line ends stay";

    // The checker closes the connection once the reply is complete: the server then has
    // everything it will ever get.
    ASSERT_TRUE(PumpUntil([&] { return server.FinishedConnections() == 1; }));
    // Read only after the connection has finished, so the received bytes are final and must equal
    // the request exactly.
    EXPECT_EQ(server.Received(), kExpectedRequest);
    // The checker's socket stays reachable through `s` after the outcome, which lets tests look at
    // its connect flag and buffer.
    EXPECT_TRUE(check->s->ConnectSucceded);
}

TEST_F(VersionCheckProtocolTest, FillsEmptySiteFieldsWithDefaults) {
    // The maker's default server uses port 80 and a host under example.com.
    const VersionCheckServer maker = VersionCheckClass::DefaultServer();
    EXPECT_EQ(maker.host, VersionCheckClass::kMakerSiteHost);
    EXPECT_EQ(maker.port, 80);
    EXPECT_TRUE(std::string(VersionCheckClass::kMakerSiteHost).ends_with("example.com"));

    LoopbackHttpServer server(Script().ReadRequest().Send(Reply(VersionFile("200"))));
    // HookGuard swaps the default server for the loopback one; Restore right after CheckForUpdate
    // shows the check copied host and port when it started, since the later expectations still see
    // the loopback values while the default is the maker's again.
    testsupport::HookGuard defaultServer(VersionCheckClass::SetDefaultServer,
                                         {LoopbackHttpServer::Host(), server.Port()});
    auto check = rb::New<RecordingCheck>();
    testsupport::SetScribletProduct(*check);
    check->CheckForUpdate();
    defaultServer.Restore();

    EXPECT_EQ(check->siteHost, LoopbackHttpServer::Host());
    EXPECT_EQ(check->sitePort, server.Port());
    // Fields left empty are filled at start: the versions path and a 45000 ms time-out.
    EXPECT_EQ(check->siteAddress, "version_checking/versions.txt");
    EXPECT_EQ(check->siteTimeout, 45000);
    ASSERT_TRUE(PumpUntil([&] { return check->Outcomes() > 0; }));
    // The offered version 200 equals the product version 200, so the check ends with error code 0
    // rather than an update.
    EXPECT_EQ(check->errors, std::vector<rb::Int32>{0});
    EXPECT_EQ(VersionCheckClass::DefaultServer().host, VersionCheckClass::kMakerSiteHost);
}

TEST_F(VersionCheckProtocolTest, ComparesVersionsAsNumbers) {
    // Code 0 means the offered version is not newer; code 1 means it could not be read as a
    // version.
    struct Case {
        const char* offered;
        bool update;    // UpdateAvailable, else Error
        rb::Int32 code; // when not an update
    };
    // Versions compare part by part as numbers: "1000" beats "200", "99" does not, "0200" and
    // "200.0" equal 200, "200.1" is newer and "2.10" is below 200. Blanks, tabs and line ends
    // around the value are ignored, while letters, a sign, an empty part or an empty value give
    // code 1.
    const Case cases[] = {
        {"210", true, 0},
        {"200", false, 0},
        {"1000", true, 0}, // as text it would sort
                           // before "200"
        {"99", false, 0},  // as text it would sort after "200"
        {"\t210\t", true, 0},
        {"\n210\r\n", true, 0}, // a version on a line of its own
        {" 200 ", false, 0},
        {"0200", false, 0},
        {"200.0", false, 0},
        {"200.1", true, 0},
        {"2.10", false, 0},
        {"abc", false, 1},
        {"", false, 1},
        {"2..1", false, 1},
        {"-210", false, 1},
        {"210a", false, 1},
    };
    // Each case gets its own server and checker through CheckAgainst, so cases never share a
    // connection.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("offered \"") + c.offered + "\"");
        auto check = CheckAgainst(Reply(VersionFile(c.offered)));
        // ASSERT so that a case reporting twice stops the test before the per-kind checks.
        ASSERT_EQ(check->Outcomes(), 1);
        EXPECT_EQ(check->updates, c.update ? 1 : 0);
        if (!c.update) {
            EXPECT_EQ(check->errors, std::vector<rb::Int32>{c.code});
        }
    }
}

TEST_F(VersionCheckProtocolTest, VersionComparisonFunction) {
    // CompareVersions returns 1, -1 or 0, or nullopt when either side is not a version. Missing
    // parts count as zero ("2.1" equals "2.1.0"), parts compare as numbers ("2.10" > "2.9"), a
    // 30-digit part still compares above "9", and blanks and line ends around the value are
    // dropped.
    EXPECT_EQ(VersionCheckClass::CompareVersions("210", "200"), 1);
    EXPECT_EQ(VersionCheckClass::CompareVersions("99", "200"), -1);
    EXPECT_EQ(VersionCheckClass::CompareVersions("2.1", "2.1.0"), 0);
    EXPECT_EQ(VersionCheckClass::CompareVersions("2.10", "2.9"), 1);
    EXPECT_EQ(VersionCheckClass::CompareVersions("123456789012345678901234567890", "9"), 1);
    EXPECT_EQ(VersionCheckClass::CompareVersions(" 3\r\n", "3"), 0);
    EXPECT_EQ(VersionCheckClass::CompareVersions("3", "x"), std::nullopt);
    // A leading or trailing dot, or a blank inside, makes the text no version at all.
    EXPECT_EQ(VersionCheckClass::CompareVersions(".3", "3"), std::nullopt);
    EXPECT_EQ(VersionCheckClass::CompareVersions("3.", "3"), std::nullopt);
    EXPECT_EQ(VersionCheckClass::CompareVersions("3 1", "3"), std::nullopt);
}

// A plain TEST without the fixture: the address check is a static function and needs no server or
// run loop.
TEST(DownloadAddress, OnlyHttpAndHttpsAddressesMayBeOpened) {
    struct Case {
        const char* value;  // as read from the version file
        const char* opened; // "" when the address must not be opened
    };
    // An address is accepted only with an http or https scheme in any case, followed by "//" and a
    // non-empty host, with no blank or control character inside; blanks and line ends around it
    // are trimmed. Every other scheme, a missing scheme, an empty host and a single slash after
    // the colon give "".
    const Case cases[] = {
        {"http://example.com/get", "http://example.com/get"},
        {"https://example.com/scriblet.dmg?x=1#y", "https://example.com/scriblet.dmg?x=1#y"},
        {"HTTPS://EXAMPLE.COM", "HTTPS://EXAMPLE.COM"},
        {"\r\n  https://example.com/get \n", "https://example.com/get"},
        {"https://user@example.com:8080/", "https://user@example.com:8080/"},
        {"", ""},
        {"   ", ""},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"ftp://example.com/get", ""},
        {"mailto:someone@example.com", ""},
        {"//example.com/get", ""},
        {"example.com/get", ""},
        {"http://", ""},
        {"https:///path", ""},
        {"http://:80/", ""},
        {"https://exa mple.com/", ""},
        {"https://example.com/a\tb", ""},
        {"https://example.com/\x01", ""},
        {"http:/example.com", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("value \"") + c.value + "\"");
        EXPECT_EQ(VersionCheckClass::AcceptableDownloadURL(c.value), c.opened);
        // `*c.opened != 0` is true exactly when the expected address is not the empty string, so
        // both functions must agree on every case.
        EXPECT_EQ(VersionCheckClass::IsAcceptableDownloadURL(c.value), *c.opened != 0);
    }
}

TEST_F(VersionCheckProtocolTest, DamagedVersionFilesEndWithCode1AndChangeNoField) {
    // v holds three of the four values; each case adds the fourth or moves a tag so that exactly
    // one placement rule breaks.
    const std::string v = "<lastversion>210</lastversion><downloadurl>http://x</downloadurl>"
                          "<titletext>T</titletext>";
    struct Case {
        const char* name;
        std::string body;
    };
    const Case cases[] = {
        {"no product block", "<other><english>" + v + "<infotext>I</infotext></english></other>"},
        {"no product end", "<scriblet><english>" + v + "<infotext>I</infotext></english>"},
        {"language after the product end",
         "<scriblet></scriblet><english>" + v + "<infotext>I</infotext></english>"},
        {"value after the language end",
         "<scriblet><english>" + v + "</english><infotext>I</infotext></scriblet>"},
        {"missing value", "<scriblet><english>" + v + "</english></scriblet>"},
        {"other language only",
         "<scriblet><french>" + v + "<infotext>I</infotext></french></scriblet>"},
        {"error page",
         "<html><head><title>404 Not Found</title></head><body>Not here</body></html>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the error page gets a 404 status; its body also lacks the product block, so either
        // reason can give code 1 there.
        LoopbackHttpServer server(Script().ReadRequest().Send(LoopbackHttpServer::HttpReply(
            c.body, c.name == std::string("error page") ? "404 Not Found" : "200 OK")));
        auto check = Start(server.Port());
        // Preset so the test can see that a damaged file changes no field: updateVersion keeps
        // "kept" and updateURL stays empty.
        check->updateVersion = "kept";
        ASSERT_TRUE(PumpUntil([&] { return check->Outcomes() > 0; }));
        EXPECT_EQ(check->errors, std::vector<rb::Int32>{1});
        EXPECT_EQ(check->updateVersion, "kept");
        EXPECT_EQ(check->updateURL, "");
    }
}

TEST_F(VersionCheckProtocolTest, ReadsTheFirstBlockOfThisProductAndLanguage) {
    // Another product's english block comes first, then a french block inside scriblet, then two
    // english blocks; the expected 201 shows that only the first english block inside the scriblet
    // block is read, and 999, 998 and 997 are all ignored.
    const std::string body =
        "<other><english><lastversion>999</lastversion></english></other>\n"
        "<scriblet>\n"
        "<french><lastversion>998</lastversion><downloadurl>http://fr</downloadurl>"
        "<titletext>F</titletext><infotext>F</infotext></french>\n"
        "<english><lastversion>201</lastversion><downloadurl>http://en</downloadurl>"
        "<titletext>E</titletext><infotext>E</infotext></english>\n"
        "<english><lastversion>997</lastversion></english>\n"
        "</scriblet>\n";
    auto check = CheckAgainst(Reply(body));
    EXPECT_EQ(check->updates, 1);
    EXPECT_EQ(check->updateVersion, "201");
    EXPECT_EQ(check->updateURL, "http://en");
}

TEST_F(VersionCheckProtocolTest, AReplyInOneBytePiecesCompletesWithItsLastByte) {
    // One-byte pieces split the reply everywhere: inside "Content-Length: ", between
    // its digits and the CR, between the LF and the CR that end the head.
    const std::string reply = Reply(VersionFile("210"));
    // SendInPieces with size 1 sends one byte and then waits for Release before sending the next.
    LoopbackHttpServer server(Script().ReadRequest().SendInPieces(reply, 1));
    auto check = Start(server.Port());
    // The reply starts only after the whole request has arrived, so the byte count below counts
    // reply bytes alone.
    ASSERT_TRUE(RequestArrived(server));
    for (std::size_t got = 1; got <= reply.size(); ++got) {
        // Waits for each new byte, then requires exactly that count, so two bytes never arrive in
        // one read and each split point in the reply is tested on its own.
        ASSERT_TRUE(PumpUntil([&] { return check->s->DataBuffer.size() >= got; })) << got;
        ASSERT_EQ(check->s->DataBuffer.size(), got) << "each piece arrives on its own";
        if (got < reply.size()) {
            EXPECT_EQ(check->Outcomes(), 0) << "complete before byte " << got;
            // Each 30000 ms step stays under the 45000 ms silence time, but the reply is longer
            // than 200 bytes, so the steps add up past 45000 ms; passing means the silence time
            // counts from the latest piece.
            if (got % 100 == 0)
                clock_.Advance(30000); // pauses shorter than the time-out are fine
            // Lets the server send the next byte.
            server.Release();
        }
    }
    ASSERT_TRUE(PumpUntil([&] { return check->Outcomes() > 0; }));
    EXPECT_EQ(check->updates, 1);
    EXPECT_EQ(check->updateVersion, "210");
}

TEST_F(VersionCheckProtocolTest, ASilentServerTimesOutAfterTheSilenceTime) {
    LoopbackHttpServer server(Script().ReadRequest());
    auto check = Start(server.Port());
    ASSERT_TRUE(RequestArrived(server));
    // One millisecond short of the 45000 ms silence time: ten passes must still give no outcome.
    clock_.Advance(44999);
    PumpPasses(10);
    EXPECT_EQ(check->Outcomes(), 0);
    clock_.Advance(1);
    ASSERT_TRUE(PumpUntil([&] { return check->Outcomes() > 0; }));
    // A time-out ends the check with -1.
    EXPECT_EQ(check->errors, std::vector<rb::Int32>{-1});
    ASSERT_TRUE(PumpUntil([&] { return server.FinishedConnections() == 1; }))
        << "the time-out closes the connection";
    // Ten minutes later and ten more passes: any timer left running would raise a second outcome
    // here.
    clock_.Advance(10 * 60 * 1000);
    PumpPasses(10);
    EXPECT_EQ(check->Outcomes(), 1) << "a check ends once";
}

TEST_F(VersionCheckProtocolTest, RepliesThatNeverCompleteEndAtTheTimeOut) {
    const std::string file = VersionFile("210");
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n";
    // Announces one byte more than the body holds, so the body never completes.
    const std::string shorter =
        LoopbackHttpServer::HttpReply(file, "200 OK", long(file.size()) + 1);
    // No Content-Length header at all: without a length the checker never treats the reply as
    // complete.
    const std::string unframed = "HTTP/1.1 200 OK\r\n\r\n" + file;
    // An empty body with a length of 0: even this complete reply ends only at the time-out with
    // -1.
    const std::string empty = LoopbackHttpServer::HttpReply("");
    struct Case {
        const char* name;
        Script script;
        std::size_t sent; // bytes the server sends
        bool closes;      // the server ends the connection (a 102 for the socket)
    };
    const Case cases[] = {
        {"closes at once", Script().CloseOutput(), 0, true},
        {"closes after the head", Script().ReadRequest().Send(head).CloseOutput(), head.size(),
         true},
        {"body shorter than announced", Script().ReadRequest().Send(shorter), shorter.size(),
         false},
        {"no Content-Length", Script().ReadRequest().Send(unframed), unframed.size(), false},
        {"announced length 0", Script().ReadRequest().Send(empty), empty.size(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server(c.script);
        auto check = Start(server.Port());
        // Waits until the socket is connected, holds every byte the server sent and, in the
        // closing cases, has seen the close, so the time-out steps start from a settled state.
        ASSERT_TRUE(PumpUntil([&] {
            const CheckSocket& s = *check->s;
            return s.ConnectSucceded && s.DataBuffer.size() == c.sent &&
                   (!c.closes || !s.IsConnected());
        }));
        // A few passes give any outcome wrongly raised by the close a chance to show.
        PumpPasses(5);
        EXPECT_EQ(check->Outcomes(), 0) << "a peer close (102) reports nothing";
        clock_.Advance(44999);
        PumpPasses(5);
        EXPECT_EQ(check->Outcomes(), 0);
        clock_.Advance(1);
        ASSERT_TRUE(PumpUntil([&] { return check->Outcomes() > 0; }));
        EXPECT_EQ(check->errors, std::vector<rb::Int32>{-1});
        EXPECT_EQ(check->updates, 0);
    }
}

TEST_F(VersionCheckProtocolTest, SocketFailuresEndTheCheckAtOnce) {
    {
        SCOPED_TRACE("reset while connected: the socket's code");
        // The server sends half a head and then resets the connection; the code the socket reports
        // for the reset becomes the outcome at once, with no time-out.
        LoopbackHttpServer server(Script().ReadRequest().Send("HTTP/1.1 200 OK\r\n").Reset());
        auto check = Start(server.Port());
        ASSERT_TRUE(PumpUntil([&] { return check->Outcomes() > 0; }));
        EXPECT_EQ(check->errors, std::vector<rb::Int32>{104});
    }
    {
        SCOPED_TRACE("refused: not connected, so -1");
        // Nothing listens on this port, so the connect fails; since the socket never connected,
        // the code is -1, the same as a time-out.
        auto check = Start(LoopbackHttpServer::UnusedPort());
        ASSERT_TRUE(PumpUntil([&] { return check->Outcomes() > 0; }));
        EXPECT_EQ(check->errors, std::vector<rb::Int32>{-1});
        EXPECT_FALSE(check->s->ConnectSucceded);
    }
}

TEST_F(VersionCheckProtocolTest, RepliesLongerThan64KiBAreRefused) {
    // The info text alone is already kMaxReplyBytes long, so the whole reply exceeds the cap.
    const std::string big(VersionCheckClass::kMaxReplyBytes, 'x');
    {
        SCOPED_TRACE("over the cap");
        auto check = CheckAgainst(Reply(VersionFile("210", "http://x", "T", big)));
        EXPECT_EQ(check->errors, std::vector<rb::Int32>{1});
        // A refused reply leaves the fields empty.
        EXPECT_EQ(check->updateVersion, "");
    }
    {
        SCOPED_TRACE("just under the cap");
        const std::string file = VersionFile("210", "http://x", "T", "");
        // The head HttpReply adds, found as the full reply minus the body.
        const std::string head = Reply(file).substr(0, Reply(file).size() - file.size());
        // Fills the reply to two bytes below the cap; adding `room` bytes makes the Content-Length
        // value two digits longer (three digits to five for a 64 KiB cap), so the final reply
        // lands at exactly kMaxReplyBytes.
        const std::size_t room = VersionCheckClass::kMaxReplyBytes - head.size() - file.size() - 2;
        auto check =
            CheckAgainst(Reply(VersionFile("210", "http://x", "T", std::string(room, 'y'))));
        EXPECT_EQ(check->updates, 1);
        // The info text arrives whole, so a reply of exactly the cap is accepted.
        EXPECT_EQ(check->updateText.size(), room);
    }
}

TEST_F(VersionCheckProtocolTest, TheWholeExchangeIsBounded) {
    // A server that sends a byte every 40 seconds never trips the silence time-out.
    const std::string reply = Reply(VersionFile("210"));
    LoopbackHttpServer server(Script().ReadRequest().SendInPieces(reply, 1));
    auto check = Start(server.Port());
    ASSERT_TRUE(RequestArrived(server));
    std::size_t got = 0;
    rb::Int64 elapsed = 0;
    // Each round waits for one more byte or an outcome, advances 40000 ms (under the 45000 ms
    // silence time) and releases the next byte; only the overall exchange limit can end the check.
    while (check->Outcomes() == 0) {
        ASSERT_TRUE(
            PumpUntil([&] { return check->s->DataBuffer.size() > got || check->Outcomes() > 0; }));
        got = check->s->DataBuffer.size();
        clock_.Advance(40000);
        elapsed += 40000;
        PumpPasses(3);
        server.Release();
        // The check must end within one 40000 ms step after kExchangeLimitMs.
        ASSERT_LE(elapsed, VersionCheckClass::kExchangeLimitMs + 40000);
    }
    EXPECT_EQ(check->errors, std::vector<rb::Int32>{-1});
    // And not before the limit, while bytes still arrive.
    EXPECT_GE(elapsed, VersionCheckClass::kExchangeLimitMs);
    // The reply never completed; the exchange ended on time, not by finishing.
    EXPECT_LT(got, reply.size());
}

TEST_F(VersionCheckProtocolTest, NothingOfACheckFiresWhileItsOutcomeHandlerWaits) {
    // The outcome's handler may wait on a modal window; the check's time-outs must not
    // raise a second outcome meanwhile.
    LoopbackHttpServer server(Script().ReadRequest().Send("HTTP/1.1 200 OK\r\n").Reset());
    auto check = Start(server.Port());
    // While the first outcome is being handled, the hook moves the clock past twice the exchange
    // limit and pumps the run loop, as a handler waiting on a modal window would; the single
    // recorded error shows that no time-out of this check fired meanwhile.
    check->onOutcome = [&] {
        clock_.Advance(VersionCheckClass::kExchangeLimitMs * 2);
        PumpPasses(10);
    };
    ASSERT_TRUE(PumpUntil([&] { return check->Outcomes() > 0; }));
    PumpPasses(10);
    EXPECT_EQ(check->errors, std::vector<rb::Int32>{104});
}

TEST_F(VersionCheckProtocolTest, TwoChecksAtOnceBothReport) {
    // The script serves each connection the same way, so both checks get a full reply over their
    // own connection.
    LoopbackHttpServer server(Script().ReadRequest().Send(Reply(VersionFile("210"))));
    auto first = Start(server.Port());
    auto second = Start(server.Port());
    ASSERT_TRUE(PumpUntil([&] { return first->Outcomes() > 0 && second->Outcomes() > 0; }));
    EXPECT_EQ(first->updates, 1);
    EXPECT_EQ(second->updates, 1);
    // Two connections: the checks share neither socket nor reply.
    EXPECT_EQ(server.Connections(), 2);
}

TEST_F(VersionCheckProtocolTest, AFinishedCheckIsReleased) {
    LoopbackHttpServer server(Script().ReadRequest().Send(Reply(VersionFile("200"))));
    // Weak pointers watch the checker and its socket without keeping them alive.
    std::weak_ptr<VersionCheckClass> checker;
    std::weak_ptr<CheckSocket> socket;
    bool ended = false;
    {
        auto check = Start(server.Port());
        check->onOutcome = [&] { ended = true; };
        checker = check;
        // After this block the test holds no strong reference to either object.
        socket = check->s;
    } // nothing but the check itself holds it now
    // A running check keeps itself alive until it ends, even with no outside reference.
    ASSERT_FALSE(checker.expired()) << "a running check keeps itself alive";
    ASSERT_TRUE(PumpUntil([&] { return ended; }));
    // Once the outcome has been handled, both the checker and its socket must be freed; any
    // reference left behind keeps a pointer alive and the wait fails.
    ASSERT_TRUE(PumpUntil([&] { return checker.expired() && socket.expired(); }));
}

} // namespace
