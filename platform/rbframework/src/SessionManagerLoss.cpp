#include "SessionManagerLoss.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <X11/ICE/ICElib.h>

namespace rb::detail {

namespace {

using SetHandler = IceIOErrorHandler (*)(IceIOErrorHandler);
using ConnectionNumber = int (*)(IceConn);
ConnectionNumber g_connectionNumber = nullptr;

// libICE has marked the connection broken (it writes nothing more on it) and returns
// to its caller, Qt's reader of the connection, once this handler returns. That reader
// watches the connection's descriptor, which now stays readable at its end of file: the
// descriptor is made one that is never readable (the read end of a pipe whose write
// end is kept), so the reader never wakes again. Closing the connection at the quit
// closes that descriptor.
void OnBrokenConnection(IceConn connection) {
    const int fd = g_connectionNumber ? g_connectionNumber(connection) : -1;
    int silent[2];
    if (fd < 0 || ::pipe2(silent, O_CLOEXEC) != 0)
        return;
    ::dup3(silent[0], fd, O_CLOEXEC);
    ::close(silent[0]);
    // silent[1] stays open for the life of the process, so fd never reads end of file.
}

} // namespace

void SurviveSessionManagerLoss() {
    static bool done = false;
    if (done)
        return;
    // libICE as the process loaded it (Qt loads its platform plugin privately, so the
    // library is looked up by name, never loaded here).
    void* ice = ::dlopen("libICE.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!ice)
        return;
    done = true;
    const auto setHandler = reinterpret_cast<SetHandler>(::dlsym(ice, "IceSetIOErrorHandler"));
    g_connectionNumber = reinterpret_cast<ConnectionNumber>(::dlsym(ice, "IceConnectionNumber"));
    if (setHandler)
        setHandler(&OnBrokenConnection);
}

} // namespace rb::detail
