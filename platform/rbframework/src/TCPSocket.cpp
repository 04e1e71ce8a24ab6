#include "rbframework/TCPSocket.h"

#include "rbframework/Application.h"

#include <QCoreApplication>
#include <QNetworkProxy>
#include <QPointer>
#include <QTcpSocket>

#ifdef __linux__
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace rb {

namespace {

constexpr Int32 kErrNoService = 100;
constexpr Int32 kErrOpening = 101;
constexpr Int32 kErrLost = 102;
constexpr Int32 kErrNotResolved = 103;
constexpr Int32 kErrDropped = 104;

// Qt's socket errors in the framework's codes. A remote close is split by the caller
// into an orderly close (102) and a reset (104), which Qt reports alike.
Int32 FrameworkCode(QAbstractSocket::SocketError error) {
    switch (error) {
    case QAbstractSocket::HostNotFoundError:
        return kErrNotResolved;
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::RemoteHostClosedError:
        return kErrLost;
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::SocketTimeoutError:
        return kErrDropped;
    case QAbstractSocket::SocketResourceError:
    case QAbstractSocket::UnsupportedSocketOperationError:
        return kErrNoService;
    default:
        return kErrOpening;
    }
}

} // namespace

struct TCPSocket::Impl {
    explicit Impl(TCPSocket* o) : owner(o), context(new QObject) {}

    ~Impl() {
        *alive = false;
        CloseShadow();
        if (sock)
            sock->abort();
        // The context owns the Qt socket; deliveries posted to it die with it. When the
        // owner is destroyed from inside one of its own events, Qt is still in that
        // delivery, so the context goes at the next turn of the run loop.
        if (depth > 0 && QCoreApplication::instance())
            context->deleteLater();
        else
            delete context;
    }

    TCPSocket* owner;
    QObject* context;
    QPointer<QTcpSocket> sock; // the current connection's socket, owned by `context`
    Bytes inbox;               // received and not yet read
    bool connected = false;    // as the program sees it: from Connected to Error/Close
    bool dataPosted = false;   // a DataAvailable delivery is queued
    bool errorPosted = false;  // an Error delivery is queued: the connection is over
    Int32 lastError = 0;
    // Bumped by Connect and Close, so that deliveries queued for an earlier connection
    // are dropped.
    UInt64 generation = 0;
    // Number of the owner's events in progress.
    int depth = 0;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    // A second descriptor of the connected socket. Qt closes its own descriptor as soon
    // as it sees the peer's end, and reports an orderly close and a reset alike; this one
    // keeps the connection's TCP state readable at that moment.
    int shadowFd = -1;

    void CloseShadow() {
#ifdef __linux__
        if (shadowFd >= 0)
            ::close(shadowFd);
#endif
        shadowFd = -1;
    }

    void OpenShadow() {
#ifdef __linux__
        CloseShadow();
        const qintptr fd = sock ? sock->socketDescriptor() : -1;
        if (fd >= 0)
            shadowFd = ::fcntl(static_cast<int>(fd), F_DUPFD_CLOEXEC, 0);
#endif
    }

    // Whether the peer reset the connection, as opposed to ending it in order.
    bool WasReset() const {
#ifdef __linux__
        if (shadowFd < 0)
            return false;
        tcp_info info{};
        socklen_t len = sizeof(info);
        if (::getsockopt(shadowFd, IPPROTO_TCP, TCP_INFO, &info, &len) != 0)
            return false;
        return info.tcpi_state == TCP_CLOSE;
#else
        return false;
#endif
    }

    // Runs `fn` from the run loop, unless the connection changes meanwhile.
    template <class Fn> void Post(Fn fn) {
        const UInt64 gen = generation;
        QMetaObject::invokeMethod(
            context,
            [this, gen, stillAlive = alive, fn = std::move(fn)]() mutable {
                if (*stillAlive && gen == generation)
                    Deliver(fn);
            },
            Qt::QueuedConnection);
    }

    // Calls one of the owner's events. The owner is kept alive for the call when it is
    // held by a Ref; `alive` tells whether it was destroyed during the call anyway. An
    // exception that escapes the event is reported, as for timers and threads: it must
    // not unwind through Qt's event loop.
    template <class Fn> void Deliver(Fn& fn) {
        auto keep = owner->weak_from_this().lock();
        auto stillAlive = alive;
        ++depth;
        try {
            fn();
        } catch (...) {
            ReportUnhandledException(std::current_exception(), "TCPSocket event");
        }
        // Dropping the last reference here destroys the owner while `depth` still marks
        // the delivery as running.
        keep.reset();
        if (*stillAlive)
            --depth;
    }

    // Moves what Qt has received into `inbox`; `announce` queues a DataAvailable for it.
    void TakeIncoming(bool announce = true) {
        if (!sock)
            return;
        const QByteArray bytes = sock->readAll();
        if (bytes.isEmpty())
            return;
        inbox += Bytes(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        if (announce && !dataPosted && !errorPosted) {
            dataPosted = true;
            Post([this] {
                dataPosted = false;
                if (!inbox.empty()) // not already read by the program meanwhile
                    owner->Event_DataAvailable();
            });
        }
    }

    void OnQtError(QAbstractSocket::SocketError error) {
        if (errorPosted)
            return;
        // Whatever arrived before the end is delivered before the Error event.
        TakeIncoming();
        Int32 code = FrameworkCode(error);
        if (error == QAbstractSocket::RemoteHostClosedError && WasReset())
            code = kErrDropped;
        CloseShadow();
        errorPosted = true;
        Post([this, code] {
            lastError = code;
            const UInt64 gen = generation;
            auto stillAlive = alive;
            owner->Event_Error();
            // The handler may have closed or reconnected the socket, or destroyed it.
            if (*stillAlive && gen == generation) {
                connected = false;
                if (sock)
                    sock->abort();
            }
        });
    }

    void Start() {
        auto* s = new QTcpSocket(context);
        sock = s;
        s->setProxy(QNetworkProxy::NoProxy);
        QObject::connect(s, &QAbstractSocket::connected, context, [this, s] {
            if (s != sock)
                return;
            OpenShadow();
            Post([this] {
                connected = true;
                owner->Event_Connected();
            });
        });
        QObject::connect(s, &QIODevice::readyRead, context, [this, s] {
            if (s == sock)
                TakeIncoming();
        });
        QObject::connect(s, &QIODevice::bytesWritten, context, [this, s](qint64) {
            if (s != sock || s->bytesToWrite() > 0)
                return;
            Post([this] { owner->Event_SendComplete(false); });
        });
        QObject::connect(s, &QAbstractSocket::errorOccurred, context,
                         [this, s](QAbstractSocket::SocketError error) {
                             if (s == sock)
                                 OnQtError(error);
                         });
    }

    // Lets go of the current Qt socket: what is written still goes out, then the socket
    // deletes itself.
    void Release(bool flush) {
        CloseShadow();
        if (!sock)
            return;
        QTcpSocket* s = sock;
        sock = nullptr;
        QObject::disconnect(s, nullptr, context, nullptr);
        if (flush && s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() > 0) {
            QObject::connect(s, &QAbstractSocket::disconnected, s, &QObject::deleteLater);
            s->disconnectFromHost();
        } else {
            s->abort();
            s->deleteLater();
        }
    }

    void Reset() {
        ++generation;
        connected = false;
        dataPosted = false;
        errorPosted = false;
        inbox = Bytes();
    }
};

TCPSocket::TCPSocket() : impl_(std::make_unique<Impl>(this)) {}

TCPSocket::~TCPSocket() = default;

void TCPSocket::Connect() {
    impl_->Release(false);
    impl_->Reset();
    impl_->lastError = 0;
    impl_->Start();
    if (Port < 1 || Port > 65535) {
        impl_->errorPosted = true;
        impl_->Post([this] {
            impl_->lastError = kErrOpening;
            Event_Error();
        });
        return;
    }
    impl_->sock->connectToHost(QString::fromStdString(Address), static_cast<quint16>(Port));
}

void TCPSocket::Close() {
    impl_->Release(true);
    impl_->Reset();
}

void TCPSocket::Write(const Bytes& data) {
    QTcpSocket* s = impl_->sock;
    if (!impl_->connected || !s || s->state() != QAbstractSocket::ConnectedState || data.empty())
        return;
    s->write(data.data(), static_cast<qint64>(data.size()));
}

Bytes TCPSocket::ReadAll() {
    impl_->TakeIncoming(false);
    Bytes out = std::move(impl_->inbox);
    impl_->inbox = Bytes();
    return out;
}

Bytes TCPSocket::Lookahead() const {
    impl_->TakeIncoming(false);
    return impl_->inbox;
}

Int32 TCPSocket::BytesAvailable() const {
    impl_->TakeIncoming(false);
    return static_cast<Int32>(impl_->inbox.size());
}

bool TCPSocket::IsConnected() const { return impl_->connected; }

Int32 TCPSocket::LastErrorCode() const { return impl_->lastError; }

} // namespace rb
