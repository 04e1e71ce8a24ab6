#include "carbon/StandInFileManager.h"

#include <atomic>
#include <mutex>
#include <set>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>

#include "rbframework/Application.h"

namespace carbon::testhooks {

namespace {
constexpr const char* kService = "org.freedesktop.FileManager1";
constexpr const char* kPath = "/org/freedesktop/FileManager1";
constexpr const char* kInterface = "org.freedesktop.FileManager1";
} // namespace

// Impl is both the state and the registered object, so it must stay alive while registered; the
// destructor unregisters it before impl_ is freed.
struct StandInFileManager::Impl : QDBusVirtualObject {
    QString connectionName;
    bool serving = false;
    mutable std::mutex mutex; // QtDBus may call handleMessage from its own thread
    std::vector<Call> calls;
    std::set<rb::String> failing;

    QString introspect(const QString&) const override {
        return QStringLiteral(
            "<interface name=\"org.freedesktop.FileManager1\">"
            "<method name=\"ShowFolders\"><arg type=\"as\" direction=\"in\"/>"
            "<arg type=\"s\" direction=\"in\"/></method>"
            "<method name=\"ShowItems\"><arg type=\"as\" direction=\"in\"/>"
            "<arg type=\"s\" direction=\"in\"/></method>"
            "<method name=\"ShowItemProperties\"><arg type=\"as\" direction=\"in\"/>"
            "<arg type=\"s\" direction=\"in\"/></method>"
            "</interface>");
    }

    // Returning false leaves a message this object does not handle to QtDBus; true means it has
    // sent the answer itself.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.type() != QDBusMessage::MethodCallMessage ||
            message.interface() != QLatin1String(kInterface))
            return false;
        const QList<QVariant> arguments = message.arguments();
        // A call with the wrong arguments, such as ShowItems with one string instead of (as, s),
        // gets InvalidArgs and is not recorded.
        if (arguments.size() != 2 || message.signature() != QLatin1String("ass")) {
            connection.send(
                message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                                         QStringLiteral("expected (as, s)")));
            return true;
        }
        Call call;
        call.method = message.member().toStdString();
        for (const QString& uri : arguments[0].toStringList())
            call.uris.push_back(uri.toStdString());
        call.startupId = arguments[1].toString().toStdString();
        bool fail = false;
        {
            // Reading the failure flag under the lock that records the call means a concurrent
            // Fail applies to this call wholly or not at all.
            std::lock_guard lock(mutex);
            fail = failing.count(call.method) > 0;
            calls.push_back(std::move(call));
        }
        connection.send(
            fail ? message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Failed"),
                                            QStringLiteral("refused by the test"))
                 : message.createReply());
        return true;
    }
};

StandInFileManager::StandInFileManager(std::string_view busAddress)
    : impl_(std::make_unique<Impl>()) {
    static std::atomic<int> made{0};
    rb::InitializeFramework();
    impl_->connectionName = QStringLiteral("carbon-stand-in-file-manager-%1").arg(++made);
    QDBusConnection bus = QDBusConnection::connectToBus(
        QString::fromStdString(rb::String(busAddress)), impl_->connectionName);
    // Serving needs all three steps, and && skips the later ones once a step fails.
    impl_->serving = bus.isConnected() &&
                     bus.registerVirtualObject(QString::fromLatin1(kPath), impl_.get()) &&
                     bus.registerService(QString::fromLatin1(kService));
}

StandInFileManager::~StandInFileManager() {
    QDBusConnection bus(impl_->connectionName);
    if (bus.isConnected()) {
        bus.unregisterService(QString::fromLatin1(kService));
        bus.unregisterObject(QString::fromLatin1(kPath));
    }
    QDBusConnection::disconnectFromBus(impl_->connectionName);
}

bool StandInFileManager::Serving() const { return impl_->serving; }

void StandInFileManager::Fail(std::string_view method, bool fail) {
    std::lock_guard lock(impl_->mutex);
    if (fail)
        impl_->failing.insert(rb::String(method));
    else
        impl_->failing.erase(rb::String(method));
}

std::vector<StandInFileManager::Call> StandInFileManager::Calls() const {
    std::lock_guard lock(impl_->mutex);
    // Returns a copy, so the caller can read it while handleMessage keeps appending.
    return impl_->calls;
}

} // namespace carbon::testhooks
