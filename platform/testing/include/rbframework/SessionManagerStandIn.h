#pragma once
// A desktop session manager for tests: a process of its own that accepts one ICE
// connection from this process (the protocol Qt's X11 session management speaks),
// which the run loop reads as Qt reads its manager's connection; then the manager
// vanishes, as when it is killed.
#include <memory>
#include <string>

namespace rb::sessiontest {

class SessionManagerStandIn {
public:
    // Starts the manager and connects to it; Connected() tells whether that worked
    // (Why() says why not).
    SessionManagerStandIn();
    ~SessionManagerStandIn();
    SessionManagerStandIn(const SessionManagerStandIn&) = delete;
    SessionManagerStandIn& operator=(const SessionManagerStandIn&) = delete;

    bool Connected() const;
    const std::string& Why() const;
    // The manager's process ends; its side of the connection closes.
    void Vanish();
    // How often the run loop read the connection, and whether a read found it broken.
    int Reads() const;
    bool FoundBroken() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace rb::sessiontest
