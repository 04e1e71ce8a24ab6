// Feeds arbitrary bytes to a version check as the server's reply, through the data
// handling of its socket (CheckSocket::Received, what the socket's DataAvailable event
// calls with the bytes that arrived): whole, in two pieces cut where the input says,
// in pieces of a size the input says, and byte by byte. A reply that leaves the check
// waiting ends at the check's own time-out, under a test clock.
//
// Input: two bytes (big-endian) that choose the cut and the piece size, then the reply.
//
// What must hold:
// - a check raises at most one outcome while the reply comes in, exactly one once its
//   time-out has passed, and none after that, however long the run loop goes on;
// - the outcome (kind, code and the four values read) is the same however the reply
//   is split;
// - the outcome fits the reply: an offered update is newer than the product's version,
//   code 0 offers one that is not, and every other outcome changed no value; nothing
//   but the socket's errors gives a code other than -1, 0 and 1, and they cannot occur
//   here.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "rbframework/Application.h"
#include "rbframework/Clock.h"
#include "rbframework/RunLoop.h"
#include "update_check/CheckSocket.h"
#include "update_check/VersionCheckClass.h"

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

struct Outcome {
    int count = 0;
    bool update = false;
    rb::Int32 code = 0;
    rb::String version, url, title, text;

    bool operator==(const Outcome&) const = default;
};

class RecordingCheck : public VersionCheckClass {
public:
    Outcome outcome;

protected:
    void Event_Error(rb::Int32 code) override {
        outcome.code = code;
        Record();
    }
    void Event_UpdateAvailable() override {
        outcome.update = true;
        Record();
    }

private:
    void Record() {
        ++outcome.count;
        outcome.version = updateVersion;
        outcome.url = updateURL;
        outcome.title = updateTitle;
        outcome.text = updateText;
    }
};

rb::TestClock* gClock = nullptr;

void Pump(int passes) {
    for (int i = 0; i < passes; ++i)
        rb::RunLoop::ProcessEvents();
}

// One check that receives `reply` cut at each of `cuts` (ascending byte positions).
Outcome Run(const rb::Bytes& reply, const std::vector<std::size_t>& cuts) {
    auto check = rb::New<RecordingCheck>();
    check->productName = "Scriblet";
    check->productVersion = "200";
    check->productLocalization = "English";
    check->productTag = "Scriblet";
    // No connection is made: the port is refused at once, and the socket is closed
    // before that news can come, so nothing but the pieces below reaches the check.
    check->siteHost = "127.0.0.1";
    check->sitePort = -1;
    check->CheckForUpdate();
    const rb::Ref<CheckSocket> socket = check->s;
    socket->Close();

    std::size_t from = 0;
    for (std::size_t i = 0; i <= cuts.size(); ++i) {
        const std::size_t to = i < cuts.size() ? cuts[i] : reply.size();
        socket->Received(rb::Bytes(reply.data() + from, to - from));
        from = to;
        Check(check->outcome.count <= 1);
    }
    if (check->outcome.count == 0) {
        gClock->Advance(check->siteTimeout);
        for (int i = 0; i < 20 && check->outcome.count == 0; ++i)
            Pump(1);
        Check(check->outcome.count == 1);
        Check(check->outcome.code == -1);
    }
    gClock->Advance(VersionCheckClass::kExchangeLimitMs * 2);
    Pump(3); // also lets the finished check's objects go
    Check(check->outcome.count == 1);
    return check->outcome;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    rb::InitializeFramework();
    gClock = new rb::TestClock; // for the whole run
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const unsigned choice = (unsigned(data[0]) << 8) | data[1];
    const rb::Bytes reply(data + 2, size - 2);
    const std::size_t n = reply.size();

    std::vector<std::size_t> inTwo;
    if (n >= 2)
        inTwo.push_back(1 + choice % (n - 1));
    std::vector<std::size_t> inPieces, byByte;
    for (std::size_t at = 1 + choice % 16; at < n; at += 1 + choice % 16)
        inPieces.push_back(at);
    for (std::size_t at = 1; at < n; ++at)
        byByte.push_back(at);

    const Outcome whole = Run(reply, {});
    Check(Run(reply, inTwo) == whole);
    Check(Run(reply, inPieces) == whole);
    Check(Run(reply, byByte) == whole);

    const std::optional<int> order = VersionCheckClass::CompareVersions(whole.version, "200");
    if (whole.update) {
        Check(order && *order > 0);
    } else {
        Check(whole.code == -1 || whole.code == 0 || whole.code == 1);
        if (whole.code == 0)
            Check(order && *order <= 0);
        else
            Check(whole.version.empty() && whole.url.empty() && whole.title.empty() &&
                  whole.text.empty());
    }
    return 0;
}
