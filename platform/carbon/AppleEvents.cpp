#include "carbon/AppleEvents.h"

#include <functional>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QStringList>
#include <QUrl>

#include "rbframework/Application.h"
#include "rbframework/FolderItem.h"
#include "rbframework/RunLoop.h"

namespace carbon {

namespace {

constexpr const char* kFileManagerService = "org.freedesktop.FileManager1";
constexpr const char* kFileManagerPath = "/org/freedesktop/FileManager1";
constexpr const char* kFileManagerInterface = "org.freedesktop.FileManager1";
// The bus's own default call time-out; a file manager that is being started may take
// that long to answer.
constexpr int kCallTimeoutMilliseconds = 25000;
constexpr const char* kTestBusConnection = "carbon-apple-events";

testhooks::SendObserver& Observer() {
    static testhooks::SendObserver observer;
    return observer;
}

rb::String& TestBusAddress() {
    static rb::String address;
    return address;
}

QDBusConnection Bus() {
    rb::InitializeFramework(); // the bus connection needs the platform's application object
    if (TestBusAddress().empty())
        return QDBusConnection::sessionBus();
    QDBusConnection bus(QString::fromLatin1(kTestBusConnection));
    if (!bus.isConnected())
        bus = QDBusConnection::connectToBus(QString::fromStdString(TestBusAddress()),
                                            QString::fromLatin1(kTestBusConnection));
    return bus;
}

// Sends `call` and waits for its answer: true for a reply, false for an error reply,
// no bus, or no answer within the time-out. `accept` may judge the reply's contents.
bool CallAndWait(const QDBusMessage& call,
                 const std::function<bool(const QDBusMessage&)>& accept = {}) {
    QDBusConnection bus = Bus();
    if (!bus.isConnected())
        return false;
    QDBusPendingCall pending = bus.asyncCall(call, kCallTimeoutMilliseconds);
    // The watcher's signal wakes the waiting loop as soon as the answer is in.
    bool finished = pending.isFinished();
    QDBusPendingCallWatcher watcher(pending);
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished,
                     [&finished] { finished = true; });
    rb::RunLoop::RunUntil([&] { return finished || pending.isFinished(); },
                          kCallTimeoutMilliseconds + 1000, false);
    if (!pending.isFinished())
        return false;
    const QDBusMessage reply = pending.reply();
    if (reply.type() != QDBusMessage::ReplyMessage)
        return false;
    return !accept || accept(reply);
}

QDBusMessage BusDriverCall(const char* method) {
    return QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QString::fromLatin1(method));
}

bool FirstArgumentIs(const QDBusMessage& reply, const std::function<bool(const QVariant&)>& test) {
    const QList<QVariant> arguments = reply.arguments();
    return !arguments.isEmpty() && test(arguments.front());
}

// A running file manager, or one the bus can start. The bus starts only names that a
// service file declares: one that a running program took is not startable, so that
// case is asked first.
bool StartFileManager() {
    QDBusMessage running = BusDriverCall("NameHasOwner");
    running << QString::fromLatin1(kFileManagerService);
    if (CallAndWait(running, [](const QDBusMessage& reply) {
            return FirstArgumentIs(reply, [](const QVariant& owned) { return owned.toBool(); });
        }))
        return true;
    QDBusMessage start = BusDriverCall("StartServiceByName");
    start << QString::fromLatin1(kFileManagerService) << 0u;
    return CallAndWait(start, [](const QDBusMessage& reply) {
        // 1: started, 2: was running already.
        return FirstArgumentIs(reply, [](const QVariant& result) {
            return result.toUInt() == 1 || result.toUInt() == 2;
        });
    });
}

bool CallFileManager(const char* method, const rb::FolderItem& item) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kFileManagerService), QString::fromLatin1(kFileManagerPath),
        QString::fromLatin1(kFileManagerInterface), QString::fromLatin1(method));
    call << QStringList{QString::fromStdString(item.URLPath())} << QString();
    return CallAndWait(call);
}

bool OpenWithDesktop(const rb::FolderItem& item) {
    // The desktop's opener is a service of the graphical application object.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(item.URLPath())));
}

} // namespace

AppleEvent::AppleEvent(std::string_view eventClass, std::string_view eventID,
                       std::string_view targetSignature)
    : eventClass_(eventClass), eventID_(eventID), target_(targetSignature) {}

void AppleEvent::SetFolderItemParam(std::string_view key, rb::Ref<rb::FolderItem> item) {
    for (auto& [name, value] : items_) {
        if (name == key) {
            value = std::move(item);
            return;
        }
    }
    items_.emplace_back(rb::String(key), std::move(item));
}

rb::Ref<rb::FolderItem> AppleEvent::FolderItemParam(std::string_view key) const {
    for (const auto& [name, value] : items_)
        if (name == key)
            return value;
    return nullptr;
}

bool AppleEvent::Send() {
    const bool delivered = Deliver();
    if (const auto& observer = Observer())
        observer(*this, delivered);
    return delivered;
}

bool AppleEvent::Deliver() const {
    if (target_ != kFinderSignature)
        return false;
    if (eventClass_ == "misc" && eventID_ == "actv")
        return StartFileManager();

    const rb::Ref<rb::FolderItem> item = FolderItemParam(kDirectObject);
    if (!item || !item->Exists())
        return false;
    if (eventClass_ == "misc" && eventID_ == "mvis")
        return true;
    if (eventClass_ == "misc" && eventID_ == "slct")
        return CallFileManager("ShowItems", *item);
    if (eventClass_ == "aevt" && eventID_ == "odoc")
        return item->Directory() ? CallFileManager("ShowFolders", *item) : OpenWithDesktop(*item);
    return false;
}

rb::Ref<AppleEvent> NewAppleEvent(std::string_view eventClass, std::string_view eventID,
                                  std::string_view targetSignature) {
    return rb::New<AppleEvent>(eventClass, eventID, targetSignature);
}

namespace testhooks {

void UseBus(std::string_view address) {
    if (!TestBusAddress().empty())
        QDBusConnection::disconnectFromBus(QString::fromLatin1(kTestBusConnection));
    TestBusAddress() = rb::String(address);
}

void SetSendObserver(SendObserver observer) { Observer() = std::move(observer); }

} // namespace testhooks

} // namespace carbon
