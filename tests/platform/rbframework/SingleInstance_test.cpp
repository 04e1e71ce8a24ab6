// scriblet-test: own process (it forks: a child of a process whose Qt threads run may hang)
// One running copy per user: a second launch (a forked process) hands the re-open
// request to the copy that listens, which receives it as the system's re-open event;
// left-over, foreign and garbled sockets.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "rbframework/Application.h"
#include "rbframework/SingleInstance.h"
#include "support/ChildProcess.h"
#include "support/HookGuard.h"
#include "support/RunLoopPump.h"
#include "support/TempFolder.h"

namespace {

using rb::SingleInstance;
using Outcome = SingleInstance::Outcome;
using testsupport::PathExists;
using testsupport::PumpPasses;
using testsupport::PumpUntil;

// Records each event it is sent as "class/id" and returns true for it, so the tests can compare
// the events received and their order.
class RecordingApp : public rb::Application {
public:
    std::vector<std::string> events;

protected:
    bool Event_HandleAppleEvent(const rb::String& eventClass, const rb::String& eventID) override {
        events.push_back(eventClass + "/" + eventID);
        return true;
    }
};

// A raw client: connects to `path` and writes `bytes`; false when it cannot connect.
bool RawSend(const std::string& path, const std::string& bytes) {
    // Builds a Unix-domain stream client by hand, so the tests can send bytes that
    // SendReopenRequest would never write.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // At most sun_path's size minus one bytes are copied, so the zeroed last byte of the address
    // always ends the path.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    // connect fails when nothing listens on the path, which is how RawSend reports false; the
    // descriptor is closed on both outcomes.
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    // A short write also counts as failure.
    ok = ok && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ::close(fd);
    return ok;
}

// A socket file that nobody listens on any more, as a copy that crashed leaves it.
void LeaveStaleSocket(const std::string& path) {
    // bind creates the socket file, but the socket is closed without ever listening, so the file
    // is left with nobody behind it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    // A failed ASSERT here returns only from this helper, not from the calling test.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

class SingleInstanceTest : public testsupport::TempFolderTest {
protected:
    void SetUp() override { testsupport::EnsureEventLoop(); }

    // socketPath is declared before socketName_, so it already holds the path in the test folder
    // when socketName_ is constructed from it.
    std::string socketPath = temp.PathOf("scriblet.sock");

private:
    // Hands the test's path to SingleInstance::InstallSocketName for each test, so no test uses
    // the socket name of the real program.
    testsupport::HookGuard socketName_{SingleInstance::InstallSocketName, socketPath};
};

TEST_F(SingleInstanceTest, ASecondLaunchHandsTheReopenRequestToTheRunningCopy) {
    RecordingApp app;
    {
        SingleInstance running("scriblet");
        EXPECT_EQ(running.SocketName(), socketPath);
        EXPECT_EQ(running.State(), Outcome::Unclaimed);
        ASSERT_EQ(running.Claim(), Outcome::Running);
        // A second Claim on the same object returns Running again.
        EXPECT_EQ(running.Claim(), Outcome::Running); // claimed once
        EXPECT_TRUE(PathExists(socketPath));
        struct stat st {};
        ASSERT_EQ(::stat(socketPath.c_str(), &st), 0);
        // Masking with 077 keeps the group and other permission bits, and zero means only the
        // owner may reach the socket.
        EXPECT_EQ(st.st_mode & 077, 0u) << "the socket is the user's alone";

        // The second launch is another process of the same user.
        EXPECT_CHILD_PASSES(testsupport::RunInChild([] {
            // The forked child finds the parent listening, so its Claim hands the request over
            // instead of running.
            SingleInstance second("scriblet");
            EXPECT_EQ(second.Claim(), Outcome::HandedOver);
        }));
        EXPECT_TRUE(PumpUntil([&] { return !app.events.empty(); }));
        // The handover arrives as exactly one event, with class and id split at the space.
        EXPECT_EQ(app.events, std::vector<std::string>{"tvea/ppar"});

        // The client side alone, twice: one event each.
        EXPECT_TRUE(SingleInstance::SendReopenRequest(socketPath));
        EXPECT_TRUE(SingleInstance::SendReopenRequest(socketPath));
        // Each of the two direct requests adds one event to the one from the child, so 3.
        EXPECT_TRUE(PumpUntil([&] { return app.events.size() == 3; }));
    }
    // Leaving the scope destroys the listening copy.
    EXPECT_FALSE(PathExists(socketPath)) << "the copy that ends removes its socket";
    EXPECT_FALSE(SingleInstance::SendReopenRequest(socketPath));
}

TEST_F(SingleInstanceTest, ASocketLeftByACopyThatEndedIsReplaced) {
    LeaveStaleSocket(socketPath);
    ASSERT_TRUE(PathExists(socketPath));
    // The stale file accepts no connection, so a request with a 500 bound fails; Claim then still
    // returns Running, so the stale file is replaced.
    EXPECT_FALSE(SingleInstance::SendReopenRequest(socketPath, 500));

    RecordingApp app;
    SingleInstance running("scriblet");
    EXPECT_EQ(running.Claim(), Outcome::Running);
    EXPECT_TRUE(SingleInstance::SendReopenRequest(socketPath));
    EXPECT_TRUE(PumpUntil([&] { return app.events.size() == 1; }));
}

// A request is taken only as one line holding two four-character codes split by a space. The cases
// break this with a missing line end, no space, five-character codes, a control byte, 100000 bytes
// without a line end, and nothing at all. Each send only has to connect and write; the 20 pump
// passes give the listener time to read and drop them.
TEST_F(SingleInstanceTest, GarbledRequestsAreDroppedAndTheCopyListensOn) {
    RecordingApp app;
    SingleInstance running("scriblet");
    ASSERT_EQ(running.Claim(), Outcome::Running);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"no line end", "tvea ppar"},
        {"one code", "tveappar\n"},
        {"long codes", "tveaa pparr\n"},
        {"control bytes", std::string("tv\x01"
                                      "a ppar\n")},
        {"endless line", std::string(100000, 'x')},
        {"empty", ""},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(RawSend(socketPath, c.bytes)) << c.name;
    PumpPasses(20);
    EXPECT_TRUE(app.events.empty());

    // Other codes arrive as they were sent; the application decides.
    EXPECT_TRUE(RawSend(socketPath, "odoc aevt\n"));
    EXPECT_TRUE(SingleInstance::SendReopenRequest(socketPath));
    EXPECT_TRUE(PumpUntil([&] { return app.events.size() == 2; }));
    // Events arrive in the order they were sent, and codes other than the re-open pair are passed
    // on unchanged.
    EXPECT_EQ(app.events, (std::vector<std::string>{"odoc/aevt", "tvea/ppar"}));
}

TEST_F(SingleInstanceTest, ASocketOfAnotherUserIsNeverUsed) {
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to make a socket owned by another user";
    // The folder is opened to every user so that the unprivileged child can create its socket in
    // it.
    ASSERT_EQ(::chmod(temp.Path().c_str(), 0777), 0);
    const std::string path = socketPath;
    // The path is captured by value because the lambda runs in another process.
    EXPECT_CHILD_PASSES(testsupport::RunAsUnprivilegedUser([path] { LeaveStaleSocket(path); }));
    struct stat st {};
    ASSERT_EQ(::lstat(socketPath.c_str(), &st), 0);
    ASSERT_NE(st.st_uid, ::getuid());

    EXPECT_FALSE(SingleInstance::SendReopenRequest(socketPath, 500));
    SingleInstance launch("scriblet");
    // Claim neither connects to nor replaces the other user's socket, so it reports Alone and
    // leaves the file owned by the other user.
    EXPECT_EQ(launch.Claim(), Outcome::Alone);
    ASSERT_EQ(::lstat(socketPath.c_str(), &st), 0);
    EXPECT_NE(st.st_uid, ::getuid()) << "someone else's socket stays as it was";
}

TEST(SingleInstance, TheSocketIsNamedAfterTheProgramAndTheUser) {
    // With an empty name installed, the default socket name is used.
    testsupport::HookGuard socketName(SingleInstance::InstallSocketName, "");
    const SingleInstance instance("scriblet");
    const rb::String name = instance.SocketName();
    const rb::String tail = "/scriblet-" + std::to_string(::getuid());
    ASSERT_GE(name.size(), tail.size());
    // The name must end in "/scriblet-" followed by the user id, so two users never share a
    // socket.
    EXPECT_EQ(name.substr(name.size() - tail.size()), tail);
}

} // namespace
