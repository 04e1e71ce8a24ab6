#include "rbframework/SingleInstance.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include "QtConvert.h"
#include "WindowImpl.h"
#include "rbframework/Application.h"
#include "rbframework/Window.h"

namespace rb {

namespace {

// One request per connection: the class and the id as four bytes each, byte-reversed
// as this platform delivers them, a space between, a line end after.
constexpr char kReopenRequest[] = "tvea ppar\n";
constexpr qsizetype kLongestRequest = 64;

String& SocketNameOverride() {
    static String name;
    return name;
}

enum class SocketFile { Missing, Ours, Foreign };

// A socket file that another user made (or anything that is not a socket) is never
// connected to, listened over or removed.
SocketFile Inspect(const String& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return SocketFile::Missing;
    return S_ISSOCK(st.st_mode) && st.st_uid == ::getuid() ? SocketFile::Ours : SocketFile::Foreign;
}

enum class Sent { Delivered, NoListener, Unreachable };

Sent Send(const String& path, Int32 boundMilliseconds) {
    if (Inspect(path) != SocketFile::Ours)
        return Sent::Unreachable;
    QLocalSocket socket;
    socket.connectToServer(detail::ToQt(path), QIODevice::WriteOnly);
    if (!socket.waitForConnected(boundMilliseconds))
        return socket.error() == QLocalSocket::ConnectionRefusedError ? Sent::NoListener
                                                                      : Sent::Unreachable;
    const qint64 length = static_cast<qint64>(sizeof kReopenRequest - 1);
    bool written = socket.write(kReopenRequest, length) == length;
    while (written && socket.bytesToWrite() > 0)
        written = socket.waitForBytesWritten(boundMilliseconds);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(boundMilliseconds);
    return written ? Sent::Delivered : Sent::Unreachable;
}

bool IsCode(const QByteArray& code) {
    if (code.size() != 4)
        return false;
    for (char c : code)
        if (c < 0x20 || c > 0x7e)
            return false;
    return true;
}

// What the system does for a re-open request: the application comes forward (its modal
// dialog when one is up, else its front window), then the application object hears of it.
void DeliverReopen(const String& eventClass, const String& eventID) {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    } else {
        for (Window* window : detail::OpenWindowList()) {
            if (!window->Visible())
                continue;
            if (Ref<Window> front = window->weak_from_this().lock())
                front->Show();
            break;
        }
    }
    if (Application* app = App()) {
        try {
            app->HandleAppleEvent(eventClass, eventID);
        } catch (...) {
            ReportUnhandledException(std::current_exception(), "Application.HandleAppleEvent");
        }
    }
}

void ReadRequest(QLocalSocket* socket, QByteArray& buffer) {
    buffer += socket->readAll();
    const qsizetype end = buffer.indexOf('\n');
    if (end < 0) {
        if (buffer.size() > kLongestRequest)
            socket->abort();
        return;
    }
    const QByteArray line = buffer.left(end);
    buffer.clear();
    socket->disconnectFromServer(); // one request per connection
    const QList<QByteArray> codes = line.split(' ');
    if (codes.size() != 2 || !IsCode(codes[0]) || !IsCode(codes[1]))
        return;
    const String eventClass = codes[0].toStdString();
    const String eventID = codes[1].toStdString();
    // Out of the socket's signal: the event may show dialogs and run loops of its own.
    QTimer::singleShot(0, qApp, [eventClass, eventID] { DeliverReopen(eventClass, eventID); });
}

void Accept(QLocalServer& server) {
    while (QLocalSocket* socket = server.nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QLocalSocket::readyRead, socket,
                         [socket, buffer] { ReadRequest(socket, *buffer); });
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (socket->bytesAvailable() > 0)
            ReadRequest(socket, *buffer);
    }
}

} // namespace

struct SingleInstance::Impl {
    String name;
    Outcome outcome = Outcome::Unclaimed;
    std::unique_ptr<QLocalServer> server;
};

SingleInstance::SingleInstance(const String& program) : impl_(std::make_unique<Impl>()) {
    if (!SocketNameOverride().empty()) {
        impl_->name = SocketNameOverride();
        return;
    }
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::tempPath();
    impl_->name = detail::FromQt(folder) + "/" + program + "-" + std::to_string(::getuid());
}

SingleInstance::~SingleInstance() {
    if (impl_->server)
        impl_->server->close(); // removes the socket file
}

SingleInstance::Outcome SingleInstance::Claim() {
    if (impl_->outcome != Outcome::Unclaimed)
        return impl_->outcome;
    InitializeFramework();
    const String& name = impl_->name;
    const Sent first = Send(name, 2000);
    if (first == Sent::Delivered)
        return impl_->outcome = Outcome::HandedOver;
    const SocketFile file = Inspect(name);
    if (file == SocketFile::Foreign || (file == SocketFile::Ours && first != Sent::NoListener))
        return impl_->outcome = Outcome::Alone; // someone's socket, or a copy we cannot reach
    if (file == SocketFile::Ours)
        QLocalServer::removeServer(detail::ToQt(name)); // left by a copy that ended

    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(detail::ToQt(name))) {
        // Another copy started listening between our try and ours.
        if (server->serverError() == QAbstractSocket::AddressInUseError &&
            Send(name, 2000) == Sent::Delivered)
            return impl_->outcome = Outcome::HandedOver;
        return impl_->outcome = Outcome::Alone;
    }
    QLocalServer* raw = server.get();
    QObject::connect(raw, &QLocalServer::newConnection, raw, [raw] { Accept(*raw); });
    impl_->server = std::move(server);
    return impl_->outcome = Outcome::Running;
}

SingleInstance::Outcome SingleInstance::State() const { return impl_->outcome; }

String SingleInstance::SocketName() const { return impl_->name; }

bool SingleInstance::SendReopenRequest(const String& socketName, Int32 boundMilliseconds) {
    InitializeFramework();
    return Send(socketName, boundMilliseconds) == Sent::Delivered;
}

String SingleInstance::InstallSocketName(const String& path) {
    String previous = SocketNameOverride();
    SocketNameOverride() = path;
    return previous;
}

} // namespace rb
