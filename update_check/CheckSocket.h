#pragma once
// The connection of one version check: sends the request, gathers and frames the
// reply, reads the version file and decides the outcome, which it raises on its
// checker exactly once. Every end of the check (outcome, error, time-out) closes the
// socket and stops its time-outs before the outcome is raised, so nothing of the check
// can fire while the outcome's handler waits on a modal window.
#include <string>

#include "rbframework/TCPSocket.h"
#include "update_check/TimerOut.h"
#include "update_check/VersionCheckClass.h"

class CheckSocket : public rb::TCPSocket {
public:
    // Stores the checker, takes host and port from it, starts the time-outs and connects.
    explicit CheckSocket(rb::Ref<VersionCheckClass> owner);
    ~CheckSocket() override;

    bool ConnectSucceded = false;     // the connection was made
    rb::Ref<VersionCheckClass> owner; // nil once the check has ended
    bool gotLen = false;              // streamLen has been read from the reply
    rb::Ref<TimerOut> tc;             // the running silence time-out, or nil
    rb::Int32 streamLen = 0;          // body length announced by the reply
    rb::Bytes DataBuffer;             // every byte received so far, undecoded
    rb::Ref<TimerOut> exchangeLimit;  // bounds the whole check, or nil

    // Takes one chunk of the reply as it arrived (DataAvailable hands over what the
    // socket received): restarts the silence time-out, keeps the bytes and ends the
    // check once the reply is complete. Ignored once the check has ended.
    //
    // The reply is the head and the number of body bytes its Content-Length announces;
    // bytes after them are not part of it. So the outcome does not depend on how the
    // network splits the bytes: a body longer than announced completes as soon as the
    // announced bytes are there, whether the rest comes with them or later.
    void Received(const rb::Bytes& chunk);
    // Ends the check when the reply is complete.
    void CheckFinish();
    // Reads the four values of the version file in `reply` into the checker's result
    // fields; false (and no field changed) when a tag is missing or misplaced or the
    // offered version is not a dotted number.
    bool ParseResult(const rb::Bytes& reply);
    // A time-out fired: the check ends with -1.
    void TimedOut();

    // Whether the check has raised its outcome.
    bool Ended() const { return ended_; }

protected:
    void Event_Error() override;
    void Event_DataAvailable() override;
    void Event_Connected() override;

private:
    void RestartTimeOut();
    void ReadLength();
    // Position just after the LF CR LF that ends the head; npos until it has arrived.
    std::size_t BodyStart();
    // Stops the time-outs, closes the socket, raises the outcome (`code`, or
    // UpdateAvailable when `update`) and lets the check's objects go.
    void End(bool update, rb::Int32 code);

    bool ended_ = false;
    // Each search goes over the bytes that came since the last one, so a reply that
    // trickles in costs time linear in its length.
    std::size_t lengthScan_ = 0;               // where the length search goes on
    std::size_t lengthAt_ = std::string::npos; // the "Content-Length: " found
    std::size_t lengthEnd_ = 0;                // just after the CR that ends its value
    std::size_t headScan_ = 0;                 // where the head's end search goes on
    std::size_t bodyStart_ = std::string::npos;
};
