#pragma once
// A D-Bus message bus of the test's own: a dbus-daemon started for the fixture's
// lifetime with a configuration that lets anyone own any name and starts no services
// (a name that nobody owns is unknown, never activated), listening on a socket in a
// temporary folder. Nothing of the machine's session bus is touched.
#include <string>

#include <sys/types.h>

#include "support/TempFolder.h"

namespace testsupport {

class PrivateBus {
public:
    // Starts the daemon and waits until it listens (it prints its address then).
    PrivateBus();
    // Stops the daemon (SIGTERM to its process id) and reaps it.
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // The bus's D-Bus address; "" when the daemon could not be started (Error says why).
    const std::string& Address() const { return address_; }
    const std::string& Error() const { return error_; }

private:
    TempFolder folder_;
    pid_t pid_ = -1;
    std::string address_;
    std::string error_;
};

} // namespace testsupport

// Skips the test when no bus could be started (dbus-daemon missing).
#define SKIP_WITHOUT_PRIVATE_BUS(bus)                                                              \
    do {                                                                                           \
        if ((bus).Address().empty())                                                               \
            GTEST_SKIP() << "no private D-Bus bus: " << (bus).Error();                             \
    } while (0)
