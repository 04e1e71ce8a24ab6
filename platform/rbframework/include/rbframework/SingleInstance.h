#pragma once
// One running copy of the program per user, as the desktop the framework comes from
// keeps it: launching the program again re-opens the copy that runs.
//
// The first launch listens on a local socket named after the program and the user id
// (in $XDG_RUNTIME_DIR when it is set, else in the temporary folder: "<program>-<uid>",
// reachable by that user alone). A later launch of the same user finds it there, sends
// it the re-open request and ends. The running copy receives the request as the
// system's re-open event: it brings its front window (or its modal dialog) forward,
// then delivers the event to the application object through
// Application::HandleAppleEvent, from the run loop, with the codes as this platform
// delivers them, byte-reversed ("tvea"/"ppar" for "aevt"/"rapp").
//
// A socket left behind by a copy that ended without removing it is replaced; a socket
// of that name that belongs to another user is never used (the launch then runs on its
// own, without a handover).
#include <memory>

#include "rbframework/Types.h"

namespace rb {

class RB_EXPORT SingleInstance {
public:
    enum class Outcome {
        Unclaimed,  // Claim has not run
        Running,    // this process is the running copy and listens
        HandedOver, // another copy runs and got the re-open request: end this one
        Alone,      // no copy could be reached and the socket cannot be listened on
    };

    // `program`: a short name without "/" ("scriblet").
    explicit SingleInstance(const String& program);
    // Stops listening and removes the socket.
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Hands over to the running copy, or becomes it. Needs the framework
    // (InitializeFramework); the requests it receives arrive from the run loop.
    Outcome Claim();
    Outcome State() const;
    // The socket's path.
    String SocketName() const;

    // The client side alone: sends the re-open request to the copy listening at
    // `socketName`; false when none listens there (or the socket is not the user's).
    // Waits for the connection at most `boundMilliseconds`, without running the loop.
    static bool SendReopenRequest(const String& socketName, Int32 boundMilliseconds = 2000);

    // Test seam: every SingleInstance made afterwards uses `path` as its socket name
    // ("" puts the name derived from the program and the user back). Returns the
    // previous setting.
    static String InstallSocketName(const String& path);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace rb
