// The version check's reply however the network splits it: the same bytes, sent by a
// loopback server whole, in two pieces cut at telling places, or byte by byte, give the
// same single outcome with the same values read. A reply is its head and the number of
// body bytes its Content-Length announces; what follows them is not part of it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rbframework/Clock.h"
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

struct Outcome {
    int count = 0;
    bool update = false;
    rb::Int32 code = 0;
    rb::String version;

    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    return out << o.count << " outcome(s), "
               << (o.update ? "update" : "code " + std::to_string(o.code)) << ", version \""
               << o.version << "\"";
}

class RecordingCheck : public VersionCheckClass {
public:
    Outcome outcome;

protected:
    void Event_Error(rb::Int32 code) override {
        ++outcome.count;
        outcome.code = code;
        outcome.version = updateVersion;
    }
    void Event_UpdateAvailable() override {
        ++outcome.count;
        outcome.update = true;
        outcome.version = updateVersion;
    }
};

const std::string kFile = "<scriblet><english><lastversion>210</lastversion>"
                          "<downloadurl>http://example.com/get</downloadurl>"
                          "<titletext>T</titletext><infotext>I</infotext></english></scriblet>";

class ReplyInPiecesTest : public testsupport::RunLoopTest {
protected:
    // Runs one check whose server sends `pieces`, each reaching the socket on its own,
    // and lets the check's time-out pass when the reply leaves it waiting.
    Outcome Run(const std::vector<std::string>& pieces) {
        Script script;
        script.ReadRequest();
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (i > 0)
                script.WaitForRelease();
            script.Send(pieces[i]);
        }
        LoopbackHttpServer server(script);
        auto check = rb::New<RecordingCheck>();
        testsupport::SetScribletProduct(*check);
        check->siteHost = LoopbackHttpServer::Host();
        check->sitePort = server.Port();
        check->CheckForUpdate();

        std::size_t sent = 0;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            sent += pieces[i].size();
            EXPECT_TRUE(PumpUntil([&] {
                return check->s->DataBuffer.size() >= sent || check->outcome.count > 0;
            })) << "piece "
                << i;
            if (check->outcome.count > 0)
                break;
            EXPECT_EQ(check->s->DataBuffer.size(), sent) << "piece " << i << " came on its own";
            server.Release();
        }
        PumpPasses(3);
        if (check->outcome.count == 0) {
            clock_.Advance(check->siteTimeout);
            EXPECT_TRUE(PumpUntil([&] { return check->outcome.count > 0; }));
        }
        // Nothing more, however long the run loop goes on.
        clock_.Advance(VersionCheckClass::kExchangeLimitMs * 2);
        PumpPasses(5);
        for (std::size_t i = 0; i < pieces.size(); ++i)
            server.Release();
        return check->outcome;
    }

    rb::TestClock clock_;
};

TEST_F(ReplyInPiecesTest, TheOutcomeDoesNotDependOnHowTheReplyIsSplit) {
    const auto reply = [](const std::string& body, long announced) {
        return LoopbackHttpServer::HttpReply(body, "200 OK", announced);
    };
    const long size = static_cast<long>(kFile.size());
    const Outcome update{1, true, 0, "210"};
    const Outcome timedOut{1, false, -1, ""};
    const Outcome damaged{1, false, 1, ""};
    struct Case {
        const char* name;
        std::string bytes;
        Outcome expected;
    };
    const Case cases[] = {
        {"framed exactly", reply(kFile, size), update},
        {"one byte more than announced", reply(kFile + "\n", size), update},
        {"a second reply after the first", reply(kFile, size) + reply("<scriblet>", 10), update},
        {"the announced bytes end inside a tag", reply(kFile, size - 3), damaged},
        {"one byte less than announced", reply(kFile, size + 1), timedOut},
        {"announced length 0", reply(kFile, 0), timedOut},
        {"no Content-Length", "HTTP/1.1 200 OK\r\n\r\n" + kFile, timedOut},
        {"the length header only in the body",
         "HTTP/1.1 200 OK\r\n\r\n" + kFile + "Content-Length: 4\r\n", damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string& bytes = c.bytes;
        std::vector<std::vector<std::string>> splits = {{bytes}};
        // Cuts inside "Content-Length: ", between its digits and the CR, between the LF
        // and the CR that end the head, and just after the announced body.
        for (const std::size_t cut : {bytes.find("Length"), bytes.find("\r", bytes.find("Length")),
                                      bytes.find("\n\r") + 1, bytes.find("</scriblet>") + 11}) {
            if (cut > 0 && cut < bytes.size())
                splits.push_back({bytes.substr(0, cut), bytes.substr(cut)});
        }
        std::vector<std::string> bytewise;
        for (char b : bytes)
            bytewise.emplace_back(1, b);
        splits.push_back(bytewise);

        for (const auto& pieces : splits) {
            SCOPED_TRACE(std::to_string(pieces.size()) + " piece(s), the first of " +
                         std::to_string(pieces[0].size()) + " bytes");
            EXPECT_EQ(Run(pieces), c.expected);
        }
    }
}

} // namespace
