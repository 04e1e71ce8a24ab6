#pragma once
// The framework's TCP client socket. All of its events arrive from the run loop, never
// from inside a call the program makes (Connect, Write, Close raise nothing directly).
//
// Error codes (LastErrorCode, and the code of an Error event):
//   100  the network service cannot be used (no socket resources, unsupported operation)
//   101  the connection could not be opened (invalid port, address in use, refused by a
//        proxy, any other setup failure)
//   102  the connection was lost: refused before it was made, or closed by the peer.
//        A peer close first delivers every byte that arrived before it (DataAvailable),
//        then raises Error 102 while IsConnected is still true.
//   103  the host name could not be resolved
//   104  the connection was dropped: reset by the peer or a network failure
// After an Error event returns, the socket is no longer connected (unless the handler
// connected it again); pending data stays readable until Close or the next Connect.
#include "rbframework/Types.h"

namespace rb {

class RB_EXPORT TCPSocket : public std::enable_shared_from_this<TCPSocket> {
public:
    TCPSocket();
    virtual ~TCPSocket();
    TCPSocket(const TCPSocket&) = delete;
    TCPSocket& operator=(const TCPSocket&) = delete;

    // Host name or dotted address to connect to.
    String Address;
    // TCP port, 1 to 65535.
    Int32 Port = 0;

    // Requests a connection to Address:Port and returns at once; Connected or Error
    // follows. A socket that is open or connecting is closed first, silently.
    void Connect();
    // Ends the connection: bytes already written are still sent, unread received data is
    // discarded, and no further event is raised for this connection. Safe to call when
    // closed, and from inside any of the socket's events.
    void Close();
    void Disconnect() { Close(); }

    // Queues bytes to send; SendComplete follows once everything queued has gone out.
    // Ignored while not connected.
    void Write(const Bytes& data);
    void Write(std::string_view text) { Write(Bytes::FromText(text)); }
    // Every received byte not yet read, removed from the socket.
    Bytes ReadAll();
    // Every received byte not yet read, left in the socket.
    Bytes Lookahead() const;
    Int32 BytesAvailable() const;
    bool IsConnected() const;
    // The code of the last Error event; 0 after Connect.
    Int32 LastErrorCode() const;

protected:
    virtual void Event_Connected() {}
    // New bytes have arrived; raised again only when more arrive.
    virtual void Event_DataAvailable() {}
    // Everything written so far has been handed to the network. `userAborted` is always
    // false here: a closed socket raises no event.
    virtual void Event_SendComplete(bool userAborted) { (void)userAborted; }
    virtual void Event_Error() {}

private:
    struct Impl;
    friend struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace rb
