#pragma once
// Unreadable files for a test that runs as root: while a WithoutReadOverride lives, the
// calling thread lacks the capabilities that let root read and list whatever the mode
// bits say (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH), so a folder of mode 0 cannot be
// listed and a file of mode 0 cannot be opened, as for any user. Capabilities belong
// to a thread: the user-interface thread, where the program's file work and its
// cooperative threads run, is the one that counts. They come back when it goes.
// Without root there is nothing to take, and the mode bits hold anyway.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace testsupport {

class WithoutReadOverride {
public:
    WithoutReadOverride() {
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct reduced[_LINUX_CAPABILITY_U32S_3];
        for (int i = 0; i < _LINUX_CAPABILITY_U32S_3; ++i)
            reduced[i] = saved_[i];
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            reduced[cap / 32].effective &= ~(1u << (cap % 32));
        dropped_ = ::syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~WithoutReadOverride() {
        if (dropped_) {
            EXPECT_EQ(::syscall(SYS_capset, &header_, saved_), 0) << "capabilities not restored";
        }
    }
    WithoutReadOverride(const WithoutReadOverride&) = delete;
    WithoutReadOverride& operator=(const WithoutReadOverride&) = delete;

    // Whether the capabilities are gone for now (or were never there).
    bool Dropped() const { return dropped_; }

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[_LINUX_CAPABILITY_U32S_3]{};
    bool dropped_ = false;
};

} // namespace testsupport
