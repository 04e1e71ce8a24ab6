/*
 * Holds the checker's plain logic: parsing and comparing dotted version numbers, screening
 * download addresses, and a process-wide default server for checks that name no site.
 * CheckForUpdate completes the site fields from that default and the class constants, then hands
 * the checker to a new CheckSocket. The default lives in one function-local static shared by every
 * checker; DefaultServer reads it with blanks filled, and SetDefaultServer replaces it.
 */
#include "update_check/VersionCheckClass.h"

#include <vector>

#include "update_check/CheckSocket.h"

namespace {

VersionCheckServer& ServerOverride() {
    static VersionCheckServer server;
    return server;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The dotted parts of a version without leading zeros ("0" stays "0"), or nothing when
// it is not a dotted number.
std::optional<std::vector<std::string_view>> VersionParts(std::string_view version) {
    // Trimming first lets a value read with its line end, such as "2.1\r\n", still parse.
    version = TrimBlanks(version);
    if (version.empty())
        return std::nullopt;
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = version.find('.', start);
        std::string_view part = version.substr(
            start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // An empty part rejects doubled, leading or trailing dots: for "1." the second pass finds
        // no dot after index 2, substr(2) is empty, and the whole value is nullopt.
        if (part.empty())
            return std::nullopt;
        for (char c : part)
            if (c < '0' || c > '9')
                return std::nullopt;
        // Stripping zeros keeps CompareDigits numeric: "007" becomes "7", while "000" stops at
        // "0".
        while (part.size() > 1 && part.front() == '0')
            part.remove_prefix(1);
        parts.push_back(part);
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    return parts;
}

// Compares two digit runs without leading zeros as numbers.
int CompareDigits(std::string_view a, std::string_view b) {
    // With no leading zeros the longer run is the larger number ("10" beats "9" on size alone);
    // equal lengths compare digit by digit like text.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Only s is folded to lower case, so the prefix must be passed in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

} // namespace

VersionCheckClass::~VersionCheckClass() = default;

void VersionCheckClass::CheckForUpdate() {
    const VersionCheckServer server = DefaultServer();
    if (siteHost.empty())
        siteHost = server.host;
    if (siteAddress.empty())
        siteAddress = kDefaultSiteAddress;
    if (sitePort == 0)
        sitePort = server.port;
    if (siteTimeout == 0)
        siteTimeout = kDefaultSiteTimeout;
    // shared_from_this needs this checker already owned by a Ref; the new socket receives that
    // Ref.
    s = rb::New<CheckSocket>(shared_from_this());
}

// Public entry points to the protected event hooks.
void VersionCheckClass::FireUpdateAvailable() { Event_UpdateAvailable(); }

void VersionCheckClass::FireError(rb::Int32 code) { Event_Error(code); }

std::optional<int> VersionCheckClass::CompareVersions(std::string_view a, std::string_view b) {
    const auto pa = VersionParts(a);
    const auto pb = VersionParts(b);
    if (!pa || !pb)
        return std::nullopt;
    // Missing parts read as "0": "2.1" against "2.1.0" runs three rounds, the last comparing "0"
    // with "0", and yields 0.
    const std::size_t n = std::max(pa->size(), pb->size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::string_view x = i < pa->size() ? (*pa)[i] : std::string_view("0");
        const std::string_view y = i < pb->size() ? (*pb)[i] : std::string_view("0");
        if (const int c = CompareDigits(x, y); c != 0)
            return c;
    }
    return 0;
}

bool VersionCheckClass::IsDottedNumber(std::string_view version) {
    return VersionParts(version).has_value();
}

rb::String VersionCheckClass::AcceptableDownloadURL(std::string_view url) {
    url = TrimBlanks(url);
    std::size_t hostStart;
    if (StartsWithNoCase(url, "http://"))
        hostStart = 7;
    else if (StartsWithNoCase(url, "https://"))
        hostStart = 8;
    else
        return {};
    // Runs on the trimmed value, so an inner blank or control byte rejects it; bytes above 0x7F
    // pass.
    for (char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F)
            return {};
    }
    const std::size_t hostEnd = url.find_first_of("/?#", hostStart);
    const std::string_view authority =
        url.substr(hostStart, hostEnd == std::string_view::npos ? std::string_view::npos
                                                                : hostEnd - hostStart);
    // The host is what follows any "user@" and precedes any ":port".
    std::string_view host = authority.substr(
        authority.rfind('@') == std::string_view::npos ? 0 : authority.rfind('@') + 1);
    if (host.empty() || host.front() == ':')
        return {};
    return rb::String(url);
}

VersionCheckServer VersionCheckClass::DefaultServer() {
    VersionCheckServer server = ServerOverride();
    if (server.host.empty())
        server.host = kMakerSiteHost;
    if (server.port == 0)
        server.port = kDefaultSitePort;
    return server;
}

VersionCheckServer VersionCheckClass::SetDefaultServer(VersionCheckServer server) {
    // Returns the raw stored value, blanks included, so passing it back restores exactly the
    // earlier state.
    VersionCheckServer previous = ServerOverride();
    ServerOverride() = std::move(server);
    return previous;
}
