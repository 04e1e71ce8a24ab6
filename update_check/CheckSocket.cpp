#include "update_check/CheckSocket.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "rbframework/Text.h"
#include "rbframework/TextEncoding.h"

namespace {

constexpr rb::Int32 kLostConnection = 102;
constexpr rb::Int32 kVersionFileError = 1;
constexpr rb::Int32 kNoReply = -1;

// Holds the objects of finished checks until the next turn of the run loop. A check ends
// inside an event of its socket or of one of its time-outs, and the checker, the socket
// and the time-outs hold one another; letting them go there would destroy a timer inside
// its own action.
class Reaper : public rb::Timer {
public:
    Reaper() { SetPeriod(0); }
    void Keep(std::shared_ptr<void> object) {
        if (!object)
            return;
        doomed_.push_back(std::move(object));
        SetMode(ModeSingle);
    }

protected:
    void Event_Action() override {
        auto doomed = std::move(doomed_);
        doomed_.clear();
    }

private:
    std::vector<std::shared_ptr<void>> doomed_;
};

Reaper& TheReaper() {
    static Reaper* reaper = new Reaper; // lives to the end of the process
    return *reaper;
}

char FoldASCII(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr std::size_t npos = std::string::npos;

// Byte position of `needle` in `hay` at or after `from`, ignoring the case of ASCII
// letters as the framework's text search does; npos when absent.
std::size_t FindNoCase(const std::string& hay, std::string_view needle, std::size_t from = 0) {
    if (needle.empty() || hay.size() < needle.size())
        return std::string::npos;
    for (std::size_t i = from; i + needle.size() <= hay.size(); ++i) {
        std::size_t k = 0;
        while (k < needle.size() && FoldASCII(hay[i + k]) == FoldASCII(needle[k]))
            ++k;
        if (k == needle.size())
            return i;
    }
    return std::string::npos;
}

// Where a search for a text of `needleSize` bytes goes on when everything before
// `scanned` has been searched: the text may have begun in its last bytes.
std::size_t Resume(std::size_t scanned, std::size_t needleSize) {
    return scanned >= needleSize ? scanned - needleSize + 1 : 0;
}

// The leading decimal number of `s` (blanks before it skipped), clamped to 32 bits; 0
// when there are no digits.
rb::Int32 LeadingNumber(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    long long value = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        value = value * 10 + (s[i] - '0');
        if (value > std::numeric_limits<rb::Int32>::max())
            value = std::numeric_limits<rb::Int32>::max() + 1LL;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<rb::Int32>::max())
        return std::numeric_limits<rb::Int32>::max();
    if (value < std::numeric_limits<rb::Int32>::min())
        return std::numeric_limits<rb::Int32>::min();
    return static_cast<rb::Int32>(value);
}

} // namespace

CheckSocket::CheckSocket(rb::Ref<VersionCheckClass> checker) : owner(std::move(checker)) {
    Address = owner->siteHost;
    Port = owner->sitePort;
    tc = rb::New<TimerOut>(this);
    tc->SetMode(rb::Timer::ModeSingle);
    exchangeLimit = rb::New<TimerOut>(this, VersionCheckClass::kExchangeLimitMs);
    exchangeLimit->SetMode(rb::Timer::ModeSingle);
    Connect();
}

CheckSocket::~CheckSocket() {
    // Time-outs still held here (a check that never ended) must not call back.
    for (auto* timer : {tc.get(), exchangeLimit.get()})
        if (timer) {
            timer->SetMode(rb::Timer::ModeOff);
            timer->owner = nullptr;
        }
}

void CheckSocket::Event_Connected() {
    if (ended_)
        return;
    ConnectSucceded = true;
    if (tc)
        tc->SetMode(rb::Timer::ModeOff);
    DataBuffer = rb::Bytes();
    const VersionCheckClass& c = *owner;
    Write("GET /" + c.siteAddress + " HTTP/1.1\r\n");
    Write("Host: " + c.siteHost + "\r\n");
    Write("User-Agent: " + c.productName + "/" + c.productVersion + " (" + c.productLocalization +
          ")\r\n");
    Write("\r\n");
    RestartTimeOut();
}

void CheckSocket::Event_DataAvailable() {
    if (!ended_)
        Received(ReadAll());
}

void CheckSocket::Received(const rb::Bytes& chunk) {
    if (ended_)
        return;
    RestartTimeOut();
    DataBuffer += chunk;
    if (!gotLen)
        ReadLength();
    if (gotLen)
        CheckFinish();
    if (!ended_ && DataBuffer.size() > VersionCheckClass::kMaxReplyBytes)
        End(false, kVersionFileError);
}

void CheckSocket::Event_Error() {
    if (ended_)
        return;
    if (!IsConnected()) {
        End(false, kNoReply);
        return;
    }
    const rb::Int32 code = LastErrorCode();
    if (code == kLostConnection) {
        // The server ended the connection: what it sent before has been delivered, so
        // the reply is incomplete for good, but the check still waits for its time-out.
        RestartTimeOut();
        return;
    }
    End(false, code);
}

void CheckSocket::RestartTimeOut() {
    if (!tc)
        tc = rb::New<TimerOut>(this);
    tc->SetMode(rb::Timer::ModeOff);
    tc->SetMode(rb::Timer::ModeSingle);
}

void CheckSocket::ReadLength() {
    const std::string& buffer = DataBuffer.raw();
    static constexpr std::string_view kHeader = "Content-Length: ";
    if (lengthAt_ == npos) {
        lengthAt_ = FindNoCase(buffer, kHeader, Resume(lengthScan_, kHeader.size()));
        lengthScan_ = lengthAt_ == npos ? buffer.size() : lengthAt_ + kHeader.size();
        if (lengthAt_ == npos)
            return;
    }
    // The first CR after the header name ends the value.
    const std::size_t q = buffer.find('\r', lengthScan_);
    if (q == npos) {
        lengthScan_ = buffer.size();
        return;
    }
    const std::size_t digits = lengthAt_ + kHeader.size();
    streamLen = LeadingNumber(std::string_view(buffer).substr(digits, q - digits));
    lengthEnd_ = q + 1;
    gotLen = true;
}

std::size_t CheckSocket::BodyStart() {
    if (bodyStart_ == npos) {
        // The head ends with LF CR LF; the body starts after that last LF.
        const std::size_t lf = DataBuffer.raw().find("\n\r", Resume(headScan_, 2));
        headScan_ = DataBuffer.size();
        if (lf != npos)
            bodyStart_ = lf + 3;
    }
    return bodyStart_;
}

void CheckSocket::CheckFinish() {
    // An announced length of 0 or less never completes.
    if (ended_ || !gotLen || streamLen <= 0)
        return;
    const std::size_t bodyStart = BodyStart();
    if (bodyStart == npos)
        return;
    const std::size_t replyEnd = bodyStart + static_cast<std::size_t>(streamLen);
    if (DataBuffer.size() < replyEnd)
        return;
    // The bound on a reply counts the bytes that were needed to see it complete, as
    // if they had come one by one: its own, and the length header's when that stands
    // after them.
    if (std::max(replyEnd, lengthEnd_) > VersionCheckClass::kMaxReplyBytes) {
        End(false, kVersionFileError);
        return;
    }
    if (!ParseResult(rb::Bytes(DataBuffer.data(), replyEnd))) {
        End(false, kVersionFileError);
        return;
    }
    const auto order =
        VersionCheckClass::CompareVersions(owner->updateVersion, owner->productVersion);
    if (!order)
        End(false, kVersionFileError);
    else if (*order > 0)
        End(true, 0);
    else
        End(false, 0);
}

bool CheckSocket::ParseResult(const rb::Bytes& reply) {
    if (!owner)
        return false;
    const std::string& r = reply.raw();

    const rb::String product = rb::Lowercase(owner->productTag);
    const std::string productOpen = "<" + product + ">";
    const std::size_t a = FindNoCase(r, productOpen);
    const std::size_t b = FindNoCase(r, "</" + product + ">");
    if (a == npos || b == npos)
        return false;

    const rb::String language = rb::Lowercase(owner->productLocalization);
    const std::string languageOpen = "<" + language + ">";
    const std::size_t c = FindNoCase(r, languageOpen, a + productOpen.size());
    const std::size_t d = FindNoCase(r, "</" + language + ">", a + productOpen.size());
    if (c == npos || d == npos || c > b || d > b)
        return false;

    static constexpr const char* kTags[] = {"lastversion", "downloadurl", "titletext", "infotext"};
    rb::String values[4];
    for (int i = 0; i < 4; ++i) {
        const std::string open = std::string("<") + kTags[i] + ">";
        const std::size_t e = FindNoCase(r, open, c + languageOpen.size());
        const std::size_t f =
            FindNoCase(r, std::string("</") + kTags[i] + ">", c + languageOpen.size());
        if (e == npos || f == npos || e > d || f > d)
            return false;
        const std::size_t from = e + open.size();
        // A closing tag before its opening tag gives an empty value.
        std::string value = f > from ? r.substr(from, f - from) : std::string();
        std::erase(value, '\t');
        values[i] = rb::DefineEncoding(rb::Bytes(std::move(value)), rb::Encodings::UTF8());
    }
    if (!VersionCheckClass::IsDottedNumber(values[0]))
        return false;
    owner->updateVersion = values[0];
    owner->updateURL = values[1];
    owner->updateTitle = values[2];
    owner->updateText = values[3];
    return true;
}

void CheckSocket::TimedOut() {
    if (!ended_)
        End(false, kNoReply);
}

void CheckSocket::End(bool update, rb::Int32 code) {
    ended_ = true;
    rb::Ref<VersionCheckClass> checker = owner;
    if (tc)
        tc->SetMode(rb::Timer::ModeOff);
    if (exchangeLimit)
        exchangeLimit->SetMode(rb::Timer::ModeOff);
    Close();
    // The check's objects go once the outcome has been raised, even when its handler
    // raises an exception.
    struct LetGo {
        CheckSocket& socket;
        ~LetGo() {
            Reaper& reaper = TheReaper();
            reaper.Keep(std::move(socket.tc));
            reaper.Keep(std::move(socket.exchangeLimit));
            reaper.Keep(std::move(socket.owner));
            socket.tc = nullptr;
            socket.exchangeLimit = nullptr;
            socket.owner = nullptr;
        }
    } letGo{*this};
    if (checker) {
        if (update)
            checker->FireUpdateAvailable();
        else
            checker->FireError(code);
    }
}
