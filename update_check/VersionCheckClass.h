#pragma once
// One version check: fetches the version file from the maker's web server, reads the
// offered version, download address, title and information text of this product and
// language, and raises the outcome as one of two events. A subclass fills the product
// fields, then calls CheckForUpdate; the checker keeps itself alive until it has raised
// its outcome, so the caller need not hold it. Make checkers with rb::New.
//
// Outcome codes of Event_Error:
//   -1  no complete reply: no connection, a pause between chunks longer than
//       siteTimeout, the whole exchange longer than kExchangeLimitMs, or a socket error
//       while not connected
//    0  the reply was read and the offered version is not newer
//    1  the version file is damaged: a tag missing or misplaced, an offered version
//       that is not a dotted number, or a reply longer than kMaxReplyBytes
//   any other: the socket's error code while connected (never 102, see CheckSocket)
#include <optional>

#include "rbframework/Types.h"

class CheckSocket;

// Where checks go when they name no site of their own.
struct VersionCheckServer {
    rb::String host;
    rb::Int32 port = 0;
};

class VersionCheckClass : public std::enable_shared_from_this<VersionCheckClass> {
public:
    // The maker's web server.
    static constexpr const char* kMakerSiteHost = "www.example.com";
    static constexpr const char* kDefaultSiteAddress = "version_checking/versions.txt";
    static constexpr rb::Int32 kDefaultSitePort = 80;
    static constexpr rb::Int32 kDefaultSiteTimeout = 45000; // ms of silence
    // A version file is a few hundred bytes; a longer reply is not one.
    static constexpr std::size_t kMaxReplyBytes = 64 * 1024;
    // Bound on a whole check, from CheckForUpdate on, however the server trickles.
    static constexpr rb::Int32 kExchangeLimitMs = 120000;

    VersionCheckClass() = default;
    virtual ~VersionCheckClass();
    VersionCheckClass(const VersionCheckClass&) = delete;
    VersionCheckClass& operator=(const VersionCheckClass&) = delete;

    rb::Ref<CheckSocket> s;
    rb::String siteAddress; // path of the version file, without the leading "/"
    rb::String siteHost;
    rb::String productName;
    rb::String productVersion;
    rb::String productLocalization; // language name: User-Agent, and the language block
    rb::Int32 sitePort = 0;
    rb::String productTag; // names the product block
    rb::String updateVersion;
    rb::String updateURL;
    rb::String updateText;
    rb::Int32 siteTimeout = 0; // ms
    rb::String updateTitle;

    // Fills empty site fields with their defaults and requests the connection; returns
    // at once. The checker must be held by a Ref (rb::New) when this is called.
    void CheckForUpdate();
    void FireUpdateAvailable();
    void FireError(rb::Int32 code);

    // Versions as dotted numbers ("200", "2.1.10"): blanks and line ends around the
    // value are ignored, parts compare as numbers of any length, and missing parts
    // count as 0 ("2.1" equals "2.1.0"). nullopt when either is not a dotted number;
    // otherwise < 0, 0 or > 0 as `a` is older than, equal to or newer than `b`.
    static std::optional<int> CompareVersions(std::string_view a, std::string_view b);
    static bool IsDottedNumber(std::string_view version);

    // The download address to open for a value of the version file: the value without
    // the blanks and line ends around it, when it is an http or https address with a
    // host and holds no blank or control character; otherwise "" (not to be opened).
    static rb::String AcceptableDownloadURL(std::string_view url);
    static bool IsAcceptableDownloadURL(std::string_view url) {
        return !AcceptableDownloadURL(url).empty();
    }

    // The server used when siteHost is empty (its port when sitePort is 0): the maker's
    // unless a test points checks elsewhere. Setting returns the previous value; an
    // empty host or a port of 0 stands for the maker's.
    static VersionCheckServer DefaultServer();
    static VersionCheckServer SetDefaultServer(VersionCheckServer server);

protected:
    virtual void Event_Error(rb::Int32 code) { (void)code; }
    virtual void Event_UpdateAvailable() {}
};
